# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the project names its license in an SPDX line near its top:
#   // SPDX-License-Identifier: GPL-3.0-or-later   (C++)
#   # SPDX-License-Identifier: GPL-3.0-or-later    (CMake, shell; after the #! line)
#   .\" SPDX-License-Identifier: GPL-3.0-or-later  (man pages)
# Arguments: -DSOURCE_DIR=<the project's root> [-DMIN_FILES=<n>, 50 by default: fewer
# source files than that means a wrong folder]
#
# Source files: C++ (.h, .hpp, .cpp, .h.in), CMake (CMakeLists.txt, .cmake), shell (.sh,
# the bash completion under any completion/ folder, and the extensionless top-level scripts
# listed below) and man pages (.1) in every folder of the project, a new one included, plus
# the top-level ones. Not searched: hidden folders and build trees (any folder holding a
# CMakeCache.txt, with their generated files). Not checked, because a line there would
# change what they are: the layering check's fixtures under tests/layering/fixtures (its
# self-test expects faults at fixed line numbers) and data files (parameter files, corpora,
# dictionaries, suppressions, images, the desktop entry and metainfo), which are inputs,
# not sources.
set(license_line "SPDX-License-Identifier: GPL-3.0-or-later")
# How many lines from the top the SPDX line may be: a #! line or an editor's coding line
# may come first.
set(top_lines 3)
if(NOT DEFINED MIN_FILES)
  set(MIN_FILES 50)
endif()

set(files "")
file(GLOB children LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS children)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}" OR folder MATCHES "^\\."
     OR EXISTS "${SOURCE_DIR}/${folder}/CMakeCache.txt")
    continue()
  endif()
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h.in"
       "${SOURCE_DIR}/${folder}/*.cmake" "${SOURCE_DIR}/${folder}/CMakeLists.txt"
       "${SOURCE_DIR}/${folder}/*.sh" "${SOURCE_DIR}/${folder}/*.1"
       "${SOURCE_DIR}/${folder}/*/completion/*" "${SOURCE_DIR}/${folder}/completion/*")
  list(APPEND files ${found})
endforeach()
foreach(top CMakeLists.txt test.sh run.sh bench.sh .ci/run)
  if(EXISTS "${SOURCE_DIR}/${top}")
    list(APPEND files "${top}")
  endif()
endforeach()
list(FILTER files EXCLUDE REGEX "^tests/layering/fixtures/")
list(REMOVE_DUPLICATES files)
list(SORT files)

list(LENGTH files count)
if(count LESS MIN_FILES)
  message(FATAL_ERROR "only ${count} source files found under ${SOURCE_DIR}: wrong folder?")
endif()

set(missing "")
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" head LIMIT_COUNT ${top_lines})
  set(found FALSE)
  foreach(line IN LISTS head)
    if(line MATCHES "^(//|#|\\.\\\\\") ${license_line}$")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    list(APPEND missing "${file}")
  endif()
endforeach()

if(missing)
  list(LENGTH missing missing_count)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "${missing_count} of ${count} source files lack the line "
                      "\"${license_line}\" in their first ${top_lines} lines:\n  ${listed}")
endif()
message(STATUS "${count} source files carry the SPDX line")
