// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fills the edit control's documents with a text in UTF-8, at once or on a thread of their own.

#include "MemoLoad.h"

#include "CodePage.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <new>
#include <string>
#include <system_error>

// The control's interface for filling a document that no view shows yet, as the control lays it
// out (its library installs no header for it): three calls, in this order. Declared under the
// control's own name, so that it is the same type as the one the control's documents derive from.
class ILoader {
public:
    virtual int Release() = 0;
    // A status of the control: 0 for done.
    virtual int AddData(const char* Data, std::ptrdiff_t Length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

std::vector<TMemoText::TPlace> AppendInUtf8(const char* Ansi, std::size_t Length,
                                            const std::function<bool(const char*, std::size_t)>& Append)
{
    constexpr std::size_t Piece = 256 * 1024;
    std::string Utf8(3 * Piece, '\0');  // a character takes at most three bytes
    std::vector<TMemoText::TPlace> Places;
    std::size_t Utf8Start = 0;
    for (std::size_t Start = 0; Start < Length; Start += Piece) {
        Places.push_back({Utf8Start, Start});
        const char* End = AnsiToUtf8(Ansi + Start, std::min(Piece, Length - Start), Utf8.data());
        const auto Converted = static_cast<std::size_t>(End - Utf8.data());
        if (!Append(Utf8.data(), Converted))
            break;
        Utf8Start += Converted;
    }
    return Places;
}

TMemoLoad::TMemoLoad(const AnsiString& Text, std::size_t Length, std::size_t Buffer, bool WithStyles,
                     std::function<void()> Done)
    : FText(Text), FLength(Length), FMaker(std::make_unique<QsciScintillaBase>()), FDone(std::move(Done))
{
    FText.c_str();  // made contiguous here, where the string may be touched
    try {
        FThread = std::thread([this, Buffer, WithStyles] {
            Load(Buffer, WithStyles);
            FDone();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the text goes in at once.
        Load(Buffer, WithStyles);
        FDone();
    }
}

TMemoLoad::~TMemoLoad()
{
    FStopped = true;
    Wait();
    if (FLoader)
        FLoader->Release();
}

// Runs on the thread; nothing leaves it.
void TMemoLoad::Load(std::size_t Buffer, bool WithStyles)
{
    const long Options = WithStyles ? 0L : static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    FLoader = reinterpret_cast<ILoader*>(
        FMaker->SendScintilla(QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(Buffer), Options));
    FFailed = !FLoader;
    try {
        if (FLoader)
            FPlaces = AppendInUtf8(FText.c_str(), FLength, [this](const char* Utf8, std::size_t Converted) {
                if (FStopped)
                    return false;
                FFailed = FLoader->AddData(Utf8, static_cast<std::ptrdiff_t>(Converted)) != 0;
                return !FFailed;
            });
    } catch (const std::bad_alloc&) {
        FFailed = true;
    }
}

void TMemoLoad::Wait()
{
    if (FThread.joinable())
        FThread.join();
}

long TMemoLoad::TakeDocument()
{
    Wait();
    if (FFailed)
        throw std::bad_alloc();
    void* Document = FLoader->ConvertToDocument();
    FLoader = nullptr;
    return reinterpret_cast<long>(Document);
}
