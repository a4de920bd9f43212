# SPDX-License-Identifier: GPL-3.0-or-later
# The layering check must refuse what it is there to refuse: each case copies the fixture
# tree that keeps to its table, adds one fault to the copy, and expects the check to fail
# naming that fault, and that fault alone. A check that passed everything would otherwise
# go unnoticed, since the real tree passes too.
# Arguments: -DCHECKER=.../check_layering.cmake -DFIXTURES=.../fixtures -DSCRATCH=...
cmake_minimum_required(VERSION 3.25)

foreach(argument CHECKER FIXTURES SCRATCH)
  if(NOT ${argument})
    message(FATAL_ERROR "-D${argument}=... is missing")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")

set(failures 0)

# check_case(<name> [FAULT <folder under fixtures/bad>] [TABLE <file under fixtures>]
#            [EXPECT <regex> ...] [VIOLATIONS <count>])
# Without EXPECT the check must pass. Every EXPECT must match its output; VIOLATIONS, when
# given, is the count it must report, so that a fault cannot hide among false alarms.
function(check_case name)
  cmake_parse_arguments(ARG "" "FAULT;TABLE;VIOLATIONS" "EXPECT" ${ARGN})
  if(NOT ARG_TABLE)
    set(ARG_TABLE allowed_includes.txt)
  endif()
  set(tree "${SCRATCH}/${name}/src")
  file(COPY "${FIXTURES}/good/" DESTINATION "${tree}")
  if(ARG_FAULT)
    if(NOT IS_DIRECTORY "${FIXTURES}/bad/${ARG_FAULT}")
      message(FATAL_ERROR "${name}: no fixture folder bad/${ARG_FAULT}")
    endif()
    file(COPY "${FIXTURES}/bad/${ARG_FAULT}/" DESTINATION "${tree}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree}
                          -DTABLE=${FIXTURES}/${ARG_TABLE} -P "${CHECKER}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

  set(problems "")
  if(ARG_EXPECT)
    if(status EQUAL 0)
      list(APPEND problems "the check passed")
    endif()
    foreach(pattern IN LISTS ARG_EXPECT)
      if(NOT output MATCHES "${pattern}")
        list(APPEND problems "no line matching '${pattern}'")
      endif()
    endforeach()
  elseif(NOT status EQUAL 0)
    list(APPEND problems "the check failed (${status})")
  endif()
  if(DEFINED ARG_VIOLATIONS AND NOT output MATCHES "(^|\n)[^\n]*[^0-9]${ARG_VIOLATIONS} layering violation")
    list(APPEND problems "not exactly ${ARG_VIOLATIONS} violation(s) reported")
  endif()

  if(problems)
    list(JOIN problems "; " problems)
    message(NOTICE "FAIL ${name}: ${problems}\n--- check output ---\n${output}--- end ---")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  else()
    message(STATUS "ok   ${name}")
  endif()
endfunction()

# The tree as it is: includes down and beside, of headers generated at build time, of
# AUTOMOC output, Qt under gui/ and in app/main.cpp, look-alikes in comments and strings.
check_case(good)

check_case(upward FAULT upward VIOLATIONS 1
  EXPECT "/src/core/upward\\.cpp:5: #include \"gui/view/view\\.h\": room 'core' may not include room 'gui/view'")
check_case(upward_through_dot_dot FAULT relative_upward VIOLATIONS 1
  EXPECT "/src/core/detail/sneaky\\.h:3: #include \"\\.\\./\\.\\./gui/view/view\\.h\": room 'core/detail' may not include room 'gui/view'")
check_case(sub_room_to_its_parent FAULT sub_room_to_parent VIOLATIONS 1
  EXPECT "/src/core/detail/back\\.h:3: #include \"core/thing\\.h\": room 'core/detail' may not include room 'core'")
check_case(upward_in_template FAULT upward_in_template VIOLATIONS 1
  EXPECT "/src/core/config\\.h\\.in:2: #include \"gui/view/view\\.h\": room 'core' may not include room 'gui/view'")
check_case(header_in_no_room FAULT header_in_no_room VIOLATIONS 1
  EXPECT "/src/core/vendor_user\\.cpp:2: #include \"vendor/lib\\.h\" names a header in no room")
check_case(include_outside_source FAULT outside_source VIOLATIONS 1
  EXPECT "/src/core/escape\\.cpp:2: #include \"\\.\\./\\.\\./outside\\.h\" reaches outside the source folder")

check_case(qt_outside_gui FAULT qt_outside_gui VIOLATIONS 1
  EXPECT "/src/core/qt_user\\.cpp:3: #include <QObject>: Qt belongs under gui/")
check_case(qt_module_header_outside_gui FAULT qt_module_header VIOLATIONS 1
  EXPECT "/src/core/qt_module\\.h:3: #include <QtCore/QString>: Qt belongs under gui/")
check_case(qt_beside_main FAULT qt_beside_main VIOLATIONS 1
  EXPECT "/src/app/helper\\.cpp:1: #include <QString>: Qt belongs under gui/")

check_case(unknown_room FAULT unknown_room VIOLATIONS 1
  EXPECT "/src/extra/stray\\.cpp: folder 'extra' is not a room")
check_case(unknown_sub_room FAULT unknown_sub_room VIOLATIONS 1
  EXPECT "/src/core/more/new\\.h: folder 'core/more' is not a room")
check_case(file_outside_rooms FAULT top_level VIOLATIONS 1
  EXPECT "/src/top\\.cpp: lies directly in the source folder")

check_case(table_with_cycle TABLE cycle_table.txt
  EXPECT "cycle_table\\.txt:[0-9]+: room '[a-z/]+' reaches itself through the table")
check_case(table_naming_unknown_room TABLE undefined_room_table.txt
  EXPECT "undefined_room_table\\.txt:3: 'core' lists 'nowhere', which has no line")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the layering check's self-test failed")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
