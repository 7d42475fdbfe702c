/*
 * Measures idleness from one of two sources, chosen by focus: the session's input idle time while
 * focused, the time since focus was lost otherwise.
 */
#include "shell/activity.h"

namespace shell {

void set_focused(AppActivity& activity, bool focused, std::chrono::steady_clock::time_point now) {
    // Only a change from focused to unfocused sets the time, so a repeated false doesn't restart
    // the count. It is stored before the flag drops, so a reader that sees the new flag finds the
    // new time.
    if (!focused && activity.focused.load()) {
        std::lock_guard lock(activity.mutex);
        activity.blurred_at = now;
    }
    activity.focused.exchange(focused);
}

std::chrono::milliseconds idle_duration(AppActivity& activity,
                                        std::chrono::steady_clock::time_point now) {
    using std::chrono::milliseconds;
    if (activity.focused.load()) {
        // While focused, idleness is the whole session's; unknown counts as none.
        if (!activity.input_idle) return milliseconds(0);
        return activity.input_idle().value_or(milliseconds(0));
    }
    std::lock_guard lock(activity.mutex);
    // A now taken before the blur gives zero rather than a negative duration.
    if (now <= activity.blurred_at) return milliseconds(0);
    return std::chrono::duration_cast<milliseconds>(now - activity.blurred_at);
}

void set_composing(AppActivity& activity, bool composing) {
    activity.composing.exchange(composing);
}

}  // namespace shell
