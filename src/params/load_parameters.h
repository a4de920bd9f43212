// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "log/log_sink.h"
#include "model/model_parameters.h"
#include "params/ini_reader.h"

namespace modal {

// Where the parameters come from: the file and the decimal separator its reals use.
struct ParameterSource {
    std::filesystem::path path;
    char decimalSeparator = '.';
    // Ends a wait for a pipe's writer (CommandInterrupted) once set; null, never.
    const std::atomic<bool>* stop = nullptr;
    // The file's contents when they have been read already (and edited by the command
    // line's overrides): the commands read this text instead of the path.
    std::optional<std::string> text = std::nullopt;
};

// Default real value of every real key (the double nearest 0.1) and of both integer keys.
inline constexpr double kDefaultReal = 0.1;
inline constexpr int kDefaultInteger = 10;
// Default of every key of the Robust section: no limit, no tolerance.
inline constexpr double kDefaultRobust = 0;

// Reads the thirteen parameters of the file into `state` in file-table order (each
// stored before the next is read), derives dt = part / factor, reads the five keys of the
// Robust section (default 0) and writes the four echo lines. Missing keys, empty values and
// unreadable numbers silently take their defaults. Throws what ReadParameterFileText throws for a
// file that exists but cannot be read, FloatingPointFault on a value beyond single range (overflow)
// or factor = 0 (division by zero, or invalid operation when part is 0 too); values stored before
// the fault stay and no echo line is written.
void LoadParameters(ModelParameters& state, const ParameterSource& source, LogSink& log);

// The reader of `source`: its text when the command already holds it (with the command
// line's overrides; borrowed, so `source` must outlive the reader), else its file, read as
// ReadParameterFileText reads it.
IniReader ReaderOf(const ParameterSource& source);

class IniReader;
// The same, from a file already read.
void LoadParameters(ModelParameters& state, const IniReader& file, char decimalSeparator,
                    LogSink& log);

}  // namespace modal
