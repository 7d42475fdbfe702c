#pragma once

// The program folder's rules: its name, the folders beside it, where it goes
// by default, and the guarded removal of a whole program folder.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/known_folders.h"

namespace installer {

inline constexpr std::string_view kProductName = "VOLDRANE";
inline constexpr std::string_view kShellName = "voldrane-desktop";
inline constexpr std::string_view kUninstallerName = "desinstaller";

bool is_product_name(const std::filesystem::path& name);

// The path unchanged when its last component is the product's name (A to Z
// compared without case), else the path with that name appended.
std::filesystem::path ensure_product_folder(const std::filesystem::path& folder);

// <parent>/<last component><suffix>.
std::filesystem::path sibling_path(const std::filesystem::path& target, std::string_view suffix);

// The registered folder, else <data home>/VOLDRANE (relative when HOME and
// XDG_DATA_HOME are both missing).
std::filesystem::path default_install_folder(const platform::EnvReader& env);

// Deletes a whole program folder, only when it is named VOLDRANE, holds the
// shell, is a real folder (not a link) and is neither the home folder nor a
// folder above it. True when it was removed.
bool remove_product_folder(const std::filesystem::path& folder, const platform::EnvReader& env);

// Deletes a path and everything under it, links not followed; errors ignored.
void remove_quietly(const std::filesystem::path& path);

}  // namespace installer
