#include "shell/updater/updater.h"

#include <cstdio>
#include <cstdlib>

namespace shell::updater {

void store_pending(PendingUpdateState& state, PendingUpdate update) {
    std::lock_guard lock(state.lock);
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
    state.held.reset();
    return taken;
}

std::optional<std::string> detect_update_manager(const std::filesystem::path& root,
                                                 std::string_view packaged) {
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
