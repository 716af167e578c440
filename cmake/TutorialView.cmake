# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# velmora_tutorial_view(<dir>)
# Writes the help page's example view into <dir> from the page's code blocks, as a reader copies
# them, so that what is built and measured is the page's code.
set(VELMORA_TUTORIAL_UNIT Laengste_U)
function(velmora_tutorial_view DIR)
  set(FILES ${DIR}/${VELMORA_TUTORIAL_UNIT}.h ${DIR}/${VELMORA_TUTORIAL_UNIT}.cpp ${DIR}/${VELMORA_TUTORIAL_UNIT}.dfm)
  add_custom_command(
    OUTPUT ${FILES}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/help/index.html -DOUTPUT_DIR=${DIR}
            "-DFILES=${FILES}" -P ${PROJECT_SOURCE_DIR}/cmake/ExtractCodeBlocks.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/help/index.html ${PROJECT_SOURCE_DIR}/cmake/ExtractCodeBlocks.cmake
    VERBATIM)
endfunction()
