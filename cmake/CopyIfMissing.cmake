# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE=... -DTARGET=... -P CopyIfMissing.cmake
# Puts SOURCE at TARGET only when nothing is there: a parameter file at TARGET is the
# user's, edited or not, and a rebuild or a reinstall must leave it as it is.
if(EXISTS "${TARGET}" OR IS_SYMLINK "${TARGET}")
  return()
endif()
get_filename_component(folder "${TARGET}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${SOURCE}" "${TARGET}" ONLY_IF_DIFFERENT)
