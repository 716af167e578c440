# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# velmora_embed_resources(<output.cpp> <file>...)
# Generates a source file that registers each file's bytes with the platform's resource table under
# the file's name, so forms and pictures are compiled into the executable.
function(velmora_embed_resources OUTPUT)
  add_custom_command(
    OUTPUT ${OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${OUTPUT} "-DINPUTS=${ARGN}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesScript.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesScript.cmake
    VERBATIM)
endfunction()
