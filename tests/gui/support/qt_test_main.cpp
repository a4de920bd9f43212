// SPDX-License-Identifier: GPL-3.0-or-later
// The main of a folder's Qt Test program: see qt_test_registry.h.
#include "qt_test_registry.h"

int main(int argc, char** argv) {
    return modal::test::RunRegisteredQtTest(argc, argv);
}
