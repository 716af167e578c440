// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hands an address to the desktop's opener and finds the address of a shipped file.

#include "ShellApi.h"

#include "QtConvert.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cstring>

#include <unistd.h>

bool ShellExecuteA(HWND, const char* Operation, const char* File, const char*, const char*, int)
{
    if (!Operation || std::strcmp(Operation, "open") != 0 || !File)
        return false;
    const QUrl Address(ToQString(File), QUrl::StrictMode);
    return Address.isValid() && !Address.isRelative() && QDesktopServices::openUrl(Address);
}

namespace {

// The running executable's path in the file system's own bytes, whatever its folders are called:
// /proc/self/exe names the real file, also when the program was started through a link.
QByteArray ExecutablePath()
{
    QByteArray Path(256, '\0');
    for (;;) {
        const ssize_t Length = ::readlink("/proc/self/exe", Path.data(), static_cast<size_t>(Path.size()));
        if (Length < 0)  // no /proc: the toolkit's own guess
            return QFile::encodeName(QCoreApplication::applicationFilePath());
        if (Length < Path.size())
            return Path.left(Length);
        Path.resize(2 * Path.size());
    }
}

}  // namespace

// Worked out in bytes, so that a folder whose name is no UTF-8 keeps its place in the address:
// each byte that an address may not hold as it is becomes %XX, as in the toolkit's own addresses.
AnsiString ProgramFileAddress(const AnsiString& RelativePath)
{
    const QByteArray Program = ExecutablePath();
    const QByteArray Folder = Program.left(Program.lastIndexOf('/'));
    const QByteArray Relative = ToQString(RelativePath).toUtf8();  // file names are UTF-8 here
    // One character for each byte, so that "." and ".." are resolved in names of any bytes.
    const QString Path = QDir::cleanPath(QString::fromLatin1(Folder + '/' + Relative));
    return ("file://" + Path.toLatin1().toPercentEncoding("/!$&'()*+,;=:@")).constData();
}
