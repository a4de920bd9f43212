// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/plot_format.h"

#include <cctype>
#include <string>

namespace modal {

// Translates between plot file extensions and formats, in both directions. The extension is
// lower-cased before comparing, so "scan.PNG" gives Png.
std::optional<PlotFormat> PlotFormatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".svg") return PlotFormat::Svg;
    if (extension == ".png") return PlotFormat::Png;
    return std::nullopt;
}

const char* PlotExtension(PlotFormat format) {
    return format == PlotFormat::Svg ? ".svg" : ".png";
}

}  // namespace modal
