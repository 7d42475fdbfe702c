#include "platform/install_record.h"

namespace platform {

std::optional<std::filesystem::path> data_home(const EnvReader& env) {
    // known_folders applies the XDG rules; its local folder sits under the data home.
    auto folders = known_folders("x", env);
    if (!folders.folders) return std::nullopt;
    return folders.folders->local.parent_path();
}

std::optional<std::filesystem::path> install_record_path(const EnvReader& env) {
    auto home = data_home(env);
    if (!home) return std::nullopt;
    return *home / "VOLDRANE-install.json";
}

}  // namespace platform
