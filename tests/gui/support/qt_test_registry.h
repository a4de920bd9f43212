// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt Test classes of one folder share one program: each file registers its class under
// the file's name, and the program's first argument picks the class to run (the rest go to
// Qt Test as its own arguments). CTest still gives every class a test of its own, so the
// classes run side by side and fail alone, while the folder is compiled and linked once.
#pragma once

#include <QtTest>

namespace modal::test {

using QtTestRun = int (*)(int argc, char** argv);

// Registers `run` under `name`; true, for the static initialiser that calls it.
bool RegisterQtTest(const char* name, QtTestRun run);

// Runs the class named by argv[1] with the arguments after it; lists the names and returns 2
// when there is no such class.
int RunRegisteredQtTest(int argc, char** argv);

}  // namespace modal::test

// In place of QTEST_MAIN(Class): registers Class under `name` (the file's name).
#define MODAL_QT_TEST(name, Class)                                       \
    namespace {                                                          \
    [[maybe_unused]] const bool name##_registered =                      \
        ::modal::test::RegisterQtTest(#name, [](int argc, char** argv) { \
            Class test;                                                  \
            return QTest::qExec(&test, argc, argv);                      \
        });                                                              \
    }
