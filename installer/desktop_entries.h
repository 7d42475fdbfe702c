#pragma once

// The installed program's place on the desktop: its entry in the
// applications menu (listed in the menu's cache as a program that opens
// mailto: links, without becoming the default), the same entry on the
// desktop, the uninstall entry and the icon.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/known_folders.h"

namespace installer {

struct DesktopPaths {
    std::filesystem::path applications;  // <data home>/applications
    std::filesystem::path icon;          // <data home>/icons/hicolor/256x256/apps/voldrane.png
    std::optional<std::filesystem::path> desktop;  // the user's desktop folder, when it exists
};

// The sizes the icon is laid out at: the ones menus, panels and docks ask for.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon's file at one size, beside `icon` in the theme.
std::filesystem::path icon_at_size(const DesktopPaths& paths, int size);

std::optional<DesktopPaths> desktop_paths(const platform::EnvReader& env);

inline constexpr std::string_view kEntryName = "voldrane.desktop";
inline constexpr std::string_view kUninstallEntryName = "voldrane-desinstaller.desktop";

// The entries' texts for a program folder.
std::string application_entry(const std::filesystem::path& target);
std::string uninstall_entry(const std::filesystem::path& target);

// A path as one argument of an entry's Exec line.
std::string exec_argument(const std::string& path);

// The application entry, its desktop copy and the icon at each size (the
// program's own at 256, scaled down for the others); the system's error
// text on failure. The menu's cache of handled types lists the entry; where
// the user's defaults name no mail program and another one is registered,
// that one is named the default beside the entry, so that it stays so.
std::optional<std::string> write_shortcuts(const std::filesystem::path& target,
                                           const platform::EnvReader& env);

// The uninstall entry.
std::optional<std::string> write_uninstall_entry(const std::filesystem::path& target,
                                                 const platform::EnvReader& env);

// Removes every entry and the icon, the default the install kept, and the
// application entry from the menu's cache where there is one; errors ignored.
void remove_desktop_entries(const platform::EnvReader& env);

}  // namespace installer
