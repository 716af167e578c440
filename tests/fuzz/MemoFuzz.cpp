// The edit control on the offscreen platform: bytes written into it read back unchanged up to the
// first 0 byte, and its change event comes once for a different text and never for the same one.

#include "Forms.h"
#include "Lifecycle.h"
#include "Memo.h"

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const AnsiString Written(reinterpret_cast<const char*>(Data), static_cast<int>(Size));
    const AnsiString Expected(Written.c_str());
    const AnsiString Before = Memo->Text;
    Changes = 0;
    Memo->Text = Written;
    Expect(static_cast<AnsiString>(Memo->Text) == Expected, "the control gives back other bytes");
    Expect(Changes == (Expected == Before ? 0 : 1), "not exactly one change event per change");
    return 0;
}
