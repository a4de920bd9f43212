// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace modal {

enum class PlotFormat { Svg, Png };

// The format a plot file's name asks for by its extension, ".svg" or ".png" in any case;
// none for any other name (a name that is only ".svg" has no extension).
std::optional<PlotFormat> PlotFormatOf(const std::filesystem::path& path);

// The extension, with its dot, that a file of `format` gets when its name has none.
const char* PlotExtension(PlotFormat format);

}  // namespace modal
