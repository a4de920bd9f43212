# SPDX-License-Identifier: GPL-3.0-or-later
# Everything that links Qt goes into one shared library of the program's own, which the
# program loads only to draw (src/gui/library, src/gui_loader). Its name, and where an
# installation puts it: a private folder, found from the program's folder by a path fixed
# here, since no other program links it.
include(GNUInstallDirs)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(privateLibDir lib/${CMAKE_LIBRARY_ARCHITECTURE}/modal-synthesis)
else()
  set(privateLibDir lib/modal-synthesis)
endif()
set(MODAL_INSTALL_PRIVATE_LIBDIR "${privateLibDir}" CACHE STRING
    "Where the program's library of the window and the charts is installed, under the prefix")
if(IS_ABSOLUTE "${MODAL_INSTALL_PRIVATE_LIBDIR}")
  message(FATAL_ERROR "MODAL_INSTALL_PRIVATE_LIBDIR must be relative to the prefix: "
                      "the program finds the library from its own folder")
endif()
set(MODAL_GUI_LIBRARY_NAME modal-synthesis-gui)
set(MODAL_GUI_LIBRARY_FILE_NAME
    ${CMAKE_SHARED_MODULE_PREFIX}${MODAL_GUI_LIBRARY_NAME}${CMAKE_SHARED_MODULE_SUFFIX})
# From the installed program's folder to the library's, e.g. ../lib/x86_64-linux-gnu/modal-synthesis.
file(RELATIVE_PATH MODAL_GUI_LIBRARY_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${MODAL_INSTALL_PRIVATE_LIBDIR}")
