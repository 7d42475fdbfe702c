#pragma once

// Where WebKit paints the page. Without a GPU the kernel drives (no render node
// under /dev/dri), the GL that WebKit's GPU painting threads use is Mesa's
// software rasteriser: slower than painting on the CPU, and it has crashed the
// page's process under load. On such a machine the page is painted on the CPU,
// and its scrollbars stay shown instead of fading in and out.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/known_folders.h"

namespace platform {

// Whether `dri_folder` holds a render node this user may open.
bool has_render_node(const std::filesystem::path& dri_folder);

struct EnvSetting {
    std::string name;
    std::string value;
};

// The setting that asks WebKit to paint on the CPU, when the machine has no
// render node and the environment does not already say how to paint.
std::optional<EnvSetting> cpu_painting_setting(const EnvReader& env,
                                               const std::filesystem::path& dri_folder);

// Applies that setting to this process, so that the page's process, started
// later, inherits it, and keeps scrollbars shown. Called after GTK starts and
// before the first web context is made.
void paint_on_cpu_without_gpu();

}  // namespace platform
