#pragma once

// Settings the desktop publishes through its portal on the session bus.

#include <array>
#include <optional>

namespace platform {

// `org.freedesktop.appearance` `accent-color` as red, green, blue in 0..1;
// nothing when the desktop offers no accent (no portal, unset, out of range).
std::optional<std::array<double, 3>> portal_accent_colour();

}  // namespace platform
