#include "Dialogs.h"

#include "FileStream.h"
#include "QtConvert.h"
#include "SysUtils.h"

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

// The toolkit's dialog reads double quotes in the typed name as a list of names ("a" "b") and
// would pick one of them; this dialog chooses one file, so a name with quotes is taken as typed.
QString ChosenFile(const QFileDialog& Dialog)
{
    const auto* NameEdit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString Typed = NameEdit ? NameEdit->text() : QString();
    if (!Typed.contains(QLatin1Char('"')))
        return Dialog.selectedFiles().first();
    QString Path = Dialog.directory().absoluteFilePath(Typed);
    if (!QFileInfo(Path).fileName().contains(QLatin1Char('.')) && !Dialog.defaultSuffix().isEmpty())
        Path += QLatin1Char('.') + Dialog.defaultSuffix();
    return Path;
}

}

bool TFileDialog::Execute()
{
    QFileDialog Dialog;
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Any typed name is accepted and an existing file is replaced without a question.
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    Dialog.setAcceptMode(FKind == OpenFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    const QStringList Filters = NameFilters(Filter);
    Dialog.setNameFilters(Filters);
    if (FilterIndex >= 1 && FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[FilterIndex - 1]);
    Dialog.setDefaultSuffix(Suffix(DefaultExt));
    if (!FileName.IsEmpty())
        Dialog.selectFile(ToQString(FileName));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    const QString Chosen = ChosenFile(Dialog);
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
