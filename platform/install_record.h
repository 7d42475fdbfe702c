#pragma once

// Where the per-user install keeps its record (what the installer wrote, for
// the uninstaller and for the shell's updater): one JSON file beside the
// program folder under the data home.

#include <filesystem>
#include <optional>

#include "platform/known_folders.h"

namespace platform {

// $XDG_DATA_HOME/VOLDRANE-install.json (or ~/.local/share/...); nothing when
// neither variable gives an absolute folder.
std::optional<std::filesystem::path> install_record_path(const EnvReader& env = process_env());

// The data home itself, by the same rules.
std::optional<std::filesystem::path> data_home(const EnvReader& env = process_env());

}  // namespace platform
