// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <variant>

#include "location/parameter_file_location.h"

namespace modal {

// Standard error's line when the window is asked for and no display could show it.
inline constexpr char kNoDisplayMessage[] =
    "modal-synthesis: нет дисплея для окна; расчет без окна: modal-synthesis --batch";

// True when an argument asks for a command that opens no window (--batch, --help, -h,
// --version): those never hand arguments to Qt and never need a display.
bool AsksForNoWindow(std::span<const char* const> arguments);

// True when Qt could open a window at all: a display (DISPLAY, WAYLAND_DISPLAY), a platform
// chosen by a -platform argument, or one chosen by QT_QPA_PLATFORM that needs no display
// (offscreen…) or whose display is set (xcb with DISPLAY, wayland with WAYLAND_DISPLAY). Without
// one, Qt would end the program on its own; an argument the program does not know is then refused
// as usual.
bool QtMayOpenAWindow(std::span<const char* const> arguments);

// The parameter file the window reads, from the arguments after the program name that Qt
// left. They must parse (the same options as the batch, less the batch's own); --params
// must name a readable file, pipe or device. A refusal is written to `err` with the usage
// line, as the batch does, and the result is then kExitUsage. Without --params the lookup
// of ParameterFileInUse applies, and a missing user file is made from the example; when
// that fails, `err` says why (and so does `creationProblem`, when given, for the window's
// warning box) and the window reads the missing file (the defaults). The user's file is
// written with the locale's decimal separator.
std::variant<std::filesystem::path, int> WindowParameterFile(
    std::span<const char* const> arguments, const std::filesystem::path& executable,
    const LocationEnvironment& environment, std::ostream& err,
    std::string* creationProblem = nullptr);

}  // namespace modal
