# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of the program: `cpack -G DEB` in the build folder. Only what the
# install rules put in place goes in (the program, the example, the desktop entry, the
# icons, the AppStream metainfo, the man pages, the bash completion, the copyright,
# changelog and README); the tests and benchmarks install nothing.
#
# CPack builds the `preinstall` target first, which would otherwise build every test and
# benchmark; the package needs only the program (cmake --build build --target
# modal-synthesis), and `cmake --install` never builds anything anyway.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME modal-synthesis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "modal-synthesis maintainers")
set(CPACK_PACKAGE_CONTACT
    "modal-synthesis maintainers <maintainers@users.noreply.c-seed-336920a0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "modal synthesis of a state-feedback controller for a plant with dead time")
# Lines of at most 79 characters, as Debian's control files want them: CPack writes each
# line of the description as one line of the extended description.
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop tool and batch command line for control engineers. For a third-order\n"
    "plant with dead time it computes the gains of a state-feedback controller for a\n"
    "stability degree, simulates the step response, and scans the stability degree\n"
    "for the smallest error within a limit on the control level. The interface is in\n"
    "Russian (Модальный метод синтеза регулятора).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian makes them, whatever the umask of the one who packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps (dpkg-dev) reading the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts (menus, dialog buttons) are data, not a library shlibdeps sees.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

include(CPack)
