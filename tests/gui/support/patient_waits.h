// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

namespace modal::test {

// How long a window test waits for a condition it needs (a window shown, a scan ended, a
// frame painted) before it fails. Qt's own default, 5 s, is a guess at a quiet machine's
// speed; on a machine loaded with two busy processes a core, an offscreen scan or paint can
// take longer. A test passes as soon as its condition holds, so only a failure waits this
// long.
inline constexpr int kPatienceMs = 120000;

}  // namespace modal::test

// QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE with that patience instead of Qt's 5 s.
#define MODAL_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::modal::test::kPatienceMs)
#define MODAL_TRY_VERIFY2(expr, message) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, message, ::modal::test::kPatienceMs)
#define MODAL_TRY_COMPARE(actual, expected) \
    QTRY_COMPARE_WITH_TIMEOUT(actual, expected, ::modal::test::kPatienceMs)
