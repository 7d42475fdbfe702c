#include "platform/render_mode.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kCpuRendering = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

}  // namespace

bool has_render_node(const std::filesystem::path& dri_folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dri_folder, error)) {
        if (entry.path().filename().string().rfind("renderD", 0) != 0) continue;
        if (::access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

std::optional<EnvSetting> cpu_painting_setting(const EnvReader& env,
                                               const std::filesystem::path& dri_folder) {
    if (env(kCpuRendering).has_value() || has_render_node(dri_folder)) return std::nullopt;
    return EnvSetting{kCpuRendering, "1"};
}

void paint_on_cpu_without_gpu() {
    if (auto setting = cpu_painting_setting(process_env(), "/dev/dri"))
        ::setenv(setting->name.c_str(), setting->value.c_str(), 0);
    // Overlay scrollbars show whenever a list's length changes and then fade
    // out over seconds, one frame after another; in software GL each frame
    // redraws the window on several cores (about 12 s of processor time
    // after each start). Scrollbars that stay shown draw once.
    if (!has_render_node("/dev/dri")) {
        if (GtkSettings* settings = gtk_settings_get_default())
            g_object_set(settings, "gtk-overlay-scrolling", FALSE, nullptr);
    }
}

}  // namespace platform
