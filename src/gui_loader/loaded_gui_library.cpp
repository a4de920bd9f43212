// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_loader/loaded_gui_library.h"

#include <dlfcn.h>

#include <string>
#include <string_view>
#include <system_error>

#include "gui_loader/gui_library_places.h"
#include "posix/system_reason.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// The loader's own reason, without the file name it usually starts with (the message names
// the file already).
std::string loaderReason(const fs::path& file) {
    const char* text = dlerror();
    std::string_view reason = text != nullptr ? text : "причина неизвестна";
    const std::string prefix = file.string() + ": ";
    if (reason.starts_with(prefix)) reason.remove_prefix(prefix.size());
    return std::string(reason);
}

// The program's own path. Only the system's word counts: a path from argv[0] or the current
// folder could point anywhere.
fs::path ownExecutable() {
    std::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        throw GuiLibraryError(
            "не найдена библиотека окна и графиков: путь программы не прочитан из "
            "/proc/self/exe: " +
            SystemReason(error.value()));
    }
    return path;
}

bool somethingAt(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

void LoadedGuiLibrary::Closer::operator()(void* handle) const {
    dlclose(handle);
}

LoadedGuiLibrary::LoadedGuiLibrary(const fs::path& file) {
    // Bound at once, so that a missing symbol is a refusal here and not a crash later; never
    // unmapped, since Qt registers exit handlers that run from its code.
    handle_.reset(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!handle_) {
        throw GuiLibraryError("не загружается библиотека окна и графиков " + DisplayName(file) +
                              ": " + loaderReason(file));
    }
    dlerror();
    void* entry = dlsym(handle_.get(), kGuiLibraryEntry);
    if (entry == nullptr) {
        throw GuiLibraryError("в библиотеке окна и графиков " + DisplayName(file) +
                              " нет точки входа " + kGuiLibraryEntry);
    }
    const auto libraryEntry = reinterpret_cast<decltype(&modal_gui_library)>(entry);
    functions_ = libraryEntry();
    if (functions_ == nullptr || functions_->version != kGuiLibraryVersion) {
        const std::string version =
            functions_ == nullptr ? "без версии" : "версии " + std::to_string(functions_->version);
        throw GuiLibraryError("библиотека окна и графиков " + DisplayName(file) +
                              " не подходит программе: она " + version + ", нужна версии " +
                              std::to_string(kGuiLibraryVersion));
    }
}

LoadedGuiLibrary LoadProgramGuiLibrary() {
    const GuiLibraryPlaces places = GuiLibraryPlacesFor(ownExecutable());
    if (somethingAt(places.beside)) return LoadedGuiLibrary(places.beside);
    if (somethingAt(places.installed)) return LoadedGuiLibrary(places.installed);
    throw GuiLibraryError("не найдена библиотека окна и графиков: нет ни " +
                          DisplayName(places.installed) + ", ни " + DisplayName(places.beside));
}

}  // namespace modal
