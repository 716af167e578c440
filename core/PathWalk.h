// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resolving a file name once, part by part, to an open handle on the folder that holds the file.
#pragma once

#include <string>

// An open file descriptor, closed with its owner.
class THandle {
public:
    THandle() = default;
    explicit THandle(int Descriptor) : FDescriptor(Descriptor) {}
    ~THandle();
    THandle(THandle&& Other) noexcept : FDescriptor(Other.Release()) {}
    THandle& operator=(THandle&& Other) noexcept;
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    int Get() const { return FDescriptor; }
    bool Valid() const { return FDescriptor >= 0; }
    int Release();
    // The name under /proc/self/fd that stands for the handle's file, for the calls that take a
    // name only.
    std::string ProcName() const;

private:
    int FDescriptor = -1;
};

// Where a name leads: the folder it ends in, held open (O_PATH), and the last name in it, which is
// neither ".", ".." nor a symbolic link at the time of the walk (it may not exist).
struct TWalkedPath {
    THandle Folder;
    std::string Name;
};

// Walks Path as the kernel would, relative to the working folder when it is not absolute, and
// follows symbolic links on the way and at its end, dangling ones too. Each part is opened relative
// to the folder before it, so a folder swapped on the way after it was passed changes nothing.
// Path is the file system's bytes, whatever they are. False (nothing opened) when it holds a 0
// byte, a part is missing or no folder, the links loop, the name ends in a
// folder, or a link must not be followed: one that a stranger left in a shared sticky folder, or
// one in another user's folder that leads to what that user does not own.
bool WalkPath(const std::string& Path, TWalkedPath& Walked);
