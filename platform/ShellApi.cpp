#include "ShellApi.h"

#include "QtConvert.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <cstring>

bool ShellExecuteA(HWND, const char* Operation, const char* File, const char*, const char*, int)
{
    if (!Operation || std::strcmp(Operation, "open") != 0 || !File)
        return false;
    const QUrl Address(ToQString(File), QUrl::StrictMode);
    return Address.isValid() && !Address.isRelative() && QDesktopServices::openUrl(Address);
}

AnsiString ProgramFileAddress(const AnsiString& RelativePath)
{
    // The folder comes from /proc/self/exe: the real executable, also when started through a link.
    const QString Path = QDir::cleanPath(QCoreApplication::applicationDirPath() + '/' + ToQString(RelativePath));
    return QUrl::fromLocalFile(Path).toEncoded().constData();
}
