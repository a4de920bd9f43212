// SPDX-License-Identifier: GPL-3.0-or-later
// The response window of a degree of the example, opened from the main window as the user
// opens it, and computed.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui/response/response_window.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "window_test_support.h"

namespace modal::test {

inline const char* const kExampleParameters =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";

struct ResponseOfDegree {
    QTemporaryDir folder;
    std::filesystem::path file;
    TestWindow made;
    ResponseWindow* response = nullptr;

    explicit ResponseOfDegree(const char* parameters = kExampleParameters)
        : file(WriteFile(folder, "params.txt", parameters)), made(MakeWindow(file)) {}

    // Types `alfa` into the main window, computes it and opens its response; true once the
    // response window shows it.
    bool open(const char* alfa, bool exact = false) {
        made.window->exactDelayAction->setChecked(exact);
        made.window->degreeEdit->setText(QString::fromUtf8(alfa));
        made.window->computeTypedDegree();
        made.window->chartTools().showResponseAction->trigger();
        response = made.window->chartTools().responseWindow();
        if (!response) return false;
        if (response->computing()) {
            QSignalSpy shown(response, &ResponseWindow::responseShown);
            if (!shown.wait(kPatienceMs)) return false;
        }
        return QTest::qWaitForWindowExposed(response, kPatienceMs);
    }
};

}  // namespace modal::test
