#pragma once

// Desktop notifications and the launcher badge, through the session bus:
// the freedesktop notification service and the launcher-entry signal that
// docks and panels read. Both are fire-and-forget: a desktop without the
// service simply shows nothing.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

void show_notification(const std::string& app_name, const std::string& title,
                       const std::string& body);

// A count on the application's launcher icon; nothing or 0 removes it.
void set_launcher_badge(const std::string& app_id, std::optional<std::int64_t> count);

}  // namespace platform
