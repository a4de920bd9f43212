# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled headers for the rooms of the window and their tests: the Qt Widgets and Qt
# Charts headers cost most of the compile time of every file that includes them, and a
# build (twice in ./test.sh: optimised and with the sanitizers) has dozens of such files.
# One header is compiled once, by a target of its own, and every library and program that
# links Qt Charts reuses it. The header only saves time: every file still includes what it
# uses, and compiles without it.
#
# GCC takes a precompiled header only where the compiler's options and the macros it
# looked at are the same as where it was made, so the maker is a library like its users:
# position-independent the same way, linked to the same Qt modules.

# modal_targets_under(<out> <dir>): the targets defined in <dir> and the folders below it.
function(modal_targets_under out dir)
  get_property(found DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    modal_targets_under(more "${subdir}")
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# modal_reaches_qt_charts(<out> <target>): whether <target> links Qt Charts, itself or
# through the libraries of this project that it links.
function(modal_reaches_qt_charts out target)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  set(found FALSE)
  foreach(link IN LISTS links interface)
    if(link STREQUAL "Qt6::Charts")
      set(found TRUE)
    elseif(link MATCHES "^modal_" AND TARGET ${link})
      modal_reaches_qt_charts(found ${link})
    endif()
    if(found)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# modal_precompile_qt_widgets(<maker>): <maker>, the target that compiles the Qt Widgets and
# Qt Charts header once with the compiler options of the folder it is made in: a library
# linking the same Qt modules as its users.
function(modal_precompile_qt_widgets maker)
  if(MODAL_BUILD_FUZZ OR NOT MODAL_BUILD_GUI)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Widgets Charts)
  add_library(${maker} STATIC "${PROJECT_SOURCE_DIR}/cmake/pch/maker_library.cpp")
  target_link_libraries(${maker} PRIVATE Qt6::Widgets Qt6::Charts)
  target_precompile_headers(${maker} PRIVATE <QtWidgets/QtWidgets> <QtCharts/QtCharts>)
endfunction()

# modal_reuse_qt_widgets_header(<dir> <maker>): every library and program under <dir> that
# links Qt Charts, itself or through the rooms it links (the window's rooms, their tests and
# the window's benchmark), and has no precompiled header of its own, reuses the Qt Widgets
# and Qt Charts header that <maker> made. Qt's headers look at which of its modules are linked (Qt Charts brings Qt
# OpenGL), so a target linking fewer modules compiles without it. Qt Test stays out of the
# header: its headers read each folder's own test-data macros.
function(modal_reuse_qt_widgets_header dir maker)
  if(NOT TARGET ${maker})
    return()
  endif()
  modal_targets_under(targets "${dir}")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR own OR reused OR
       target STREQUAL maker)
      continue()
    endif()
    modal_reaches_qt_charts(charts ${target})
    if(charts)
      target_precompile_headers(${target} REUSE_FROM ${maker})
    endif()
  endforeach()
endfunction()
