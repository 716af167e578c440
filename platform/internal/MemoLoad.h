// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the edit control's documents filled with a text in UTF-8, at once or on a thread of their own.

#pragma once

#include "AnsiString.h"
#include "MemoText.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class ILoader;
class QsciScintillaBase;

// Converts the text piece by piece into a reused buffer and hands each piece to Append, so that a
// large text never exists in UTF-8 twice; stops early when Append returns false. Returns where
// each piece starts in both texts.
std::vector<TMemoText::TPlace> AppendInUtf8(const char* Ansi, std::size_t Length,
                                            const std::function<bool(const char*, std::size_t)>& Append);

// A text put into a new document of the control on a thread of its own. The document belongs to
// no view while it is made and filled, which the control allows from any thread. It is made
// through a control of the load's own that is never shown: making a document makes the control
// that asks forget which of its lines can be seen, and the control on the screen is painted on
// the main thread meanwhile. Nothing else of the toolkit is touched on the thread.
class TMemoLoad {
public:
    // Starts on the first Length bytes of Text, in a document whose buffer takes Buffer bytes;
    // Done is called on the loading thread once it has finished, and may only hand the news on to
    // the main thread.
    TMemoLoad(const AnsiString& Text, std::size_t Length, std::size_t Buffer, bool WithStyles,
              std::function<void()> Done);
    // Stops the thread at its next piece and drops the document.
    ~TMemoLoad();
    TMemoLoad(const TMemoLoad&) = delete;
    TMemoLoad& operator=(const TMemoLoad&) = delete;

    const AnsiString& Text() const { return FText; }
    // How many bytes of the text go in: those before its first 0 byte.
    std::size_t Length() const { return FLength; }
    // Waits for the thread. The document then holds the whole text and the caller holds its one
    // reference (as a message's long value). Raises std::bad_alloc when memory ran out.
    long TakeDocument();
    std::vector<TMemoText::TPlace> TakePlaces() { return std::move(FPlaces); }

private:
    void Load(std::size_t Buffer, bool WithStyles);
    void Wait();

    const AnsiString FText;  // keeps the bytes the thread reads
    const std::size_t FLength;
    std::unique_ptr<QsciScintillaBase> FMaker;
    std::function<void()> FDone;
    ILoader* FLoader = nullptr;
    std::vector<TMemoText::TPlace> FPlaces;
    bool FFailed = false;
    std::atomic<bool> FStopped{false};
    std::thread FThread;
};
