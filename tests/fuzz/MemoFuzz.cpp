// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit control on the offscreen platform: bytes written into it read back unchanged up to the
// first 0 byte, and its change event comes once for a different text and never for the same one.
// Its capacity is lowered so that inputs reach it: a text that takes more bytes of UTF-8 than that
// is refused and leaves the control as it was.

#include "CodePage.h"
#include "Forms.h"
#include "Lifecycle.h"
#include "Memo.h"
#include "SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

TMemo* Memo = nullptr;
int Changes = 0;

void Expect(bool Holds, const char* What)
{
    if (!Holds) {
        std::fprintf(stderr, "%s\n", What);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    InitializePlatform(*argc, *argv);
    // One control for every input, so that each text is written over the one before.
    Memo = new TMemo(nullptr);
    Memo->OnChange = [](TObject*) { ++Changes; };
    Memo->SetCapacity(1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const AnsiString Written(reinterpret_cast<const char*>(Data), static_cast<int>(Size));
    const AnsiString Expected(Written.c_str());
    const AnsiString Before = Memo->Text;
    const bool Fits = AnsiToUtf8(Expected.c_str(), static_cast<size_t>(Expected.Length())).size() <= Memo->Capacity();
    Changes = 0;
    try {
        Memo->Text = Written;
        Expect(Fits, "a text beyond the capacity was taken");
    } catch (const Exception&) {
        Expect(!Fits, "a text within the capacity was refused");
    }
    const AnsiString Held = Memo->Text;
    Expect(Held == (Fits ? Expected : Before), "the control gives back other bytes");
    Expect(Changes == (Held == Before ? 0 : 1), "not exactly one change event per change");
    return 0;
}
