// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' list of a folder: types and icons from names alone, and every file listed.

#pragma once

#include <QAbstractFileIconProvider>
#include <QAbstractProxyModel>
#include <QPersistentModelIndex>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QFileSystemModel;

// Icons and types from the name alone. The toolkit's own provider asks the MIME database, which
// reads the first bytes of a file whose name does not tell its type, and it is asked on the GUI
// thread for every file listed: a file whose read never returns (/proc/kmsg for root, any file on
// a stuck network or FUSE mount) froze the dialog for good.
class TNameIconProvider : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;

    QIcon icon(const QFileInfo& Info) const override;
    QString type(const QFileInfo& Info) const override;

    // The icon and the type of a regular file of that name.
    QIcon FileIcon(const QString& Name) const;
    static QString FileType(const QString& Name);
};

// A regular file of the folder shown whose name the toolkit's listing leaves out.
struct TUnlistedFile {
    std::string Name;  // the file system's bytes
    QString Shown;     // read as UTF-8, with U+FFFD for each byte that is not
    qint64 Size = 0;
    qint64 ModifiedMs = 0;
};

// The toolkit's folder listing (its QFileSystemModel) with the regular files added that it leaves
// out: its folder reader skips every name that is not UTF-8. The names of the folder shown are
// read on a thread of their own, so a folder that does not answer stops no window, and read again
// whenever the model has read the folder again; a file is looked at by its status only, never
// opened. They follow the model's name filters and its rule for hidden files, sorted by their bytes
// after the model's rows, with their names as the dialog shows names, their size, type, icon and
// date. Folders of such names are left out, as the model cannot enter them.
class TFullListing : public QAbstractProxyModel {
public:
    // The bytes of an added file's path, what it is chosen by.
    static constexpr int NameBytesRole = Qt::UserRole + 100;

    TFullListing(const TNameIconProvider& Icons, QObject* Parent);

    // Takes the toolkit's file system model; the dialog sets it once.
    void setSourceModel(QAbstractItemModel* Source) override;

    // Whether Index is a file added to the toolkit's listing.
    bool IsAdded(const QModelIndex& Index) const;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Index) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& Parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    void fetchMore(const QModelIndex& Parent) override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QModelIndex buddy(const QModelIndex& Index) const override;
    QModelIndex mapToSource(const QModelIndex& ProxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& SourceIndex) const override;

private:
    void ForwardChanges();
    void ShowFolder(const QString& Path);
    void ReadFolder();
    void Arrived(unsigned Generation, std::vector<TUnlistedFile> Found);
    void LayoutToChange(const QList<QPersistentModelIndex>& Parents, LayoutChangeHint Hint);
    void LayoutChanged(const QList<QPersistentModelIndex>& Parents, LayoutChangeHint Hint);
    void ForgetFiles();

    bool Shows(const TUnlistedFile& File) const;
    std::vector<TUnlistedFile*> ShownFiles() const;
    int FirstAddedRow() const;
    QModelIndex AddedIndex(TUnlistedFile* File, int Column) const;
    QVariant AddedData(const TUnlistedFile& File, int Column, int Role) const;
    QString FolderPath() const;
    QList<QPersistentModelIndex> FromSource(const QList<QPersistentModelIndex>& Parents) const;

    const TNameIconProvider& FIcons;
    QFileSystemModel* FFiles = nullptr;
    QPersistentModelIndex FFolder;                             // the folder shown, in the model
    std::map<std::string, std::unique_ptr<TUnlistedFile>> FAll;  // its files, by name
    std::vector<TUnlistedFile*> FShown;                         // those listed, in the order of FAll
    std::unordered_set<const void*> FAdded;                     // FAll's files, as indexes hold them
    unsigned FGeneration = 0;  // counts the folders shown; a reading of an earlier one is dropped
    bool FReading = false;
    bool FReadAgain = false;
    QModelIndexList FLayoutIndexes;              // during a change of the model's layout
    QList<QPersistentModelIndex> FLayoutSources;
};
