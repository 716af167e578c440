// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads and writes files under the file system's names, saving so that no file is left half-written.

#include "FileStream.h"

#include "FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t MaxBaseNameLength = 200;  // leaves room for the temporary's affixes in 255 bytes
constexpr int MaxNameAttempts = 100;
constexpr size_t ZeroBlockSize = 64 * 1024;
constexpr size_t CheckBlockSize = 256 * 1024;
constexpr std::int64_t NanosecondsPerSecond = 1000000000;

const char* const Unchanged = "the file is unchanged";
const char* const MayBeIncomplete = "the file may now be incomplete";
const char* const ChangedWhileRead = "the file changed while it was read";

std::string RandomSuffix()
{
    static std::mt19937 Generator{std::random_device{}()};
    char Suffix[9];
    std::snprintf(Suffix, sizeof Suffix, "%08x", static_cast<unsigned>(Generator()));
    return Suffix;
}

// Makes something under a hidden temporary name of its own beside the file Name by Make, which
// fails with EEXIST when the name is taken; false, with errno telling why, when no name could be
// had.
bool MakeUnderUniqueName(const std::string& Name, const std::function<bool(const std::string&)>& Make,
                         std::string& Made)
{
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        const std::string Candidate = "." + Name.substr(0, MaxBaseNameLength) + "." + RandomSuffix();
        if (Make(Candidate)) {
            Made = Candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The permission bits a new file gets from the umask (the process runs no threads that could see
// the moment it is changed).
mode_t NewFileMode()
{
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

bool ClearNonBlocking(int Handle)
{
    const int Flags = ::fcntl(Handle, F_GETFL);
    return Flags != -1 && ::fcntl(Handle, F_SETFL, Flags & ~O_NONBLOCK) == 0;
}

// Makes the rename itself survive a crash. The new file is in place either way, so a folder that
// refuses to be synced (some file systems do) is no failure.
void SyncFolder(int Folder)
{
    const THandle Handle(::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Handle.Valid())
        ::fsync(Handle.Get());
}

bool WriteAt(int Handle, const char* Bytes, size_t Count, off_t Offset)
{
    while (Count > 0) {
        const ssize_t Put = ::pwrite(Handle, Bytes, Count, Offset);
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put <= 0) {
            if (Put == 0)
                errno = ENOSPC;
            return false;
        }
        Bytes += Put;
        Count -= static_cast<size_t>(Put);
        Offset += Put;
    }
    return true;
}

bool WriteZeros(int Handle, off_t From, off_t To)
{
    static const std::vector<char> Zeros(ZeroBlockSize, '\0');
    for (off_t Offset = From; Offset < To; Offset += static_cast<off_t>(Zeros.size()))
        if (!WriteAt(Handle, Zeros.data(), static_cast<size_t>(std::min<off_t>(To - Offset, Zeros.size())), Offset))
            return false;
    return true;
}

// Writes zeros into the holes of the file below End, where the file system can tell them.
bool ZeroHoles(int Handle, off_t End)
{
    for (off_t Offset = 0; Offset < End;) {
        const off_t Hole = ::lseek(Handle, Offset, SEEK_HOLE);
        if (Hole < 0 || Hole >= End)
            return Hole >= 0 || errno == ENXIO || errno == EINVAL;
        off_t Data = ::lseek(Handle, Hole, SEEK_DATA);
        if (Data < 0 || Data > End)
            Data = End;
        if (!WriteZeros(Handle, Hole, Data))
            return false;
        Offset = Data;
    }
    return true;
}

// Gives the bytes of the file below End their room on the disk without changing them, for file
// systems that cannot reserve room: holes read as zeros, so writing what is read back over it
// fills them. A file that may not be read has its holes found and filled with zeros, where the
// file system can tell them.
bool FillHoles(int Handle, off_t End)
{
    std::vector<char> Block(ZeroBlockSize);
    for (off_t Offset = 0; Offset < End;) {
        const ssize_t Got = ::pread(Handle, Block.data(), static_cast<size_t>(std::min<off_t>(End - Offset, Block.size())), Offset);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0 && errno == EBADF)
            return ZeroHoles(Handle, End);
        if (Got <= 0 || !WriteAt(Handle, Block.data(), static_cast<size_t>(Got), Offset))
            return Got == 0;
        Offset += Got;
    }
    return true;
}

// Makes sure that Length bytes of the file have room on the disk before a byte of its old text is
// overwritten, so that a full disk, a quota or the file-size limit fails while the old text is
// whole. Where the file system cannot reserve room, the holes below the old end are filled and the
// file grows by zeros past it instead, and is cut back to its old length when that fails.
bool Reserve(int Handle, off_t OldLength, off_t Length)
{
    rlimit Limit;
    if (::getrlimit(RLIMIT_FSIZE, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY
        && static_cast<rlim_t>(Length) > Limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    if (Length == 0 || ::fallocate(Handle, FALLOC_FL_KEEP_SIZE, 0, Length) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (FillHoles(Handle, std::min(OldLength, Length)) && WriteZeros(Handle, OldLength, Length))
        return true;
    const int Reason = errno;
    ::ftruncate(Handle, OldLength);
    errno = Reason;
    return false;
}

std::int64_t Nanoseconds(const timespec& Time)
{
    return static_cast<std::int64_t>(Time.tv_sec) * NanosecondsPerSecond + Time.tv_nsec;
}

std::int64_t Now()
{
    timespec Time;
    ::clock_gettime(CLOCK_REALTIME, &Time);
    return Nanoseconds(Time);
}

// How long a write that the scheduler pauses half-way is allowed for: the kernel stamps a write's
// times when it begins, so bytes that arrive later in the same write give no new time.
constexpr std::int64_t PausedWriteAllowance = 20 * NanosecondsPerSecond / 1000;

// How long after a change the file system may still give the same change time: a tick of the
// clock it stamps files with, or two seconds where files keep whole seconds (the times of FAT
// file systems are even), and the time a paused write may still be going on.
std::int64_t TimeStampWindow(const struct stat& Info)
{
    timespec Tick;
    if (::clock_getres(CLOCK_REALTIME_COARSE, &Tick) != 0)
        Tick = {0, 10000000};
    const std::int64_t Granularity = Info.st_ctim.tv_nsec == 0 ? 2 * NanosecondsPerSecond : Nanoseconds(Tick);
    return Granularity + Nanoseconds(Tick) + PausedWriteAllowance;
}

// FNV-1a over the bytes read, to compare two reads of a file without keeping the first.
std::uint64_t Digest(std::uint64_t Hash, const char* Bytes, size_t Count)
{
    for (size_t Each = 0; Each < Count; ++Each)
        Hash = (Hash ^ static_cast<unsigned char>(Bytes[Each])) * 0x100000001b3ULL;
    return Hash;
}
constexpr std::uint64_t DigestStart = 0xcbf29ce484222325ULL;

std::string WithConsequence(int Error, const char* Consequence)
{
    return std::string(std::strerror(Error)) + "; " + Consequence;
}

}  // namespace

EFOpenError::EFOpenError(const AnsiString& FileName) : EFileStreamError("Cannot open file ", FileName, "") {}

EFCreateError::EFCreateError(const AnsiString& FileName) : EFileStreamError("Cannot create file ", FileName, "") {}

EReadError::EReadError(const AnsiString& FileName, const AnsiString& Reason)
    : EStreamError("Cannot read file ", FileName, ": " + Reason)
{
}

EWriteError::EWriteError(const AnsiString& FileName, const AnsiString& Reason)
    : EStreamError("Cannot write file ", FileName, ": " + Reason)
{
}

TFileStream::TFileStream(const AnsiString& FileName, unsigned short Mode)
    : FFileName(FileName), FPath(FileName.c_str(), static_cast<size_t>(FileName.Length()))
{
    try {
        if ((Mode & fmCreate) == fmCreate)
            OpenForSaving();
        else
            OpenForReading((Mode & fmShareExclusive) != 0);
    } catch (...) {
        Discard();
        throw;
    }
}

TFileStream::~TFileStream()
{
    Discard();
}

std::int64_t TFileStream::Size() const
{
    if (FInPlace)
        return static_cast<std::int64_t>(FPending.size());
    struct stat Info;
    if (::fstat(FFile.Get(), &Info) != 0)
        RaiseReadError(std::strerror(errno));
    return Info.st_size;
}

// A writer that appends to the file or cuts it between the open and the end of the read would leave
// a text that the file never held; such a read fails instead. The end is where a read gives no
// more bytes, not the size the file reported: files that make their text as they are read (those
// of /proc and /sys) report 0 or a page, whatever they hold.
int TFileStream::Read(void* Buffer, int Count)
{
    auto* Next = static_cast<char*>(Buffer);
    size_t Left = static_cast<size_t>(Count);
    while (Left > 0) {
        const ssize_t Got = ::read(FFile.Get(), Next, Left);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            RaiseReadError(std::strerror(errno));
        if (Got == 0)
            break;
        Next += Got;
        Left -= static_cast<size_t>(Got);
    }
    const int Moved = Count - static_cast<int>(Left);
    if (ChangedSinceOpened())
        RaiseReadError(ChangedWhileRead);
    // A file that held more or less than its size, with its size and times unchanged, makes its
    // text as it is read: its times say nothing of its text, and a second read would give a new
    // one, so there is nothing to confirm.
    if (FRecentlyChanged) {
        FReadDigest = Digest(FReadDigest, static_cast<const char*>(Buffer), static_cast<size_t>(Moved));
        FReadSoFar += Moved;
        if (FReadSoFar == FOpenedSize) {
            ConfirmStable();
            FRecentlyChanged = false;
        }
    }
    return Moved;
}

int TFileStream::Write(const void* Buffer, int Count)
{
    const auto* Next = static_cast<const char*>(Buffer);
    if (FInPlace) {
        try {
            FPending.append(Next, static_cast<size_t>(Count));
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
        return Count;
    }
    if (!WriteAt(FFile.Get(), Next, static_cast<size_t>(Count), static_cast<off_t>(FWritten)))
        RaiseWriteError(std::strerror(errno));
    FWritten += Count;
    return Count;
}

void TFileStream::Commit()
{
    if (!FSaving)
        return;
    if (FInPlace)
        CommitInPlace();
    else
        CommitReplacement();
    FSaving = false;
}

void TFileStream::OpenForReading(bool Exclusive)
{
    TWalkedPath Walked;
    if (!WalkPath(FPath, Walked))
        throw EFOpenError(FFileName);
    // The type is looked at before anything is opened: opening a FIFO would release a writer
    // waiting for its reader and throw his bytes away, opening a device does whatever its driver
    // does on an open. A handle that only names the file (O_PATH) opens nothing; the file is then
    // opened through that handle, so nothing can be put in its place in between.
    const THandle Named(::openat(Walked.Folder.Get(), Walked.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat Info;
    if (!Named.Valid() || ::fstat(Named.Get(), &Info) != 0 || !S_ISREG(Info.st_mode))
        throw EFOpenError(FFileName);
    FFile = THandle(::open(Named.ProcName().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!FFile.Valid() || ::fstat(FFile.Get(), &Info) != 0)
        throw EFOpenError(FFileName);
    // Only a lock held by someone else refuses the file. A lock the file system cannot give (NFS
    // wants write access for it, some file systems have none) leaves the file readable unlocked.
    if (Exclusive && ::flock(FFile.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw EFOpenError(FFileName);
    FOpenedSize = Info.st_size;
    FOpenedModified = Nanoseconds(Info.st_mtim);
    FOpenedChanged = Nanoseconds(Info.st_ctim);
    FRecentlyChanged = Now() < FOpenedChanged + TimeStampWindow(Info);
    FReadDigest = DigestStart;
}

// A file changes its size, its time of modification or its time of change with every write.
bool TFileStream::ChangedSinceOpened() const
{
    struct stat Now;
    if (::fstat(FFile.Get(), &Now) != 0)
        RaiseReadError(std::strerror(errno));
    return Now.st_size != FOpenedSize || Nanoseconds(Now.st_mtim) != FOpenedModified
           || Nanoseconds(Now.st_ctim) != FOpenedChanged;
}

// A file changed within one tick of the clock before it was opened can be changed again without a
// new time, so unchanged times don't prove that the bytes read are one version (git calls such
// entries "racily clean"). Once the clock has moved past that tick, every change gives a new time:
// then the file is read once more, and it must hold what was read, with unchanged times.
void TFileStream::ConfirmStable()
{
    struct stat Info;
    if (::fstat(FFile.Get(), &Info) != 0)
        RaiseReadError(std::strerror(errno));
    const std::int64_t Window = TimeStampWindow(Info);
    const std::int64_t Wait = std::min(FOpenedChanged + Window - Now(), Window);
    if (Wait > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(Wait));
    std::vector<char> Block(CheckBlockSize);
    std::uint64_t Again = DigestStart;
    for (std::int64_t Offset = 0; Offset < FOpenedSize;) {
        const ssize_t Got = ::pread(FFile.Get(), Block.data(), Block.size(), static_cast<off_t>(Offset));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got <= 0)
            RaiseReadError(ChangedWhileRead);
        Again = Digest(Again, Block.data(), static_cast<size_t>(Got));
        Offset += Got;
    }
    if (Again != FReadDigest || ChangedSinceOpened())
        RaiseReadError(ChangedWhileRead);
}

void TFileStream::OpenForSaving()
{
    // A write beyond the file-size limit must fail with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    TWalkedPath Walked;
    if (!WalkPath(FPath, Walked))
        throw EFCreateError(FFileName);
    FFolder = std::move(Walked.Folder);
    FName = Walked.Name;
    const TTargetFacts Facts = Examine();
    if (Facts.Regular && HeldByAnother())
        throw EFCreateError(FFileName);
    const auto Replacement = [&] {
        if (MakeReplacement() && (!FOld.Valid() || TakeOverAttributes(FFile.Get(), FOld.Get(), FOldInfo)))
            return true;
        Discard();
        return false;
    };
    switch (ChooseWay(Facts, Replacement)) {
    case TSaveWay::Refuse:
        throw EFCreateError(FFileName);
    case TSaveWay::InPlace:
        OpenInPlace();
        if (!FInPlace)
            throw EFCreateError(FFileName);
        break;
    case TSaveWay::Replace:
        break;
    }
    FSaving = true;
}

// Looks at the file and its folder through their handles only.
TTargetFacts TFileStream::Examine()
{
    TTargetFacts Facts;
    struct statx Folder {};
    Facts.FolderWritable = ::faccessat(FFolder.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    FFolderAppendOnly = ::statx(FFolder.Get(), "", AT_EMPTY_PATH, STATX_MODE, &Folder) == 0
                        && (Folder.stx_attributes & STATX_ATTR_APPEND) != 0;
    Facts.FolderAppendOnly = FFolderAppendOnly;
    FOld = THandle(::openat(FFolder.Get(), FName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    Facts.Exists = FOld.Valid() || errno != ENOENT;
    struct statx Old {};
    if (!FOld.Valid() || ::fstat(FOld.Get(), &FOldInfo) != 0
        || ::statx(FOld.Get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &Old) != 0)
        return Facts;
    Facts.Regular = S_ISREG(FOldInfo.st_mode);
    Facts.Writable = (FOldInfo.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
                     && ::faccessat(AT_FDCWD, FOld.ProcName().c_str(), W_OK, AT_EACCESS) == 0
                     && (Old.stx_attributes & STATX_ATTR_APPEND) == 0;
    struct statx FolderMount {};
    Facts.MountPoint = (Old.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
                       || (::statx(FFolder.Get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &FolderMount) == 0
                           && (Old.stx_mask & FolderMount.stx_mask & STATX_MNT_ID) != 0
                           && Old.stx_mnt_id != FolderMount.stx_mnt_id);
    Facts.OthersInSharedFolder =
        Facts.FolderWritable && (Folder.stx_mode & S_ISVTX) != 0 && FOldInfo.st_uid != ::geteuid();
    Facts.SeveralLinks = FOldInfo.st_nlink > 1;
    return Facts;
}

// A file that another program holds locked, as an open of it for reading does here, may not be
// replaced under its feet. The lock is kept until the stream is gone, so that no one opens the file
// half-saved. Where the file system gives no lock (or none to a file opened for reading, as NFS),
// the file is saved unlocked, as it is read unlocked.
bool TFileStream::HeldByAnother()
{
    const std::string Old = FOld.ProcName();
    FOldLock = THandle(::open(Old.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!FOldLock.Valid())
        FOldLock = THandle(::open(Old.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return FOldLock.Valid() && ::flock(FOldLock.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// A new file in the target's folder that has no name until Commit links it in, so that a crash
// leaves nothing behind; where the file system cannot make such files, one with a hidden name of
// its own (not where names can't be removed again). Either is readable by its creator alone until
// it has the old file's attributes, and a new file its mode, all before its first byte.
bool TFileStream::MakeReplacement()
{
    // A file that replaces none gets its permissions as any new file would (the umask or the
    // folder's default ACL); an unnamed file can't be opened by anyone else meanwhile.
    FFile = THandle(::openat(FFolder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, FOld.Valid() ? 0600 : 0666));
    FUnnamed = FFile.Valid();
    if (FUnnamed)
        return true;
    if (FFolderAppendOnly)
        return false;
    MakeUnderUniqueName(
        FName,
        [&](const std::string& Candidate) {
            FFile = THandle(::openat(FFolder.Get(), Candidate.c_str(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            return FFile.Valid();
        },
        FTemporary);
    return FFile.Valid() && (FOld.Valid() || ::fchmod(FFile.Get(), NewFileMode()) == 0);
}

void TFileStream::OpenInPlace()
{
    struct stat Opened;
    // Readable where it may be, so that a file system that cannot reserve room gets the holes of
    // the old text filled (see Reserve).
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FFile = THandle(::openat(FFolder.Get(), FName.c_str(), O_RDWR | Flags));
    if (!FFile.Valid())
        FFile = THandle(::openat(FFolder.Get(), FName.c_str(), O_WRONLY | Flags));
    FInPlace = FFile.Valid() && ::fstat(FFile.Get(), &Opened) == 0 && S_ISREG(Opened.st_mode)
               && Opened.st_dev == FOldInfo.st_dev && Opened.st_ino == FOldInfo.st_ino
               && ClearNonBlocking(FFile.Get());
}

void TFileStream::CommitReplacement()
{
    if (::fsync(FFile.Get()) != 0)
        RaiseWriteError(std::strerror(errno));
    if (FUnnamed)
        LinkIntoPlace();
    else if (::renameat(FFolder.Get(), FTemporary.c_str(), FFolder.Get(), FName.c_str()) != 0)
        RaiseWriteError(std::strerror(errno));
    FTemporary.clear();
    if (::close(FFile.Release()) != 0)
        RaiseWriteError(std::strerror(errno));
    SyncFolder(FFolder.Get());
}

// A name cannot be linked over an existing one, so an unnamed file that replaces one is linked
// under a name of its own and renamed over the target at once. A crash between the two leaves
// that name behind, holding the whole new text.
void TFileStream::LinkIntoPlace()
{
    const std::string Self = FFile.ProcName();
    const auto Link = [&](const std::string& Name) {
        return ::linkat(AT_FDCWD, Self.c_str(), FFolder.Get(), Name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!FOld.Valid() && Link(FName))
        return;
    if ((!FOld.Valid() && errno != EEXIST) || FFolderAppendOnly)
        RaiseWriteError(std::strerror(errno));
    if (!MakeUnderUniqueName(FName, Link, FTemporary)
        || ::renameat(FFolder.Get(), FTemporary.c_str(), FFolder.Get(), FName.c_str()) != 0)
        RaiseWriteError(std::strerror(errno));
}

// Nothing of the old text is touched until room for the new one is reserved; from the first byte
// written on, a failure may leave a mix of both, and the message says so.
void TFileStream::CommitInPlace()
{
    const off_t Length = static_cast<off_t>(FPending.size());
    if (!Reserve(FFile.Get(), FOldInfo.st_size, Length))
        RaiseWriteError(WithConsequence(errno, Unchanged).c_str());
    DropPrivileges(FFile.Get(), FOldInfo);
    if (!WriteAt(FFile.Get(), FPending.data(), FPending.size(), 0) || ::ftruncate(FFile.Get(), Length) != 0
        || ::fsync(FFile.Get()) != 0)
        RaiseWriteError(WithConsequence(errno, MayBeIncomplete).c_str());
    if (::close(FFile.Release()) != 0)
        RaiseWriteError(WithConsequence(errno, MayBeIncomplete).c_str());
}

void TFileStream::Discard() noexcept
{
    FFile = THandle();
    if (!FTemporary.empty())
        ::unlinkat(FFolder.Get(), FTemporary.c_str(), 0);
    FTemporary.clear();
    FUnnamed = false;
}

void TFileStream::RaiseReadError(const char* Reason) const
{
    throw EReadError(FFileName, Reason);
}

void TFileStream::RaiseWriteError(const char* Reason) const
{
    throw EWriteError(FFileName, Reason);
}
