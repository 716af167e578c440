// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds and reads the generated texts that the benchmarks work on and names their scratch files.

#include "BenchTexts.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

// Stays empty until TakeTextFolder has found the option; the paths below are built from it, so
// that call comes first.
std::string Folder;

[[noreturn]] void CannotRead(std::int64_t Size)
{
    throw std::runtime_error("cannot read " + TextFile(Size) + "; bench/run generates it");
}

}  // namespace

bool TakeTextFolder(int& argc, char** argv)
{
    constexpr const char* Option = "--texts=";
    const size_t OptionLength = std::strlen(Option);
    for (int Index = 1; Index < argc; ++Index) {
        if (std::strncmp(argv[Index], Option, OptionLength) != 0)
            continue;
        Folder = argv[Index] + OptionLength;
        // The shift reads up to argv[argc], so the closing null pointer moves down with the
        // remaining arguments.
        for (int Next = Index; Next < argc; ++Next)
            argv[Next] = argv[Next + 1];
        --argc;
        // An option with nothing after the equals sign is removed as well, yet reported as
        // missing.
        return !Folder.empty();
    }
    return false;
}

std::string TextFile(std::int64_t Size)
{
    return ScratchFile("text-" + std::to_string(Size) + ".txt");
}

std::string ScratchFile(const std::string& Name)
{
    return Folder + "/" + Name;
}

AnsiString ReadTextFile(std::int64_t Size)
{
    std::ifstream In(TextFile(Size), std::ios::binary | std::ios::ate);
    // Opened at its end, the file gives its size as the read position; a file of another length is
    // refused too.
    if (!In || In.tellg() != Size)
        CannotRead(Size);
    std::string Bytes(static_cast<size_t>(Size), '\0');
    In.seekg(0);
    if (!In.read(Bytes.data(), Size))
        CannotRead(Size);
    return AnsiString(std::move(Bytes));
}
