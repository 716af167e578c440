#include "FileStream.h"

#include "CodePage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr int MaxLinkHops = 40;           // as many as the kernel follows
constexpr size_t MaxBaseNameLength = 200;  // leaves room for the temporary's affixes in 255 bytes
constexpr int MaxNameAttempts = 100;
constexpr size_t ZeroBlockSize = 64 * 1024;

const char* const Unchanged = "the file is unchanged";
const char* const MayBeIncomplete = "the file may now be incomplete";

std::string FolderOf(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string BaseNameOf(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// What a symbolic link holds, or empty when it can't be read.
std::string ReadLink(const std::string& Path)
{
    std::vector<char> Buffer(PATH_MAX);
    const ssize_t Length = ::readlink(Path.c_str(), Buffer.data(), Buffer.size());
    if (Length <= 0 || static_cast<size_t>(Length) == Buffer.size())
        return std::string();
    return std::string(Buffer.data(), static_cast<size_t>(Length));
}

// Puts the names of Path, in order, in front of Names. "." stays, so that a name before it must be
// a folder, and so does a final slash, as ".".
void PrependNames(const std::string& Path, std::deque<std::string>& Names)
{
    std::vector<std::string> Found;
    size_t Start = 0;
    while (Start <= Path.size()) {
        size_t End = Path.find('/', Start);
        if (End == std::string::npos)
            End = Path.size();
        const std::string Name = Path.substr(Start, End - Start);
        if (!Name.empty())
            Found.push_back(Name);
        else if (End == Path.size() && Start > 0)
            Found.push_back(".");
        Start = End + 1;
    }
    Names.insert(Names.begin(), Found.begin(), Found.end());
}

// The kernel's protection of shared folders (fs.protected_symlinks), applied whatever that setting
// says and to root too: a link in a sticky, world-writable folder is followed only by the link's
// owner or the folder's owner. Anyone else would write wherever a stranger chose.
bool MayFollow(const struct stat& Link, const struct stat& Folder)
{
    const bool Shared = (Folder.st_mode & S_ISVTX) != 0 && (Folder.st_mode & S_IWOTH) != 0;
    const uid_t User = ::geteuid();
    return !Shared || Link.st_uid == User || Link.st_uid == Folder.st_uid;
}

// The name that Path finally stands for, free of symbolic links: every link on the way is followed
// as the kernel would, dangling ones too, since saving through a link replaces or creates the file
// it names and leaves the link as it is. False when a link must not be followed, a folder on the
// way is missing or no folder, or the links loop.
bool ResolveLinks(const std::string& Path, std::string& Resolved)
{
    std::deque<std::string> Names;
    PrependNames(Path, Names);
    std::string Current;  // "" is the root
    if (Path.empty() || Path[0] != '/') {
        char Here[PATH_MAX];
        if (!::getcwd(Here, sizeof Here))
            return false;
        PrependNames(Here, Names);
    }
    int Hops = 0;
    while (!Names.empty()) {
        const std::string Name = Names.front();
        Names.pop_front();
        if (Name == ".")
            continue;
        if (Name == "..") {
            if (!Current.empty())
                Current.erase(Current.rfind('/'));
            continue;
        }
        const std::string Next = Current + "/" + Name;
        struct stat Info;
        if (::lstat(Next.c_str(), &Info) != 0) {
            if (errno != ENOENT || !Names.empty())
                return false;
            Current = Next;
            break;
        }
        if (S_ISLNK(Info.st_mode)) {
            struct stat Folder;
            const std::string Link = ReadLink(Next);
            if (++Hops > MaxLinkHops || ::stat(Current.empty() ? "/" : Current.c_str(), &Folder) != 0
                || !MayFollow(Info, Folder) || Link.empty())
                return false;
            PrependNames(Link, Names);
            if (Link[0] == '/')
                Current.clear();
            continue;
        }
        if (!S_ISDIR(Info.st_mode) && !Names.empty())
            return false;
        Current = Next;
    }
    Resolved = Current.empty() ? "/" : Current;
    return true;
}

bool MayWrite(const std::string& Path, int Mode)
{
    return ::faccessat(AT_FDCWD, Path.c_str(), Mode, AT_EACCESS) == 0;
}

// A file that may only grow can neither be emptied nor replaced.
bool AppendOnly(const std::string& Path)
{
    struct statx Info;
    return ::statx(AT_FDCWD, Path.c_str(), AT_SYMLINK_NOFOLLOW, 0, &Info) == 0
           && (Info.stx_attributes & STATX_ATTR_APPEND) != 0;
}

// What decides how a file is saved.
struct TTargetFacts {
    bool Exists = false;
    bool Regular = false;
    bool Writable = false;  // by this user, by anyone at all (root may write anything), not just appended to
    bool FolderWritable = false;  // names can be made and changed there
    bool OthersInSharedFolder = false;  // a sticky folder and a file that belongs to someone else
    bool SeveralLinks = false;
};

TTargetFacts Examine(const std::string& Target, struct stat& Old)
{
    TTargetFacts Facts;
    const std::string Folder = FolderOf(Target);
    struct stat FolderInfo;
    Facts.Exists = ::lstat(Target.c_str(), &Old) == 0;
    Facts.FolderWritable = ::stat(Folder.c_str(), &FolderInfo) == 0 && S_ISDIR(FolderInfo.st_mode)
                           && MayWrite(Folder, W_OK | X_OK);
    if (!Facts.Exists)
        return Facts;
    Facts.Regular = S_ISREG(Old.st_mode);
    Facts.Writable =
        (Old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && MayWrite(Target, W_OK) && !AppendOnly(Target);
    Facts.OthersInSharedFolder = Facts.FolderWritable && (FolderInfo.st_mode & S_ISVTX) != 0
                                 && Old.st_uid != ::geteuid();
    Facts.SeveralLinks = Old.st_nlink > 1;
    return Facts;
}

enum class TSaveWay { Refuse, Replace, InPlace };

// How a save goes. Replacing by rename is atomic, but it puts a new file in the old one's place, so
// it is chosen only when the new file can be told from the old one in nothing; writing in place
// keeps the file itself, and cannot promise that a crash leaves either text whole.
//
//   what is found at the name                                         way
//   ----------------------------------------------------------------  --------
//   (on the way there: a link that a stranger left in a shared
//   sticky folder; see MayFollow)                                      refuse
//   nothing, and the folder is missing or may not be written           refuse
//   nothing, and no new file can be made in the folder                 refuse
//   nothing, and a new file can be made                                replace
//   something that is not a regular file                               refuse
//   a file that this user may not write, that nobody may write, or
//   that may only be appended to (or is immutable)                     refuse
//   a file in a folder that may not be written                         in place
//   someone else's file in a sticky folder                             in place
//   a file with several hard links                                     in place
//   a file whose owner, group, mode, ACLs or other extended attributes
//   cannot all be given to a new file (or no new file can be made)     in place
//   any other file                                                     replace
//
// MakeReplacement makes the new file and gives it the old one's attributes; it is tried only where
// the other facts allow a replacement.
TSaveWay ChooseWay(const TTargetFacts& Facts, const std::function<bool()>& MakeReplacement)
{
    if (!Facts.Exists)
        return Facts.FolderWritable && MakeReplacement() ? TSaveWay::Replace : TSaveWay::Refuse;
    if (!Facts.Regular || !Facts.Writable)
        return TSaveWay::Refuse;
    if (!Facts.FolderWritable || Facts.OthersInSharedFolder || Facts.SeveralLinks)
        return TSaveWay::InPlace;
    return MakeReplacement() ? TSaveWay::Replace : TSaveWay::InPlace;
}

std::string RandomSuffix()
{
    static std::mt19937 Generator{std::random_device{}()};
    char Suffix[9];
    std::snprintf(Suffix, sizeof Suffix, "%08x", static_cast<unsigned>(Generator()));
    return Suffix;
}

std::string TemporaryName(const std::string& Target)
{
    return FolderOf(Target) + "/." + BaseNameOf(Target).substr(0, MaxBaseNameLength) + "." + RandomSuffix();
}

// Makes something under a temporary name of its own beside Target by Make, which fails with
// EEXIST when the name is taken; false, with errno telling why, when no name could be had.
bool MakeUnderUniqueName(const std::string& Target, const std::function<bool(const std::string&)>& Make,
                         std::string& Name)
{
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        const std::string Candidate = TemporaryName(Target);
        if (Make(Candidate)) {
            Name = Candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Creates a new empty file of its own name beside Target, with the permissions the umask leaves,
// and returns its handle and name; -1 when no file can be made there.
int CreateUniqueFile(const std::string& Target, std::string& Name)
{
    int Handle = -1;
    MakeUnderUniqueName(
        Target,
        [&](const std::string& Candidate) {
            Handle = ::open(Candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return Handle >= 0;
        },
        Name);
    return Handle;
}

// Fills Bytes by Get, one of the calls for extended attributes that tell the size they need when
// given no buffer; asks again when the attribute grew in between.
bool Fetch(const std::function<ssize_t(char*, size_t)>& Get, std::vector<char>& Bytes)
{
    ssize_t Length = 0;
    do {
        Length = Get(nullptr, 0);
        if (Length < 0)
            return false;
        Bytes.resize(static_cast<size_t>(Length) + 1);
        Length = Get(Bytes.data(), Bytes.size());
    } while (Length < 0 && errno == ERANGE);
    Bytes.resize(static_cast<size_t>(std::max<ssize_t>(Length, 0)));
    return Length >= 0;
}

// The names of the extended attributes that List (llistxattr or flistxattr) gives; a file system
// without them gives none.
bool AttributeNames(const std::function<ssize_t(char*, size_t)>& List, std::vector<std::string>& Names)
{
    std::vector<char> Buffer;
    if (!Fetch(List, Buffer))
        return errno == ENOTSUP;
    for (size_t Start = 0; Start < Buffer.size(); Start += Names.back().size() + 1)
        Names.emplace_back(&Buffer[Start], ::strnlen(&Buffer[Start], Buffer.size() - Start));
    return true;
}

// Gives the new file exactly the extended attributes (ACLs among them) of the old one: copies each
// and removes what the new file got from its folder and the old one does not have.
bool CopyExtendedAttributes(const std::string& From, int To)
{
    std::vector<std::string> Old, New;
    if (!AttributeNames([&](char* B, size_t S) { return ::llistxattr(From.c_str(), B, S); }, Old)
        || !AttributeNames([&](char* B, size_t S) { return ::flistxattr(To, B, S); }, New))
        return false;
    for (const std::string& Name : New)
        if (std::find(Old.begin(), Old.end(), Name) == Old.end() && ::fremovexattr(To, Name.c_str()) != 0)
            return false;
    std::vector<char> Value;
    for (const std::string& Name : Old)
        if (!Fetch([&](char* B, size_t S) { return ::lgetxattr(From.c_str(), Name.c_str(), B, S); }, Value)
            || ::fsetxattr(To, Name.c_str(), Value.data(), Value.size(), 0) != 0)
            return false;
    return true;
}

// The new file takes the old one's place, so it must get its owner, group, permission bits and
// extended attributes. Giving a file away takes root, and a group only its members; the kernel
// may also drop a set-group-ID bit silently, hence the look at the result.
bool TakeOverAttributes(int Handle, const std::string& OldPath, const struct stat& Old)
{
    struct stat New;
    if (::fstat(Handle, &New) != 0)
        return false;
    if ((New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) && ::fchown(Handle, Old.st_uid, Old.st_gid) != 0)
        return false;
    if (::fchmod(Handle, Old.st_mode & 07777) != 0 || !CopyExtendedAttributes(OldPath, Handle)
        || ::fstat(Handle, &New) != 0)
        return false;
    return New.st_uid == Old.st_uid && New.st_gid == Old.st_gid && (New.st_mode & 07777) == (Old.st_mode & 07777);
}

bool ClearNonBlocking(int Handle)
{
    const int Flags = ::fcntl(Handle, F_GETFL);
    return Flags != -1 && ::fcntl(Handle, F_SETFL, Flags & ~O_NONBLOCK) == 0;
}

// Makes the rename itself survive a crash. The new file is in place either way, so a folder that
// refuses to be synced (some file systems do) is no failure.
void SyncFolder(const std::string& Folder)
{
    const int Handle = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0)
        return;
    ::fsync(Handle);
    ::close(Handle);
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

// Makes sure that Length bytes of the file have room on the disk before a byte of its old text is
// overwritten, so that a full disk, a quota or the file-size limit fails while the old text is
// whole. Where the file system cannot reserve room, the file grows by zeros past its old end
// instead, and is cut back to its old length when that fails.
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
    const std::vector<char> Zeros(ZeroBlockSize, '\0');
    for (off_t Offset = OldLength; Offset < Length; Offset += static_cast<off_t>(Zeros.size())) {
        const size_t Count = static_cast<size_t>(std::min<off_t>(Length - Offset, static_cast<off_t>(Zeros.size())));
        if (!WriteAt(Handle, Zeros.data(), Count, Offset)) {
            const int Reason = errno;
            ::ftruncate(Handle, OldLength);
            errno = Reason;
            return false;
        }
    }
    return true;
}

std::int64_t Nanoseconds(const timespec& Time)
{
    return static_cast<std::int64_t>(Time.tv_sec) * 1000000000 + Time.tv_nsec;
}

std::string WithConsequence(int Error, const char* Consequence)
{
    return std::string(std::strerror(Error)) + "; " + Consequence;
}

}  // namespace

EFOpenError::EFOpenError(const AnsiString& FileName)
    : EFileStreamError(Format("Cannot open file %s", FileName.c_str()))
{
}

EFCreateError::EFCreateError(const AnsiString& FileName)
    : EFileStreamError(Format("Cannot create file %s", FileName.c_str()))
{
}

EReadError::EReadError(const AnsiString& FileName, const AnsiString& Reason)
    : EStreamError(Format("Cannot read file %s: %s", FileName.c_str(), Reason.c_str()))
{
}

EWriteError::EWriteError(const AnsiString& FileName, const AnsiString& Reason)
    : EStreamError(Format("Cannot write file %s: %s", FileName.c_str(), Reason.c_str()))
{
}

TFileStream::TFileStream(const AnsiString& FileName, unsigned short Mode)
    : FFileName(FileName), FPath(AnsiToUtf8(FileName.c_str(), static_cast<size_t>(FileName.Length())))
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
    if (::fstat(FHandle, &Info) != 0)
        RaiseReadError(std::strerror(errno));
    return Info.st_size;
}

// A writer that appends to the file or cuts it between the open and the end of the read would leave
// a text that the file never held; such a read fails instead, as does one that finds the file
// shorter than it was.
int TFileStream::Read(void* Buffer, int Count)
{
    auto* Next = static_cast<char*>(Buffer);
    size_t Left = static_cast<size_t>(Count);
    while (Left > 0) {
        const ssize_t Got = ::read(FHandle, Next, Left);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            RaiseReadError(std::strerror(errno));
        if (Got == 0)
            RaiseReadError("the file ended early");
        Next += Got;
        Left -= static_cast<size_t>(Got);
    }
    if (ChangedSinceOpened())
        RaiseReadError("the file changed while it was read");
    return Count;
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
    if (!WriteAt(FHandle, Next, static_cast<size_t>(Count), static_cast<off_t>(FWritten)))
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
    // Opened without blocking so that a FIFO with no writer is refused at once, not waited for.
    FHandle = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat Info;
    if (FHandle < 0 || ::fstat(FHandle, &Info) != 0 || !S_ISREG(Info.st_mode) || !ClearNonBlocking(FHandle))
        throw EFOpenError(FFileName);
    FOpenedSize = Info.st_size;
    FOpenedModified = Nanoseconds(Info.st_mtim);
    FOpenedChanged = Nanoseconds(Info.st_ctim);
    // Only a lock held by someone else refuses the file. A lock the file system cannot give (NFS
    // wants write access for it, some file systems have none) leaves the file readable unlocked.
    if (Exclusive && ::flock(FHandle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw EFOpenError(FFileName);
}

// A file changes its size, its time of modification or its time of change with every write.
bool TFileStream::ChangedSinceOpened() const
{
    struct stat Now;
    if (::fstat(FHandle, &Now) != 0)
        RaiseReadError(std::strerror(errno));
    return Now.st_size != FOpenedSize || Nanoseconds(Now.st_mtim) != FOpenedModified
           || Nanoseconds(Now.st_ctim) != FOpenedChanged;
}

void TFileStream::OpenForSaving()
{
    // A write beyond the file-size limit must fail with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    struct stat Old;
    if (!ResolveLinks(FPath, FTarget) || BaseNameOf(FTarget).empty())
        throw EFCreateError(FFileName);
    const TTargetFacts Facts = Examine(FTarget, Old);
    FTargetExists = Facts.Exists;
    FOldSize = Facts.Exists ? Old.st_size : 0;
    const auto Replacement = [&] {
        if (MakeReplacement() && (!Facts.Exists || TakeOverAttributes(FHandle, FTarget, Old)))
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

// A new file in the target's folder that has no name until Commit links it in, so that a crash
// leaves nothing behind; where the file system cannot make such files, one with a name of its own.
bool TFileStream::MakeReplacement()
{
    FHandle = ::open(FolderOf(FTarget).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    FUnnamed = FHandle >= 0;
    if (!FUnnamed)
        FHandle = CreateUniqueFile(FTarget, FTemporary);
    return FHandle >= 0;
}

void TFileStream::OpenInPlace()
{
    struct stat Expected, Opened;
    FHandle = ::open(FTarget.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    FInPlace = FHandle >= 0 && ::lstat(FTarget.c_str(), &Expected) == 0 && ::fstat(FHandle, &Opened) == 0
               && S_ISREG(Opened.st_mode) && Opened.st_dev == Expected.st_dev && Opened.st_ino == Expected.st_ino
               && ClearNonBlocking(FHandle);
}

void TFileStream::CommitReplacement()
{
    if (::fsync(FHandle) != 0)
        RaiseWriteError(std::strerror(errno));
    if (FUnnamed)
        LinkIntoPlace();
    else if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
        RaiseWriteError(std::strerror(errno));
    FTemporary.clear();
    const int Handle = FHandle;
    FHandle = -1;
    if (::close(Handle) != 0)
        RaiseWriteError(std::strerror(errno));
    SyncFolder(FolderOf(FTarget));
}

// A name cannot be linked over an existing one, so an unnamed file that replaces one is linked
// under a name of its own and renamed over the target at once. A crash between the two leaves
// that name behind, holding the whole new text.
void TFileStream::LinkIntoPlace()
{
    const std::string Self = "/proc/self/fd/" + std::to_string(FHandle);
    if (!FTargetExists && ::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, FTarget.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    if (!FTargetExists && errno != EEXIST)
        RaiseWriteError(std::strerror(errno));
    const auto Link = [&](const std::string& Candidate) {
        return ::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!MakeUnderUniqueName(FTarget, Link, FTemporary))
        RaiseWriteError(std::strerror(errno));
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
        RaiseWriteError(std::strerror(errno));
}

// Nothing of the old text is touched until room for the new one is reserved; from the first byte
// written on, a failure may leave a mix of both, and the message says so.
void TFileStream::CommitInPlace()
{
    const off_t Length = static_cast<off_t>(FPending.size());
    if (!Reserve(FHandle, FOldSize, Length))
        RaiseWriteError(WithConsequence(errno, Unchanged).c_str());
    if (!WriteAt(FHandle, FPending.data(), FPending.size(), 0) || ::ftruncate(FHandle, Length) != 0
        || ::fsync(FHandle) != 0)
        RaiseWriteError(WithConsequence(errno, MayBeIncomplete).c_str());
    const int Handle = FHandle;
    FHandle = -1;
    if (::close(Handle) != 0)
        RaiseWriteError(WithConsequence(errno, MayBeIncomplete).c_str());
}

void TFileStream::Discard() noexcept
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    if (!FTemporary.empty())
        ::unlink(FTemporary.c_str());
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
