// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes JPEG pictures with libjpeg and refuses a damaged one with a message naming the picture.

#include "Jpeg.h"

#include "SysUtils.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Return;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void LeaveDecoding(j_common_ptr Info)
{
    auto* Error = reinterpret_cast<TJpegError*>(Info->err);
    (*Info->err->format_message)(Info, Error->Message);
    std::longjmp(Error->Return, 1);
}

// Warnings (level -1) mean damaged data: our pictures are ours, so they are not shown half grey.
void EmitMessage(j_common_ptr Info, int Level)
{
    if (Level < 0)
        LeaveDecoding(Info);
}

// Holds nothing with a destructor between setjmp and the end, because libjpeg's errors leave
// through longjmp. Image belongs to the caller and stays valid whatever happens.
bool Decode(const AnsiString& Bytes, jpeg_decompress_struct& Info, TJpegError& Error, QImage& Image)
{
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = LeaveDecoding;
    Error.Manager.emit_message = EmitMessage;
    if (setjmp(Error.Return)) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Bytes.c_str()),
                 static_cast<unsigned long>(Bytes.Length()));
    jpeg_read_header(&Info, TRUE);
    Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Info);
    Image = QImage(static_cast<int>(Info.output_width), static_cast<int>(Info.output_height), QImage::Format_RGB888);
    if (Image.isNull()) {
        std::snprintf(Error.Message, sizeof Error.Message, "not enough memory for %ux%u pixels",
                      Info.output_width, Info.output_height);
        jpeg_destroy_decompress(&Info);
        return false;
    }
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row = Image.scanLine(static_cast<int>(Info.output_scanline));
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return true;
}

}

QImage DecodeJpeg(const AnsiString& Bytes, const AnsiString& PictureName)
{
    jpeg_decompress_struct Info;
    TJpegError Error;
    QImage Image;
    if (!Decode(Bytes, Info, Error, Image))
        throw Exception("Cannot decode the picture " + PictureName + ": " + Error.Message);
    return Image;
}
