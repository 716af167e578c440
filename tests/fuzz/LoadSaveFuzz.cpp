// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving with real files: a text saved and loaded again is the same up to its first
// 0 byte, under any name that the file system can hold, whether the save makes a new file,
// replaces an old one or writes into it (a file with a second hard link), and no other file is
// ever left behind.
// The input is a name length N, N bytes of name as the file system takes them, then the text.

#include "ByteTexts.h"
#include "FileFixtures.h"
#include "Mydocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t MaxNameBytes = 255;  // of a name in the file system

TTempFolder& Folder()
{
    static TTempFolder Folder;
    return Folder;
}

// Holds the second name of a file, apart from the names that the inputs make.
TTempFolder& OtherFolder()
{
    static TTempFolder Folder;
    return Folder;
}

void Expect(bool Holds, const char* What)
{
    if (!Holds) {
        std::fprintf(stderr, "%s\n", What);
        std::abort();
    }
}

// A name of one folder entry: no slash, no 0 byte, not "." or "..".
std::string EntryName(std::string Name)
{
    Name.erase(std::remove_if(Name.begin(), Name.end(), [](char Byte) { return Byte == '/' || Byte == '\0'; }),
               Name.end());
    return Name.empty() || Name == "." || Name == ".." ? "leer" : Name;
}

// Saved over a longer old text, once replacing the file and once into it, past a second name.
void SavedOverAnOldFile(TMyDocument& Document, const AnsiString& FileName, const std::string& Path,
                        const std::string& Expected)
{
    const std::string SecondName = OtherFolder().Path("zweiter Name");
    const std::string Old = Expected + "und noch ein alter Rest";
    WriteFile(Path, Old);
    Document.SaveToFile(FileName);
    Expect(ReadFile(Path) == Expected, "replacing an old file left other bytes than the text");
    WriteFile(Path, Old);
    Expect(::link(Path.c_str(), SecondName.c_str()) == 0, "no second name");
    Document.SaveToFile(FileName);
    Expect(ReadFile(SecondName) == Expected, "writing into a file left other bytes than the text");
    std::remove(SecondName.c_str());
}

void SavedTextLoadsTheSame(const std::string& Name, const AnsiString& Text)
{
    const std::string Expected = Text.c_str();
    // A name reaches the file system as its bytes, whatever they are.
    const std::string& OnDisk = Name;
    const AnsiString FileName = AnsiString((Folder().Path() + "/" + Name).c_str());
    TMyDocument Document;
    Document.SetText(Text);
    bool Saved = true;
    try {
        Document.SaveToFile(FileName);
    } catch (const Exception&) {
        Saved = false;
    }
    Expect(Saved == (OnDisk.size() <= MaxNameBytes), "a name the file system holds was refused, or the reverse");
    if (Saved) {
        Expect(ReadFile(Folder().Path(OnDisk)) == Expected, "the file holds other bytes than the text");
        TMyDocument Loaded;
        Loaded.LoadFromFile(FileName);
        Expect(BytesOf(Loaded.GetText()) == Expected, "loading gives another text than was saved");
        Expect(Folder().Names() == std::vector<std::string>{OnDisk}, "a file was left beside the saved one");
        SavedOverAnOldFile(Document, FileName, Folder().Path(OnDisk), Expected);
        std::remove(Folder().Path(OnDisk).c_str());
    }
    Expect(Folder().Names().empty(), "a file was left behind");
}

void FileLoadsUpToItsFirst0Byte(const std::string& Content)
{
    WriteFile(Folder().Path("roh"), Content);
    TMyDocument Document;
    bool Told = false;
    try {
        Document.LoadFromFile(AnsiString(Folder().Path("roh").c_str()));
    } catch (const EZeroByteInFile&) {
        Told = true;
    }
    Expect(Told == (Content.find('\0') != std::string::npos), "a 0 byte was not told of, or one was told of in vain");
    Expect(BytesOf(Document.GetText()) == std::string(Content.c_str()), "loading gives other bytes than the file's");
    std::remove(Folder().Path("roh").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const std::string Input(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    const std::size_t NameLength = std::min<std::size_t>(Data[0] % 128, Input.size());
    const std::string Content = Input.substr(NameLength);
    SavedTextLoadsTheSame(EntryName(Input.substr(0, NameLength)),
                          AnsiOf(Content));
    FileLoadsUpToItsFirst0Byte(Content);
    return 0;
}
