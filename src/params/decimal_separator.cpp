// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cstring>

namespace modal {
namespace {

// A separator that the number grammar itself uses would make every number ambiguous.
bool usableSeparator(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x80 && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
           c != 'e' && c != 'E';
}

}  // namespace

char DecimalSeparatorFromEnvironment() {
    // newlocale with "" applies the environment's precedence without changing the
    // process locale, which Qt owns.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    char separator = '.';
    if (radix != nullptr && std::strlen(radix) == 1 && usableSeparator(radix[0])) {
        separator = radix[0];
    }
    freelocale(locale);
    return separator;
}

}  // namespace modal
