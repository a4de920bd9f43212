// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace modal {

// The decimal separator of the user's locale as the environment names it (LC_ALL,
// LC_NUMERIC, LANG, by the C library's precedence), without touching the process
// locale. "." when the locale cannot be loaded or its separator is not one character.
char DecimalSeparatorFromEnvironment();

}  // namespace modal
