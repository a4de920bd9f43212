// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_test_registry.h"

#include <QApplication>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace modal::test {
namespace {

// Filled by the static initialisers of the program's files, before main, then only read.
std::map<std::string, QtTestRun>& Registry() {
    static std::map<std::string, QtTestRun> registry;
    return registry;
}

}  // namespace

bool RegisterQtTest(const char* name, QtTestRun run) {
    return Registry().emplace(name, run).second;
}

int RunRegisteredQtTest(int argc, char** argv) {
    const auto found = argc > 1 ? Registry().find(argv[1]) : Registry().end();
    if (found == Registry().end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options and functions]\ntests:\n",
                     argc > 0 ? argv[0] : "test");
        for (const auto& [name, run] : Registry()) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // What QTEST_MAIN does, with the program's name in place of the class's.
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    std::vector<char*> arguments(argv, argv + argc);
    arguments.erase(arguments.begin() + 1);
    return found->second(static_cast<int>(arguments.size()), arguments.data());
}

}  // namespace modal::test
