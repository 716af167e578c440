// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the file dialogs list a folder, types and icons included, without opening a file,
// also the files whose names are not UTF-8, and that such a file chosen from the list is the one
// opened or saved over.

#include "EditorFixture.h"
#include "FileList.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class DialogListingTest : public EditorFixture {};

// The names of the files in the folder watched by Watch that were opened or read since it began.
std::set<std::string> FilesOpened(int Watch)
{
    std::set<std::string> Opened;
    alignas(inotify_event) char Buffer[64 * 1024];
    for (ssize_t Got; (Got = ::read(Watch, Buffer, sizeof Buffer)) > 0;) {
        for (ssize_t At = 0; At < Got;) {
            const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
            if (Event->len > 0 && !(Event->mask & IN_ISDIR))
                Opened.insert(Event->name);
            At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
        }
    }
    return Opened;
}

QListView* ListOf(QFileDialog* Dialog)
{
    return Dialog->findChild<QListView*>(QStringLiteral("listView"));
}

// The names the dialog's list shows for its folder.
std::multiset<QString> Listed(QFileDialog* Dialog)
{
    const QListView* List = ListOf(Dialog);
    std::multiset<QString> Names;
    for (int Row = 0; Row < List->model()->rowCount(List->rootIndex()); ++Row)
        Names.insert(List->model()->index(Row, 0, List->rootIndex()).data().toString());
    return Names;
}

// Waits until the list shows Name, or for five seconds.
bool Lists(QFileDialog* Dialog, const QString& Name)
{
    for (int Wait = 0; Wait < 250 && !Listed(Dialog).count(Name); ++Wait)
        ProcessEvents(20);
    return Listed(Dialog).count(Name) > 0;
}

// The row of the file added to the list whose name has the bytes Name.
QModelIndex RowOf(QFileDialog* Dialog, const std::string& Name)
{
    const QListView* List = ListOf(Dialog);
    for (int Row = 0; Row < List->model()->rowCount(List->rootIndex()); ++Row) {
        const QModelIndex Index = List->model()->index(Row, 0, List->rootIndex());
        if (Index.data(TFullListing::NameBytesRole).toByteArray().endsWith("/" + QByteArray::fromStdString(Name)))
            return Index;
    }
    return QModelIndex();
}

// Names that tell no type make a dialog that asks the MIME database for types and icons read the
// files' first bytes; a file whose read never returns (/proc/kmsg, a stuck network mount) would
// then stop the dialog for good. Each dialog lists them, with a type and an icon each, and also a
// name that is not UTF-8, and no file is opened.
TEST_F(DialogListingTest, ListsAFolderWithTypesAndIconsWithoutOpeningAFile)
{
    const std::vector<std::string> Names = {"daten", "notiz", "README", "protokoll.1"};
    for (const std::string& Name : Names)
        WriteFile(Folder.Path(Name), "Inhalt, dessen Art nur sein Anfang verr\xc3\xa4t\n");
    WriteFile(Folder.Path("roh\xFF"), "Inhalt eines Namens, der kein UTF-8 ist\n");
    for (TMenuItem* Item : {Main_TFp->ffnen1, Main_TFp->Speichernunter1}) {
        const int Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(Watch, Folder.Path().c_str(), IN_OPEN | IN_ACCESS), 0);
        int Described = 0;
        AnswerFileDialog(QString(), [&](QFileDialog* Dialog) {
            Dialog->setNameFilter(QStringLiteral("*"));
            Dialog->setDirectory(QString::fromStdString(Folder.Path()));
            const auto* Model = Dialog->findChild<QFileSystemModel*>();
            ASSERT_NE(Model, nullptr);
            for (int Wait = 0; Wait < 250 && Described < static_cast<int>(Names.size()); ++Wait) {
                ProcessEvents(20);
                Described = 0;
                for (const std::string& Name : Names) {
                    const QModelIndex Index = Model->index(QString::fromStdString(Folder.Path(Name)));
                    // The icon is asked for as the list asks for it; without an icon theme it is empty.
                    Model->fileIcon(Index);
                    Described += Index.isValid() && !Model->type(Index).isEmpty();
                }
            }
            EXPECT_TRUE(Lists(Dialog, QStringLiteral("roh\uFFFD")));
            const QModelIndex Raw = RowOf(Dialog, "roh\xFF");
            Raw.data(Qt::DecorationRole);
            EXPECT_FALSE(Raw.siblingAtColumn(2).data().toString().isEmpty());
        });
        Item->Click();
        EXPECT_EQ(Described, static_cast<int>(Names.size()));
        EXPECT_EQ(FilesOpened(Watch), std::set<std::string>{});
        ::close(Watch);
    }
}

// The ways a user chooses a file in the list.
void ClickThenOk(QFileDialog* Dialog, const QModelIndex& Row)
{
    QListView* List = ListOf(Dialog);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualRect(Row).center());
    // The name box shows the name chosen, as the dialog shows names.
    EXPECT_EQ(Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), Row.data().toString());
    for (QAbstractButton* Button : Dialog->findChild<QDialogButtonBox*>()->buttons()) {
        if (Dialog->findChild<QDialogButtonBox*>()->buttonRole(Button) == QDialogButtonBox::AcceptRole)
            Button->click();
    }
}

void DoubleClick(QFileDialog* Dialog, const QModelIndex& Row)
{
    QListView* List = ListOf(Dialog);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualRect(Row).center());
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, List->visualRect(Row).center());
}

void ReturnInTheList(QFileDialog* Dialog, const QModelIndex& Row)
{
    QListView* List = ListOf(Dialog);
    List->setFocus();
    List->setCurrentIndex(Row);
    QTest::keyClick(List, Qt::Key_Return);
}

class UnlistedNamesTest : public DialogListingTest {
protected:
    void SetUp() override
    {
        DialogListingTest::SetUp();
        WriteFile(Folder.Path("bad\xFF.txt"), "aus ff");
        WriteFile(Folder.Path("bad\xFE.txt"), "aus fe");
        WriteFile(Folder.Path("bad\xFE.dat"), "aus fe dat");
        WriteFile(Folder.Path("ok.txt"), "ok");
        WriteFile(Folder.Path(".versteckt\xFF.txt"), "versteckt");
        ASSERT_EQ(::mkdir(Folder.Path("ordner\xFF.txt").c_str(), 0755), 0);
        ASSERT_EQ(::mkfifo(Folder.Path("rohr\xFF.txt").c_str(), 0644), 0);
    }

    // Opens the dialog of Item in the test's folder and hands it to Act once it lists bad\xFF.txt.
    void InTheFolder(TMenuItem* Item, const std::function<void(QFileDialog*)>& Act)
    {
        bool Acted = false;
        WhenModalAppears([&](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            ASSERT_NE(Dialog, nullptr);
            Dialog->setDirectory(QString::fromStdString(Folder.Path()));
            Dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog));
            Acted = true;
            if (!Lists(Dialog, QStringLiteral("ok.txt")) || !Lists(Dialog, BadTxt)) {
                ADD_FAILURE() << "bad\\xFF.txt is not listed";
                Dialog->reject();
                return;
            }
            Act(Dialog);
            if (Dialog->isVisible())
                Dialog->reject();
        });
        Item->Click();
        EXPECT_TRUE(Acted);
    }

    const QString BadTxt = QStringLiteral("bad\uFFFD.txt");
};

// Under the filter *.txt the list shows bad\xFF.txt and bad\xFE.txt (alike, as the dialog shows
// names) with ok.txt, and neither the .dat file, the hidden one, the folder nor the FIFO of such
// names; a pattern typed shows the .dat file instead. Each has a size, a type and a date in the
// detail columns.
TEST_F(UnlistedNamesTest, TheListShowsNamesThatAreNotUtf8AsTheModelFiltersFiles)
{
    InTheFolder(Main_TFp->ffnen1, [&](QFileDialog* Dialog) {
        EXPECT_EQ(Listed(Dialog), (std::multiset<QString>{BadTxt, BadTxt, QStringLiteral("ok.txt")}));
        const QModelIndex Row = RowOf(Dialog, "bad\xFF.txt");
        EXPECT_EQ(Row.siblingAtColumn(1).data().toString(), QLocale::system().formattedDataSize(6));
        EXPECT_FALSE(Row.siblingAtColumn(2).data().toString().isEmpty());
        EXPECT_FALSE(Row.siblingAtColumn(3).data().toString().isEmpty());
        auto* NameEdit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        NameEdit->setText(QStringLiteral("*.dat"));
        QTest::keyClick(NameEdit, Qt::Key_Return);
        EXPECT_TRUE(Lists(Dialog, QStringLiteral("bad\uFFFD.dat")));
        EXPECT_EQ(Listed(Dialog), std::multiset<QString>{QStringLiteral("bad\uFFFD.dat")});
    });
}

// Each way of choosing a file in the list opens it and saves over it by its exact bytes, also
// where another name shows alike (as typed, such a name is refused: nobody can tell which is meant).
TEST_F(UnlistedNamesTest, AFileChosenFromTheListIsOpenedAndSavedOverByItsBytes)
{
    const std::pair<const char*, void (*)(QFileDialog*, const QModelIndex&)> Ways[] = {
        {"a click, then OK", ClickThenOk}, {"a double click", DoubleClick}, {"Return in the list", ReturnInTheList}};
    for (const auto& [Way, Choose] : Ways) {
        for (const std::string Name : {"bad\xFF.txt", "bad\xFE.txt"}) {
            SCOPED_TRACE(std::string(Way) + ": " + Name);
            WriteFile(Folder.Path(Name), "aus " + Name);
            InTheFolder(Main_TFp->ffnen1, [&](QFileDialog* Dialog) { Choose(Dialog, RowOf(Dialog, Name)); });
            EXPECT_EQ(std::string(DocumentText().c_str()), "aus " + Name);
            Document_TMDp->SetText("neu");
            InTheFolder(Main_TFp->Speichernunter1, [&](QFileDialog* Dialog) { Choose(Dialog, RowOf(Dialog, Name)); });
            EXPECT_EQ(ReadFile(Folder.Path(Name)), "neu");
        }
    }
    EXPECT_EQ(ReadFile(Folder.Path("bad\xFE.dat")), "aus fe dat");
    EXPECT_EQ(Folder.Names().size(), 7u);
}

// A file of such a name that appears while the dialog is open joins the list, and one that goes
// leaves it.
TEST_F(UnlistedNamesTest, TheListFollowsTheFolder)
{
    InTheFolder(Main_TFp->ffnen1, [&](QFileDialog* Dialog) {
        WriteFile(Folder.Path("neu\xFD.txt"), "neu");
        EXPECT_TRUE(Lists(Dialog, QStringLiteral("neu\uFFFD.txt")));
        ASSERT_EQ(::unlink(Folder.Path("bad\xFF.txt").c_str()), 0);
        for (int Wait = 0; Wait < 250 && Listed(Dialog).count(BadTxt) > 1; ++Wait)
            ProcessEvents(20);
        EXPECT_EQ(Listed(Dialog), (std::multiset<QString>{BadTxt, QStringLiteral("neu\uFFFD.txt"), QStringLiteral("ok.txt")}));
    });
}

}  // namespace
