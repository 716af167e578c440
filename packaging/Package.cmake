# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cmake --build build --target package` writes velmora_<version>_amd64.deb
# into the build folder. It installs under /usr; its dependencies come from the shared libraries
# the program links (dpkg-shlibdeps).
include(GNUInstallDirs)

# What Debian wants beside a program: the copyright, a changelog and a manual page, the latter two
# compressed reproducibly (gzip -n leaves out the time stamp).
set(PACKAGE_DOCS ${CMAKE_INSTALL_DATADIR}/doc/velmora)
foreach(Source changelog velmora.1)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${Source}.gz
                     COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/${Source} > ${PROJECT_BINARY_DIR}/packaging/${Source}.gz
                     DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${Source})
endforeach()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
add_custom_target(package_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_BINARY_DIR}/packaging/velmora.1.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${PACKAGE_DOCS})
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${PACKAGE_DOCS})
install(FILES ${PROJECT_BINARY_DIR}/packaging/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <velmora@example.org>")
# What a desktop needs beyond the linked libraries: the platform plugin of Wayland sessions, Qt's
# own translations (the file dialogs in the user's language) and the opener of the help link.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n, xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed with DESTDIR, so that the prefix written into the desktop entry is /usr, not the
# folder the package is put together in.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line is the synopsis, the rest the long description, in English and in German; CPack
# indents it and marks the empty line between the two.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "small text editor that counts characters and words
Velmora is a small text editor with a German user interface. It opens and
saves plain text files byte for byte and shows, in a window of its own, how
many characters and words the text holds. Its help page is a German tutorial
on the document/view framework the editor is built on.

Velmora ist ein kleiner Texteditor mit deutscher Oberfläche. Er öffnet und
speichert einfache Textdateien Byte für Byte und zeigt in einem eigenen
Fenster, wie viele Zeichen und Wörter der Text enthält. Seine Hilfeseite ist
eine Anleitung zum Document/View-Framework, auf dem der Editor aufbaut.")
include(CPack)
