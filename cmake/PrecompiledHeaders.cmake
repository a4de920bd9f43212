# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled headers for the rooms of the window: the Qt Widgets headers cost seconds of
# parsing in every file that includes them, and a build (twice in ./test.sh: optimised and
# with the sanitizers) has dozens of such files. One header is compiled once, by a target
# of its own, and every library under src/ that links Qt Widgets reuses it. The header only
# saves time: every file still includes what it uses, and compiles without it.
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

# modal_precompile_qt_widgets(<dir>): every static library under <dir> that links Qt Charts,
# itself or through the chart's room, reuses the Qt Widgets header. Qt's headers look at
# which of its modules are linked (Qt Charts brings Qt OpenGL), so a library linking fewer
# modules compiles without it.
function(modal_precompile_qt_widgets dir)
  if(MODAL_BUILD_FUZZ OR NOT MODAL_BUILD_GUI)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Widgets Charts)
  add_library(modal_qt_widgets_pch STATIC "${PROJECT_SOURCE_DIR}/cmake/pch/maker_library.cpp")
  target_link_libraries(modal_qt_widgets_pch PRIVATE Qt6::Widgets Qt6::Charts)
  target_precompile_headers(modal_qt_widgets_pch PRIVATE <QtWidgets/QtWidgets>)
  modal_targets_under(targets "${dir}")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(type STREQUAL "STATIC_LIBRARY" AND links MATCHES "(Qt6::Charts|modal_chart)(;|$)")
      target_precompile_headers(${target} REUSE_FROM modal_qt_widgets_pch)
    endif()
  endforeach()
endfunction()
