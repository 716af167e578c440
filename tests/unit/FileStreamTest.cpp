#include "FileStream.h"

#include "FileFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// Names are ANSI; the file system spells them in UTF-8.
TEST_F(FileStreamTest, AnsiNameFindsTheFileOfTheSameCharacters)
{
    WriteFile(Folder.Path("\xC3\xA4rger.txt"), "text");
    const std::string AnsiName = Folder.Path("\xE4rger.txt");
    TFileStream Stream(AnsiName.c_str(), fmOpenRead | fmShareExclusive);
    EXPECT_EQ(ReadAll(Stream), "text");
    EXPECT_EQ(OpenErrorOf(Folder.Path("\xF6l.txt")), "Cannot open file " + Folder.Path("\xF6l.txt"));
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
        EXPECT_STREQ(Error.Message.c_str(), ("Cannot read file " + Name + ": the file ended early").c_str());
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

// The file itself may be writable: replacing it needs the right to write its folder.
TEST_F(FileStreamTest, FolderWithoutWriteAccessIsRefusedWithCreateError)
{
    ASSERT_EQ(::mkdir(Folder.Path("locked").c_str(), 0755), 0);
    const std::string Name = Folder.Path("locked/a.txt");
    WriteFile(Name, "old");
    ASSERT_EQ(::chmod(Name.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(Folder.Path("locked").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
    const int Result = ExitCodeWithoutPrivileges([&] { return CreateErrorOf(Name) == "Cannot create file " + Name ? 0 : 1; });
    EXPECT_EQ(Result, 0);
    EXPECT_EQ(ReadFile(Name), "old");
    EXPECT_EQ(Folder.Names("locked"), Names{"a.txt"});
    ::chmod(Folder.Path("locked").c_str(), 0755);  // so that the folder can be cleared
}
