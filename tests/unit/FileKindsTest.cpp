// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the document opens and saves every file a user has by its name's bytes, reads files
// to their end, refuses special files unopened and respects another program's lock.

#include "FileFixtures.h"
#include "FileStream.h"
#include "Mydocument.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

AnsiString Bytes(const std::string& Text)
{
    return AnsiString(Text.data(), static_cast<int>(Text.size()));
}

// The message that Call raises, or "" when it raises nothing.
template <typename TCall>
std::string MessageOf(TCall Call)
{
    try {
        Call();
    } catch (const Exception& Failure) {
        return std::string(Failure.Message.c_str(), static_cast<size_t>(Failure.Message.Length()));
    }
    return "";
}

// A child process that runs Hold and then waits to be killed; Ready tells when Hold is done.
class THolder {
public:
    template <typename THold>
    explicit THolder(THold Hold)
    {
        int Pipe[2];
        if (::pipe(Pipe) != 0)
            throw std::runtime_error("no pipe");
        FChild = ::fork();
        if (FChild == 0) {
            ::close(Pipe[0]);
            Hold([&] { (void)!::write(Pipe[1], "r", 1); });
            for (;;)
                ::pause();
        }
        ::close(Pipe[1]);
        FReady = Pipe[0];
    }
    ~THolder()
    {
        ::kill(FChild, SIGKILL);
        ::waitpid(FChild, nullptr, 0);
        ::close(FReady);
    }
    void WaitUntilReady() const
    {
        char Note;
        if (::read(FReady, &Note, 1) != 1)
            throw std::runtime_error("the child ended before it was ready");
    }
    pid_t Pid() const { return FChild; }
    // Whether the child still waits in an open of a file (the kernel tells the call it is in).
    bool WaitsInOpen() const
    {
        const std::string Call = ReadFile("/proc/" + std::to_string(FChild) + "/syscall");
        return Call.rfind(std::to_string(SYS_openat) + " ", 0) == 0 || Call.rfind(std::to_string(SYS_open) + " ", 0) == 0;
    }

private:
    pid_t FChild = -1;
    int FReady = -1;
};

class FileKindsTest : public testing::Test {
protected:
    TTempFolder Folder;
    TMyDocument Document;
};

// Names in other scripts, a folder of such a name, a decomposed umlaut and a byte that is no UTF-8
// reach the file system byte for byte, in each of open, save under a new name and save over.
TEST_F(FileKindsTest, NamesInAnyScriptAreOpenedSavedAndSavedOver)
{
    ASSERT_EQ(::mkdir(Folder.Path("\xE6\x97\xA5\xE6\x9C\xAC").c_str(), 0755), 0);
    const std::string Names[] = {
        "\xC5\x81\xC3\xB3" "d\xC5\xBA.txt",          // Łódź
        "pfeil\xE2\x86\x92.txt",                     // pfeil→
        "\xE6\x97\xA5\xE6\x9C\xAC/datei.txt",        // 日本/
        "Mu\xCC\x88ller.txt",                        // u and a combining diaeresis
        "bad\xFF.txt",                               // not UTF-8
    };
    for (const std::string& Name : Names) {
        SCOPED_TRACE(Name);
        const std::string Path = Folder.Path(Name);
        WriteFile(Path, "alt");
        Document.LoadFromFile(Bytes(Path));
        EXPECT_EQ(std::string(Document.GetText().c_str()), "alt");
        Document.SetText("neu \xFC");
        Document.SaveToFile(Bytes(Path));
        EXPECT_EQ(ReadFile(Path), "neu \xFC");
        const std::string Made = Path + ".kopie.txt";
        Document.SaveToFile(Bytes(Made));
        EXPECT_EQ(ReadFile(Made), "neu \xFC");
        // The messages name the file by the same bytes.
        EXPECT_EQ(MessageOf([&] { Document.LoadFromFile(Bytes(Path + ".fehlt")); }),
                  "Cannot open file " + Path + ".fehlt");
    }
    EXPECT_EQ(Folder.Names("\xE6\x97\xA5\xE6\x9C\xAC"),
              (std::vector<std::string>{"datei.txt", "datei.txt.kopie.txt"}));
    // Bytes, not characters: the composed spelling of the decomposed name is another name.
    EXPECT_EQ(MessageOf([&] { Document.LoadFromFile(Bytes(Folder.Path("M\xC3\xBCller.txt"))); }),
              "Cannot open file " + Folder.Path("M\xC3\xBCller.txt"));
}

// A 0 byte ends no name early: the name it cuts off would be another file.
TEST_F(FileKindsTest, NameWithAZeroByteStandsForNoFile)
{
    WriteFile(Folder.Path("a"), "alt");
    const std::string Name = Folder.Path("a") + std::string("\0.txt", 5);
    EXPECT_EQ(MessageOf([&] { Document.LoadFromFile(Bytes(Name)); }), "Cannot open file " + Name);
    EXPECT_EQ(MessageOf([&] { Document.SaveToFile(Bytes(Name)); }), "Cannot create file " + Name);
    EXPECT_EQ(ReadFile(Folder.Path("a")), "alt");
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"a"});
}

// Files of /proc report a size of 0 and those of /sys one of a page, whatever they hold; opened,
// directly or through a link named like a text, they give what a reader to their end gets.
TEST_F(FileKindsTest, FilesThatReportAWrongSizeOpenWithWhatTheyHold)
{
    ASSERT_EQ(::symlink("/proc/version", Folder.Path("version.txt").c_str()), 0);
    struct TCase {
        std::string Name;
        std::string Holds;
    };
    const TCase Cases[] = {
        {"/proc/version", ReadFile("/proc/version")},
        {Folder.Path("version.txt"), ReadFile("/proc/version")},
        {"/sys/devices/system/cpu/online", ReadFile("/sys/devices/system/cpu/online")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ASSERT_FALSE(Case.Holds.empty());
        Document.SetText("getippt");
        Document.LoadFromFile(Bytes(Case.Name));
        EXPECT_EQ(std::string(Document.GetText().c_str()), Case.Holds);
    }
    // Made anew for each reader, and for a new process just now: no second read can match it.
    Document.LoadFromFile("/proc/self/status");
    EXPECT_EQ(std::string(Document.GetText().c_str()).rfind("Name:\t", 0), 0u) << Document.GetText().c_str();
}

// Opening a FIFO would release the writer waiting at its other end and throw his bytes away: it is
// refused, to open and to save over, without being opened, so the writer still waits.
TEST_F(FileKindsTest, FifoWithAWaitingWriterIsRefusedWithoutBeingOpened)
{
    const std::string Name = Folder.Path("rohr.txt");
    ASSERT_EQ(::mkfifo(Name.c_str(), 0644), 0);
    const THolder Writer([&](auto) {
        const int Handle = ::open(Name.c_str(), O_WRONLY);
        (void)!::write(Handle, "verloren", 8);
        ::_exit(0);
    });
    for (int Wait = 0; Wait < 500 && !Writer.WaitsInOpen(); ++Wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Writer.WaitsInOpen());
    Document.SetText("bleibt");
    EXPECT_EQ(MessageOf([&] { Document.LoadFromFile(Bytes(Name)); }), "Cannot open file " + Name);
    EXPECT_EQ(MessageOf([&] { Document.SaveToFile(Bytes(Name)); }), "Cannot create file " + Name);
    // A released writer ends at once; give it the time to.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(::waitpid(Writer.Pid(), nullptr, WNOHANG), 0) << "the writer was released";
    EXPECT_TRUE(Writer.WaitsInOpen());
    EXPECT_EQ(std::string(Document.GetText().c_str()), "bleibt");
}

// Another program's lock, shared or exclusive, refuses a save over the file as it refuses an open:
// the file keeps its text. Once the lock is gone, the save goes through.
TEST_F(FileKindsTest, SaveOverAFileAnotherProgramHoldsLockedIsRefused)
{
    for (const int Lock : {LOCK_EX, LOCK_SH}) {
        SCOPED_TRACE(Lock == LOCK_EX ? "exclusive" : "shared");
        const std::string Name = Folder.Path("gesperrt.txt");
        WriteFile(Name, "alt");
        Document.SetText("neu");
        {
            const THolder Locker([&](auto Ready) {
                const int Handle = ::open(Name.c_str(), O_RDONLY);
                if (Handle < 0 || ::flock(Handle, Lock) != 0)
                    ::_exit(1);
                Ready();
            });
            Locker.WaitUntilReady();
            EXPECT_EQ(MessageOf([&] { Document.SaveToFile(Bytes(Name)); }), "Cannot create file " + Name);
            EXPECT_EQ(ReadFile(Name), "alt");
            EXPECT_EQ(Folder.Names(), std::vector<std::string>{"gesperrt.txt"});
        }
        EXPECT_EQ(MessageOf([&] { Document.SaveToFile(Bytes(Name)); }), "");
        EXPECT_EQ(ReadFile(Name), "neu");
    }
}

}  // namespace
