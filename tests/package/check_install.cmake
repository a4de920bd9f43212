# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks that a desktop finds everything, that
# the installed program finds its parameter file, and that a reinstall leaves a user's
# parameter file alone.
# Arguments: -DBUILD_DIR=... -DPREFIX=... -DPNG_ICONS=ON|OFF
#            -DGUI_LIBRARY=<the window's library under the prefix; empty without a window>
file(REMOVE_RECURSE "${PREFIX}")

function(install_build)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
  endif()
endfunction()

# Runs the installed program in batch mode with HOME set to `home` and no XDG_CONFIG_HOME;
# its standard output goes to `out`.
function(run_installed home out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" --unset=XDG_CONFIG_HOME
                          LC_ALL=C.UTF-8 "${PREFIX}/bin/modal-synthesis" ${ARGN}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed program failed: ${status}\n${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

install_build()
set(app_id io.github.modal_synthesis.ModalSynthesis)
# The PNG icons are rendered by a Qt tool: only a build with the window has them.
set(icons "")
if(PNG_ICONS)
  foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND icons share/icons/hicolor/${size}x${size}/apps/modal-synthesis.png)
  endforeach()
endif()
foreach(file bin/modal-synthesis ${GUI_LIBRARY}
             share/modal-synthesis/modal-synthesis.txt
             share/applications/${app_id}.desktop
             share/icons/hicolor/scalable/apps/modal-synthesis.svg
             share/metainfo/${app_id}.metainfo.xml
             share/man/man1/modal-synthesis.1.gz
             share/man/ru/man1/modal-synthesis.1.gz
             share/bash-completion/completions/modal-synthesis
             share/doc/modal-synthesis/copyright
             share/doc/modal-synthesis/changelog.gz
             share/doc/modal-synthesis/README.md.gz
             share/doc/modal-synthesis/docs/window.png
             share/doc/modal-synthesis/docs/guide.md
             share/doc/modal-synthesis/docs/departures.md
             ${icons})
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# A file beside the executable would come before the user's own, and in a system prefix
# the user could not edit it.
if(EXISTS "${PREFIX}/bin/modal-synthesis.txt")
  message(FATAL_ERROR "a parameter file was installed beside the executable")
endif()

# From a clean home, batch reads the defaults and creates nothing.
set(home "${PREFIX}/home")
file(MAKE_DIRECTORY "${home}")
run_installed("${home}" out --batch --alfa 1)
if(NOT out MATCHES "x1=0.100 f0=0.100 Ku=0.100")
  message(FATAL_ERROR "a clean home did not give the defaults:\n${out}")
endif()
file(GLOB_RECURSE created LIST_DIRECTORIES true "${home}/*")
if(created)
  message(FATAL_ERROR "batch created files it was not asked for: ${created}")
endif()

# The user's own file under ~/.config is read...
file(WRITE "${home}/.config/modal-synthesis/modal-synthesis.txt" "[Data]\nKu=3\n")
run_installed("${home}" out --batch --alfa 1)
if(NOT out MATCHES "Ku=3.000")
  message(FATAL_ERROR "the user's file was not read:\n${out}")
endif()

# ...unless a file lies beside the executable (a private install the user keeps there);
# reinstalling leaves that edited file as it is.
file(WRITE "${PREFIX}/bin/modal-synthesis.txt" "[Data]\nKu=5\n")
install_build()
file(READ "${PREFIX}/bin/modal-synthesis.txt" kept)
if(NOT kept STREQUAL "[Data]\nKu=5\n")
  message(FATAL_ERROR "the reinstall replaced the edited parameter file:\n${kept}")
endif()
run_installed("${home}" out --batch --alfa 1)
if(NOT out MATCHES "Ku=5.000")
  message(FATAL_ERROR "the file beside the executable was not read first:\n${out}")
endif()
# The installed program draws with the library in its private folder.
if(GUI_LIBRARY)
  run_installed("${home}" out --batch --response 1 --plot "${PREFIX}/response.svg")
  file(READ "${PREFIX}/response.svg" picture LIMIT 4096)
  if(NOT picture MATCHES "<svg")
    message(FATAL_ERROR "the installed program drew no SVG")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
