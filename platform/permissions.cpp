/*
 * Decides whether a page's call to a command may go on. A dotted name is split into module and
 * command, then looked up by binary search in the denied table and after it in the allowed one,
 * and every entry found is weighed against the caller's window and origin. A name that does not
 * split is judged on the origin alone. The result is empty for a permitted call, otherwise a text
 * to show, and a dotted command without a matching grant is refused.
 */
#include "platform/permissions.h"

#include <algorithm>
#include <tuple>

namespace platform {

namespace {

// Compared character for character with the caller's window label, so a window with another label
// gets nothing from the table below.
constexpr std::string_view kMain = "main";

// What the main window's pages may call. Dialogs and the window-state
// plug-in are left out on purpose: saving goes through the application's own
// command, and the window's state is kept on the native side only.
constexpr PermissionGrant kAllowed[] = {
    {"app", "bundle_type", kMain},
    {"app", "framework_version", kMain},
    {"app", "identifier", kMain},
    {"app", "listen", kMain},
    {"app", "name", kMain},
    {"app", "supports_multiple_windows", kMain},
    {"app", "unlisten", kMain},
    {"app", "version", kMain},
    {"event", "emit", kMain},
    {"event", "emit_to", kMain},
    {"event", "listen", kMain},
    {"event", "unlisten", kMain},
    {"image", "from_bytes", kMain},
    {"image", "from_path", kMain},
    {"image", "new", kMain},
    {"image", "rgba", kMain},
    {"image", "size", kMain},
    {"menu", "append", kMain},
    {"menu", "create_default", kMain},
    {"menu", "get", kMain},
    {"menu", "insert", kMain},
    {"menu", "is_checked", kMain},
    {"menu", "is_enabled", kMain},
    {"menu", "items", kMain},
    {"menu", "new", kMain},
    {"menu", "popup", kMain},
    {"menu", "prepend", kMain},
    {"menu", "remove", kMain},
    {"menu", "remove_at", kMain},
    {"menu", "set_accelerator", kMain},
    {"menu", "set_as_app_menu", kMain},
    {"menu", "set_as_help_menu", kMain},
    {"menu", "set_as_window_menu", kMain},
    {"menu", "set_as_windows_menu", kMain},
    {"menu", "set_checked", kMain},
    {"menu", "set_enabled", kMain},
    {"menu", "set_icon", kMain},
    {"menu", "set_text", kMain},
    {"menu", "text", kMain},
    {"notification", "active", kMain},
    {"notification", "cancel", kMain},
    {"notification", "create_channel", kMain},
    {"notification", "delete_channel", kMain},
    {"notification", "is_permission_granted", kMain},
    {"notification", "list_channels", kMain},
    {"notification", "listen", kMain},
    {"notification", "pending", kMain},
    {"notification", "register_action_types", kMain},
    {"notification", "remove_active", kMain},
    {"notification", "request_permission", kMain},
    {"notification", "schedule", kMain},
    {"notification", "show", kMain},
    {"notification", "unlisten", kMain},
    {"path", "basename", kMain},
    {"path", "dirname", kMain},
    {"path", "extname", kMain},
    {"path", "is_absolute", kMain},
    {"path", "join", kMain},
    {"path", "normalize", kMain},
    {"path", "resolve", kMain},
    {"path", "resolve_directory", kMain},
    {"resources", "close", kMain},
    {"tray", "get", kMain},
    {"tray", "new", kMain},
    {"tray", "remove", kMain},
    {"tray", "set_icon", kMain},
    {"tray", "set_icon_as_template", kMain},
    {"tray", "set_menu", kMain},
    {"tray", "set_show_menu_on_left_click", kMain},
    {"tray", "set_title", kMain},
    {"tray", "set_tooltip", kMain},
    {"tray", "set_visible", kMain},
    {"updater", "check", kMain},
    {"updater", "download", kMain},
    {"updater", "download_and_install", kMain},
    {"updater", "install", kMain},
    {"webview", "list", kMain},
    {"webview", "position", kMain},
    {"webview", "set_background_color", kMain},
    {"webview", "set_languages", kMain},
    {"webview", "set_print_title", kMain},
    {"webview", "size", kMain},
    {"webview", "take_dropped_files", kMain},
    {"webview", "toggle_devtools", kMain},
    {"window", "available_monitors", kMain},
    {"window", "close", kMain},
    {"window", "current_monitor", kMain},
    {"window", "cursor_position", kMain},
    {"window", "inner_position", kMain},
    {"window", "inner_size", kMain},
    {"window", "is_always_on_top", kMain},
    {"window", "is_closable", kMain},
    {"window", "is_decorated", kMain},
    {"window", "is_focused", kMain},
    {"window", "is_fullscreen", kMain},
    {"window", "is_maximizable", kMain},
    {"window", "is_maximized", kMain},
    {"window", "is_minimizable", kMain},
    {"window", "is_minimized", kMain},
    {"window", "is_resizable", kMain},
    {"window", "is_visible", kMain},
    {"window", "minimize", kMain},
    {"window", "monitor_from_point", kMain},
    {"window", "outer_position", kMain},
    {"window", "outer_size", kMain},
    {"window", "primary_monitor", kMain},
    {"window", "scale_factor", kMain},
    {"window", "set_background_color", kMain},
    {"window", "set_badge_count", kMain},
    {"window", "set_overlay_icon", kMain},
    {"window", "set_position", kMain},
    {"window", "set_size", kMain},
    {"window", "start_dragging", kMain},
    {"window", "theme", kMain},
    {"window", "title", kMain},
    {"window", "toggle_maximize", kMain},
};

// The order both tables must be sorted in. The window is left out on purpose: entries for one
// command on several windows count as equal, so a lookup returns them together.
bool key_less(const PermissionGrant& a, const PermissionGrant& b) {
    return std::tie(a.module, a.command) < std::tie(b.module, b.command);
}

// Both conditions must hold. Entries that leave out `local_only`, as those in kAllowed do, take
// its default of true and therefore never match a caller from a remote origin.
bool applies(const PermissionGrant& grant, const CallerContext& caller) {
    return grant.window == caller.window_label && (!grant.local_only || caller.local_origin);
}

// Relies on `table` being sorted by key_less: in an unsorted one the binary search could miss an
// entry that is there. An empty table gives an empty range, hence false.
bool any_applies(std::span<const PermissionGrant> table, const FrameworkCommand& cmd,
                 const CallerContext& caller) {
    // The probe's window stays empty because key_less does not read it; the window is compared
    // afterwards, in applies().
    PermissionGrant probe{cmd.module, cmd.command, {}};
    auto [first, last] = std::equal_range(table.begin(), table.end(), probe, key_less);
    return std::any_of(first, last, [&](const PermissionGrant& g) { return applies(g, caller); });
}

}  // namespace

// The spans point into kAllowed, which lives as long as the program, so the returned reference and
// its views stay valid. The denied span is empty here.
const PermissionTables& default_permission_tables() {
    static const PermissionTables tables{kAllowed, {}};
    return tables;
}

std::optional<FrameworkCommand> framework_command(std::string_view name) {
    // Only the first dot splits: "a.b.c" gives module "a" and command "b.c".
    auto dot = name.find('.');
    // Both halves must be non-empty. In "window." the dot is at 6 and the size is 7, so 6 + 1 == 7
    // and nothing is returned; ".close" stops at dot == 0.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    // Both members are views into `name`, so the result must not outlive the caller's text.
    return FrameworkCommand{name.substr(0, dot), name.substr(dot + 1)};
}

std::optional<std::string> authorize_command(const PermissionTables& tables, std::string_view name,
                                             const CallerContext& caller) {
    auto cmd = framework_command(name);
    if (!cmd) {
        // The tables and the window label play no part here, so such a name passes from any window
        // of the local origin.
        if (caller.local_origin) return std::nullopt;
        return "command " + std::string(name) + " not allowed from this origin";
    }
    // A denial wins over a grant for the same caller. With the default tables, "window.minimize"
    // from the local "main" page finds no denial and one grant, and passes; from a window labelled
    // "other" the same entry is found but does not apply, and the call is refused.
    if (any_applies(tables.denied, *cmd, caller) || !any_applies(tables.allowed, *cmd, caller)) {
        // The name is put back together as the page wrote it. The text names the window even when
        // the origin was the reason for the refusal.
        return std::string(cmd->module) + "." + std::string(cmd->command) +
               " not allowed on window \"" + std::string(caller.window_label) + "\"";
    }
    return std::nullopt;
}

}  // namespace platform
