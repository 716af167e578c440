// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers tests temporary folders, file reads and writes, and runs without privileges.

#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
        if (!::mkdtemp(Template.data()))
            throw std::runtime_error("cannot make a temporary folder");
        FPath = Template;
    }
    ~TTempFolder()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string Path(const std::string& Name) const { return FPath + "/" + Name; }

    // The names in a folder of it, hidden ones included, sorted.
    std::vector<std::string> Names(const std::string& Subfolder = "") const
    {
        std::vector<std::string> Result;
        for (const auto& Entry : std::filesystem::directory_iterator(FPath + "/" + Subfolder))
            Result.push_back(Entry.path().filename().string());
        std::sort(Result.begin(), Result.end());
        return Result;
    }

private:
    std::string FPath;
};

inline void WriteFile(const std::string& Path, const std::string& Bytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

inline std::string ReadFile(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline mode_t PermissionBits(const std::string& Path)
{
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0)
        throw std::runtime_error("cannot stat " + Path);
    return Info.st_mode & 07777;
}

// Runs Body in a child process that file permissions apply to (as user "nobody" when the tests
// run as root, who may read and write anything) and returns its exit code, or -1 when it did not
// exit normally.
inline int ExitCodeWithoutPrivileges(const std::function<int()>& Body)
{
    constexpr uid_t Nobody = 65534;
    const pid_t Child = ::fork();
    if (Child == 0) {
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(100);
        ::_exit(Body());
    }
    int Status = 0;
    if (Child < 0 || ::waitpid(Child, &Status, 0) != Child)
        return -1;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// Lowers the limit on the size of the files this process writes, for one scope.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &FSaved) != 0)
            throw std::runtime_error("cannot read the file-size limit");
        rlimit Lowered = FSaved;
        Lowered.rlim_cur = Bytes;
        if (::setrlimit(RLIMIT_FSIZE, &Lowered) != 0)
            throw std::runtime_error("cannot lower the file-size limit");
    }
    ~TFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &FSaved); }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FSaved{};
};
