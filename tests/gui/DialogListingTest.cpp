// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the file dialogs list a folder, types and icons included, without opening a file.

#include "EditorFixture.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIcon>

#include <sys/inotify.h>
#include <unistd.h>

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

// Names that tell no type make a dialog that asks the MIME database for types and icons read the
// files' first bytes; a file whose read never returns (/proc/kmsg, a stuck network mount) would
// then stop the dialog for good. Each dialog lists them, with a type and an icon each, and no file
// is opened.
TEST_F(DialogListingTest, ListsAFolderWithTypesAndIconsWithoutOpeningAFile)
{
    const std::vector<std::string> Names = {"daten", "notiz", "README", "protokoll.1"};
    for (const std::string& Name : Names)
        WriteFile(Folder.Path(Name), "Inhalt, dessen Art nur sein Anfang verr\xc3\xa4t\n");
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
        });
        Item->Click();
        EXPECT_EQ(Described, static_cast<int>(Names.size()));
        EXPECT_EQ(FilesOpened(Watch), std::set<std::string>{});
        ::close(Watch);
    }
}

}  // namespace
