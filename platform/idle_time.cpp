/*
 * Asks the X server for the milliseconds since the last input, opening and closing its own display
 * connection on each call.
 */
#include "platform/idle_time.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {

std::optional<std::chrono::milliseconds> session_input_idle() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<std::chrono::milliseconds> idle;
    int event_base = 0;
    int error_base = 0;
    if (XScreenSaverQueryExtension(display, &event_base, &error_base)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info != nullptr && XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
            idle = std::chrono::milliseconds(info->idle);
        }
        // The block is released whether or not the query succeeded; after a failed query idle
        // simply stays empty.
        if (info != nullptr) XFree(info);
    }
    XCloseDisplay(display);
    return idle;
}

}  // namespace platform
