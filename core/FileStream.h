// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the file stream and the errors it raises when a file cannot be opened or written.

#pragma once

#include "AnsiString.h"
#include "PathWalk.h"
#include "SaveWay.h"
#include "SysUtils.h"

#include <cstdint>
#include <string>

#include <sys/stat.h>

// Open modes. Reading takes fmOpenRead, usually with fmShareExclusive; fmCreate stands alone.
constexpr unsigned short fmOpenRead = 0x0000;
constexpr unsigned short fmShareExclusive = 0x0010;
constexpr unsigned short fmCreate = 0xFF00;

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be opened or created; the messages name the file exactly as passed.
class EFileStreamError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EFOpenError : public EFileStreamError {
public:
    explicit EFOpenError(const AnsiString& FileName);
};

class EFCreateError : public EFileStreamError {
public:
    explicit EFCreateError(const AnsiString& FileName);
};

// A read or write that failed or moved fewer bytes than asked; names the file and the reason.
class EReadError : public EStreamError {
public:
    EReadError(const AnsiString& FileName, const AnsiString& Reason);
};

class EWriteError : public EStreamError {
public:
    EWriteError(const AnsiString& FileName, const AnsiString& Reason);
};

// A file opened for reading or created for writing. A file name is the file system's bytes, passed
// unchanged (an AnsiString carries them, but they are no text of the code page). The name is walked once, part by part, to the folder that holds the file
// (PathWalk.h); every later step works on that folder's handle or on the open file, so a folder
// on the path that is swapped for something else during the open or the save changes nothing.
//
// Reading accepts regular files only, and looks at the type before it opens anything, so a FIFO or
// a device is refused without being opened. With fmShareExclusive nobody else who asks for the file
// exclusively can open it until this stream is gone; creating asks for the same lock on the file it
// replaces. Only a lock that someone else holds refuses
// the open: where the file system cannot lock (network file systems, for one), the file is read
// unlocked. A file that changes while it is read raises EReadError instead of giving a mix, also
// when the change falls within one tick of the file system's clock.
//
// Create mode never touches the named file until Commit, and chooses how the file is replaced
// (the table is in SaveWay.cpp): where a new file can be indistinguishable from the old one,
// the bytes go to a new, still unnamed file beside it (a hidden named one, readable by its
// creator alone, where the file system cannot make unnamed files), which gets the old file's
// owner, group, mode and attributes before its first byte and which Commit moves over it in one
// step, so that a crash leaves either text whole. Otherwise (a folder that may not be written or
// whose names may only be added to, another user's file, several hard links, a file mounted over
// its name, attributes that cannot be copied) Commit writes into the file itself, after reserving
// room for the whole new text. Either way the file loses set-user-ID, set-group-ID and file
// capabilities, which were granted to the old text. Symbolic links are followed and stay as they
// are, except those PathWalk refuses. A stream destroyed without Commit leaves the file as it
// was and removes what it wrote.
class TFileStream {
public:
    TFileStream(const AnsiString& FileName, unsigned short Mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // The size the file reports, which files made as they are read (/proc, /sys) get wrong.
    std::int64_t Size() const;
    // Moves up to Count bytes from the current position and returns how many: fewer only where the
    // file ends, 0 there. Raises EReadError.
    int Read(void* Buffer, int Count);
    // Moves exactly Count bytes and returns Count, or raises EWriteError.
    int Write(const void* Buffer, int Count);
    // Create mode: puts the written bytes on disk and in place of the named file. Does nothing
    // for a stream opened for reading. Writing in place, its EWriteError says whether the file is
    // unchanged (no room for the new text) or may now be incomplete (a failure while writing).
    void Commit();

private:
    void OpenForReading(bool Exclusive);
    bool ChangedSinceOpened() const;
    void ConfirmStable();
    void OpenForSaving();
    TTargetFacts Examine();
    bool HeldByAnother();
    bool MakeReplacement();
    void OpenInPlace();
    void CommitReplacement();
    void CommitInPlace();
    void LinkIntoPlace();
    // Closes the file and removes an uncommitted temporary.
    void Discard() noexcept;
    [[noreturn]] void RaiseReadError(const char* Reason) const;
    [[noreturn]] void RaiseWriteError(const char* Reason) const;

    AnsiString FFileName;    // as passed, for messages
    std::string FPath;       // the name as the file system spells it
    THandle FFolder;         // the folder that holds the file (O_PATH)
    std::string FName;       // the file's name in it
    THandle FFile;           // the file read, or written
    // Read mode: the file's state when it was opened, to see whether it changed since.
    std::int64_t FOpenedSize = 0;
    std::int64_t FOpenedModified = 0;  // in nanoseconds
    std::int64_t FOpenedChanged = 0;
    // A file changed within a tick of the clock before it was opened may change again without a
    // new time: what was read is checked against a second read (see ConfirmStable).
    bool FRecentlyChanged = false;
    std::int64_t FReadSoFar = 0;
    std::uint64_t FReadDigest = 0;
    // Create mode:
    THandle FOld;            // the file to replace (O_PATH), when there is one
    THandle FOldLock;        // the same file opened, to hold its lock
    struct stat FOldInfo {};
    bool FFolderAppendOnly = false;
    bool FInPlace = false;   // Commit writes into the target itself
    std::string FPending;    // in place: the bytes that Commit writes
    bool FSaving = false;    // created and not committed yet
    std::int64_t FWritten = 0;  // replacing: the bytes written so far
    std::string FTemporary;  // the replacement's name in the folder while it has one
    bool FUnnamed = false;   // the replacement has no name yet (made with O_TMPFILE)
};
