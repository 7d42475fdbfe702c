#pragma once

// How long the whole session has had no keyboard or mouse input.

#include <chrono>
#include <optional>

namespace platform {

// From the X screen-saver extension; nothing where the session offers none
// (no X display, no extension).
std::optional<std::chrono::milliseconds> session_input_idle();

}  // namespace platform
