# SPDX-License-Identifier: GPL-3.0-or-later
# The SPDX check finds a missing line wherever a source file is: in a folder it has never
# seen, in the bash completion and in a man page; and it leaves alone build trees, data
# files and the layering fixtures.
# Arguments: -DCHECKER=<check_spdx.cmake> -DSCRATCH=<a folder of the test's own>
file(REMOVE_RECURSE "${SCRATCH}")
set(line "SPDX-License-Identifier: GPL-3.0-or-later")
# Carry the line: each kind of source file, the line where each may have it.
file(WRITE "${SCRATCH}/src/good.cpp" "// ${line}\nint x;\n")
file(WRITE "${SCRATCH}/scripts/good.sh" "#!/bin/sh\n# ${line}\n")
file(WRITE "${SCRATCH}/data/man/good.1" ".\\\" -*- coding: UTF-8 -*-\n.\\\" ${line}\n.TH X 1\n")
file(WRITE "${SCRATCH}/CMakeLists.txt" "# ${line}\n")
# Lack it: a new top-level folder, the completion, a man page, a nested CMake file.
file(WRITE "${SCRATCH}/tools/new.cpp" "int y;\n")
file(WRITE "${SCRATCH}/data/completion/prog" "complete -F _prog prog\n")
file(WRITE "${SCRATCH}/data/man/ru/bad.1" ".TH X 1\n")
file(WRITE "${SCRATCH}/tools/sub/CMakeLists.txt" "add_library(y y.cpp)\n")
# Not sources, or not the project's: never reported.
file(WRITE "${SCRATCH}/build/CMakeCache.txt" "\n")
file(WRITE "${SCRATCH}/build/generated.cpp" "int z;\n")
file(WRITE "${SCRATCH}/tests/layering/fixtures/fault.cpp" "int w;\n")
file(WRITE "${SCRATCH}/examples/params.txt" "[Data]\n")
file(WRITE "${SCRATCH}/.hidden/x.cpp" "int v;\n")

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SCRATCH} -DMIN_FILES=1
                        -P "${CHECKER}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(report "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed files without the line:\n${report}")
endif()
foreach(expected "4 of 8 source files" tools/new.cpp data/completion/prog data/man/ru/bad.1
                 tools/sub/CMakeLists.txt)
  string(FIND "${report}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report lacks \"${expected}\":\n${report}")
  endif()
endforeach()
foreach(unexpected generated.cpp fault.cpp params.txt x.cpp good)
  string(FIND "${report}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the report names \"${unexpected}\":\n${report}")
  endif()
endforeach()

# With the lines added, the same tree passes.
file(WRITE "${SCRATCH}/tools/new.cpp" "// ${line}\nint y;\n")
file(WRITE "${SCRATCH}/data/completion/prog" "# ${line}\ncomplete -F _prog prog\n")
file(WRITE "${SCRATCH}/data/man/ru/bad.1" ".\\\" ${line}\n.TH X 1\n")
file(WRITE "${SCRATCH}/tools/sub/CMakeLists.txt" "# ${line}\nadd_library(y y.cpp)\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SCRATCH} -DMIN_FILES=1
                        -P "${CHECKER}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the check failed a tree whose files all carry the line:\n${out}${err}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
