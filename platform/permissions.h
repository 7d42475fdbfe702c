#pragma once

// The permission authority: which of the framework's own page commands
// ("window.minimize", "notification.show", …) a page may call. Grants are
// compiled in; each names the window label it applies to and is valid only
// for pages of the local origin. The application's own commands (names
// without a module prefix) carry no grant: they pass from the local origin
// and are refused from anywhere else.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct PermissionGrant {
    std::string_view module;
    std::string_view command;
    std::string_view window;  // label pattern; only exact labels are used
    bool local_only = true;
};

struct PermissionTables {
    std::span<const PermissionGrant> allowed;  // sorted by (module, command)
    std::span<const PermissionGrant> denied;   // looked at first
};

struct CallerContext {
    std::string_view window_label;
    bool local_origin = false;
};

// The tables granted to the main window's pages.
const PermissionTables& default_permission_tables();

// Splits "module.command"; nothing for an application command.
struct FrameworkCommand {
    std::string_view module;
    std::string_view command;
};
std::optional<FrameworkCommand> framework_command(std::string_view name);

// Nothing when the call may go on, else the refusal text for the page.
std::optional<std::string> authorize_command(const PermissionTables& tables, std::string_view name,
                                             const CallerContext& caller);

}  // namespace platform
