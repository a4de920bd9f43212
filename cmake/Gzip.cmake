# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DGZIP=... -DINPUT=... -DOUTPUT=... -P Gzip.cmake
# Compresses INPUT into OUTPUT as Debian wants installed documentation and man pages: at
# the highest level, without the file's name and time, so a rebuild gives the same bytes.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}"
                OUTPUT_FILE "${OUTPUT}.tmp"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "gzip ${INPUT} failed: ${status}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
