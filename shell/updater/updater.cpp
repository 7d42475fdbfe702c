/*
 * Holds the one downloaded update behind a mutex, gathers the settings of an installation and
 * sends update log lines to two places. A stored package waits in the shared state until a take
 * moves it out, so a single caller receives it. The health file and the installer folder both
 * derive from the folders found for the application identifier.
 */
#include "shell/updater/updater.h"

#include <cstdio>
#include <cstdlib>

#include "platform/known_folders.h"
#include "shell/app_identity.h"

namespace shell::updater {

void store_pending(PendingUpdateState& state, PendingUpdate update) {
    std::lock_guard lock(state.lock);
    // Replaces a package still waiting, whose bytes are dropped.
    state.held = std::move(update);
}

std::optional<std::string> pending_version(PendingUpdateState& state) {
    std::lock_guard lock(state.lock);
    if (!state.held) return std::nullopt;
    return state.held->update.version;
}

std::optional<PendingUpdate> take_pending(PendingUpdateState& state) {
    std::lock_guard lock(state.lock);
    auto taken = std::move(state.held);
    // A moved-from optional still counts as filled; without this reset, pending_version would
    // report a version whose package has already left.
    state.held.reset();
    return taken;
}

std::optional<std::filesystem::path> update_health_path() {
    auto folders = platform::known_folders(std::string(kAppIdentifier));
    if (!folders.folders) return std::nullopt;
    return folders.folders->roaming / "update-health.json";
}

UpdaterSettings installed_settings(std::string current_version, std::string update_origin,
                                   std::string public_key, std::optional<std::string> managed_by) {
    UpdaterSettings settings;
    settings.current_version = std::move(current_version);
    settings.update_origin = std::move(update_origin);
    settings.public_key = std::move(public_key);
    settings.health_file = update_health_path();
    // The installer is written under the user's own data folder: /tmp is
    // often mounted without execution.
    if (auto folders = platform::known_folders(std::string(kAppIdentifier)); folders.folders) {
        // When the folders are unknown, temp_root keeps its default, the system temporary
        // directory.
        settings.temp_root = folders.folders->local / "mises-a-jour";
    }
    settings.log_path = diagnostic_log_path();
    settings.managed_by = std::move(managed_by);
    return settings;
}

std::optional<std::string> detect_update_manager(const std::filesystem::path& root,
                                                 std::string_view packaged) {
    // With an error code, exists returns false instead of throwing, so a failed lookup falls
    // through to the packaged kind.
    std::error_code ignored;
    if (std::filesystem::exists(root / ".flatpak-info", ignored)) return "flatpak";
    if (packaged == "deb" || packaged == "apt") return "apt";
    if (packaged == "rpm") return "rpm";
    return std::nullopt;
}

void log_update(const UpdateServices& services, std::string_view text) {
    std::string line = "[coque] mise à jour : ";
    line.append(text);
    std::fprintf(stderr, "%s\n", line.c_str());
    append_log_line(services.settings.log_path, line);
}

}  // namespace shell::updater
