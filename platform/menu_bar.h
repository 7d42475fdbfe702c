#pragma once

// The window's menu bar, described as submenus of items: commands the
// application answers (their ids come back through a callback), standard
// editing and window items, and separators. Main thread only.

#include <gdk/gdk.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class WebWindow;

struct MenuCommandItem {
    std::string id;
    std::string label;
    std::optional<std::string> accelerator;  // "CmdOrCtrl+Shift+Comma"; dropped if unreadable
};
struct MenuStandardItem {
    std::string item;  // "cut", "copy", "paste", "undo", "redo", "selectAll", "minimize",
                       // "maximize", "fullscreen", "closeWindow", "quit", "about"
    std::string label;
};
struct MenuSeparatorItem {};
using MenuItem = std::variant<MenuCommandItem, MenuStandardItem, MenuSeparatorItem>;

struct Submenu {
    std::string label;
    std::vector<MenuItem> items;
};

struct Accelerator {
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
};

// Modifier and key names joined by "+"; nothing when any part is unknown.
std::optional<Accelerator> parse_accelerator(std::string_view text);

// Whether this desktop has the standard item; the others are left out.
bool has_standard_item(std::string_view item);

// Replaces the window's menu bar (an empty list hides it). Activated command
// items call `on_command` with their id.
void set_menu_bar(WebWindow& window, const std::vector<Submenu>& submenus,
                  std::function<void(const std::string& id)> on_command);

}  // namespace platform
