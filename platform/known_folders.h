#pragma once

// The per-user folders the desktop keeps its files in, after the XDG base
// directory rules: "roaming" settings under the configuration home, "local"
// data (the agent's stores, the logs) under the data home.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct KnownFolders {
    std::filesystem::path roaming;  // $XDG_CONFIG_HOME/<app id>
    std::filesystem::path local;    // $XDG_DATA_HOME/<app id>
};

// Reads one environment variable; nullopt when unset. Injected so the rules
// can be shown without touching the process environment.
using EnvReader = std::function<std::optional<std::string>(const char*)>;

EnvReader process_env();

// Error text when neither the XDG variable nor HOME gives an absolute folder.
struct KnownFoldersResult {
    std::optional<KnownFolders> folders;
    std::string error;
};

KnownFoldersResult known_folders(const std::string& app_id, const EnvReader& env = process_env());

// The folder user-dirs.dirs (in the configuration home) names for `key`
// ("XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"…), given as "$HOME/…" or absolute;
// the last such line counts. Nothing when it names none, or without an
// absolute HOME.
std::optional<std::filesystem::path> user_dirs_folder(const EnvReader& env, std::string_view key);

// Where what the user makes goes unless they choose another place (a printed
// document, a saved attachment): the Documents folder user-dirs.dirs names
// when it is a folder, else the home folder; always absolute, nothing without
// an absolute HOME. Never the program's folder or the working folder.
std::optional<std::filesystem::path> documents_folder(const EnvReader& env = process_env());

// Keeps what the program writes to the user alone, whatever the session's
// umask: files and folders made from now on by this process and its children
// get no group or other access, and the application's folders an earlier
// version left open are closed (a closed folder hides all it holds).
void keep_private(const KnownFolders& folders);

}  // namespace platform
