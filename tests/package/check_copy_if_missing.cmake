# SPDX-License-Identifier: GPL-3.0-or-later
# The copy that puts the example beside a build-tree program at every relink: it writes only
# where nothing is, so an edited parameter file survives a rebuild.
# Arguments: -DSCRATCH=... -DSCRIPT=.../CopyIfMissing.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(WRITE "${SCRATCH}/example.txt" "example\n")

function(copy_if_missing target)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${SCRATCH}/example.txt
                          -DTARGET=${target} -P "${SCRIPT}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "CopyIfMissing failed: ${status}")
  endif()
endfunction()

# A missing file (in a missing folder) gets the example.
copy_if_missing("${SCRATCH}/bin/modal-synthesis.txt")
file(READ "${SCRATCH}/bin/modal-synthesis.txt" text)
if(NOT text STREQUAL "example\n")
  message(FATAL_ERROR "the example was not copied: ${text}")
endif()

# An edited file stays as it is, even when it is older than the example.
file(WRITE "${SCRATCH}/bin/modal-synthesis.txt" "edited\n")
file(TOUCH "${SCRATCH}/example.txt")
copy_if_missing("${SCRATCH}/bin/modal-synthesis.txt")
file(READ "${SCRATCH}/bin/modal-synthesis.txt" text)
if(NOT text STREQUAL "edited\n")
  message(FATAL_ERROR "the edited file was replaced: ${text}")
endif()

# A link the user put there, even one that leads nowhere, is left alone.
file(CREATE_LINK "${SCRATCH}/nowhere.txt" "${SCRATCH}/linked.txt" SYMBOLIC)
copy_if_missing("${SCRATCH}/linked.txt")
if(EXISTS "${SCRATCH}/nowhere.txt")
  message(FATAL_ERROR "the copy followed a dangling link")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
