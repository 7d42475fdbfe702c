#pragma once

// Follows the desktop's light or dark preference (the portal's
// `org.freedesktop.appearance` `color-scheme`), so GTK and the pages'
// `prefers-color-scheme` change with it. Without a portal the GTK theme's
// own choice stands.

#include <optional>

namespace platform {

// Main thread, once; keeps following until the process ends.
void follow_desktop_color_scheme();

// The desktop's stated preference, read once (up to 1 s): true for dark,
// false for light, nothing when it states none or cannot be asked.
std::optional<bool> desktop_prefers_dark();

}  // namespace platform
