// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "params/editing/ini_document.h"

namespace modal {

// What a file read in vain deserves to be told, one line each, for standard error: every
// key no command reads ("modal-synthesis: PATH:LINE: неизвестный ключ KEY в разделе
// [SECTION]"), then, when none of the program's keys is there, "modal-synthesis: в файле
// параметров PATH не найдено ни одного известного ключа: все значения по умолчанию". Bytes
// that a terminal would act on (controls, as in a file in UTF-16) are shown as \xNN.
std::vector<std::string> ParameterFileWarnings(const std::string& path,
                                               const IniDocument& document);

// One warning each: a key no command reads, and a file without any key the program reads.
// The window's dialog shows the same words as standard error.
std::string UnknownKeyWarning(const std::string& path, const UnreadEntry& entry);
std::string NoKnownKeyWarning(const std::string& path);

// Whether the document holds any key the program reads.
bool HoldsKnownKey(const IniDocument& document);

}  // namespace modal
