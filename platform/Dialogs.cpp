// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the open and save dialogs with the toolkit's own file dialog.

#include "Dialogs.h"

#include "Controls.h"
#include "FileList.h"
#include "FileStream.h"
#include "QtConvert.h"
#include "SysUtils.h"
#include "Toolkit.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeView>

#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

TFileDialog::TFileDialog(TComponent* AOwner, TKind Kind) : TComponent(AOwner), FKind(Kind) {}

namespace {

// "Textdateien (*.txt)|*.txt" becomes the toolkit's "Textdateien (*.txt) (*.txt)"; a description
// that already ends in its pattern is taken as it is.
QStringList NameFilters(const AnsiString& Filter)
{
    const QStringList Parts = ToQString(Filter).split(QLatin1Char('|'));
    QStringList Filters;
    for (int Index = 0; Index + 1 < Parts.size(); Index += 2) {
        const QString Patterns = QString(Parts[Index + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString Suffix = QStringLiteral("(") + Patterns + QStringLiteral(")");
        Filters << (Parts[Index].endsWith(Suffix) ? Parts[Index] : Parts[Index] + QLatin1Char(' ') + Suffix);
    }
    return Filters;
}

QString Suffix(const AnsiString& DefaultExt)
{
    QString Extension = ToQString(DefaultExt);
    if (Extension.startsWith(QLatin1String("*")))
        Extension.remove(0, 1);
    if (Extension.startsWith(QLatin1String(".")))
        Extension.remove(0, 1);
    return Extension;
}

// A name typed with a wildcard stands for the files it matches, unless a file of that very name
// exists. Quoted names are always taken as typed.
bool IsPattern(const QString& Typed)
{
    return !Typed.contains(QLatin1Char('"')) && (Typed.contains(QLatin1Char('*')) || Typed.contains(QLatin1Char('?')));
}

TNameIconProvider& NameIconProvider()
{
    static TNameIconProvider Provider;
    return Provider;
}

// A name as the toolkit shows it: the file system's bytes read as UTF-8, with U+FFFD for each
// byte that is not.
QString Shown(const char* Bytes)
{
    return QFile::decodeName(QByteArray(Bytes));
}

std::string Encoded(const QString& Name)
{
    const QByteArray Bytes = QFile::encodeName(Name);
    return std::string(Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

bool Exists(const std::string& Path)
{
    struct stat Info;
    return ::lstat(Path.c_str(), &Info) == 0;
}

// The names in Folder that show as Name does, composed alike: a typed "ü" also finds the name
// spelt with u and a combining mark.
std::vector<std::string> NamesShownAs(const std::string& Folder, const QString& Name)
{
    std::vector<std::string> Found;
    DIR* Listing = ::opendir(Folder.empty() ? "/" : Folder.c_str());
    if (!Listing)
        return Found;
    const QString Wanted = Name.normalized(QString::NormalizationForm_C);
    while (const dirent* Entry = ::readdir(Listing)) {
        if (Shown(Entry->d_name).normalized(QString::NormalizationForm_C) == Wanted)
            Found.emplace_back(Entry->d_name);
    }
    ::closedir(Listing);
    return Found;
}

// The file system's bytes of a path that the dialog gives. The toolkit cannot give back a name
// that is not UTF-8 (it shows such bytes as U+FFFD), and a typed name may be composed where the
// file's name is not: a part of the path that does not exist as given stands for the one name in
// its folder that shows as it does, and the rest is taken as given when there is none. Nothing
// when several names show alike, as then no one can tell which is meant.
std::optional<std::string> NameBytes(const QString& Path)
{
    const std::string AsGiven = Encoded(Path);
    if (!Path.startsWith(QLatin1Char('/')) || Exists(AsGiven))
        return AsGiven;
    std::string Resolved;
    const QStringList Parts = Path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype Index = 0; Index < Parts.size(); ++Index) {
        const std::string Given = Resolved + "/" + Encoded(Parts[Index]);
        if (Parts[Index] == QLatin1String(".") || Parts[Index] == QLatin1String("..") || Exists(Given)) {
            Resolved = Given;
            continue;
        }
        const std::vector<std::string> Found = NamesShownAs(Resolved, Parts[Index]);
        if (Found.size() > 1)
            return std::nullopt;
        if (Found.empty())
            return Resolved + "/" + Encoded(Parts.mid(Index).join(QLatin1Char('/')));
        Resolved += "/" + Found.front();
    }
    return Resolved;
}

bool ExistsAsShown(const QString& Path)
{
    const std::optional<std::string> Bytes = NameBytes(Path);
    return !Bytes || Exists(*Bytes);
}

// The toolkit's dialog, with the typed name read as the standard dialogs read it: a pattern shows
// the matching files instead of ending the dialog, and the open dialog takes a name without a dot
// as typed when such a file exists, adding the default suffix only when it does not. Its list
// holds every file of the folder, also those whose names the toolkit cannot give back.
class TNameDialog : public QFileDialog {
public:
    TNameDialog(const QStringList& Filters, QWidget* Parent) : QFileDialog(Parent), FFilters(Filters)
    {
        // The toolkit's own dialog, whose model takes the provider once it exists.
        setOption(QFileDialog::DontUseNativeDialog);
        setIconProvider(&NameIconProvider());
        setNameFilters(Filters);
        FListing = new TFullListing(NameIconProvider(), this);
        setProxyModel(FListing);
        ChooseAddedFiles();
    }

    // The one file chosen, once the dialog has been accepted.
    QString ChosenFile() const;
    // The bytes of Path when it is a file chosen from the list that the toolkit cannot give back.
    std::optional<std::string> ListedBytes(const QString& Path) const;

protected:
    void accept() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLineEdit* NameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QListView* List() const { return findChild<QListView*>(QStringLiteral("listView")); }
    QString TypedName() const { return NameEdit() ? NameEdit()->text() : QString(); }
    void ShowOnly(const QString& Pattern);
    void ChooseAddedFiles();
    void Choose(const QModelIndex& Added);

    QStringList FFilters;
    TFullListing* FListing;
};

// The toolkit takes a file it lists by the name in its model. For the files added to it, a
// selection puts the name into the name box as the toolkit does for its own (only a user selects
// them: what is typed selects only the toolkit's own files), and the keys and clicks that choose a
// file (Return, a double click) choose it here, before the toolkit would take it for a folder that
// has no path.
void TNameDialog::ChooseAddedFiles()
{
    for (QAbstractItemView* View : {static_cast<QAbstractItemView*>(List()),
                                    static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView")))}) {
        View->installEventFilter(this);
        View->viewport()->installEventFilter(this);
    }
    connect(List()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList Rows = List()->selectionModel()->selectedRows();
        // Quietly: the toolkit would look the name up in its model, not find it and, with the focus
        // in the name box, drop the selection.
        if (Rows.size() == 1 && FListing->IsAdded(Rows.first())) {
            const QSignalBlocker Quiet(NameEdit());
            NameEdit()->setText(Rows.first().data().toString());
        }
    });
}

bool TNameDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    const auto* View = qobject_cast<QAbstractItemView*>(Watched);
    const auto* Port = View ? nullptr : qobject_cast<QAbstractItemView*>(Watched->parent());
    QModelIndex Chosen;
    if (View && Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
            Chosen = View->currentIndex();
    } else if (Port && Event->type() == QEvent::MouseButtonDblClick) {
        Chosen = Port->indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    }
    if (!FListing->IsAdded(Chosen))
        return QFileDialog::eventFilter(Watched, Event);
    Choose(Chosen);
    return true;
}

void TNameDialog::Choose(const QModelIndex& Added)
{
    List()->selectionModel()->setCurrentIndex(Added, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    accept();
}

std::optional<std::string> TNameDialog::ListedBytes(const QString& Path) const
{
    for (const QModelIndex& Row : List()->selectionModel()->selectedRows()) {
        if (FListing->IsAdded(Row) && Row.data(QFileSystemModel::FilePathRole).toString() == Path)
            return Row.data(TFullListing::NameBytesRole).toByteArray().toStdString();
    }
    return std::nullopt;
}

void TNameDialog::accept()
{
    const QString Typed = TypedName();
    if (IsPattern(Typed) && !QFileInfo::exists(directory().absoluteFilePath(Typed))) {
        ShowOnly(Typed);
        return;
    }
    QFileDialog::accept();
}

// The pattern is offered as one more entry of the file-type box, so the other filters stay a
// click away; a folder typed before it is shown.
void TNameDialog::ShowOnly(const QString& Typed)
{
    const QFileInfo Pattern(directory().absoluteFilePath(Typed));
    setDirectory(Pattern.absolutePath());
    setNameFilters(FFilters + QStringList{Pattern.fileName()});
    selectNameFilter(Pattern.fileName());
    NameEdit()->setText(Pattern.fileName());
    NameEdit()->selectAll();
}

QString TNameDialog::ChosenFile() const
{
    const QString Typed = TypedName();
    const QString Added = QLatin1Char('.') + defaultSuffix();
    const bool WithoutDot = !defaultSuffix().isEmpty() && !QFileInfo(Typed).fileName().contains(QLatin1Char('.'));
    // The toolkit reads double quotes as a list of names ("a" "b") and would pick one of them;
    // this dialog chooses one file, so a name with quotes is taken as typed.
    QString Path = Typed.contains(QLatin1Char('"')) ? directory().absoluteFilePath(Typed) : selectedFiles().first();
    // The toolkit has added the default suffix to a name typed without a dot.
    if (WithoutDot && Path.endsWith(Added))
        Path.chop(Added.size());
    if (!WithoutDot || (acceptMode() == AcceptOpen && ExistsAsShown(Path)))
        return Path;
    return Path + Added;
}

}

bool TFileDialog::Execute()
{
    const QStringList Filters = NameFilters(Filter);
    // The dialog belongs to the window of the form that owns it, so window managers keep it above
    // that window and float it over it.
    const auto* OwnerControl = dynamic_cast<const TControl*>(Owner());
    TNameDialog Dialog(Filters, OwnerControl ? WidgetOf(OwnerControl)->window() : nullptr);
    // Any typed name is accepted and an existing file is replaced without a question.
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    Dialog.setAcceptMode(FKind == OpenFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (FilterIndex >= 1 && FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[FilterIndex - 1]);
    Dialog.setDefaultSuffix(Suffix(DefaultExt));
    if (!FileName.IsEmpty())
        Dialog.selectFile(Shown(FileName.c_str()));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    const QString Chosen = Dialog.ChosenFile();
    std::optional<std::string> Bytes = Dialog.ListedBytes(Chosen);
    if (!Bytes)
        Bytes = NameBytes(Chosen);
    if (!Bytes) {
        const std::string AsGiven = Encoded(Chosen);
        const AnsiString Name(AsGiven.data(), static_cast<int>(AsGiven.size()));
        if (FKind == OpenFile)
            throw EFOpenError(Name);
        throw EFCreateError(Name);
    }
    FileName = AnsiString(Bytes->data(), static_cast<int>(Bytes->size()));
    return true;
}

void TFileDialog::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Filter")
        Filter = Value.Text;
    else if (PropertyName == "DefaultExt")
        DefaultExt = Value.Text;
    else if (PropertyName == "FilterIndex")
        FilterIndex = Value.AsInteger();
    else if (PropertyName == "Options")
        return;  // the toolkit's dialog has no read-only box and is always sizeable
    else
        TComponent::SetProperty(PropertyName, Value);
}
