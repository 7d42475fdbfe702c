/*
 * Turns environment variables into per-user folders. known_folders and user_dirs_folder both go
 * through base_folder, which prefers an absolute XDG variable and falls back to a folder under
 * HOME. documents_folder builds on user_dirs_folder, and keep_private tightens access to a pair
 * such as known_folders returns.
 */
#include "platform/known_folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace platform {

EnvReader process_env() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        // Copied, because a later change to the environment may invalidate the pointer getenv
        // gave.
        return std::string(value);
    };
}

namespace {

// XDG says a relative or empty value is invalid and must be ignored.
std::optional<std::filesystem::path> base_folder(const EnvReader& env, const char* variable,
                                                 const char* under_home) {
    if (auto value = env(variable); value && !value->empty() && (*value)[0] == '/') {
        return std::filesystem::path(*value);
    }
    if (auto home = env("HOME"); home && !home->empty() && (*home)[0] == '/') {
        return std::filesystem::path(*home) / under_home;
    }
    return std::nullopt;
}

}  // namespace

KnownFoldersResult known_folders(const std::string& app_id, const EnvReader& env) {
    auto config = base_folder(env, "XDG_CONFIG_HOME", ".config");
    auto data = base_folder(env, "XDG_DATA_HOME", ".local/share");
    // HOME matters only where an XDG variable gives nothing usable: with both variables absolute,
    // this succeeds without it.
    if (!config || !data) {
        return {std::nullopt, "dossier utilisateur introuvable (HOME non défini)"};
    }
    return {KnownFolders{*config / app_id, *data / app_id}, ""};
}

std::optional<std::filesystem::path> user_dirs_folder(const EnvReader& env, std::string_view key) {
    auto home = env("HOME");
    if (!home || home->empty() || (*home)[0] != '/') return std::nullopt;
    auto config = base_folder(env, "XDG_CONFIG_HOME", ".config");
    std::ifstream dirs(*config / "user-dirs.dirs");
    const std::string start = std::string(key) + "=\"";
    std::optional<std::filesystem::path> folder;
    std::string line;
    // A missing file fails the first read, so folder stays empty.
    while (std::getline(dirs, line)) {
        // Without the size check, a line that stops at the opening quote would pass, since that
        // quote is also its last character.
        if (!line.starts_with(start) || line.size() <= start.size() || line.back() != '"') continue;
        std::string value = line.substr(start.size(), line.size() - start.size() - 1);
        if (value == "$HOME") {
            folder = std::filesystem::path(*home);
        } else if (value.starts_with("$HOME/")) {
            // Dropping the six characters of "$HOME/" turns "$HOME/Bureau" into /home/ana/Bureau
            // when HOME is /home/ana.
            folder = std::filesystem::path(*home) / value.substr(6);
        } else if (value.starts_with("/")) {
            folder = value;
        }
    }
    return folder;
}

std::optional<std::filesystem::path> documents_folder(const EnvReader& env) {
    auto home = env("HOME");
    if (!home || home->empty() || (*home)[0] != '/') return std::nullopt;
    std::error_code ec;
    if (auto named = user_dirs_folder(env, "XDG_DOCUMENTS_DIR");
        named && std::filesystem::is_directory(*named, ec))
        return named;
    return std::filesystem::path(*home);
}

void keep_private(const KnownFolders& folders) {
    ::umask(077);
    // The umask affects only what is created later, so folders that already exist need their mode
    // set here; missing ones are skipped.
    for (const auto& folder : {folders.roaming, folders.local}) {
        std::error_code ignored;
        if (std::filesystem::is_directory(folder, ignored))
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ignored);
    }
}

}  // namespace platform
