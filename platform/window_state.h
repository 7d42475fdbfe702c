#pragma once

// Keeps the window's size, position, maximised and full-screen states in a
// small JSON file between runs (".window-state.json", one member per window
// label). Decorations are never saved: the window's settings own them.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class WebWindow;

struct WindowState {
    int x = 0, y = 0;           // logical, on the whole screen
    int width = 0, height = 0;  // logical
    bool maximized = false;
    bool fullscreen = false;
    bool visible = true;
};

// Nothing when the file or the label's member is missing or damaged.
std::optional<WindowState> read_window_state(const std::filesystem::path& file,
                                             const std::string& label);

// Merges the label's state into the file (written beside it, then renamed);
// an error text, empty on success.
std::string write_window_state(const std::filesystem::path& file, const std::string& label,
                               const WindowState& state);

// Restores the saved state now (before the window is shown) and saves every
// change, shortly after it happens and once more when the window closes.
void keep_window_state(WebWindow& window, const std::filesystem::path& file);

}  // namespace platform
