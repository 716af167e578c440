// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the file stream reads and saves byte for byte and never loses a file.

#include "FileStream.h"

#include "FileFixtures.h"
#include "Mydocument.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The calls whose failures a test chooses: file systems without locks (or NFS, which refuses a
// lock on a file opened for reading), a disk that fails to sync or runs full late, a file system
// that cannot reserve room. None of them can be had here for real.
namespace {
std::atomic<int> FailingLockError{0};
std::atomic<int> FailingSyncError{0};
std::atomic<int> FailingReserveError{0};

template <typename TCall>
TCall RealCall(const char* Name)
{
    return reinterpret_cast<TCall>(::dlsym(RTLD_NEXT, Name));
}
}  // namespace

extern "C" int flock(int Handle, int Operation)
{
    if (const int Error = FailingLockError.load()) {
        errno = Error;
        return -1;
    }
    static const auto Real = RealCall<int (*)(int, int)>("flock");
    return Real(Handle, Operation);
}

// Only syncs of files fail: a folder that refuses to be synced is no failure of a save.
extern "C" int fsync(int Handle)
{
    struct stat Info {};
    if (const int Error = FailingSyncError.load(); Error && ::fstat(Handle, &Info) == 0 && S_ISREG(Info.st_mode)) {
        errno = Error;
        return -1;
    }
    static const auto Real = RealCall<int (*)(int)>("fsync");
    return Real(Handle);
}

// A file system without unnamed files (FUSE, NFS) is had by refusing O_TMPFILE; the mode a file is
// created with, and the state of a file at its first byte, are what a test looks at.
namespace {
std::atomic<bool> NoUnnamedFiles{false};
std::atomic<mode_t> LastCreatedMode{0};
std::atomic<bool> RecordFirstWrite{false};
struct stat FirstWrite {};
// What another process does to a folder right after the walk has reached the file's name in it
// (the first open of NameToWatch), before the stream opens it.
const char* NameToWatch = nullptr;
std::function<void()> WhenNameOpened;
}  // namespace

extern "C" int openat(int Folder, const char* Name, int Flags, ...)
{
    mode_t Mode = 0;
    const bool Unnamed = (Flags & O_TMPFILE) == O_TMPFILE;
    if ((Flags & O_CREAT) != 0 || Unnamed) {
        va_list Arguments;
        va_start(Arguments, Flags);
        Mode = static_cast<mode_t>(va_arg(Arguments, int));
        va_end(Arguments);
    }
    if (NoUnnamedFiles && Unnamed) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if ((Flags & O_CREAT) != 0 || Unnamed)
        LastCreatedMode = Mode;
    static const auto Real = RealCall<int (*)(int, const char*, int, ...)>("openat");
    const int Result = Real(Folder, Name, Flags, Mode);
    if (NameToWatch && std::strcmp(Name, NameToWatch) == 0) {
        NameToWatch = nullptr;
        WhenNameOpened();
    }
    return Result;
}

// Times as file systems give them that stamp files with the clock's tick (4 ms here) rather than
// to the nanosecond, as most did before this kernel looked at who asks for the times: two changes
// within one tick then leave the same times.
namespace {
std::atomic<bool> TimesInTicks{false};
constexpr long TickNanoseconds = 4000000;
}  // namespace

// Times as file systems give them that keep whole seconds (FAT, ext4 with small inodes, many
// network file systems), with every change made within the current second: all of them leave
// the file the same times, that second's.
namespace {
std::atomic<time_t> FrozenSecond{0};
}  // namespace

extern "C" int fstat(int Handle, struct stat* Info)
{
    static const auto Real = RealCall<int (*)(int, struct stat*)>("fstat");
    const int Result = Real(Handle, Info);
    if (Result == 0 && TimesInTicks) {
        Info->st_mtim.tv_nsec -= Info->st_mtim.tv_nsec % TickNanoseconds;
        Info->st_ctim.tv_nsec -= Info->st_ctim.tv_nsec % TickNanoseconds;
    }
    if (Result == 0 && FrozenSecond != 0)
        Info->st_mtim = Info->st_ctim = {FrozenSecond, 0};
    return Result;
}

// A writer that rewrites the file while it is loaded, at a moment the test chooses: once half of
// the file's bytes have been read, before the next read of it.
namespace {
struct THalfWayRewrite {
    ino_t File = 0;
    std::int64_t Half = 0;
    std::int64_t Delivered = 0;
    std::function<void()> Rewrite;
};
std::optional<THalfWayRewrite> HalfWay;
}  // namespace

extern "C" ssize_t read(int Handle, void* Buffer, size_t Count)
{
    static const auto Real = RealCall<ssize_t (*)(int, void*, size_t)>("read");
    struct stat Info {};
    if (!HalfWay || ::fstat(Handle, &Info) != 0 || Info.st_ino != HalfWay->File)
        return Real(Handle, Buffer, Count);
    if (HalfWay->Delivered >= HalfWay->Half) {
        const std::function<void()> Rewrite = std::move(HalfWay->Rewrite);
        HalfWay.reset();
        Rewrite();
        return Real(Handle, Buffer, Count);
    }
    const ssize_t Got = Real(Handle, Buffer, std::min<size_t>(Count, static_cast<size_t>(HalfWay->Half - HalfWay->Delivered)));
    if (Got > 0)
        HalfWay->Delivered += Got;
    return Got;
}

extern "C" ssize_t pwrite(int Handle, const void* Bytes, size_t Count, off_t Offset)
{
    if (RecordFirstWrite.exchange(false))
        ::fstat(Handle, &FirstWrite);
    static const auto Real = RealCall<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Real(Handle, Bytes, Count, Offset);
}

extern "C" int fallocate(int Handle, int Mode, off_t Offset, off_t Length)
{
    if (const int Error = FailingReserveError.load()) {
        errno = Error;
        return -1;
    }
    static const auto Real = RealCall<int (*)(int, int, off_t, off_t)>("fallocate");
    return Real(Handle, Mode, Offset, Length);
}

namespace {

using Names = std::vector<std::string>;

std::string ReadAll(TFileStream& Stream)
{
    std::string Bytes(static_cast<size_t>(Stream.Size()), '\0');
    Stream.Read(Bytes.data(), static_cast<int>(Bytes.size()));
    return Bytes;
}

void WriteAll(TFileStream& Stream, const std::string& Bytes)
{
    Stream.Write(Bytes.data(), static_cast<int>(Bytes.size()));
}

// The message of the EFOpenError that opening the file for reading raises, or "" when it opens.
std::string OpenErrorOf(const std::string& FileName)
{
    try {
        TFileStream Stream(FileName.c_str(), fmOpenRead | fmShareExclusive);
    } catch (const EFOpenError& Error) {
        return Error.Message.c_str();
    }
    return "";
}

// Likewise for the EFCreateError of creating it.
std::string CreateErrorOf(const std::string& FileName)
{
    try {
        TFileStream Stream(FileName.c_str(), fmCreate);
    } catch (const EFCreateError& Error) {
        return Error.Message.c_str();
    }
    return "";
}

// What saving Text as Name says: "" when it saved, else the message it raised.
std::string SaveMessage(const std::string& Name, const std::string& Text)
{
    try {
        TFileStream Stream(Name.c_str(), fmCreate);
        WriteAll(Stream, Text);
        Stream.Commit();
    } catch (const Exception& Error) {
        return Error.Message.c_str();
    }
    return "";
}

}  // namespace

class FileStreamTest : public testing::Test {
protected:
    TTempFolder Folder;
};

// Reading

TEST_F(FileStreamTest, ReadsTheSizeAndTheBytesOfAFile)
{
    WriteFile(Folder.Path("a.txt"), std::string("a\0b\r\n\xE4", 6));
    TFileStream Stream(Folder.Path("a.txt").c_str(), fmOpenRead | fmShareExclusive);
    EXPECT_EQ(Stream.Size(), 6);
    EXPECT_EQ(ReadAll(Stream), std::string("a\0b\r\n\xE4", 6));
}

TEST_F(FileStreamTest, MissingFileRaisesOpenErrorWithTheNameAsPassed)
{
    const std::string Name = Folder.Path("missing.txt");
    try {
        TFileStream Stream(Name.c_str(), fmOpenRead | fmShareExclusive);
        FAIL() << "opened";
    } catch (const EFileStreamError& Error) {
        EXPECT_NE(dynamic_cast<const EFOpenError*>(&Error), nullptr);
        EXPECT_STREQ(Error.Message.c_str(), ("Cannot open file " + Name).c_str());
    }
}

// A name is the file system's bytes: the UTF-8 of "ärger" finds "ärger", the code page's byte for
// "ä" finds only a name that holds that very byte.
TEST_F(FileStreamTest, NameFindsTheFileOfTheSameBytes)
{
    WriteFile(Folder.Path("\xC3\xA4rger.txt"), "text");
    TFileStream Stream(Folder.Path("\xC3\xA4rger.txt").c_str(), fmOpenRead | fmShareExclusive);
    EXPECT_EQ(ReadAll(Stream), "text");
    EXPECT_EQ(OpenErrorOf(Folder.Path("\xE4rger.txt")), "Cannot open file " + Folder.Path("\xE4rger.txt"));
}

// Opening must not wait for a writer that never comes.
TEST_F(FileStreamTest, NamesThatAreNoRegularFileAreRefusedAtOnce)
{
    ASSERT_EQ(::mkdir(Folder.Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(Folder.Path("fifo").c_str(), 0644), 0);
    for (const std::string& Name : {Folder.Path("folder"), Folder.Path("fifo"), std::string("/dev/null")})
        EXPECT_EQ(OpenErrorOf(Name), "Cannot open file " + Name);
}

TEST_F(FileStreamTest, SecondExclusiveOpenIsRefusedUntilTheFirstIsClosed)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "text");
    {
        TFileStream First(Name.c_str(), fmOpenRead | fmShareExclusive);
        EXPECT_EQ(OpenErrorOf(Name), "Cannot open file " + Name);
    }
    EXPECT_EQ(OpenErrorOf(Name), "");
}

TEST_F(FileStreamTest, UnreadableFileRaisesOpenError)
{
    const std::string Name = Folder.Path("secret.txt");
    WriteFile(Name, "text");
    ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Name.c_str(), 0200), 0);
    const int Result = ExitCodeWithoutPrivileges([&] { return OpenErrorOf(Name) == "Cannot open file " + Name ? 0 : 1; });
    EXPECT_EQ(Result, 0);
}

TEST_F(FileStreamTest, FileThatShrinksBeforeReadingRaisesReadError)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "0123456789");
    TFileStream Stream(Name.c_str(), fmOpenRead | fmShareExclusive);
    char Buffer[10];
    ASSERT_EQ(::truncate(Name.c_str(), 4), 0);
    try {
        Stream.Read(Buffer, 10);
        FAIL() << "short read passed";
    } catch (const EReadError& Error) {
        EXPECT_STREQ(Error.Message.c_str(), ("Cannot read file " + Name + ": the file changed while it was read").c_str());
    }
}

// Creating

TEST_F(FileStreamTest, CommitReplacesTheFileInOneStepAndLeavesNoTemporary)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "the old and longer text");
    TFileStream Stream(Name.c_str(), fmCreate);
    WriteAll(Stream, "new");
    EXPECT_EQ(ReadFile(Name), "the old and longer text");
    Stream.Commit();
    EXPECT_EQ(ReadFile(Name), "new");
    EXPECT_EQ(Folder.Names(), Names{"a.txt"});
}

TEST_F(FileStreamTest, StreamDroppedWithoutCommitLeavesEverythingAsItWas)
{
    WriteFile(Folder.Path("old.txt"), "old");
    for (const char* FileName : {"old.txt", "new.txt"}) {
        TFileStream Stream(Folder.Path(FileName).c_str(), fmCreate);
        WriteAll(Stream, "written");
    }
    EXPECT_EQ(ReadFile(Folder.Path("old.txt")), "old");
    EXPECT_EQ(Folder.Names(), Names{"old.txt"});
}

TEST_F(FileStreamTest, ReplacedFileKeepsItsPermissionBits)
{
    for (mode_t Mode : {0640, 0604, 0755}) {
        const std::string Name = Folder.Path("a.txt");
        WriteFile(Name, "old");
        ASSERT_EQ(::chmod(Name.c_str(), Mode), 0);
        TFileStream Stream(Name.c_str(), fmCreate);
        WriteAll(Stream, "new");
        Stream.Commit();
        EXPECT_EQ(PermissionBits(Name), Mode) << std::oct << Mode;
    }
}

TEST_F(FileStreamTest, ReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    constexpr uid_t Nobody = 65534;
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "old");
    ASSERT_EQ(::chown(Name.c_str(), Nobody, Nobody), 0);
    TFileStream Stream(Name.c_str(), fmCreate);
    WriteAll(Stream, "new");
    Stream.Commit();
    struct stat Info {};
    ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_uid, Nobody);
    EXPECT_EQ(Info.st_gid, Nobody);
}

TEST_F(FileStreamTest, NewFileGetsThePermissionsTheUmaskLeaves)
{
    const mode_t Saved = ::umask(027);
    {
        TFileStream Stream(Folder.Path("a.txt").c_str(), fmCreate);
        Stream.Commit();
    }
    ::umask(Saved);
    EXPECT_EQ(PermissionBits(Folder.Path("a.txt")), 0640u);
}

TEST_F(FileStreamTest, SavingThroughASymbolicLinkReplacesTheFileItNames)
{
    ASSERT_EQ(::mkdir(Folder.Path("links").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Folder.Path("files").c_str(), 0755), 0);
    WriteFile(Folder.Path("files/real.txt"), "old");
    ASSERT_EQ(::symlink("../files/real.txt", Folder.Path("links/link.txt").c_str()), 0);
    TFileStream Stream(Folder.Path("links/link.txt").c_str(), fmCreate);
    WriteAll(Stream, "new");
    Stream.Commit();
    char Target[64] = {};
    ASSERT_GT(::readlink(Folder.Path("links/link.txt").c_str(), Target, sizeof Target - 1), 0);
    EXPECT_STREQ(Target, "../files/real.txt");
    EXPECT_EQ(ReadFile(Folder.Path("files/real.txt")), "new");
    EXPECT_EQ(Folder.Names("links"), Names{"link.txt"});
    EXPECT_EQ(Folder.Names("files"), Names{"real.txt"});
}

TEST_F(FileStreamTest, SavingThroughADanglingLinkCreatesTheFileItNames)
{
    ASSERT_EQ(::symlink("real.txt", Folder.Path("link.txt").c_str()), 0);
    TFileStream Stream(Folder.Path("link.txt").c_str(), fmCreate);
    WriteAll(Stream, "new");
    Stream.Commit();
    EXPECT_EQ(ReadFile(Folder.Path("real.txt")), "new");
    EXPECT_EQ(Folder.Names(), (Names{"link.txt", "real.txt"}));
}

// Checked by the stream itself, so that even root, who may write anything, is refused.
TEST_F(FileStreamTest, ReadOnlyFileIsRefusedWithCreateErrorAndLeftAsItWas)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "old");
    ASSERT_EQ(::chmod(Name.c_str(), 0444), 0);
    EXPECT_EQ(CreateErrorOf(Name), "Cannot create file " + Name);
    EXPECT_EQ(ReadFile(Name), "old");
    EXPECT_EQ(PermissionBits(Name), 0444u);
    EXPECT_EQ(Folder.Names(), Names{"a.txt"});
}

TEST_F(FileStreamTest, MissingFolderIsRefusedWithCreateError)
{
    const std::string Name = Folder.Path("missing/a.txt");
    EXPECT_EQ(CreateErrorOf(Name), "Cannot create file " + Name);
    EXPECT_EQ(Folder.Names(), Names{});
}

TEST_F(FileStreamTest, NameOfAFolderOrFifoIsRefusedWithCreateError)
{
    ASSERT_EQ(::mkdir(Folder.Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(Folder.Path("fifo").c_str(), 0644), 0);
    for (const std::string& Name : {Folder.Path("folder"), Folder.Path("fifo")})
        EXPECT_EQ(CreateErrorOf(Name), "Cannot create file " + Name);
    EXPECT_EQ(Folder.Names(), (Names{"fifo", "folder"}));
    EXPECT_EQ(Folder.Names("folder"), Names{});
}

// The kernel would not take any of these names for a file.
TEST_F(FileStreamTest, NamesThatCannotStandForAFileAreRefusedWithCreateError)
{
    ASSERT_EQ(::mkdir(Folder.Path("folder").c_str(), 0755), 0);
    WriteFile(Folder.Path("a.txt"), "old");
    ASSERT_EQ(::symlink("a.txt/", Folder.Path("slash").c_str()), 0);
    for (const char* Name : {"a.txt/", "a.txt/.", "a.txt/../a.txt", "new.txt/", "folder/.", "folder/..", "slash"}) {
        EXPECT_EQ(CreateErrorOf(Folder.Path(Name)), "Cannot create file " + Folder.Path(Name));
        EXPECT_EQ(ReadFile(Folder.Path("a.txt")), "old");
        EXPECT_EQ(Folder.Names(), (Names{"a.txt", "folder", "slash"}));
    }
}

// Relative names and "." and ".." are taken as the kernel takes them.
TEST_F(FileStreamTest, RelativeNamesAreSavedBesideTheWorkingFolder)
{
    ASSERT_EQ(::mkdir(Folder.Path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(Folder.Path("sub").c_str(), Folder.Path("link").c_str()), 0);
    char Saved[4096];
    ASSERT_NE(::getcwd(Saved, sizeof Saved), nullptr);
    ASSERT_EQ(::chdir(Folder.Path("sub").c_str()), 0);
    const std::string Messages[] = {SaveMessage("a.txt", "eins"), SaveMessage("./../link/./b.txt", "zwei"),
                                    SaveMessage("../sub/../c.txt", "drei")};
    ASSERT_EQ(::chdir(Saved), 0);
    for (const std::string& Message : Messages)
        EXPECT_EQ(Message, "");
    EXPECT_EQ(ReadFile(Folder.Path("sub/a.txt")), "eins");
    EXPECT_EQ(ReadFile(Folder.Path("sub/b.txt")), "zwei");
    EXPECT_EQ(ReadFile(Folder.Path("c.txt")), "drei");
}

TEST_F(FileStreamTest, OnlyALockHeldByAnotherRefusesTheOpen)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "text");
    struct TCase {
        const char* Why;
        int Error;
        bool Opens;
    };
    const TCase Cases[] = {
        {"NFS wants write access for an exclusive lock", EBADF, true},
        {"the server has no locks left", ENOLCK, true},
        {"the file system has no locks", EOPNOTSUPP, true},
        {"the file system rejects the request", EINVAL, true},
        {"another process holds the lock", EWOULDBLOCK, false},
    };
    for (const TCase& Case : Cases) {
        FailingLockError = Case.Error;
        std::string Text;
        std::string Message;
        try {
            TFileStream Stream(Name.c_str(), fmOpenRead | fmShareExclusive);
            Text = ReadAll(Stream);
        } catch (const EFOpenError& Error) {
            Message = Error.Message.c_str();
        }
        FailingLockError = 0;
        EXPECT_EQ(Text, Case.Opens ? "text" : "") << Case.Why;
        EXPECT_EQ(Message, Case.Opens ? "" : "Cannot open file " + Name) << Case.Why;
    }
}

// A save asks for the same lock on the file it replaces, with the same rule: only a lock that
// someone else holds refuses it.
TEST_F(FileStreamTest, OnlyALockHeldByAnotherRefusesTheSave)
{
    const std::string Name = Folder.Path("a.txt");
    struct TCase {
        const char* Why;
        int Error;
        bool Saves;
    };
    const TCase Cases[] = {
        {"NFS wants write access for an exclusive lock", EBADF, true},
        {"the server has no locks left", ENOLCK, true},
        {"the file system has no locks", EOPNOTSUPP, true},
        {"another process holds the lock", EWOULDBLOCK, false},
    };
    for (const TCase& Case : Cases) {
        WriteFile(Name, "alt");
        FailingLockError = Case.Error;
        const std::string Message = SaveMessage(Name, "neu");
        FailingLockError = 0;
        EXPECT_EQ(Message, Case.Saves ? "" : "Cannot create file " + Name) << Case.Why;
        EXPECT_EQ(ReadFile(Name), Case.Saves ? "neu" : "alt") << Case.Why;
    }
}

// Two users and a group of their own, known to the kernel by number only.
namespace {

struct TIds {
    uid_t User;
    gid_t Group;
    std::vector<gid_t> Groups;
};

constexpr uid_t SelfId = 61001;
constexpr uid_t ColleagueId = 61002;
constexpr gid_t SharedGroup = 61010;
const TIds Root{0, 0, {}};
const TIds Self{SelfId, SelfId, {SelfId, SharedGroup}};
const TIds Colleague{ColleagueId, ColleagueId, {ColleagueId, SharedGroup}};

// What Body returns when run in a child process with the given ids.
std::string OutputAs(const TIds& Ids, const std::function<std::string()>& Body)
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return "(no pipe)";
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::close(Pipe[0]);
        std::string Out = "(the ids were not taken)";
        if (::setgroups(Ids.Groups.size(), Ids.Groups.data()) == 0
            && ::setresgid(Ids.Group, Ids.Group, Ids.Group) == 0 && ::setresuid(Ids.User, Ids.User, Ids.User) == 0)
            Out = Body();
        const bool Sent = ::write(Pipe[1], Out.data(), Out.size()) == static_cast<ssize_t>(Out.size());
        ::_exit(Sent ? 0 : 1);
    }
    ::close(Pipe[1]);
    std::string Out;
    char Buffer[256];
    ssize_t Got = 0;
    while ((Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0)
        Out.append(Buffer, static_cast<size_t>(Got));
    ::close(Pipe[0]);
    int Status = 0;
    if (Child < 0 || ::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return "(the child failed)";
    return Out;
}

std::string SaveAs(const TIds& Ids, const std::string& Name, const std::string& Text)
{
    return OutputAs(Ids, [&] { return SaveMessage(Name, Text); });
}

using Attributes = std::map<std::string, std::string>;

Attributes AttributesOf(const std::string& Path)
{
    Attributes Result;
    char Names[4096];
    const ssize_t Length = ::llistxattr(Path.c_str(), Names, sizeof Names);
    for (ssize_t Start = 0; Start < Length; Start += static_cast<ssize_t>(std::strlen(Names + Start)) + 1) {
        char Value[4096];
        const ssize_t Size = ::lgetxattr(Path.c_str(), Names + Start, Value, sizeof Value);
        Result[Names + Start] = std::string(Value, static_cast<size_t>(std::max<ssize_t>(Size, 0)));
    }
    return Result;
}

// Everything that tells a file from another one that holds the same bytes.
struct TFileState {
    std::string Bytes;
    ino_t Inode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;
    nlink_t Links = 0;
    Attributes Extended;
};

TFileState StateOf(const std::string& Path)
{
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0)
        throw std::runtime_error("cannot stat " + Path);
    return {ReadFile(Path), Info.st_ino, Info.st_uid, Info.st_gid, Info.st_mode & 07777, Info.st_nlink,
            AttributesOf(Path)};
}

void MakeFile(const std::string& Path, uid_t Owner, gid_t Group, mode_t Mode, const std::string& Bytes = "old")
{
    WriteFile(Path, Bytes);
    if (::chown(Path.c_str(), Owner, Group) != 0 || ::chmod(Path.c_str(), Mode) != 0)
        throw std::runtime_error("cannot prepare " + Path);
}

void MakeFolder(const std::string& Path, uid_t Owner, gid_t Group, mode_t Mode)
{
    if (::mkdir(Path.c_str(), 0700) != 0 || ::chown(Path.c_str(), Owner, Group) != 0
        || ::chmod(Path.c_str(), Mode) != 0)
        throw std::runtime_error("cannot prepare " + Path);
}

// A POSIX ACL as the kernel keeps it in an extended attribute: the owner may read and write, one
// more user and the group may read.
std::string AclGivingReadTo(uid_t User)
{
    struct Entry {
        std::uint16_t Tag, Permissions;
        std::uint32_t Id;
    };
    constexpr std::uint32_t NoId = ~0u;
    const Entry Entries[] = {{0x01, 6, NoId}, {0x02, 4, User}, {0x04, 4, NoId}, {0x10, 4, NoId}, {0x20, 0, NoId}};
    const std::uint32_t Version = 2;
    std::string Value(reinterpret_cast<const char*>(&Version), sizeof Version);
    for (const Entry& Each : Entries)
        Value.append(reinterpret_cast<const char*>(&Each), sizeof Each);
    return Value;
}

void SetAttribute(const std::string& Path, const char* Name, const std::string& Value)
{
    if (::lsetxattr(Path.c_str(), Name, Value.data(), Value.size(), 0) != 0)
        throw std::runtime_error(std::string("cannot set ") + Name + " on " + Path + ": " + std::strerror(errno));
}

// Sets or clears an inode flag such as FS_APPEND_FL; false where the file system has none.
bool SetInodeFlag(const std::string& Path, int Flag, bool On)
{
    const int Handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    int Flags = 0;
    const bool Done = Handle >= 0 && ::ioctl(Handle, FS_IOC_GETFLAGS, &Flags) == 0
                      && (Flags = On ? Flags | Flag : Flags & ~Flag, ::ioctl(Handle, FS_IOC_SETFLAGS, &Flags) == 0);
    if (Handle >= 0)
        ::close(Handle);
    return Done;
}


// What a table case set up that must be undone before its folder can be removed (mounts, inode
// flags).
std::vector<std::function<void()>> CleanUps;

void RunCleanUps()
{
    for (auto Each = CleanUps.rbegin(); Each != CleanUps.rend(); ++Each)
        (*Each)();
    CleanUps.clear();
}

// A file capability as the kernel keeps it: may bind to low ports.
std::string CapabilityToBindLowPorts()
{
    const std::uint32_t Value[5] = {0x02000001, 1u << 10, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(Value), sizeof Value);
}

enum class TWay { Refused, Replaced, InPlace };

}  // namespace

class FileStreamAsUsersTest : public FileStreamTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "switching users takes root";
        ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
    }
};

// Every kind of target, saved by the users it concerns: a replacement is a new file that keeps
// all the old one had; a save in place keeps the file itself; a refusal changes nothing.
TEST_F(FileStreamAsUsersTest, EachKindOfTargetIsSavedTheWayThatLosesNothing)
{
    using Prepare = std::function<void(const std::string& Folder, const std::string& File)>;
    struct TCase {
        const char* What;
        const TIds& Saver;
        Prepare Make;
        TWay Way;
        bool NeedsUserAttributes = false;
        mode_t DroppedBits = 0;  // privileges granted to the old text
        bool DropsCapability = false;
    };
    const TCase Cases[] = {
        {"no file, in a folder the user may not write", Self,
         [](auto& D, auto&) { MakeFolder(D, 0, 0, 0755); }, TWay::Refused},
        {"no file, in the user's folder", Self, [](auto& D, auto&) { MakeFolder(D, SelfId, SelfId, 0755); },
         TWay::Replaced},
        {"own file in own folder", Self,
         [](auto& D, auto& F) { MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0640); },
         TWay::Replaced},
        {"someone else's file the user may not write", Self,
         [](auto& D, auto& F) { MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, 0, 0, 0644); }, TWay::Refused},
        {"own file that nobody may write", Self,
         [](auto& D, auto& F) { MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0444); },
         TWay::Refused},
        {"a file that nobody may write, saved by root", Root,
         [](auto& D, auto& F) { MakeFolder(D, 0, 0, 0755), MakeFile(F, 0, 0, 0444); }, TWay::Refused},
        {"own file in a folder the user may not write", Self,
         [](auto& D, auto& F) { MakeFolder(D, 0, 0, 0755), MakeFile(F, SelfId, SelfId, 0644); }, TWay::InPlace},
        {"a colleague's group-writable file in a sticky folder", Self,
         [](auto& D, auto& F) { MakeFolder(D, 0, 0, 01777), MakeFile(F, ColleagueId, SharedGroup, 0664); },
         TWay::InPlace},
        {"own file in someone else's sticky folder", Self,
         [](auto& D, auto& F) { MakeFolder(D, 0, 0, 01777), MakeFile(F, SelfId, SelfId, 0644); },
         TWay::Replaced},
        {"a colleague's group-writable file in a shared folder", Self,
         [](auto& D, auto& F) { MakeFolder(D, 0, SharedGroup, 02775), MakeFile(F, ColleagueId, SharedGroup, 0664); },
         TWay::InPlace},
        {"own file of a group the user is not in", Self,
         [](auto& D, auto& F) { MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, ColleagueId, 0644); },
         TWay::InPlace},
        {"own file of a group the user is in besides the own one", Self,
         [](auto& D, auto& F) { MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SharedGroup, 02660); },
         TWay::Replaced},
        {"own file with a second hard link", Self,
         [](auto& D, auto& F) {
             MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0644);
             ASSERT_EQ(::link(F.c_str(), (D + "/b.txt").c_str()), 0);
         },
         TWay::InPlace},
        {"own file with an ACL and an attribute of the user's", Self,
         [](auto& D, auto& F) {
             MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0640);
             SetAttribute(F, "system.posix_acl_access", AclGivingReadTo(ColleagueId));
             SetAttribute(F, "user.herkunft", "Archiv");
         },
         TWay::Replaced, true},
        {"own file without ACL in a folder that gives new files one", Self,
         [](auto& D, auto& F) {
             MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0640);
             SetAttribute(D, "system.posix_acl_default", AclGivingReadTo(ColleagueId));
         },
         TWay::Replaced},
        {"own write-only file whose attribute the user may not read", Self,
         [](auto& D, auto& F) {
             MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0600);
             SetAttribute(F, "user.herkunft", "Archiv");
             ASSERT_EQ(::chmod(F.c_str(), 0200), 0);
         },
         TWay::InPlace, true},
        {"a colleague's file, saved by root", Root,
         [](auto& D, auto& F) { MakeFolder(D, 0, 0, 0755), MakeFile(F, ColleagueId, SharedGroup, 0640); },
         TWay::Replaced},
        {"a colleague's file in a sticky folder, saved by root", Root,
         [](auto& D, auto& F) { MakeFolder(D, 0, 0, 01777), MakeFile(F, ColleagueId, ColleagueId, 0644); },
         TWay::InPlace},
        {"own file mounted over its name (a bind mount)", Self,
         [](auto& D, auto& F) {
             MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0644);
             MakeFile(D + "/quelle.txt", SelfId, SelfId, 0644);
             ASSERT_EQ(::mount((D + "/quelle.txt").c_str(), F.c_str(), nullptr, MS_BIND, nullptr), 0);
             CleanUps.push_back([F] { ::umount2(F.c_str(), MNT_DETACH); });
         },
         TWay::InPlace},
        {"own file in an own folder where names can only be added", Self,
         [](auto& D, auto& F) {
             MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 0644);
             ASSERT_TRUE(SetInodeFlag(D, FS_APPEND_FL, true));
             CleanUps.push_back([D] { SetInodeFlag(D, FS_APPEND_FL, false); });
         },
         TWay::InPlace},
        {"no file, in an own folder where names can only be added", Self,
         [](auto& D, auto&) {
             MakeFolder(D, SelfId, SelfId, 0755);
             ASSERT_TRUE(SetInodeFlag(D, FS_APPEND_FL, true));
             CleanUps.push_back([D] { SetInodeFlag(D, FS_APPEND_FL, false); });
         },
         TWay::Replaced},
        {"own set-user-ID program", Self,
         [](auto& D, auto& F) { MakeFolder(D, SelfId, SelfId, 0755), MakeFile(F, SelfId, SelfId, 04755); },
         TWay::Replaced, false, 04000},
        {"a colleague's set-group-ID program with a capability, saved by root", Root,
         [](auto& D, auto& F) {
             MakeFolder(D, 0, 0, 0755), MakeFile(F, ColleagueId, SharedGroup, 02755);
             SetAttribute(F, "security.capability", CapabilityToBindLowPorts());
         },
         TWay::Replaced, false, 02000, true},
        {"the same with a second hard link, saved by root in place", Root,
         [](auto& D, auto& F) {
             MakeFolder(D, 0, 0, 0755), MakeFile(F, ColleagueId, SharedGroup, 02755);
             SetAttribute(F, "security.capability", CapabilityToBindLowPorts());
             ASSERT_EQ(::link(F.c_str(), (D + "/b.txt").c_str()), 0);
         },
         TWay::InPlace, false, 02000, true},
        {"a group-writable set-group-ID program of a colleague's, in place", Self,
         [](auto& D, auto& F) { MakeFolder(D, 0, 0, 0755), MakeFile(F, ColleagueId, SharedGroup, 02775); },
         TWay::InPlace, false, 02000},
    };
    WriteFile(Folder.Path("probe"), "");
    const bool UserAttributes = ::setxattr(Folder.Path("probe").c_str(), "user.probe", "1", 1, 0) == 0;
    std::remove(Folder.Path("probe").c_str());
    int Number = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        if (Case.NeedsUserAttributes && !UserAttributes) {
            std::cout << "skipped, the file system has no user attributes: " << Case.What << "\n";
            continue;
        }
        const std::string Sub = "case" + std::to_string(++Number);
        const std::string Dir = Folder.Path(Sub);
        const std::string File = Dir + "/a.txt";
        Case.Make(Dir, File);
        const bool Existed = ::access(File.c_str(), F_OK) == 0;
        const TFileState Before = Existed ? StateOf(File) : TFileState{};
        const auto NamesBefore = Folder.Names(Sub);
        const std::string Message = SaveAs(Case.Saver, File, "neuer Text");
        if (Case.Way == TWay::Refused) {
            EXPECT_EQ(Message, "Cannot create file " + File);
            EXPECT_EQ(Folder.Names(Sub), NamesBefore);
            if (Existed) {
                const TFileState After = StateOf(File);
                EXPECT_EQ(After.Bytes, Before.Bytes);
                EXPECT_EQ(After.Inode, Before.Inode);
            }
            continue;
        }
        EXPECT_EQ(Message, "");
        const TFileState After = StateOf(File);
        EXPECT_EQ(After.Bytes, "neuer Text");
        if (!Existed) {
            EXPECT_EQ(Folder.Names(Sub), Names{"a.txt"});
            continue;
        }
        EXPECT_EQ(Folder.Names(Sub), NamesBefore);
        EXPECT_EQ(After.Inode != Before.Inode, Case.Way == TWay::Replaced);
        EXPECT_EQ(After.Owner, Before.Owner);
        EXPECT_EQ(After.Group, Before.Group);
        EXPECT_EQ(After.Mode, Before.Mode & ~Case.DroppedBits) << std::oct << After.Mode << " " << Before.Mode;
        EXPECT_EQ(After.Links, Before.Links);
        Attributes Kept = Before.Extended;
        if (Case.DropsCapability) {
            EXPECT_EQ(Kept.erase("security.capability"), 1u);
        }
        EXPECT_EQ(After.Extended, Kept);
    }
    RunCleanUps();
}

// A link that a stranger put in a shared sticky folder (like /tmp) could lead a save to any file
// the saver may write; the kernel refuses to follow it, and so does saving, for root too.
TEST_F(FileStreamAsUsersTest, LinkThatAStrangerPutInASharedStickyFolderIsNotFollowed)
{
    struct TCase {
        const char* What;
        uid_t LinkOwner;
        uid_t FolderOwner;
        const TIds& Saver;
        const char* SavedName;  // in the shared folder
        bool Followed;
    };
    const TCase Cases[] = {
        {"a stranger's link to the saver's file", ColleagueId, 0, Self, "bericht.txt", false},
        {"a stranger's link, saved by root", ColleagueId, 0, Root, "bericht.txt", false},
        {"a stranger's link to the saver's folder, on the way", ColleagueId, 0, Self, "ablage/eigen.txt", false},
        {"the saver's own link", SelfId, 0, Self, "bericht.txt", true},
        {"a link of the folder's owner", 0, 0, Self, "bericht.txt", true},
        // He may put any link there, but not send the saver's text to a file that isn't his.
        {"a link of the owner of the folder, who is not root, to the saver's file", ColleagueId, ColleagueId, Self,
         "bericht.txt", false},
    };
    int Number = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Sub = "case" + std::to_string(++Number);
        const std::string Dir = Folder.Path(Sub);
        MakeFolder(Dir, 0, 0, 0755);
        MakeFolder(Dir + "/eigen", SelfId, SelfId, 0755);
        MakeFile(Dir + "/eigen/eigen.txt", SelfId, SelfId, 0644, "eigener Text");
        MakeFolder(Dir + "/geteilt", Case.FolderOwner, Case.FolderOwner, 01777);
        for (const auto& [Link, Target] : {std::pair{"bericht.txt", "../eigen/eigen.txt"}, std::pair{"ablage", "../eigen"}}) {
            const std::string Path = Dir + "/geteilt/" + Link;
            ASSERT_EQ(::symlink(Target, Path.c_str()), 0);
            ASSERT_EQ(::lchown(Path.c_str(), Case.LinkOwner, Case.LinkOwner), 0);
        }
        const std::string Name = Dir + "/geteilt/" + Case.SavedName;
        const std::string Message = SaveAs(Case.Saver, Name, "untergeschoben");
        EXPECT_EQ(Message, Case.Followed ? "" : "Cannot create file " + Name);
        EXPECT_EQ(ReadFile(Dir + "/eigen/eigen.txt"), Case.Followed ? "untergeschoben" : "eigener Text");
        EXPECT_EQ(Folder.Names(Sub + "/eigen"), Names{"eigen.txt"});
        EXPECT_EQ(Folder.Names(Sub + "/geteilt"), (Names{"ablage", "bericht.txt"}));
        char Target[64] = {};
        EXPECT_GT(::readlink((Dir + "/geteilt/bericht.txt").c_str(), Target, sizeof Target - 1), 0);
    }
}


// Neither can be emptied, by root neither.
TEST_F(FileStreamTest, AppendOnlyAndImmutableFilesAreRefusedWithCreateError)
{
    for (const int Flag : {FS_APPEND_FL, FS_IMMUTABLE_FL}) {
        const std::string Name = Folder.Path("a.txt");
        WriteFile(Name, "alt");
        if (!SetInodeFlag(Name, Flag, true))
            GTEST_SKIP() << "no inode flags here, or no right to set them";
        const std::string Message = CreateErrorOf(Name);
        SetInodeFlag(Name, Flag, false);
        EXPECT_EQ(Message, "Cannot create file " + Name) << std::hex << Flag;
        EXPECT_EQ(ReadFile(Name), "alt");
        EXPECT_EQ(Folder.Names(), Names{"a.txt"});
    }
}

// Saving in place reserves the room for the new text first: a save that cannot get it leaves the
// old text whole and says so.
TEST_F(FileStreamTest, SaveInPlaceThatCannotGetItsRoomLeavesTheFileUnchanged)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "alter Inhalt");
    ASSERT_EQ(::link(Name.c_str(), Folder.Path("b.txt").c_str()), 0);
    std::string Message;
    {
        TFileSizeLimit Limit(100);
        Message = SaveMessage(Name, std::string(1000, 'x'));
    }
    EXPECT_EQ(Message, "Cannot write file " + Name + ": " + std::strerror(EFBIG) + "; the file is unchanged");
    EXPECT_EQ(ReadFile(Name), "alter Inhalt");
    EXPECT_EQ(Folder.Names(), (Names{"a.txt", "b.txt"}));
}

TEST_F(FileStreamTest, SaveInPlaceThatIsDroppedWithoutCommitLeavesTheFileUnchanged)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "alter Inhalt");
    ASSERT_EQ(::link(Name.c_str(), Folder.Path("b.txt").c_str()), 0);
    {
        TFileStream Stream(Name.c_str(), fmCreate);
        WriteAll(Stream, "neu");
    }
    EXPECT_EQ(ReadFile(Name), "alter Inhalt");
}

// A save killed at any moment: the file holds the whole old or the whole new text, and the folder
// holds nothing else, but for the one instant between linking the finished file under a name of
// its own and renaming it over the target, when that name is left holding the whole new text.
// The text is written in pieces with pauses between them, as a slow disk would take it, so that
// most kills come while it is written.
TEST_F(FileStreamTest, SaveKilledAtAnyMomentLeavesOneWholeTextAndNoStrayFile)
{
    const int Probe = ::open(Folder.Path().c_str(), O_TMPFILE | O_RDWR, 0600);
    if (Probe < 0)
        GTEST_SKIP() << "this file system makes no unnamed files";
    ::close(Probe);
    const std::string Name = Folder.Path("a.txt");
    const std::string Old(1 << 20, 'o');
    const std::string Piece(16 << 10, 'n');
    constexpr int Pieces = 100;
    std::string New;
    for (int Each = 0; Each < Pieces; ++Each)
        New += Piece;
    const auto Save = [&] {
        const pid_t Child = ::fork();
        if (Child == 0) {
            TFileStream Stream(Name.c_str(), fmCreate);
            for (int Each = 0; Each < Pieces; ++Each) {
                WriteAll(Stream, Piece);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            Stream.Commit();
            ::_exit(0);
        }
        return Child;
    };
    // The moments of the kills are spread over the time that one whole save takes.
    WriteFile(Name, Old);
    const auto Start = std::chrono::steady_clock::now();
    int Status = 0;
    ASSERT_EQ(::waitpid(Save(), &Status, 0) > 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0, true);
    const auto Whole = std::chrono::steady_clock::now() - Start;
    constexpr int Moments = 30;
    int OldSeen = 0;
    int NewSeen = 0;
    for (int Moment = 0; Moment < Moments; ++Moment) {
        WriteFile(Name, Old);
        const pid_t Child = Save();
        std::this_thread::sleep_for(Whole * Moment / (Moments - 6));
        ::kill(Child, SIGKILL);
        ::waitpid(Child, &Status, 0);
        const std::string Now = ReadFile(Name);
        EXPECT_TRUE(Now == Old || Now == New) << "a mix of " << Now.size() << " bytes after " << Moment;
        (Now == Old ? OldSeen : NewSeen) += 1;
        for (const std::string& Other : Folder.Names()) {
            if (Other == "a.txt")
                continue;
            EXPECT_EQ(ReadFile(Folder.Path(Other)), New) << "a stray file " << Other;
            std::remove(Folder.Path(Other).c_str());
        }
    }
    EXPECT_GT(OldSeen, 0) << "no kill came before the save ended";
    EXPECT_GT(NewSeen, 0) << "no save ended before the kill";
}

// A read in two parts with a rewrite of the file between them would give half of each version.
TEST_F(FileStreamTest, FileRewrittenBetweenTwoReadsRaisesReadError)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "aaaaaaaa");
    TFileStream Stream(Name.c_str(), fmOpenRead | fmShareExclusive);
    char Bytes[8];
    Stream.Read(Bytes, 4);
    const int Writer = ::open(Name.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(Writer, 0);
    ASSERT_EQ(::write(Writer, "bbbbbbbb", 8), 8);
    ::close(Writer);
    try {
        Stream.Read(Bytes + 4, 4);
        FAIL() << "read " << std::string(Bytes, 8);
    } catch (const EReadError& Error) {
        EXPECT_STREQ(Error.Message.c_str(), ("Cannot read file " + Name + ": the file changed while it was read").c_str());
    }
}

// Writers that change the file while it is loaded: one rewrites it (cut to nothing, a new letter)
// or appends to it, one rewrites it in place with the same size as fast as it can, so that two
// rewrites often fall within one tick of the file system's clock while a load reads in parts. Each load gives one
// letter throughout, never a mix nor the zeros of bytes not read, or it fails and says why. A write
// paused half-way for longer than the stream allows for (20 ms; the kernel stamps a write when it
// begins) cannot be seen by any time stamp, so a load during such a pause is not counted.
TEST_F(FileStreamTest, FileThatChangesWhileItIsLoadedGivesOneVersionOrAReadError)
{
    constexpr size_t Page = 4096;
    using TWriterStep = std::function<bool(int Handle, int Step)>;
    struct TCase {
        const char* What;
        TWriterStep Write;
    };
    const TCase Cases[] = {
        {"rewritten or appended to",
         [](int Handle, int Step) {
             const char Letter = static_cast<char>('a' + (Step / 4) % 26);
             if (Step % 4 == 0) {
                 const std::string Bytes((256 + Step % 32) * Page, Letter);
                 return ::ftruncate(Handle, 0) == 0 && ::pwrite(Handle, Bytes.data(), Bytes.size(), 0) >= 0;
             }
             const std::string More(Page, Letter);
             struct stat Info {};
             return ::fstat(Handle, &Info) == 0 && ::pwrite(Handle, More.data(), More.size(), Info.st_size) >= 0;
         }},
        {"rewritten in place with the same size",
         [](int Handle, int Step) {
             const std::string Bytes(256 * Page, static_cast<char>('a' + Step % 26));
             return ::pwrite(Handle, Bytes.data(), Bytes.size(), 0) >= 0;
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Name = Folder.Path("a.txt");
        WriteFile(Name, std::string(256 * Page, 'a'));
        std::atomic<bool> Stop{false};
        std::atomic<int> WritesDone{0};
        std::atomic<bool> WriterEnded{false};
        std::atomic<std::int64_t> LongestWrite{0};  // in microseconds, since the load began
        std::thread Writer([&] {
            const int Handle = ::open(Name.c_str(), O_WRONLY);
            for (int Step = 1; !Stop && Handle >= 0; ++Step) {
                const auto Begun = std::chrono::steady_clock::now();
                if (!Case.Write(Handle, Step))
                    break;
                const auto Took = std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - Begun).count();
                if (Took > LongestWrite)
                    LongestWrite = Took;
                ++WritesDone;
            }
            ::close(Handle);
            WriterEnded = true;
        });
        // The write going on when the load ended has finished, so its length is known.
        const auto WaitForTheCurrentWrite = [&] {
            for (const int Done = WritesDone; WritesDone < Done + 2 && !WriterEnded;)
                std::this_thread::yield();
        };
        constexpr std::int64_t AllowedPause = 20000;
        int Mixes = 0;
        TimesInTicks = true;
        for (int Load = 0; Load < 300; ++Load) {
            TMyDocument Document;
            LongestWrite = 0;
            try {
                Document.LoadFromFile(Name.c_str());
                const std::string Text = Document.GetText().c_str();
                WaitForTheCurrentWrite();
                if (LongestWrite <= AllowedPause)
                    Mixes += Text.find_first_not_of(Text.empty() ? 'a' : Text[0]) != std::string::npos;
            } catch (const EReadError& Error) {
                const std::string Message = Error.Message.c_str();
                EXPECT_TRUE(Message == "Cannot read file " + Name + ": the file changed while it was read"
                            || Message == "Cannot read file " + Name + ": the file ended early")
                    << Message;
            }
        }
        TimesInTicks = false;
        Stop = true;
        Writer.join();
        EXPECT_EQ(Mixes, 0) << "loads that gave a mix of two versions, of 300";
    }
}

// A sync that fails (an I/O error, a disk that runs full only then) fails the save: the old text
// stays whole and no name is left, whether the new file was unnamed, had a name of its own, or
// was new. Written in place, the message says the file may now be incomplete.
TEST_F(FileStreamTest, FailedSyncFailsTheSaveAndLeavesTheOldTextAndNoStrayName)
{
    struct TCase {
        const char* What;
        bool Exists;
        bool Unnamed;
        bool InPlace;
    };
    const TCase Cases[] = {
        {"replaced by an unnamed file", true, true, false},
        {"replaced through a named temporary", true, false, false},
        {"a new file, unnamed until complete", false, true, false},
        {"a new file through a named temporary", false, false, false},
        {"written in place", true, true, true},
    };
    for (const TCase& Case : Cases)
        for (const int Error : {EIO, ENOSPC}) {
            SCOPED_TRACE(std::string(Case.What) + ", " + std::strerror(Error));
            TTempFolder Here;
            const std::string Name = Here.Path("a.txt");
            if (Case.Exists)
                WriteFile(Name, "alter Text");
            if (Case.InPlace) {
                ASSERT_EQ(::link(Name.c_str(), Here.Path("b.txt").c_str()), 0);
            }
            const Names Before = Here.Names();
            NoUnnamedFiles = !Case.Unnamed;
            FailingSyncError = Error;
            const std::string Message = SaveMessage(Name, "neuer Text");
            FailingSyncError = 0;
            NoUnnamedFiles = false;
            EXPECT_EQ(Message, "Cannot write file " + Name + ": " + std::strerror(Error)
                                   + (Case.InPlace ? "; the file may now be incomplete" : ""));
            EXPECT_EQ(Here.Names(), Before);
            if (Case.Exists && !Case.InPlace) {
                EXPECT_EQ(ReadFile(Name), "alter Text");
            }
        }
}

// A file system that cannot reserve room makes the save grow the file by zeros instead; one whose
// disk is full fails before the first byte.
TEST_F(FileStreamTest, SaveInPlaceReservesItsRoomOrFailsBeforeTheFirstByte)
{
    struct TCase {
        int Error;
        const char* Message;  // after the name; "" when it saves
    };
    const TCase Cases[] = {
        {ENOSPC, ": No space left on device; the file is unchanged"},
        {EOPNOTSUPP, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::strerror(Case.Error));
        TTempFolder Here;
        const std::string Name = Here.Path("a.txt");
        WriteFile(Name, "alter Text");
        ASSERT_EQ(::link(Name.c_str(), Here.Path("b.txt").c_str()), 0);
        const std::string Text(300 * 1024, 'n');
        FailingReserveError = Case.Error;
        const std::string Message = SaveMessage(Name, Text);
        FailingReserveError = 0;
        EXPECT_EQ(Message, *Case.Message ? "Cannot write file " + Name + Case.Message : "");
        EXPECT_EQ(ReadFile(Here.Path("b.txt")), *Case.Message ? "alter Text" : Text);
        EXPECT_EQ(Here.Names(), (Names{"a.txt", "b.txt"}));
    }
}

// Another user who watches the folder must never find the new text in a file he may read: the
// replacement is created for its creator alone and has the old file's owner, group and mode (a
// new file the mode the umask leaves) before its first byte, named or unnamed.
TEST_F(FileStreamAsUsersTest, ReplacementHasItsOwnerAndModeBeforeItsFirstByte)
{
    const mode_t Umask = ::umask(022);
    for (const bool Unnamed : {true, false})
        for (const bool Exists : {true, false}) {
            SCOPED_TRACE(std::string(Unnamed ? "unnamed" : "named") + (Exists ? ", replacing" : ", new"));
            const std::string Name = Folder.Path(std::string(Unnamed ? "u" : "n") + (Exists ? "r.txt" : "n.txt"));
            if (Exists)
                MakeFile(Name, ColleagueId, SharedGroup, 0640);
            NoUnnamedFiles = !Unnamed;
            LastCreatedMode = 0;
            FirstWrite = {};
            RecordFirstWrite = true;
            const std::string Message = SaveMessage(Name, "geheim");
            NoUnnamedFiles = false;
            EXPECT_EQ(Message, "");
            EXPECT_EQ(FirstWrite.st_uid, Exists ? ColleagueId : 0);
            EXPECT_EQ(FirstWrite.st_gid, Exists ? SharedGroup : 0);
            EXPECT_EQ(FirstWrite.st_mode & 07777, Exists ? 0640u : 0644u) << std::oct << FirstWrite.st_mode;
            // An unnamed new file is made with the mode any new file gets; every other one for
            // its creator alone, until it has the old file's attributes or the new file's mode.
            if (Exists || !Unnamed) {
                EXPECT_EQ(LastCreatedMode.load(), 0600u) << std::oct << LastCreatedMode.load();
            }
        }
    ::umask(Umask);
}

namespace {

// A user's loop that exchanges two names of his (renameat2 with RENAME_EXCHANGE) until stopped.
class TSwapper {
public:
    TSwapper(const TIds& Ids, const std::string& First, const std::string& Second)
    {
        FChild = ::fork();
        if (FChild == 0) {
            if (::setgroups(Ids.Groups.size(), Ids.Groups.data()) != 0 || ::setresgid(Ids.Group, Ids.Group, Ids.Group) != 0
                || ::setresuid(Ids.User, Ids.User, Ids.User) != 0)
                ::_exit(1);
            for (;;)
                ::renameat2(AT_FDCWD, First.c_str(), AT_FDCWD, Second.c_str(), RENAME_EXCHANGE);
        }
    }
    ~TSwapper()
    {
        ::kill(FChild, SIGKILL);
        ::waitpid(FChild, nullptr, 0);
    }
    TSwapper(const TSwapper&) = delete;
    TSwapper& operator=(const TSwapper&) = delete;

private:
    pid_t FChild = -1;
};

}  // namespace

// A user who owns a folder on the path exchanges it, while root saves a file in it, for his link
// to a folder he may not write, again and again. Whenever the exchange comes, nothing outside his
// folder changes and no file changes its owner: the save goes into his folder or is refused.
TEST_F(FileStreamAsUsersTest, FolderSwappedForALinkDuringTheSaveChangesNothingOutsideIt)
{
    struct TCase {
        const char* What;
        uid_t ParentOwner;  // of the folder that holds his folder and his link
        mode_t ParentMode;
        int Links;  // of the file in his folder: 0 for none (a new file), 2 for a save in place
    };
    const TCase Cases[] = {
        {"in a shared sticky folder, his file replaced", 0, 01777, 1},
        {"in a shared sticky folder, his file written in place", 0, 01777, 2},
        {"in a shared sticky folder, a new file", 0, 01777, 0},
        {"in his own folder, his file replaced", ColleagueId, 0755, 1},
        {"in his own folder, his file written in place", ColleagueId, 0755, 2},
        {"in his own folder, a new file", ColleagueId, 0755, 0},
    };
    constexpr int Saves = 100;
    int Number = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Dir = Folder.Path("case" + std::to_string(++Number));
        const std::string Protected = Dir + "/geschuetzt";
        const std::string Parent = Dir + "/oben";
        MakeFolder(Dir, 0, 0, 0755);
        MakeFolder(Protected, 0, 0, 0755);
        MakeFolder(Parent, Case.ParentOwner, Case.ParentOwner, Case.ParentMode);
        MakeFolder(Parent + "/seins", ColleagueId, ColleagueId, 0755);
        ASSERT_EQ(::symlink(Protected.c_str(), (Parent + "/tausch").c_str()), 0);
        ASSERT_EQ(::lchown((Parent + "/tausch").c_str(), ColleagueId, ColleagueId), 0);
        const auto Restore = [&] {
            std::filesystem::remove_all(Protected);
            MakeFolder(Protected, 0, 0, 0755);
            MakeFile(Protected + "/x.conf", 0, 0, 0644, "geschuetzt");
        };
        Restore();
        if (Case.Links > 0)
            MakeFile(Parent + "/seins/x.conf", ColleagueId, ColleagueId, 0644, "seins");
        if (Case.Links > 1) {
            ASSERT_EQ(::link((Parent + "/seins/x.conf").c_str(), (Parent + "/seins/y.conf").c_str()), 0);
        }
        const TFileState Before = StateOf(Protected + "/x.conf");
        int Hits = 0;
        int Refused = 0;
        {
            TSwapper Swapper(Colleague, Parent + "/seins", Parent + "/tausch");
            for (int Save = 0; Save < Saves; ++Save) {
                const std::string Message = SaveMessage(Parent + "/seins/x.conf", "von root");
                EXPECT_TRUE(Message == "" || Message == "Cannot create file " + Parent + "/seins/x.conf") << Message;
                Refused += Message != "";
                const TFileState After = StateOf(Protected + "/x.conf");
                if (After.Bytes != Before.Bytes || After.Owner != 0 || Folder.Names(Protected.substr(Folder.Path().size() + 1)) != Names{"x.conf"}) {
                    ++Hits;
                    Restore();
                }
            }
        }
        EXPECT_EQ(Hits, 0) << "saves of " << Saves << " that changed the folder behind the link";
        EXPECT_GT(Refused, 0) << "no save met the link";
        struct stat Info {};
        if (::lstat((Parent + "/seins").c_str(), &Info) == 0 && S_ISLNK(Info.st_mode)) {
            ASSERT_EQ(::renameat2(AT_FDCWD, (Parent + "/seins").c_str(), AT_FDCWD, (Parent + "/tausch").c_str(),
                                  RENAME_EXCHANGE), 0);
        }
        for (const std::string& Name : Folder.Names(Parent.substr(Folder.Path().size() + 1) + "/seins")) {
            const TFileState Own = StateOf(Parent + "/seins/" + Name);
            EXPECT_EQ(Own.Owner, Case.Links > 0 ? ColleagueId : 0) << Name;
            EXPECT_TRUE(Own.Bytes == "von root" || Own.Bytes == "seins") << Name << ": " << Own.Bytes;
        }
    }
}

// Which links a save follows, and where a load reads

namespace {

// Everything under Path as one text, a line a name: its owner, type and mode, and the bytes of a
// file or the target of a link. Two trees that give the same text differ in no file.
std::string TreeOf(const std::string& Path)
{
    std::vector<std::string> Lines;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path)) {
        const std::string Name = Entry.path().string();
        struct stat Info {};
        if (::lstat(Name.c_str(), &Info) != 0)
            throw std::runtime_error("cannot stat " + Name);
        std::string Line = Name.substr(Path.size()) + " " + std::to_string(Info.st_uid) + " "
                           + std::to_string(Info.st_mode) + " ";
        if (S_ISLNK(Info.st_mode))
            Line += "-> " + std::filesystem::read_symlink(Name).string();
        else if (S_ISREG(Info.st_mode))
            Line += ReadFile(Name);
        Lines.push_back(Line);
    }
    std::sort(Lines.begin(), Lines.end());
    std::string Tree;
    for (const std::string& Line : Lines)
        Tree += Line + "\n";
    return Tree;
}

void MakeLink(const std::string& Target, const std::string& Path, uid_t Owner)
{
    if (::symlink(Target.c_str(), Path.c_str()) != 0 || ::lchown(Path.c_str(), Owner, Owner) != 0)
        throw std::runtime_error("cannot prepare " + Path);
}

// What reading the file gives: its bytes, or the message of what was raised.
std::string ReadMessage(const std::string& Name)
{
    try {
        TFileStream Stream(Name.c_str(), fmOpenRead | fmShareExclusive);
        return ReadAll(Stream);
    } catch (const Exception& Error) {
        return Error.Message.c_str();
    }
}

// A user's process that exchanges two names of his (renameat2 with RENAME_EXCHANGE) once each
// time it is asked, and says whether that worked.
class TSwapOnRequest {
public:
    TSwapOnRequest(const TIds& Ids, const std::string& First, const std::string& Second)
    {
        if (::pipe(FAsk) != 0 || ::pipe(FAnswer) != 0)
            throw std::runtime_error("no pipes");
        FChild = ::fork();
        if (FChild == 0) {
            ::close(FAsk[1]);
            ::close(FAnswer[0]);
            const bool Taken = ::setgroups(Ids.Groups.size(), Ids.Groups.data()) == 0
                               && ::setresgid(Ids.Group, Ids.Group, Ids.Group) == 0
                               && ::setresuid(Ids.User, Ids.User, Ids.User) == 0;
            char Byte;
            while (::read(FAsk[0], &Byte, 1) == 1) {
                const char Done = Taken && ::renameat2(AT_FDCWD, First.c_str(), AT_FDCWD, Second.c_str(),
                                                       RENAME_EXCHANGE) == 0 ? 'y' : 'n';
                if (::write(FAnswer[1], &Done, 1) != 1)
                    break;
            }
            ::_exit(0);
        }
        ::close(FAsk[0]);
        ::close(FAnswer[1]);
    }
    ~TSwapOnRequest()
    {
        ::close(FAsk[1]);
        ::close(FAnswer[0]);
        ::waitpid(FChild, nullptr, 0);
    }
    TSwapOnRequest(const TSwapOnRequest&) = delete;
    TSwapOnRequest& operator=(const TSwapOnRequest&) = delete;

    // Callable from any process forked meanwhile.
    bool Swap() const
    {
        char Done = 'n';
        return ::write(FAsk[1], "s", 1) == 1 && ::read(FAnswer[0], &Done, 1) == 1 && Done == 'y';
    }

private:
    int FAsk[2] = {-1, -1};
    int FAnswer[2] = {-1, -1};
    pid_t FChild = -1;
};

}  // namespace

// A link is followed only to what the user who chose its target owns: its owner in a shared
// sticky folder, the folder's owner in a folder of another user's. Each case is one where only
// that rule refuses: the file it leads to exists, and the saver may write it.
TEST_F(FileStreamAsUsersTest, LinkIsFollowedOnlyToWhatTheUserWhoChoseItOwns)
{
    using Prepare = std::function<void(const std::string& Dir)>;
    struct TCase {
        const char* What;
        const TIds& Saver;
        Prepare Make;
        const char* SavedName;  // in the case's folder
        const char* Written;    // what the save writes, in the case's folder; nullptr when refused
    };
    // In each case's folder (root's): "geteilt", a shared sticky folder of root's; "seins", a
    // folder of the colleague's with a file of his that his group may write; "eigen", a folder of
    // the saver's; "ablage", one of root's; and a file of root's and one of the saver's beside them.
    const TCase Cases[] = {
        {"a stranger's link in a shared sticky folder to his own file, saved by root", Root,
         [](auto& D) { MakeLink("../seins/seins.txt", D + "/geteilt/a.txt", ColleagueId); }, "geteilt/a.txt",
         nullptr},
        {"the same, saved by a user who may write the file", Self,
         [](auto& D) { MakeLink("../seins/seins.txt", D + "/geteilt/a.txt", ColleagueId); }, "geteilt/a.txt",
         nullptr},
        {"the stranger's link to his own file in his own folder, saved by root", Root,
         [](auto& D) { MakeLink("seins.txt", D + "/seins/a.txt", ColleagueId); }, "seins/a.txt", "seins/seins.txt"},
        {"the saver's own link in another user's folder, to the saver's file", Self,
         [](auto& D) { MakeLink("../eigen.txt", D + "/seins/a.txt", SelfId); }, "seins/a.txt", nullptr},
        {"root's link in another user's folder, to the saver's file", Self,
         [](auto& D) { MakeLink("../eigen.txt", D + "/seins/a.txt", 0); }, "seins/a.txt", nullptr},
        {"root's link in another user's folder, to root's file, saved by root", Root,
         [](auto& D) { MakeLink("../root.txt", D + "/seins/a.txt", 0); }, "seins/a.txt", nullptr},
        {"a stranger's dangling link in his folder, naming a new file in the saver's folder", Self,
         [](auto& D) { MakeLink("../eigen/neu.txt", D + "/seins/a.txt", ColleagueId); }, "seins/a.txt", nullptr},
        {"the same, naming a new file in root's folder, saved by root", Root,
         [](auto& D) { MakeLink("../ablage/neu.txt", D + "/seins/a.txt", ColleagueId); }, "seins/a.txt", nullptr},
        {"the stranger's dangling link, naming a new file in his own folder, saved by root", Root,
         [](auto& D) { MakeLink("neu.txt", D + "/seins/a.txt", ColleagueId); }, "seins/a.txt", "seins/neu.txt"},
        {"a stranger's link to \"..\" in his folder, then a file of root's, saved by root", Root,
         [](auto& D) { MakeLink("..", D + "/seins/hoch", ColleagueId); }, "seins/hoch/root.txt", nullptr},
        {"the same, then a file of the saver's", Self,
         [](auto& D) { MakeLink("..", D + "/seins/hoch", ColleagueId); }, "seins/hoch/eigen.txt", nullptr},
        {"the stranger's link to \"..\" that stays in his folders, then his file, saved by root", Root,
         [](auto& D) {
             MakeFolder(D + "/seins/unten", ColleagueId, ColleagueId, 0755);
             MakeLink("..", D + "/seins/unten/hoch", ColleagueId);
         },
         "seins/unten/hoch/seins.txt", "seins/seins.txt"},
    };
    int Number = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Dir = Folder.Path("link" + std::to_string(++Number));
        MakeFolder(Dir, 0, 0, 0755);
        MakeFolder(Dir + "/geteilt", 0, 0, 01777);
        MakeFolder(Dir + "/seins", ColleagueId, ColleagueId, 0755);
        MakeFile(Dir + "/seins/seins.txt", ColleagueId, SharedGroup, 0664, "seins");
        MakeFolder(Dir + "/eigen", SelfId, SelfId, 0755);
        MakeFolder(Dir + "/ablage", 0, 0, 0755);
        MakeFile(Dir + "/root.txt", 0, 0, 0644, "root");
        MakeFile(Dir + "/eigen.txt", SelfId, SelfId, 0644, "eigen");
        Case.Make(Dir);
        const std::string Before = TreeOf(Dir);
        const std::string Name = Dir + "/" + Case.SavedName;
        const std::string Message = SaveAs(Case.Saver, Name, "untergeschoben");
        if (Case.Written) {
            EXPECT_EQ(Message, "");
            EXPECT_EQ(ReadFile(Dir + "/" + Case.Written), "untergeschoben");
        } else {
            EXPECT_EQ(Message, "Cannot create file " + Name);
            EXPECT_EQ(TreeOf(Dir), Before);
        }
    }
}

// A stranger who exchanges the file for his link to a file of the reader's, after the walk has
// passed its name and before it is opened, gets the reader to open neither that file nor any
// other he chose: the load reads the stranger's file or is refused.
TEST_F(FileStreamAsUsersTest, NameSwappedForAStrangersLinkWhileItIsOpenedIsNotFollowed)
{
    struct TCase {
        const char* What;
        const TIds& Reader;
        uid_t FolderOwner;
        mode_t FolderMode;
    };
    const TCase Cases[] = {
        {"in a shared sticky folder", Self, 0, 01777},
        {"in a shared sticky folder, read by root", Root, 0, 01777},
        {"in the stranger's own folder", Self, ColleagueId, 0755},
    };
    int Number = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Dir = Folder.Path("read" + std::to_string(++Number));
        MakeFolder(Dir, 0, 0, 0755);
        MakeFolder(Dir + "/eigen", Case.Reader.User, Case.Reader.Group, 0700);
        MakeFile(Dir + "/eigen/geheim.txt", Case.Reader.User, Case.Reader.Group, 0600, "geheim");
        MakeFolder(Dir + "/hier", Case.FolderOwner, Case.FolderOwner, Case.FolderMode);
        MakeFile(Dir + "/hier/a.txt", ColleagueId, ColleagueId, 0644, "seins");
        MakeLink(Dir + "/eigen/geheim.txt", Dir + "/hier/tausch", ColleagueId);
        const std::string Name = Dir + "/hier/a.txt";
        TSwapOnRequest Stranger(Colleague, Name, Dir + "/hier/tausch");
        const std::string Read = OutputAs(Case.Reader, [&] {
            bool Swapped = false;
            NameToWatch = "a.txt";
            WhenNameOpened = [&] { Swapped = Stranger.Swap(); };
            const std::string Got = ReadMessage(Name);
            NameToWatch = nullptr;
            return Swapped ? Got : "(not swapped)";
        });
        EXPECT_TRUE(Read == "seins" || Read == "Cannot open file " + Name) << Read;
    }
}

// A file system that keeps whole seconds gives a file rewritten within the current second its old
// times again, and one of the same size looks unchanged: a rewrite half-way through the load must
// still fail it, and a file left alone must still load.
TEST_F(FileStreamTest, FileRewrittenWithinTheSecondOfItsTimesFailsTheLoad)
{
    constexpr size_t Size = 512 * 1024;  // two parts of the document's reads
    using TRewrite = std::function<void(const std::string& Name)>;
    struct TCase {
        const char* What;
        TRewrite Rewrite;
        bool Fails;
    };
    const TCase Cases[] = {
        {"rewritten in place with another letter",
         [](const std::string& Name) {
             const std::string Bytes(Size, 'b');
             const int Writer = ::open(Name.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(Writer, Bytes.data(), Bytes.size(), 0), static_cast<ssize_t>(Size));
             ::close(Writer);
         },
         true},
        {"cut and written anew with the same size", [](const std::string& Name) { WriteFile(Name, std::string(Size, 'b')); },
         true},
        {"left alone", {}, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Name = Folder.Path("a.txt");
        WriteFile(Name, std::string(Size, 'a'));
        // Far enough into the second that the times seem older than a tick of the clock.
        timespec Now {};
        ::clock_gettime(CLOCK_REALTIME, &Now);
        if (Now.tv_nsec < 200000000)
            std::this_thread::sleep_for(std::chrono::nanoseconds(200000000 - Now.tv_nsec));
        ::clock_gettime(CLOCK_REALTIME, &Now);
        FrozenSecond = Now.tv_sec;
        struct stat Info {};
        ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
        if (Case.Rewrite)
            HalfWay = THalfWayRewrite{Info.st_ino, Size / 2, 0, [&] { Case.Rewrite(Name); }};
        std::string Message;
        std::string Text;
        try {
            TMyDocument Document;
            Document.LoadFromFile(Name.c_str());
            Text = Document.GetText().c_str();
        } catch (const EReadError& Error) {
            Message = Error.Message.c_str();
        }
        const bool Rewritten = Case.Rewrite && !HalfWay;
        HalfWay.reset();
        FrozenSecond = 0;
        EXPECT_EQ(Rewritten, static_cast<bool>(Case.Rewrite)) << "the load never read its second half";
        EXPECT_EQ(Message, Case.Fails ? "Cannot read file " + Name + ": the file changed while it was read" : "");
        EXPECT_EQ(Text, Case.Fails ? "" : std::string(Size, 'a'));
    }
}
