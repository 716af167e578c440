// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the editor's document tells its views only of real changes and loads safely.

#include "Mydocument.h"

#include "ByteTexts.h"
#include "FileFixtures.h"
#include "FileStream.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

}  // namespace

// Each test gets its own folder, document and views. No view is attached at the start, so a test
// can set a first text without leaving calls in Log. All three views write to the one Log, which
// therefore shows the order of calls across views as well as their number.
class MydocumentTest : public testing::Test {
protected:
    // Attaches both views and forgets the calls that attaching made.
    void AttachViews()
    {
        // A goes first, and the tests that compare the told views expect the same order, A before
        // B. Attaching tells a view at once, so without the clearing below each test would find
        // these calls before its own.
        Document.AttachView(&A);
        Document.AttachView(&B);
        Log.clear();
    }

    TTempFolder Folder;
    TMyDocument Document;
    // Declared before the views because they are built with it. Members are destroyed in reverse
    // order, so the views go while Log and Document still exist.
    std::vector<TUpdateCall> Log;
    TRecordingView A{Log};
    TRecordingView B{Log};
    // Left out of AttachViews: the test that needs it attaches it between A and B, so that one
    // view comes before the failure and one after it.
    TRecordingView Failing{Log};
};

// Text and notification

TEST_F(MydocumentTest, NewDocumentHoldsTheEmptyText)
{
    EXPECT_EQ(Document.GetText(), AnsiString());
}

// The comparison is by bytes: a changed letter case, a CR LF turned into LF, a longer text with
// the same start and two bytes above 127 all count as changes. Equal texts, two empty ones
// included, tell nobody.
TEST_F(MydocumentTest, SetTextTellsEveryViewOnceOnlyWhenABytesDiffers)
{
    struct Case {
        AnsiString Old;
        AnsiString New;
        bool Differs;
    };
    const Case Cases[] = {
        {"abc", "abc", false},  {"", "", false},          {"abc", "abC", true},
        {"a\r\nb", "a\nb", true}, {"abc", "", true},       {"", "abc", true},
        {"ab", "abc", true},    {"\xE4", "\xC4", true},
    };
    // The views stay attached from the second round on. Attaching them again must not enter them
    // twice, or a changing row would log A, B, A, B instead of A, B.
    for (const Case& C : Cases) {
        Document.SetText(C.Old);
        // Comes after the old text is set, so that the log cleared here holds just what the change
        // to C.New causes.
        AttachViews();
        Document.SetText(C.New);
        EXPECT_EQ(Document.GetText(), C.New);
        const auto Expected = C.Differs ? std::vector<TRecordingView*>{&A, &B} : std::vector<TRecordingView*>{};
        EXPECT_EQ(ViewsTold(Log), Expected) << C.Old.c_str() << " -> " << C.New.c_str();
    }
}

TEST_F(MydocumentTest, ViewsReadTheNewTextWhenTold)
{
    AttachViews();
    std::vector<AnsiString> Seen;
    // Set after attaching, so the empty text that A was told of then is not in Seen. The cast to a
    // reference raises if the document passed is of another type.
    A.OnUpdate = [&](TDocument* Told) { Seen.push_back(dynamic_cast<TMyDocument&>(*Told).GetText()); };
    Document.SetText("new");
    Document.DetachView(&A);
    Document.AttachView(&A);  // a view attached later gets the current text at once
    EXPECT_EQ(Seen, (std::vector<AnsiString>{"new", "new"}));
}

TEST_F(MydocumentTest, NewEmptiesTheTextAndTellsTheViewsOnce)
{
    Document.SetText("text");
    AttachViews();
    Document.New();
    EXPECT_EQ(Document.GetText(), AnsiString());
    EXPECT_EQ(ViewsTold(Log), (std::vector<TRecordingView*>{&A, &B}));
    Log.clear();
    // New follows the same rule as SetText: the text is already empty, so there is no change to
    // tell.
    Document.New();
    EXPECT_TRUE(Log.empty());
}

// The editor's view writes the text back into its control, whose change event sets it again.
TEST_F(MydocumentTest, SettingTheSameTextFromInsideAViewTellsNobodyAgain)
{
    AttachViews();
    // The inner call hands back the text just stored, finds no difference and returns without
    // telling anyone. Without that comparison the view and the document would call each other
    // without end.
    A.OnUpdate = [](TDocument* Told) {
        auto& Text = dynamic_cast<TMyDocument&>(*Told);
        Text.SetText(Text.GetText());
    };
    Document.SetText("typed");
    EXPECT_EQ(ViewsTold(Log), (std::vector<TRecordingView*>{&A, &B}));
}

// SetText stores first and tells afterwards, and it does not take the text back when a view
// raises. LoadFromFile differs here: it returns to the old text.
TEST_F(MydocumentTest, TextStaysStoredWhenAViewRaises)
{
    AttachViews();
    A.OnUpdate = [](TDocument*) { throw std::runtime_error("view failed"); };
    EXPECT_THROW(Document.SetText("new"), std::runtime_error);
    EXPECT_EQ(Document.GetText(), AnsiString("new"));
}

// Loading

TEST_F(MydocumentTest, LoadingGivesTheFilesBytesUpToTheFirstNul)
{
    // Texts with a 0 byte are built with an explicit length, since a std::string made from a plain
    // literal would stop at that byte. Line ends and a leading byte order mark come through
    // unchanged. In the large files a 0 byte at 262143 is the last byte of the first 256 KiB, and
    // one at 262144 is the first byte after it.
    const std::pair<std::string, std::string> Cases[] = {
        {"", ""},
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0abc", 4), ""},
        {"one\ntwo\n", "one\ntwo\n"},
        {"one\rtwo\r\nthree", "one\rtwo\r\nthree"},
        {"\xEF\xBB\xBFtext", "\xEF\xBB\xBFtext"},
        {AllBytesFrom1To255(), AllBytesFrom1To255()},
        // 0 bytes far into a large file, at and around where it is read in parts
        {std::string(262143, 'a') + std::string(1, '\0') + "b", std::string(262143, 'a')},
        {std::string(262144, 'a') + std::string(1, '\0') + "b", std::string(262144, 'a')},
        {std::string(600000, 'a') + std::string(1, '\0') + std::string(300000, 'b') + std::string(1, '\0'),
         std::string(600000, 'a')},
    };
    for (const auto& [File, Text] : Cases) {
        WriteFile(Folder.Path("a.txt"), File);
        // The outcome depends on the file alone: true without a 0 byte, an exception with one. The
        // text is checked after both, because the part before the 0 byte is loaded even when the
        // call raises.
        if (File.find('\0') == std::string::npos)
            EXPECT_TRUE(Document.LoadFromFile(Folder.Path("a.txt").c_str()));
        else
            EXPECT_THROW(Document.LoadFromFile(Folder.Path("a.txt").c_str()), EZeroByteInFile);
        EXPECT_EQ(Document.GetText(), AnsiOf(Text)) << testing::PrintToString(File);
    }
}

// The text before the 0 byte is loaded and shown, the file closed, and only then does the user
// learn what was left out; loading the same file again says it again.
TEST_F(MydocumentTest, AFileCutAtAZeroByteIsShownThenTheUserIsToldWhereItWasCut)
{
    const std::string Name = Folder.Path("a.txt");
    // Counted from 0, the position of the 0 byte equals the number of bytes loaded. In the last
    // case 22 bytes precede it and 3943 follow, so the total is 22 + 1 + 3943 = 3966.
    const struct {
        std::string File;
        std::string Text;
        std::string Message;
    } Cases[] = {
        {std::string("ab\0cd", 5), "ab",
         "holds a 0 byte at position 2, counted from 0: only the 2 bytes before it were loaded, of 5 in all"},
        {std::string("\0abc", 4), "",
         "holds a 0 byte at position 0, counted from 0: only the 0 bytes before it were loaded, of 4 in all"},
        {std::string(22, 'a') + std::string(1, '\0') + std::string(3943, 'b'), std::string(22, 'a'),
         "holds a 0 byte at position 22, counted from 0: only the 22 bytes before it were loaded, of 3966 in all"},
    };
    std::vector<AnsiString> Shown;
    A.OnUpdate = [&](TDocument*) { Shown.push_back(Document.GetText()); };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        WriteFile(Name, Case.File);
        // Both views are detached at this point, so the old text is in place before they are
        // attached. Attaching then shows "old" to A, which is why Shown is emptied afterwards.
        Document.SetText("old");
        AttachViews();
        Shown.clear();
        const std::vector<TRecordingView*> ToldEachTime[] = {{&A, &B}, {}};  // the second load changes nothing
        for (const auto& Told : ToldEachTime) {
            Log.clear();
            try {
                Document.LoadFromFile(Name.c_str());
                ADD_FAILURE() << "no message";
            } catch (const EZeroByteInFile& Error) {
                EXPECT_EQ(std::string(Error.what()), "The file " + Name + " " + Case.Message);
                // Opening for exclusive use succeeds only if the document has let go of the file.
                // Trying it inside the handler proves that the file was closed before the
                // exception reached the caller.
                EXPECT_NO_THROW(TFileStream(Name.c_str(), fmOpenRead | fmShareExclusive)) << "file closed";
            }
            EXPECT_EQ(Document.GetText(), AnsiOf(Case.Text));
            EXPECT_EQ(ViewsTold(Log), Told);
        }
        // One entry for two loads: the first replaces "old", the second finds the same text and
        // shows nothing, though it raises again.
        EXPECT_EQ(Shown, std::vector<AnsiString>{AnsiOf(Case.Text)});
        Document.DetachView(&A);
        Document.DetachView(&B);
    }
}

// A view that fails to show the text before the 0 byte takes the load back, as for any file: its
// own failure is what the user learns of.
TEST_F(MydocumentTest, AViewFailingOnATextCutAtAZeroByteTakesTheLoadBack)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, std::string("new\0rest", 8));
    Document.SetText("old");
    AttachViews();
    // Refuses only the loaded text, so that handing back "old" succeeds. The literal has 8 bytes:
    // three before the 0 byte, the 0 byte itself and four after it.
    A.OnUpdate = [&](TDocument*) {
        if (Document.GetText() == "new")
            throw std::runtime_error("view failed");
    };
    EXPECT_THROW(Document.LoadFromFile(Name.c_str()), std::runtime_error);
    EXPECT_EQ(Document.GetText(), AnsiString("old"));
}

TEST_F(MydocumentTest, LoadingTellsTheViewsOnlyWhenTheTextChanges)
{
    const std::string Name = Folder.Path("a.txt");
    Document.SetText("same");
    AttachViews();
    // Each step starts from the text the step before it left, so the order matters. "same" equals
    // the stored text and gives 0 calls, "other" gives one call for each of the two views, the
    // empty file again 2, and its repetition 0.
    const std::pair<std::string, size_t> Steps[] = {{"same", 0}, {"other", 2}, {"", 2}, {"", 0}};
    for (const auto& [File, Calls] : Steps) {
        WriteFile(Name, File);
        Document.LoadFromFile(Name.c_str());
        EXPECT_EQ(Log.size(), Calls) << "loading \"" << File << "\"";
        Log.clear();
    }
}

TEST_F(MydocumentTest, FileIsHeldExclusivelyWhileTheViewsAreTold)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "text");
    AttachViews();
    bool Refused = false;
    // Runs inside LoadFromFile, while the document still has the file open. The open error is
    // caught here because, if it left the view, the document would take it for a failure of the
    // view and undo the load.
    A.OnUpdate = [&](TDocument*) {
        try {
            TFileStream Second(Name.c_str(), fmOpenRead | fmShareExclusive);
        } catch (const EFOpenError&) {
            Refused = true;
        }
    };
    Document.LoadFromFile(Name.c_str());
    EXPECT_TRUE(Refused);
}

TEST_F(MydocumentTest, FileIsClosedWhenAViewRaisesDuringLoading)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "text");
    AttachViews();
    A.OnUpdate = [](TDocument*) { throw std::runtime_error("view failed"); };
    EXPECT_THROW(Document.LoadFromFile(Name.c_str()), std::runtime_error);
    // This open would be refused if the exception had left the document's stream open.
    EXPECT_NO_THROW(TFileStream(Name.c_str(), fmOpenRead | fmShareExclusive));
}

// Views A, Failing and B in this order; Failing refuses the loaded text, and with it, in the
// second case, the old text it is handed back.
TEST_F(MydocumentTest, WhenAViewFailsDuringLoadingTheDocumentAndEveryViewGoBackToTheOldText)
{
    const std::string Loaded = Folder.Path("new.txt");
    const std::string Saved = Folder.Path("saved.txt");
    WriteFile(Loaded, "new");
    std::vector<AnsiString> ShownByA, ShownByB;
    bool RefusesTheOldTextToo = false;
    A.OnUpdate = [&](TDocument*) { ShownByA.push_back(Document.GetText()); };
    B.OnUpdate = [&](TDocument*) { ShownByB.push_back(Document.GetText()); };
    // A is told of "new", then this view raises before B's turn. The document then hands "old" to
    // all three, and in the second case this view raises once more, with a different exception
    // type so that the two failures can be told apart.
    Failing.OnUpdate = [&](TDocument*) {
        if (Document.GetText() == "new")
            throw std::runtime_error("new text refused");
        if (RefusesTheOldTextToo)
            throw std::logic_error("old text refused");
    };
    const struct {
        const char* Name;
        bool RefusesTheOldTextToo;
    } Cases[] = {{"the view takes the old text back", false}, {"the view fails again", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Must be off while the views are attached: attaching tells this view of "old" at once,
        // and a refusal there would end the test before anything is loaded.
        RefusesTheOldTextToo = false;
        Document.SetText("old");
        Document.AttachView(&A);
        Document.AttachView(&Failing);
        Document.AttachView(&B);
        RefusesTheOldTextToo = Case.RefusesTheOldTextToo;
        ShownByA.clear();
        ShownByB.clear();
        try {
            Document.LoadFromFile(Loaded.c_str());
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& Error) {
            // The first failure is what the caller gets. The logic_error raised while going back
            // does not replace it.
            EXPECT_STREQ(Error.what(), "new text refused");
        }
        EXPECT_EQ(Document.GetText(), AnsiString("old"));
        EXPECT_EQ(ShownByA, (std::vector<AnsiString>{"new", "old"}));
        EXPECT_EQ(ShownByB, std::vector<AnsiString>{"old"});  // told past the failing view
        // Saving shows that the restored text is also what reaches a file, not just what GetText
        // returns.
        Document.SaveToFile(Saved.c_str());
        EXPECT_EQ(ReadFile(Saved), "old");
        Document.DetachView(&A);
        Document.DetachView(&Failing);
        Document.DetachView(&B);
    }
}

TEST_F(MydocumentTest, LoadingAMissingFileRaisesOpenErrorAndKeepsTheText)
{
    const std::string Name = Folder.Path("missing.txt");
    Document.SetText("kept");
    AttachViews();
    try {
        Document.LoadFromFile(Name.c_str());
        FAIL() << "loaded";
    } catch (const EFOpenError& Error) {
        EXPECT_STREQ(Error.Message.c_str(), ("Cannot open file " + Name).c_str());
    }
    EXPECT_EQ(Document.GetText(), AnsiString("kept"));
    // The failed open comes before any change to the text, so no view is told, not even of an
    // unchanged text.
    EXPECT_TRUE(Log.empty());
}

TEST_F(MydocumentTest, FileOf2GiBIsRefusedNamingItAndKeepsTheText)
{
    const std::string Name = Folder.Path("huge.txt");
    WriteFile(Name, "");
    // Lengthening the empty file leaves a hole that takes hardly any disk space. The size is
    // 2147483648, one more than a 32-bit int can hold, and the LL keeps the product from
    // overflowing.
    ASSERT_EQ(::truncate(Name.c_str(), 2LL * 1024 * 1024 * 1024), 0) << "no sparse files here";
    Document.SetText("kept");
    try {
        Document.LoadFromFile(Name.c_str());
        FAIL() << "loaded";
    } catch (const EReadError& Error) {
        EXPECT_STREQ(Error.Message.c_str(),
                     ("Cannot read file " + Name + ": files of 2 GiB or more are too large to open").c_str());
    }
    EXPECT_EQ(Document.GetText(), AnsiString("kept"));
}

// Reading comes before anything is stored, so running out of memory for the file's bytes leaves
// the document and its views untouched. The load runs in a child process under a limit on its
// address space a little above what it already uses.
TEST_F(MydocumentTest, AFileTooLargeForTheMemoryLeftRaisesOutOfMemoryAndChangesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the program when an allocation fails, instead of raising";
#endif
    const std::string Name = Folder.Path("large.txt");
    WriteFile(Name, "");
    ASSERT_EQ(::truncate(Name.c_str(), 512LL * 1024 * 1024), 0) << "no sparse files here";
    Document.SetText("kept");
    AttachViews();
    // Returns an empty string on success and otherwise the problem found. The first number in
    // statm is the address space in use, in pages. With 128 MiB allowed on top of it, the 512 MiB
    // file cannot fit. Pages stays 0 if the number cannot be read, which is reported as a problem.
    const auto LoadUnderMemoryLimit = [&]() -> std::string {
        long Pages = 0;
        std::ifstream("/proc/self/statm") >> Pages;
        const rlim_t Limit = static_cast<rlim_t>(Pages) * ::sysconf(_SC_PAGESIZE) + 128 * 1024 * 1024;
        const rlimit Lowered{Limit, Limit};
        if (Pages <= 0 || ::setrlimit(RLIMIT_AS, &Lowered) != 0)
            return "cannot lower the memory limit";
        try {
            Document.LoadFromFile(Name.c_str());
            return "loaded";
        } catch (const EOutOfMemory& Error) {
            if (Error.Message != "Out of memory")
                return std::string("message ") + Error.Message.c_str();
        }
        if (Document.GetText() != "kept")
            return "text changed";
        if (!Log.empty())
            return "a view was told";
        return "";
    };
    // The lowered limit ends with the child, so later tests keep their memory. A failed check in
    // the child would not count in the parent, hence the exit code carries the result and stderr
    // the reason. _Exit leaves without running destructors.
    EXPECT_EXIT(
        {
            const std::string Problem = LoadUnderMemoryLimit();
            std::fputs(Problem.c_str(), stderr);
            std::_Exit(Problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Saving

TEST_F(MydocumentTest, SavingWritesExactlyTheTextAndLoadingGivesItBack)
{
    const std::string Name = Folder.Path("a.txt");
    const std::string Texts[] = {"", "one\ntwo\n", "one\r\ntwo\rthree", AllBytesFrom1To255()};
    for (const std::string& Text : Texts) {
        // Longer than each of the texts, so a save that wrote over the start without cutting the
        // rest would leave a tail and fail the comparison.
        WriteFile(Name, "an older and much longer content than any of the texts");
        Document.SetText(AnsiOf(Text));
        AttachViews();
        EXPECT_TRUE(Document.SaveToFile(Name.c_str()));
        EXPECT_EQ(ReadFile(Name), Text);
        EXPECT_TRUE(Log.empty());
        // Moves the document away from the saved text, so that the check below can pass only if
        // loading brings it back.
        Document.SetText("something else");
        Document.LoadFromFile(Name.c_str());
        EXPECT_EQ(Document.GetText(), AnsiOf(Text));
    }
    EXPECT_EQ(Folder.Names(), Names{"a.txt"});
}

// A text made by edits is held in many chunks; the file gets them in order, and ends before a 0
// byte that got into a later one.
TEST_F(MydocumentTest, SavingATextOfManyChunksWritesThemInOrderUpToAZeroByte)
{
    const std::string Name = Folder.Path("a.txt");
    std::string Expected(1 << 20, 'x');
    // The marks make misplaced chunks visible. Each step of 4099 moves the letter on by 17, as
    // 4099 % 26 is 17: position 0 gets 'a', 4099 gets 'r' and 8198 gets 'i'.
    for (size_t Index = 0; Index < Expected.size(); Index += 4099)
        Expected[Index] = static_cast<char>('a' + Index % 26);
    AnsiString Text = AnsiOf(Expected);
    const struct {
        int Position;
        const char* Inserted;
    } Edits[] = {{10, "Anfang"}, {500000, "Mitte\r\n"}, {1048000, "fast am Ende"}};
    // Each edit replaces one byte in both strings alike. Positions count in the text as edited so
    // far: "Anfang" has already made it 5 bytes longer when the second edit is placed.
    for (const auto& Edit : Edits) {
        Text = Text.Replaced(Edit.Position, 1, Edit.Inserted);
        Expected.replace(static_cast<size_t>(Edit.Position), 1, Edit.Inserted);
    }
    Document.SetText(Text);
    Document.SaveToFile(Name.c_str());
    EXPECT_EQ(ReadFile(Name), Expected);

    // Inserts five bytes and removes none, so exactly 700000 bytes stand before the 0 byte. Saving
    // stops there without raising, unlike loading.
    Document.SetText(Text.Replaced(700000, 0, AnsiString("\0Rest", 5)));
    Document.SaveToFile(Name.c_str());
    EXPECT_EQ(ReadFile(Name), Expected.substr(0, 700000));
}

TEST_F(MydocumentTest, SavingIntoAMissingFolderRaisesCreateErrorAndMakesNoFile)
{
    const std::string Name = Folder.Path("missing/a.txt");
    Document.SetText("text");
    try {
        Document.SaveToFile(Name.c_str());
        FAIL() << "saved";
    } catch (const EFCreateError& Error) {
        EXPECT_STREQ(Error.Message.c_str(), ("Cannot create file " + Name).c_str());
    }
    EXPECT_EQ(Folder.Names(), Names{});
}

TEST_F(MydocumentTest, SavingOverAReadOnlyFileRaisesCreateErrorAndLeavesIt)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "old");
    // Only the file is made read-only. The folder stays writable, so the refusal has to come from
    // the file's own mode, and the old content must survive.
    ASSERT_EQ(::chmod(Name.c_str(), 0444), 0);
    Document.SetText("new");
    try {
        Document.SaveToFile(Name.c_str());
        FAIL() << "saved";
    } catch (const EFCreateError& Error) {
        EXPECT_STREQ(Error.Message.c_str(), ("Cannot create file " + Name).c_str());
    }
    EXPECT_EQ(ReadFile(Name), "old");
    EXPECT_EQ(Folder.Names(), Names{"a.txt"});
}

TEST_F(MydocumentTest, WriteBeyondTheFileSizeLimitRaisesWriteErrorAndKeepsTheOldFile)
{
    const std::string Name = Folder.Path("a.txt");
    WriteFile(Name, "old");
    Document.SetText(AnsiOf(std::string(100, 'x')));
    std::string Message;
    {
        // Ten bytes are allowed and 100 are to be written, so the write itself fails. Limit lives
        // only in this block, and Message is declared outside it so that the checks run after it
        // has gone. Message stays empty, and the comparison fails, if no EWriteError comes.
        TFileSizeLimit Limit(10);
        try {
            Document.SaveToFile(Name.c_str());
        } catch (const EWriteError& Error) {
            Message = Error.Message.c_str();
        }
    }
    EXPECT_EQ(Message, "Cannot write file " + Name + ": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadFile(Name), "old");
    EXPECT_EQ(Folder.Names(), Names{"a.txt"});
}
