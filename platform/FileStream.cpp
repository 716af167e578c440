#include "FileStream.h"

#include "CodePage.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxLinkHops = 40;           // as many as the kernel follows
constexpr size_t MaxBaseNameLength = 200;  // leaves room for the temporary's affixes in 255 bytes
constexpr int MaxNameAttempts = 100;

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

// The file a name finally stands for, following symbolic links, dangling ones too: saving through
// a link replaces the file it names and leaves the link as it is.
std::string FollowLinks(std::string Path)
{
    for (int Hop = 0; Hop < MaxLinkHops; ++Hop) {
        struct stat Info;
        if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Path;
        const std::string Link = ReadLink(Path);
        if (Link.empty())
            return Path;
        Path = Link[0] == '/' ? Link : FolderOf(Path) + "/" + Link;
    }
    return Path;  // a loop of links: using it fails with ELOOP
}

// access() lets root write anything, but rename would then replace a read-only file; a file that
// nobody may write counts as read-only for root too.
bool IsWritable(const std::string& Path, const struct stat& Info)
{
    return (Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(Path.c_str(), W_OK) == 0;
}

std::string RandomSuffix()
{
    static std::mt19937 Generator{std::random_device{}()};
    char Suffix[9];
    std::snprintf(Suffix, sizeof Suffix, "%08x", static_cast<unsigned>(Generator()));
    return Suffix;
}

// Creates a new empty file of its own name in Folder, with the permissions the umask leaves, and
// returns its handle and name; -1 when no file can be made there.
int CreateUniqueFile(const std::string& Folder, const std::string& BaseName, std::string& Name)
{
    for (int Attempt = 0; Attempt < MaxNameAttempts; ++Attempt) {
        const std::string Candidate =
            Folder + "/." + BaseName.substr(0, MaxBaseNameLength) + "." + RandomSuffix();
        const int Handle = ::open(Candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Handle >= 0)
            Name = Candidate;
        if (Handle >= 0 || errno != EEXIST)
            return Handle;
    }
    return -1;
}

// The new file takes the old one's place, so it keeps its permission bits, and its owner where
// that is allowed (only root may give a file away; anyone else owns the new file).
bool TakeOverAttributes(int Handle, const struct stat& Old)
{
    if (::fchown(Handle, Old.st_uid, Old.st_gid) != 0 && errno != EPERM)
        return false;
    return ::fchmod(Handle, Old.st_mode & 07777) == 0;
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
            CreateBesideTarget();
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
    struct stat Info;
    if (::fstat(FHandle, &Info) != 0)
        RaiseReadError(std::strerror(errno));
    return Info.st_size;
}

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
    return Count;
}

int TFileStream::Write(const void* Buffer, int Count)
{
    const auto* Next = static_cast<const char*>(Buffer);
    size_t Left = static_cast<size_t>(Count);
    while (Left > 0) {
        const ssize_t Put = ::write(FHandle, Next, Left);
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put < 0)
            RaiseWriteError(std::strerror(errno));
        if (Put == 0)
            RaiseWriteError(std::strerror(ENOSPC));
        Next += Put;
        Left -= static_cast<size_t>(Put);
    }
    return Count;
}

void TFileStream::Commit()
{
    if (FTemporary.empty())
        return;
    if (::fsync(FHandle) != 0)
        RaiseWriteError(std::strerror(errno));
    const int Handle = FHandle;
    FHandle = -1;
    if (::close(Handle) != 0)
        RaiseWriteError(std::strerror(errno));
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
        RaiseWriteError(std::strerror(errno));
    FTemporary.clear();
    SyncFolder(FolderOf(FTarget));
}

void TFileStream::OpenForReading(bool Exclusive)
{
    // Opened without blocking so that a FIFO with no writer is refused at once, not waited for.
    FHandle = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat Info;
    if (FHandle < 0 || ::fstat(FHandle, &Info) != 0 || !S_ISREG(Info.st_mode)
        || !ClearNonBlocking(FHandle) || (Exclusive && ::flock(FHandle, LOCK_EX | LOCK_NB) != 0))
        throw EFOpenError(FFileName);
}

void TFileStream::CreateBesideTarget()
{
    // A write beyond the file-size limit must fail with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    FTarget = FollowLinks(FPath);
    const std::string BaseName = BaseNameOf(FTarget);
    struct stat Old;
    const bool Exists = ::stat(FTarget.c_str(), &Old) == 0;
    if (BaseName.empty() || (!Exists && errno != ENOENT)
        || (Exists && (!S_ISREG(Old.st_mode) || !IsWritable(FTarget, Old))))
        throw EFCreateError(FFileName);
    FHandle = CreateUniqueFile(FolderOf(FTarget), BaseName, FTemporary);
    if (FHandle < 0 || (Exists && !TakeOverAttributes(FHandle, Old)))
        throw EFCreateError(FFileName);
}

void TFileStream::Discard() noexcept
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    if (!FTemporary.empty())
        ::unlink(FTemporary.c_str());
    FTemporary.clear();
}

void TFileStream::RaiseReadError(const char* Reason) const
{
    throw EReadError(FFileName, Reason);
}

void TFileStream::RaiseWriteError(const char* Reason) const
{
    throw EWriteError(FFileName, Reason);
}
