#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace modal {

// An export that could not be written; the message names the file and the reason.
class ExportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes `path` so that it is either complete or untouched: `write` fills a temporary
// file beside it, which then replaces `path` in one rename. Throws ExportError.
void WriteFileAtomically(const std::filesystem::path& path,
                         const std::function<void(const std::filesystem::path&)>& write);

// The same for content already in memory.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace modal
