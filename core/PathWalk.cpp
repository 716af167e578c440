// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resolving a file name once, part by part, to an open handle on the folder that holds the file.
#include "PathWalk.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxLinkHops = 40;  // as many as the kernel follows
constexpr long AnyOwner = -1;

// A name still to be walked. The last name of a link's target carries the owner that what the
// link leads to must have (see FollowedOwner).
struct TPart {
    std::string Name;
    long RequiredOwner = AnyOwner;
};

// Puts the names of Path, in order, in front of Parts. "." stays, so that a name before it must be
// a folder, and so does a final slash, as ".".
void PrependParts(const std::string& Path, std::deque<TPart>& Parts, long RequiredOwner)
{
    std::vector<TPart> Found;
    size_t Start = 0;
    while (Start <= Path.size()) {
        size_t End = Path.find('/', Start);
        if (End == std::string::npos)
            End = Path.size();
        const std::string Name = Path.substr(Start, End - Start);
        if (!Name.empty())
            Found.push_back({Name});
        else if (End == Path.size() && Start > 0)
            Found.push_back({"."});
        Start = End + 1;
    }
    if (!Found.empty())
        Found.back().RequiredOwner = RequiredOwner;
    Parts.insert(Parts.begin(), Found.begin(), Found.end());
}

// The kernel's protection of shared folders (fs.protected_symlinks), applied whatever that setting
// says and to root too: a link in a sticky, world-writable folder is followed only by the link's
// owner or the folder's owner. Anyone else would write wherever a stranger chose.
bool MayFollow(const struct stat& Link, const struct stat& Folder)
{
    const bool Shared = (Folder.st_mode & S_ISVTX) != 0 && (Folder.st_mode & S_IWOTH) != 0;
    return !Shared || Link.st_uid == ::geteuid() || Link.st_uid == Folder.st_uid;
}

// Another user than root and the saver who chose where a link leads: the folder's owner, who may
// put any link there, or else the link's owner. What such a link leads to must be that user's
// own, as a path that passes from one user's folder to another's is unsafe: otherwise he could
// send a save to any file the saver may write (a file of the saver's, or of root's for root).
long FollowedOwner(const struct stat& Link, const struct stat& Folder)
{
    const uid_t Saver = ::geteuid();
    if (Folder.st_uid != 0 && Folder.st_uid != Saver)
        return static_cast<long>(Folder.st_uid);
    if (Link.st_uid != 0 && Link.st_uid != Saver)
        return static_cast<long>(Link.st_uid);
    return AnyOwner;
}

bool OwnedBy(const struct stat& Info, long RequiredOwner)
{
    return RequiredOwner == AnyOwner || static_cast<long>(Info.st_uid) == RequiredOwner;
}

bool HandleOwnedBy(const THandle& Handle, long RequiredOwner)
{
    struct stat Info;
    return RequiredOwner == AnyOwner || (::fstat(Handle.Get(), &Info) == 0 && OwnedBy(Info, RequiredOwner));
}

// What the link open at Link holds, or empty when it can't be read.
std::string LinkTarget(const THandle& Link)
{
    std::vector<char> Buffer(PATH_MAX);
    const ssize_t Length = ::readlinkat(Link.Get(), "", Buffer.data(), Buffer.size());
    if (Length <= 0 || static_cast<size_t>(Length) == Buffer.size())
        return std::string();
    return std::string(Buffer.data(), static_cast<size_t>(Length));
}

THandle OpenFolder(int Folder, const char* Name)
{
    return THandle(::openat(Folder, Name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

THandle::~THandle()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

THandle& THandle::operator=(THandle&& Other) noexcept
{
    if (this != &Other) {
        if (FDescriptor >= 0)
            ::close(FDescriptor);
        FDescriptor = Other.Release();
    }
    return *this;
}

int THandle::Release()
{
    const int Descriptor = FDescriptor;
    FDescriptor = -1;
    return Descriptor;
}

std::string THandle::ProcName() const
{
    return "/proc/self/fd/" + std::to_string(FDescriptor);
}

bool WalkPath(const std::string& Path, TWalkedPath& Walked)
{
    // A 0 byte would end the name early, and the kernel would take it for another.
    if (Path.empty() || Path.find('\0') != std::string::npos)
        return false;
    std::deque<TPart> Parts;
    PrependParts(Path, Parts, AnyOwner);
    THandle Folder = OpenFolder(AT_FDCWD, Path[0] == '/' ? "/" : ".");
    int Hops = 0;
    while (Folder.Valid() && !Parts.empty()) {
        const TPart Part = Parts.front();
        Parts.pop_front();
        const bool Last = Parts.empty();
        if (Part.Name == "." || Part.Name == "..") {
            if (Last)
                return false;  // a folder, not a file
            if (Part.Name == "..")
                Folder = OpenFolder(Folder.Get(), "..");
            if (!Folder.Valid() || !HandleOwnedBy(Folder, Part.RequiredOwner))
                return false;
            continue;
        }
        THandle Next(::openat(Folder.Get(), Part.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!Next.Valid()) {
            // A name that does not exist yet is the file a save makes.
            if (errno != ENOENT || !Last || !HandleOwnedBy(Folder, Part.RequiredOwner))
                return false;
            Walked = {std::move(Folder), Part.Name};
            return true;
        }
        struct stat Info, FolderInfo;
        if (::fstat(Next.Get(), &Info) != 0)
            return false;
        if (S_ISLNK(Info.st_mode)) {
            if (++Hops > MaxLinkHops || ::fstat(Folder.Get(), &FolderInfo) != 0 || !MayFollow(Info, FolderInfo))
                return false;
            const std::string Target = LinkTarget(Next);
            if (Target.empty())
                return false;
            const long Owner = Part.RequiredOwner != AnyOwner ? Part.RequiredOwner : FollowedOwner(Info, FolderInfo);
            PrependParts(Target, Parts, Owner);
            if (Target[0] == '/')
                Folder = OpenFolder(AT_FDCWD, "/");
            continue;
        }
        if (!OwnedBy(Info, Part.RequiredOwner) || S_ISDIR(Info.st_mode) == Last)
            return false;
        if (Last) {
            Walked = {std::move(Folder), Part.Name};
            return true;
        }
        Folder = std::move(Next);
    }
    return false;
}
