# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=<src> -DTABLE=<allowed_includes.txt> -P check_layering.cmake
#
# Fails, naming file and line, on every #include "…" that crosses rooms against the table,
# on every Qt header outside gui/ and app/main.cpp, and on every source file in a folder the
# table does not know. Written in CMake so that a machine with only the build tools can run
# it.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT TABLE)
  message(FATAL_ERROR
    "usage: cmake -DSOURCE_DIR=<src folder> -DTABLE=<allowed_includes.txt> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()
if(NOT EXISTS "${TABLE}")
  message(FATAL_ERROR "TABLE '${TABLE}' does not exist")
endif()
cmake_path(NORMAL_PATH SOURCE_DIR)
string(REGEX REPLACE "/$" "" SOURCE_DIR "${SOURCE_DIR}")

# file(STRINGS) drops empty lines, which would shift every reported line number, and CMake
# lists split on ';' and nest on '[' ']': the text is read whole and those three characters
# are swapped for control characters no source line contains.
string(ASCII 1 kSemicolon)
string(ASCII 2 kOpenBracket)
string(ASCII 3 kCloseBracket)
function(read_lines path outVar)
  file(READ "${path}" text)
  string(REPLACE ";" "${kSemicolon}" text "${text}")
  string(REPLACE "[" "${kOpenBracket}" text "${text}")
  string(REPLACE "]" "${kCloseBracket}" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${outVar} "${text}" PARENT_SCOPE)
endfunction()

# ---- The table ------------------------------------------------------------------------------
# Printed unwrapped, as the violations are, so that the path and line stay one clickable word.
function(table_error text)
  message(NOTICE "${text}")
  message(FATAL_ERROR "${TABLE} is not a usable table of rooms")
endfunction()

set(rooms "")
read_lines("${TABLE}" tableLines)
set(lineNumber 0)
foreach(line IN LISTS tableLines)
  math(EXPR lineNumber "${lineNumber} + 1")
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*)[ \t]*:(.*)$")
    table_error("${TABLE}:${lineNumber}: expected 'room: room room ...', got '${line}'")
  endif()
  set(room "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "[^ \t]+" targets "${CMAKE_MATCH_3}")
  if(room IN_LIST rooms)
    table_error("${TABLE}:${lineNumber}: room '${room}' has a line already")
  endif()
  list(APPEND rooms "${room}")
  set("allowed_${room}" "${targets}")
  set("tableLine_${room}" "${lineNumber}")
endforeach()
if(NOT rooms)
  table_error("${TABLE}: no rooms")
endif()

foreach(room IN LISTS rooms)
  foreach(target IN LISTS "allowed_${room}")
    if(NOT target IN_LIST rooms)
      table_error(
        "${TABLE}:${tableLine_${room}}: '${room}' lists '${target}', which has no line of its own")
    endif()
  endforeach()
endforeach()

# A table with a cycle would let two rooms include each other, which is not "down".
foreach(room IN LISTS rooms)
  set(reach "${allowed_${room}}")
  set(frontier "${reach}")
  while(frontier)
    set(next "")
    foreach(r IN LISTS frontier)
      foreach(t IN LISTS "allowed_${r}")
        if(NOT t IN_LIST reach)
          list(APPEND reach "${t}")
          list(APPEND next "${t}")
        endif()
      endforeach()
    endforeach()
    set(frontier "${next}")
  endwhile()
  if(room IN_LIST reach)
    table_error(
      "${TABLE}:${tableLine_${room}}: room '${room}' reaches itself through the table (a cycle)")
  endif()
endforeach()

# Longest first, so that the first room prefix of a path is its deepest room.
set(roomsByLength "")
foreach(room IN LISTS rooms)
  string(LENGTH "${room}" length)
  math(EXPR key "10000 - ${length}")
  list(APPEND roomsByLength "${key}|${room}")
endforeach()
list(SORT roomsByLength)
list(TRANSFORM roomsByLength REPLACE "^[0-9]+\\|" "")

function(room_of_path path outVar)
  foreach(room IN LISTS roomsByLength)
    string(LENGTH "${room}/" prefixLength)
    string(SUBSTRING "${path}" 0 ${prefixLength} prefix)
    if(prefix STREQUAL "${room}/")
      set(${outVar} "${room}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${outVar} "" PARENT_SCOPE)
endfunction()

# ---- The sources ----------------------------------------------------------------------------
set(violations 0)
function(report text)
  message(NOTICE "${text}")
  math(EXPR count "${violations} + 1")
  set(violations ${count} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.cc"
     "${SOURCE_DIR}/*.in")
list(SORT sources)

foreach(source IN LISTS sources)
  set(where "${SOURCE_DIR}/${source}")
  get_filename_component(folder "${source}" DIRECTORY)
  # A folder is its own room, never folded into its parent's: a new folder has to say in the
  # table what it may include.
  if(NOT folder IN_LIST rooms)
    if(folder STREQUAL "")
      report("${where}: lies directly in the source folder, outside every room")
    else()
      report("${where}: folder '${folder}' is not a room of ${TABLE}; give it a line there")
    endif()
    continue()
  endif()
  set(room "${folder}")
  set(qtAllowed FALSE)
  if(source MATCHES "^gui/" OR source STREQUAL "app/main.cpp")
    set(qtAllowed TRUE)
  endif()

  read_lines("${where}" lines)
  set(lineNumber 0)
  foreach(line IN LISTS lines)
    math(EXPR lineNumber "${lineNumber} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")

    if(kind STREQUAL "<")
      if(NOT qtAllowed AND name MATCHES "^(Q[A-Z]|Qt)")
        report("${where}:${lineNumber}: #include <${name}>: Qt belongs under gui/ and in app/main.cpp only")
      endif()
      continue()
    endif()

    # What AUTOMOC and AUTOUIC generate for a file belongs to that file's own room.
    if(name MATCHES "^(moc_[^/]*\\.cpp|[^/]*\\.moc|ui_[^/]*\\.h)$")
      continue()
    endif()

    # The compiler tries the including file's folder first, then src/; an include that names
    # a file beside it ("../x/y.h" too) is judged by where it really lands.
    set(resolved "")
    if(NOT IS_ABSOLUTE "${name}")
      set(besides "${folder}/${name}")
      cmake_path(NORMAL_PATH besides)
      if(NOT besides MATCHES "^\\.\\./" AND EXISTS "${SOURCE_DIR}/${besides}")
        set(resolved "${besides}")
      endif()
    endif()
    if(resolved STREQUAL "")
      set(resolved "${name}")
      cmake_path(NORMAL_PATH resolved)
    endif()
    if(IS_ABSOLUTE "${resolved}" OR resolved MATCHES "^\\.\\./")
      report("${where}:${lineNumber}: #include \"${name}\" reaches outside the source folder")
      continue()
    endif()

    room_of_path("${resolved}" target)
    if(target STREQUAL "")
      report("${where}:${lineNumber}: #include \"${name}\" names a header in no room of ${TABLE}")
    elseif(NOT target STREQUAL room AND NOT target IN_LIST "allowed_${room}")
      report("${where}:${lineNumber}: #include \"${name}\": room '${room}' may not include room '${target}'")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} layering violation(s) in ${checked} files under ${SOURCE_DIR}")
endif()
message(STATUS "layering: ${checked} files under ${SOURCE_DIR} keep to ${TABLE}")
