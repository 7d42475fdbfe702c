#pragma once

// Plain key presses the page may bind to single-key shortcuts. The engine
// runs no page listener inside a frame that may not run scripts, so the
// window hands these presses to the page, which alone knows where the focus
// is and whether the key is a shortcut there.

#include <optional>
#include <string>

namespace platform {

// The event the page hears; its payload is { key, shiftKey }.
inline constexpr const char* kPlainKeyEvent = "voldrane-key://plain";

// The press's `KeyboardEvent.key` name when it is a plain key: one printable
// character other than a space, Delete or F1 to F12, with neither Control,
// Alt nor Super/Meta held (Shift and AltGr type characters, so they may).
// Nothing for any other press: those keep their meaning in the frame.
std::optional<std::string> plain_key_name(unsigned keyval, unsigned modifiers);

}  // namespace platform
