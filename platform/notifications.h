#pragma once

// Desktop notifications and the launcher badge, through the session bus:
// the freedesktop notification service and the launcher-entry signal that
// docks and panels read. Both are fire-and-forget: a desktop without the
// service simply shows nothing. A notification carries a default action,
// which the desktop invokes when the user clicks it.

#include <cstdint>
#include <functional>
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

// A click on the notification (the server's default action) runs `on_click`
// on the main loop; nothing runs for a notice closed otherwise.
void show_notification(const NotificationSource& from, const std::string& title,
                       const std::string& body, std::function<void()> on_click = {});

// A count on the application's launcher icon; nothing or 0 removes it.
void set_launcher_badge(const std::string& app_id, std::optional<std::int64_t> count);

}  // namespace platform
