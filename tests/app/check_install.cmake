# Installs the build into a scratch prefix and checks that a desktop finds everything.
# Arguments: -DBUILD_DIR=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/modal-synthesis bin/modal-synthesis.txt
             share/applications/modal-synthesis.desktop
             share/icons/hicolor/scalable/apps/modal-synthesis.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The installed program reads the example beside it.
execute_process(COMMAND "${PREFIX}/bin/modal-synthesis" --batch --alfa 1
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "x1=1.000 f0=0.000 Ku=2.000")
  message(FATAL_ERROR "the installed program did not read its example: ${status}\n${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
