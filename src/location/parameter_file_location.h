// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace modal {

// The environment variables the parameter file lookup reads. A value that is not set is
// empty; tests build one by hand, the program takes ProcessEnvironment().
struct LocationEnvironment {
    std::string home;           // $HOME
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME
};

// The current process's $HOME and $XDG_CONFIG_HOME.
LocationEnvironment ProcessEnvironment();

// The user's own parameter file, $XDG_CONFIG_HOME/modal-synthesis/modal-synthesis.txt, or
// under $HOME/.config when XDG_CONFIG_HOME is empty or relative (the XDG rules ignore a
// relative one). Empty when neither gives an absolute folder.
std::filesystem::path UserParameterFile(const LocationEnvironment& environment);

// The parameter file that belongs to an executable: its path with the extension replaced by
// ".txt" (appended when the name has none).
std::filesystem::path ParameterFileBeside(const std::filesystem::path& executable);

// The file a command reads: `named` (--params) when given; else the file beside the
// executable when something is there; else the user's file (which may be missing: the
// defaults); else, with no usable home either, the file beside the executable.
std::filesystem::path ParameterFileInUse(const std::optional<std::filesystem::path>& named,
                                         const std::filesystem::path& executable,
                                         const LocationEnvironment& environment);

// The installed example, <bin>/../share/modal-synthesis/modal-synthesis.txt beside the
// folder of `executable`, when a regular file is there (a build-tree or moved program has
// none).
std::optional<std::filesystem::path> InstalledExampleFile(const std::filesystem::path& executable);

// The example parameter file's text: the installed <bin>/../share/modal-synthesis/
// modal-synthesis.txt beside the running executable when it can be read, else the copy
// built into the program (a build-tree or moved program has no installed example).
std::string ExampleParameterText();

// Where to find an example to name to the user, only ever one that exists: the example
// installed beside `executable` (InstalledExampleFile); else `sourceExample`, the file the
// program was built from, while it is still there; else the README's section
// (kExampleInReadme).
std::string ExampleToName(const std::filesystem::path& executable,
                          const std::filesystem::path& sourceExample);
// The same for the running program and the source it was built from.
std::string ExampleToName();

// Names the README's section on the parameter file, for a program with no example file.
inline constexpr char kExampleInReadme[] = "README.md, раздел «The parameter file»";

// Creates `target` (and its folders) with the example's text, its reals written with
// `decimalSeparator` (LocalizedParameterText), when nothing is at `target`;
// an existing file, even one created meanwhile by another process, is never touched: the
// text is written to a temporary file beside it and linked to the name, which fails
// rather than replaces. Throws std::runtime_error ("Не удалось создать файл параметров
// PATH: reason") when the folder or the file cannot be made.
void CreateParameterFileFromExample(const std::filesystem::path& target, char decimalSeparator);

// The same with the given text (a seam for tests).
void CreateParameterFile(const std::filesystem::path& target, const std::string& text);

}  // namespace modal
