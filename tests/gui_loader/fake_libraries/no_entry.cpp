// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library, but not the program's: it has no entry point.
extern "C" __attribute__((visibility("default"))) int modal_unrelated_function() {
    return 0;
}
