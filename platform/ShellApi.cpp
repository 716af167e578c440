#include "ShellApi.h"

#include "QtConvert.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstring>

bool ShellExecuteA(HWND, const char* Operation, const char* File, const char*, const char*, int)
{
    if (!Operation || std::strcmp(Operation, "open") != 0 || !File)
        return false;
    const QUrl Address(ToQString(File), QUrl::StrictMode);
    return Address.isValid() && !Address.isRelative() && QDesktopServices::openUrl(Address);
}
