# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time: writes the desktop entry with the program's path under the prefix that this
# install uses (which --prefix may change after configuring), quoted and escaped as desktop entries
# want it. Expects VELMORA_BINDIR, VELMORA_DATADIR, VELMORA_TEMPLATE and VELMORA_OUTPUT.
set(program "${CMAKE_INSTALL_PREFIX}/${VELMORA_BINDIR}/velmora")
string(REPLACE "%" "%%" program "${program}")
if(program MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "\\" "\\\\" VELMORA_EXEC "${program}")
configure_file("${VELMORA_TEMPLATE}" "${VELMORA_OUTPUT}" @ONLY)
file(INSTALL "${VELMORA_OUTPUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${VELMORA_DATADIR}/applications")
