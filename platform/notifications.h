#pragma once

// Desktop notifications and the launcher badge, through the session bus:
// the freedesktop notification service and the launcher-entry signal that
// docks and panels read. Both are fire-and-forget: a desktop without the
// service simply shows nothing.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Who a notification comes from: the program's name, and its desktop entry's
// name without ".desktop" (the entry also names the program's icon). With the
// entry the desktop shows the icon and groups the notices with the program.
struct NotificationSource {
    std::string app_name;
    std::string desktop_entry;  // empty: none installed
};

void show_notification(const NotificationSource& from, const std::string& title,
                       const std::string& body);

// A count on the application's launcher icon; nothing or 0 removes it.
void set_launcher_badge(const std::string& app_id, std::optional<std::int64_t> count);

}  // namespace platform
