// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the open and save dialogs with the toolkit's own file dialog.

#include "Dialogs.h"

#include "Controls.h"
#include "FileStream.h"
#include "QtConvert.h"
#include "SysUtils.h"
#include "Toolkit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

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

// The toolkit's dialog, with the typed name read as the standard dialogs read it: a pattern shows
// the matching files instead of ending the dialog, and the open dialog takes a name without a dot
// as typed when such a file exists, adding the default suffix only when it does not.
class TNameDialog : public QFileDialog {
public:
    TNameDialog(const QStringList& Filters, QWidget* Parent) : QFileDialog(Parent), FFilters(Filters)
    {
        setNameFilters(Filters);
    }

    // The one file chosen, once the dialog has been accepted.
    QString ChosenFile() const;

protected:
    void accept() override;

private:
    QLineEdit* NameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QString TypedName() const { return NameEdit() ? NameEdit()->text() : QString(); }
    void ShowOnly(const QString& Pattern);

    QStringList FFilters;
};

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
    if (!WithoutDot || (acceptMode() == AcceptOpen && QFileInfo::exists(Path)))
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
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Any typed name is accepted and an existing file is replaced without a question.
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    Dialog.setAcceptMode(FKind == OpenFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (FilterIndex >= 1 && FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[FilterIndex - 1]);
    Dialog.setDefaultSuffix(Suffix(DefaultExt));
    if (!FileName.IsEmpty())
        Dialog.selectFile(ToQString(FileName));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    const QString Chosen = Dialog.ChosenFile();
    const AnsiString Name = FromQString(Chosen);
    // A character that the code page can't hold arrives as '?', and the name would stand for
    // another file: such a name can be neither opened nor created.
    if (ToQString(Name) != Chosen) {
        if (FKind == OpenFile)
            throw EFOpenError(Name);
        throw EFCreateError(Name);
    }
    FileName = Name;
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
