// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the file dialogs' list of a folder.

#include "FileList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// The database's guess from the name, which opens nothing; plain bytes when the name does not
// tell.
QMimeType TypeByName(const QString& Name)
{
    // A name may match several types, of which the first is taken, or none at all, which leaves
    // the list empty and leads to the fallback.
    const QMimeDatabase Types;
    const QList<QMimeType> ByName = Types.mimeTypesForFileName(Name);
    return ByName.isEmpty() ? Types.mimeTypeForName(QStringLiteral("application/octet-stream")) : ByName.first();
}

// The regular files of Folder, links to them included, whose names do not read as UTF-8. Names
// are read and looked at by their status; nothing is opened but the folder. Runs off the GUI
// thread, as a folder on a stuck mount may never answer.
std::vector<TUnlistedFile> UnlistedFiles(const std::string& Folder)
{
    std::vector<TUnlistedFile> Found;
    DIR* Listing = ::opendir(Folder.c_str());
    // A folder that cannot be opened gives the same empty result as one without such names, so
    // Arrived then drops the files it had added.
    if (!Listing)
        return Found;
    while (const dirent* Entry = ::readdir(Listing)) {
        // Copied, as the next readdir may overwrite the entry.
        const QByteArray Name(Entry->d_name);
        const QString Shown = QFile::decodeName(Name);
        struct stat Info;
        // Decoding puts a replacement character where bytes are not valid, so encoding again gives
        // other bytes: "caf" with a lone E9 byte comes back ending in EF BF BD and is kept. The
        // name is tested first, so only these few files cost a status call. Flag 0 follows links:
        // a link is listed with the size and date of its target, and a dangling one fails and is
        // skipped.
        if (QFile::encodeName(Shown) == Name || ::fstatat(::dirfd(Listing), Entry->d_name, &Info, 0) != 0 ||
            !S_ISREG(Info.st_mode))
            continue;
        // Seconds and nanoseconds become whole milliseconds: 5 s and 250000000 ns give 5250.
        Found.push_back({Name.toStdString(), Shown, static_cast<qint64>(Info.st_size),
                         static_cast<qint64>(Info.st_mtim.tv_sec) * 1000 + Info.st_mtim.tv_nsec / 1000000});
    }
    ::closedir(Listing);
    return Found;
}

// Receives the readings on the GUI thread, where it is made. It outlives every dialog, so a reading
// that ends after its dialog has gone still has somewhere to go.
QObject* Mailbox()
{
    // Made at the first call, which ReadFolder makes before its thread starts, so that the object
    // belongs to the GUI thread. It is never deleted.
    static QObject* Box = new QObject;
    return Box;
}

}  // namespace

QIcon TNameIconProvider::icon(const QFileInfo& Info) const
{
    // What is neither a file nor a folder, such as a dangling link, gets the plain file icon.
    if (!Info.isFile())
        return icon(Info.isDir() ? Folder : File);
    return FileIcon(Info.fileName());
}

QString TNameIconProvider::type(const QFileInfo& Info) const
{
    if (!Info.isFile())
        return QAbstractFileIconProvider::type(Info);  // a folder, a link or a drive, from its status
    return FileType(Info.fileName());
}

QIcon TNameIconProvider::FileIcon(const QString& Name) const
{
    // The icon theme may have no icon for the type; the null icon is then replaced by the generic
    // one.
    const QIcon ByName = QIcon::fromTheme(TypeByName(Name).iconName());
    return ByName.isNull() ? icon(File) : ByName;
}

QString TNameIconProvider::FileType(const QString& Name)
{
    const QMimeType Type = TypeByName(Name);
    // The comment is the type's readable description; without one the bare name, such as
    // "image/png", is shown.
    return Type.comment().isEmpty() ? Type.name() : Type.comment();
}

TFullListing::TFullListing(const TNameIconProvider& Icons, QObject* Parent) : QAbstractProxyModel(Parent), FIcons(Icons) {}

// Source must be a QFileSystemModel, and it must be set before the list is asked for rows: the
// other methods use FFiles without a check. ShowFolder comes after the reset has ended, because it
// may announce row changes of its own.
void TFullListing::setSourceModel(QAbstractItemModel* Source)
{
    beginResetModel();
    QAbstractProxyModel::setSourceModel(Source);
    FFiles = qobject_cast<QFileSystemModel*>(Source);
    ForwardChanges();
    endResetModel();
    ShowFolder(FFiles->rootPath());
}

// The model's rows pass through as they are; the added ones stay after them.
void TFullListing::ForwardChanges()
{
    connect(FFiles, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& From, const QModelIndex& To, const QList<int>& Roles) {
                emit dataChanged(mapFromSource(From), mapFromSource(To), Roles);
            });
    connect(FFiles, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    // Row numbers need no conversion, as the model's rows come first. With 10 model rows and added
    // files at rows 10 and 11, a row inserted at 10 pushes the added ones to 11 and 12;
    // FirstAddedRow gives the new start by itself, since it asks the model each time.
    connect(FFiles, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex& Parent, int First, int Last) { beginInsertRows(mapFromSource(Parent), First, Last); });
    connect(FFiles, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(FFiles, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& Parent, int First, int Last) { beginRemoveRows(mapFromSource(Parent), First, Last); });
    connect(FFiles, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(FFiles, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex& From, int First, int Last, const QModelIndex& To, int Row) {
                beginMoveRows(mapFromSource(From), First, Last, mapFromSource(To), Row);
            });
    connect(FFiles, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    connect(FFiles, &QAbstractItemModel::layoutAboutToBeChanged, this, &TFullListing::LayoutToChange);
    connect(FFiles, &QAbstractItemModel::layoutChanged, this, &TFullListing::LayoutChanged);
    connect(FFiles, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The files are forgotten while the reset is still open, so their rows need no removal
    // signals. ShowFolder then finds FShown empty and announces none either.
    connect(FFiles, &QAbstractItemModel::modelReset, this, [this] {
        ForgetFiles();
        endResetModel();
        ShowFolder(FFiles->rootPath());
    });
    connect(FFiles, &QFileSystemModel::rootPathChanged, this, &TFullListing::ShowFolder);
    // Emitted each time the model has read a folder, also when its watcher saw it change.
    connect(FFiles, &QFileSystemModel::directoryLoaded, this, [this](const QString& Path) {
        // The model also reports other folders it loads; only the shown one has added files.
        if (FFolder.isValid() && Path == FolderPath())
            ReadFolder();
    });
}

void TFullListing::ShowFolder(const QString& Path)
{
    // The old rows go while FFolder still names their folder, since both the parent and the row
    // numbers derive from it: 10 model rows and 3 added files remove rows 10 to 12. FAll and
    // FAdded stay filled until ForgetFiles, so a view may still ask about these indexes during the
    // removal.
    if (!FShown.empty()) {
        beginRemoveRows(mapFromSource(FFolder), FirstAddedRow(), FirstAddedRow() + static_cast<int>(FShown.size()) - 1);
        FShown.clear();
        endRemoveRows();
    }
    ForgetFiles();
    // The model knows the folder by now: this looks nothing up on the file system.
    FFolder = Path.isEmpty() ? QModelIndex() : FFiles->index(Path);
    if (FFolder.isValid())
        ReadFolder();
}

// Emits nothing, so callers must be inside a reset or have removed the added rows first. The new
// generation makes a reading under way stale; that is why FReading can be cleared although its
// thread may still run. FShown and FAdded only point to files that FAll owns, so all three are
// emptied together.
void TFullListing::ForgetFiles()
{
    FShown.clear();
    FAll.clear();
    FAdded.clear();
    FFolder = QModelIndex();
    ++FGeneration;
    FReading = false;
    FReadAgain = false;
}

// One reading of a folder at a time: a folder that does not answer holds up one thread, not one
// per change.
void TFullListing::ReadFolder()
{
    if (FReading) {
        // However many changes come in during a reading, they lead to one further reading when it
        // arrives.
        FReadAgain = true;
        return;
    }
    FReading = true;
    const QByteArray Folder = QFile::encodeName(FolderPath());
    // The thread gets its own copy of the path and never touches the list. It is detached, so
    // closing a dialog does not wait for a folder that does not answer.
    std::thread([Folder = Folder.toStdString(), Generation = FGeneration, Self = QPointer<TFullListing>(this),
                 Box = Mailbox()]() mutable {
        std::vector<TUnlistedFile> Found = UnlistedFiles(Folder);
        // Posted to the mailbox because the list may be gone by now. Self is tested on the GUI
        // thread, where the list lives, so it cannot vanish between the test and the call.
        QMetaObject::invokeMethod(
            Box,
            [Generation, Self = std::move(Self), Found = std::move(Found)]() mutable {
                if (Self)
                    Self->Arrived(Generation, std::move(Found));
            },
            Qt::QueuedConnection);
    }).detach();
}

// Files gone leave the list, new ones join it in their place, and the others take their new size
// and date.
void TFullListing::Arrived(unsigned Generation, std::vector<TUnlistedFile> Found)
{
    // A reading started before the folder changed or the model was reset. It must leave FReading
    // alone, as the flag now belongs to a newer reading.
    if (Generation != FGeneration)
        return;
    FReading = false;
    // Sorted by the bytes of the name, as the binary search for each known file below requires.
    std::sort(Found.begin(), Found.end(), [](const TUnlistedFile& A, const TUnlistedFile& B) { return A.Name < B.Name; });
    for (auto Known = FAll.begin(); Known != FAll.end();) {
        const auto Still = std::lower_bound(Found.begin(), Found.end(), Known->first,
                                            [](const TUnlistedFile& File, const std::string& Name) { return File.Name < Name; });
        if (Still != Found.end() && Still->Name == Known->first) {
            ++Known;
            continue;
        }
        // A file that the filters hide is known but has no row, so it leaves without signals.
        const auto Listed = std::find(FShown.begin(), FShown.end(), Known->second.get());
        if (Listed != FShown.end()) {
            const int Row = FirstAddedRow() + static_cast<int>(Listed - FShown.begin());
            beginRemoveRows(mapFromSource(FFolder), Row, Row);
            FShown.erase(Listed);
            endRemoveRows();
        }
        // Only after the row is gone, since views may ask about the file's index during the
        // removal. The pointer leaves FAdded before FAll destroys the file.
        FAdded.erase(Known->second.get());
        Known = FAll.erase(Known);
    }
    for (TUnlistedFile& File : Found) {
        const auto Known = FAll.find(File.Name);
        if (Known != FAll.end()) {
            // Updated in place: indexes carry the file's address, which must stay the same. A
            // hidden file gives an invalid index and no signal.
            Known->second->Size = File.Size;
            Known->second->ModifiedMs = File.ModifiedMs;
            const QModelIndex First = AddedIndex(Known->second.get(), 0);
            if (First.isValid())
                emit dataChanged(First, AddedIndex(Known->second.get(), columnCount(First.parent()) - 1));
            continue;
        }
        // Copied first, because File is moved from before the map builds its key.
        const std::string Name = File.Name;
        TUnlistedFile* Added = FAll.emplace(Name, std::make_unique<TUnlistedFile>(std::move(File))).first->second.get();
        // Before the row is announced, so that IsAdded already recognises its index when a view
        // asks for it.
        FAdded.insert(Added);
        if (!Shows(*Added))
            continue;
        // FShown stays sorted by name. With 10 model rows and files b and d at rows 10 and 11, a
        // new c finds place 1 and is inserted at row 11, which moves d to 12.
        const auto Place = std::lower_bound(FShown.begin(), FShown.end(), Added,
                                            [](const TUnlistedFile* A, const TUnlistedFile* B) { return A->Name < B->Name; });
        const int Row = FirstAddedRow() + static_cast<int>(Place - FShown.begin());
        beginInsertRows(mapFromSource(FFolder), Row, Row);
        FShown.insert(Place, Added);
        endInsertRows();
    }
    if (FReadAgain) {
        FReadAgain = false;
        ReadFolder();
    }
}

// The model changes its filters and sorts within a change of its layout: the added files follow
// its filters there, and indexes of them keep pointing at the same files.
void TFullListing::LayoutToChange(const QList<QPersistentModelIndex>& Parents, LayoutChangeHint Hint)
{
    // Emitted before the indexes are collected, as views and selections may create persistent ones
    // in answer to it, and those must be carried over too.
    emit layoutAboutToBeChanged(FromSource(Parents), Hint);
    FLayoutIndexes = persistentIndexList();
    FLayoutSources.clear();
    // The model keeps its own persistent indexes up to date while it sorts, so these lead to the
    // new rows afterwards. An added file has no source index and leaves an invalid entry, which
    // keeps both lists in step.
    for (const QModelIndex& Index : std::as_const(FLayoutIndexes))
        FLayoutSources << QPersistentModelIndex(mapToSource(Index));
}

void TFullListing::LayoutChanged(const QList<QPersistentModelIndex>& Parents, LayoutChangeHint Hint)
{
    // Filters may have changed, so the shown files are chosen anew before new rows are worked out
    // from them.
    FShown = ShownFiles();
    QModelIndexList Moved;
    for (qsizetype Each = 0; Each < FLayoutIndexes.size(); ++Each) {
        const QModelIndex& Index = FLayoutIndexes[Each];
        // An added file is found again by its address, not its old row: if the model goes from 10
        // rows to 8, the first added file moves from row 10 to 8. One that the filters now hide
        // gives an invalid index, which ends the persistent one.
        Moved << (IsAdded(Index) ? AddedIndex(static_cast<TUnlistedFile*>(Index.internalPointer()), Index.column())
                                 : mapFromSource(FLayoutSources[Each]));
    }
    changePersistentIndexList(FLayoutIndexes, Moved);
    FLayoutIndexes.clear();
    FLayoutSources.clear();
    emit layoutChanged(FromSource(Parents), Hint);
}

QList<QPersistentModelIndex> TFullListing::FromSource(const QList<QPersistentModelIndex>& Parents) const
{
    QList<QPersistentModelIndex> Mapped;
    for (const QPersistentModelIndex& Parent : Parents)
        Mapped << QPersistentModelIndex(mapFromSource(Parent));
    return Mapped;
}

// As the model lists files: those of its filter's kinds, hidden ones only when it shows them, and
// those that match one of its name filters, with the case as it tells.
bool TFullListing::Shows(const TUnlistedFile& File) const
{
    const QDir::Filters Filters = FFiles->filter();
    if (!(Filters & QDir::Files) || (File.Name.front() == '.' && !(Filters & QDir::Hidden)))
        return false;
    const QStringList Patterns = FFiles->nameFilters();
    const Qt::CaseSensitivity Case = (Filters & QDir::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Without patterns every name passes. A pattern must match the whole name: "*.txt" takes
    // "a.txt" but not "a.txt.bak".
    return Patterns.isEmpty() || std::any_of(Patterns.begin(), Patterns.end(), [&](const QString& Pattern) {
               return QRegularExpression::fromWildcard(Pattern, Case).match(File.Shown).hasMatch();
           });
}

std::vector<TUnlistedFile*> TFullListing::ShownFiles() const
{
    std::vector<TUnlistedFile*> Shown;
    // The files are taken in FAll's order, by name, on which Arrived's binary search in FShown
    // relies.
    for (const auto& [Name, File] : FAll) {
        if (Shows(*File))
            Shown.push_back(File.get());
    }
    return Shown;
}

int TFullListing::FirstAddedRow() const
{
    return FFiles->rowCount(FFolder);
}

QModelIndex TFullListing::AddedIndex(TUnlistedFile* File, int Column) const
{
    // The row is not stored but worked out at each call, so changes to the model's rows cannot
    // leave it outdated. A file hidden by the filters has no index.
    const auto Listed = std::find(FShown.begin(), FShown.end(), File);
    if (Listed == FShown.end())
        return QModelIndex();
    return createIndex(FirstAddedRow() + static_cast<int>(Listed - FShown.begin()), Column, File);
}

QString TFullListing::FolderPath() const
{
    return FFiles->filePath(FFolder);
}

bool TFullListing::IsAdded(const QModelIndex& Index) const
{
    // The address alone tells the two kinds apart: the model's indexes carry pointers of its own,
    // which are looked up here but never followed. Indexes of other models are turned away first,
    // as their pointers mean something else.
    return !FAdded.empty() && Index.isValid() && Index.model() == this && FAdded.count(Index.internalPointer()) > 0;
}

QModelIndex TFullListing::mapFromSource(const QModelIndex& SourceIndex) const
{
    if (!SourceIndex.isValid())
        return QModelIndex();
    // Keeps the model's internal pointer, from which mapToSource can rebuild the same source
    // index.
    return createIndex(SourceIndex.row(), SourceIndex.column(), SourceIndex.internalPointer());
}

QModelIndex TFullListing::mapToSource(const QModelIndex& ProxyIndex) const
{
    // An added file has no counterpart in the model. The invalid index returned for it also stands
    // for the root, so methods that take a parent must test IsAdded first, or they would answer
    // for the root instead.
    if (!ProxyIndex.isValid() || IsAdded(ProxyIndex))
        return QModelIndex();
    return createSourceIndex(ProxyIndex.row(), ProxyIndex.column(), ProxyIndex.internalPointer());
}

QModelIndex TFullListing::index(int Row, int Column, const QModelIndex& Parent) const
{
    // columnCount is 0 below an added file, so a request for its children ends here, before
    // mapToSource could turn it into the root.
    if (Row < 0 || Column < 0 || Column >= columnCount(Parent))
        return QModelIndex();
    const QModelIndex SourceParent = mapToSource(Parent);
    const int SourceRows = FFiles->rowCount(SourceParent);
    if (Row < SourceRows)
        return mapFromSource(FFiles->index(Row, Column, SourceParent));
    // With 10 model rows, row 11 is the added file at position 1 of FShown.
    const size_t Added = static_cast<size_t>(Row - SourceRows);
    if (!FFolder.isValid() || SourceParent != FFolder || Added >= FShown.size())
        return QModelIndex();
    return createIndex(Row, Column, FShown[Added]);
}

QModelIndex TFullListing::parent(const QModelIndex& Index) const
{
    // Added files exist only in the shown folder, so that is their parent.
    if (IsAdded(Index))
        return mapFromSource(FFolder);
    return mapFromSource(FFiles->parent(mapToSource(Index)));
}

int TFullListing::rowCount(const QModelIndex& Parent) const
{
    if (IsAdded(Parent))
        return 0;
    const QModelIndex SourceParent = mapToSource(Parent);
    const int Rows = FFiles->rowCount(SourceParent);
    // Only the shown folder gets extra rows. An unset FFolder would compare equal to the root,
    // hence the test for validity.
    if (FFolder.isValid() && SourceParent == FFolder)
        return Rows + static_cast<int>(FShown.size());
    return Rows;
}

int TFullListing::columnCount(const QModelIndex& Parent) const
{
    return IsAdded(Parent) ? 0 : FFiles->columnCount(mapToSource(Parent));
}

bool TFullListing::hasChildren(const QModelIndex& Parent) const
{
    return !IsAdded(Parent) && FFiles->hasChildren(mapToSource(Parent));
}

bool TFullListing::canFetchMore(const QModelIndex& Parent) const
{
    return !IsAdded(Parent) && FFiles->canFetchMore(mapToSource(Parent));
}

void TFullListing::fetchMore(const QModelIndex& Parent)
{
    if (!IsAdded(Parent))
        FFiles->fetchMore(mapToSource(Parent));
}

QVariant TFullListing::data(const QModelIndex& Index, int Role) const
{
    // The cast holds only because IsAdded has found the pointer among the added files.
    if (IsAdded(Index))
        return AddedData(*static_cast<const TUnlistedFile*>(Index.internalPointer()), Index.column(), Role);
    return FFiles->data(mapToSource(Index), Role);
}

QVariant TFullListing::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    return FFiles->headerData(Section, Orientation, Role);
}

Qt::ItemFlags TFullListing::flags(const QModelIndex& Index) const
{
    // Neither editable nor draggable: an added file can be chosen, but not renamed in the list.
    if (IsAdded(Index))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return FFiles->flags(mapToSource(Index));
}

QModelIndex TFullListing::buddy(const QModelIndex& Index) const
{
    // An added file is its own buddy; going through the model would give an invalid index.
    return IsAdded(Index) ? Index : mapFromSource(FFiles->buddy(mapToSource(Index)));
}

// The model's columns: name, size, type, date.
QVariant TFullListing::AddedData(const TUnlistedFile& File, int Column, int Role) const
{
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (Column) {
        case 0:
            return File.Shown;
        case 1:
            return QLocale::system().formattedDataSize(File.Size);
        case 2:
            return TNameIconProvider::FileType(File.Shown);
        case 3:
            return QLocale::system().toString(QDateTime::fromMSecsSinceEpoch(File.ModifiedMs), QLocale::ShortFormat);
        }
        break;
    case Qt::DecorationRole:
        if (Column == 0)
            return FIcons.FileIcon(File.Shown);
        break;
    case Qt::TextAlignmentRole:
        if (Column == 1)
            return QVariant(Qt::AlignTrailing | Qt::AlignVCenter);
        break;
    case QFileSystemModel::FilePathRole: {
        const QString Folder = FolderPath();
        // The root folder's path already ends in a slash: "/" gives "/a", while "/home" gives
        // "/home/a".
        return Folder.endsWith(QLatin1Char('/')) ? Folder + File.Shown : Folder + QLatin1Char('/') + File.Shown;
    }
    case QFileSystemModel::FileNameRole:
        return File.Shown;
    case NameBytesRole: {
        // The path built from Shown has lost the bytes that could not be read, so it does not name
        // the file on disk. This role joins the encoded folder with the original bytes of the
        // name, which do.
        const QByteArray Folder = QFile::encodeName(FolderPath());
        return Folder + (Folder.endsWith('/') ? "" : "/") + QByteArray::fromStdString(File.Name);
    }
    }
    // Other roles and columns have no value, which leaves the view to its defaults.
    return QVariant();
}
