// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the editor's text byte for byte, tells the views of each change, loads and saves it.

#include "Mydocument.h"

#include "FileStream.h"
#include "SysUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace {

// A text's length is a signed 32-bit count.
constexpr std::int64_t MaxFileSize = INT_MAX;

[[noreturn]] void RaiseTooLarge(const AnsiString& FileName)
{
    throw EReadError(FileName, "files of 2 GiB or more are too large to open");
}

// The file's bytes up to its first 0 byte; Cut tells of that byte, if there is one. The file is
// read until a read finds its end, not to the size it reports: the files of /proc report 0 and
// those of /sys a page, whatever they hold. A file whose size is right takes one read more, which
// finds nothing.
std::string ReadText(TFileStream& Stream, const AnsiString& FileName, std::optional<EZeroByteInFile>& Cut)
{
    const std::int64_t Size = Stream.Size();
    if (Size > MaxFileSize)
        RaiseTooLarge(FileName);
    // Read in parts into a small buffer that stays in the processor's cache, where each is looked
    // through for a 0 byte and then appended: the text's memory is written once, never first
    // filled with zeros.
    constexpr int Part = 256 * 1024;
    std::string Buffer;
    std::string Bytes;
    try {
        Buffer.resize(static_cast<size_t>(Part));
        Bytes.reserve(static_cast<size_t>(Size));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    std::int64_t Total = 0;
    bool Ended = false;
    for (int Count; (Count = Stream.Read(Buffer.data(), Part)) > 0;) {
        Total += Count;
        if (Total > MaxFileSize)
            RaiseTooLarge(FileName);
        if (Ended)
            continue;
        const auto* Zero = static_cast<const char*>(std::memchr(Buffer.data(), '\0', static_cast<size_t>(Count)));
        try {
            Bytes.append(Buffer.data(), Zero ? static_cast<size_t>(Zero - Buffer.data()) : static_cast<size_t>(Count));
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
        Ended = Zero != nullptr;
    }
    if (Ended)
        Cut.emplace(FileName, static_cast<std::int64_t>(Bytes.size()), Total);
    return Bytes;
}

}  // namespace

// The position counts from 0, so it is also the number of bytes loaded.
EZeroByteInFile::EZeroByteInFile(const AnsiString& FileName, std::int64_t Position, std::int64_t FileSize)
    : Exception("The file ", FileName,
                Format(" holds a 0 byte at position %lld, counted from 0: only the %lld bytes before it were loaded, "
                       "of %lld in all",
                       static_cast<long long>(Position), static_cast<long long>(Position),
                       static_cast<long long>(FileSize)))
{
}

TMyDocument::TMyDocument()
{
    New();
}

void TMyDocument::SetText(AnsiString Text)
{
    if (Text == FText)
        return;
    FText = Text;
    UpdateAllViews();
}

AnsiString TMyDocument::GetText() const
{
    return FText;
}

bool TMyDocument::LoadFromFile(AnsiString FileName)
{
    std::optional<EZeroByteInFile> Cut;
    {
        TFileStream Stream(FileName, fmOpenRead | fmShareExclusive);
        // The views are told while the file is still held.
        ShowLoaded(AnsiString(ReadText(Stream, FileName, Cut)));
    }
    // Said only once the text before the 0 byte is stored, shown and the file closed: the load
    // has happened, so nothing is taken back.
    if (Cut)
        throw *Cut;
    return true;
}

void TMyDocument::ShowLoaded(AnsiString Loaded)
{
    const AnsiString Previous = FText;
    try {
        // The loaded text is handed over, so that taking it back frees it before the views are
        // told again.
        SetText(std::move(Loaded));
    } catch (...) {
        // A load happens whole or not at all: after a view failed, the document and every view
        // go back to the previous text, so that a save writes what the window shows.
        FText = Previous;
        UpdateAllViewsPastFailures();
        throw;
    }
}

void TMyDocument::New()
{
    SetText(AnsiString());
}

bool TMyDocument::SaveToFile(AnsiString FileName)
{
    TFileStream Stream(FileName, fmCreate);
    const AnsiString Text = GetText();
    // Written chunk by chunk, so that an edited text is not first put in a row. The text never
    // holds a 0 byte; should one get in, the file ends before it, as reading would.
    bool Ended = false;
    Text.ForEachChunk([&](const char* Bytes, size_t Length) {
        if (Ended)
            return;
        const auto* Zero = static_cast<const char*>(std::memchr(Bytes, 0, Length));
        Stream.Write(Bytes, static_cast<int>(Zero ? Zero - Bytes : Length));
        Ended = Zero != nullptr;
    });
    Stream.Commit();
    return true;
}

TMyDocument* Document_TMDp = nullptr;
