#pragma once

// Follows the desktop's light or dark preference (the portal's
// `org.freedesktop.appearance` `color-scheme`), so GTK and the pages'
// `prefers-color-scheme` change with it. Without a portal the GTK theme's
// own choice stands.

namespace platform {

// Main thread, once; keeps following until the process ends.
void follow_desktop_color_scheme();

}  // namespace platform
