#pragma once

// How long the user has been idle, and whether a message is being composed:
// the two facts the update manager gives the agent before installing.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace shell {

// The session's input idle time, or nothing when the system does not say.
using InputIdleSource = std::function<std::optional<std::chrono::milliseconds>()>;

struct AppActivity {
    std::mutex mutex;
    std::chrono::steady_clock::time_point blurred_at = std::chrono::steady_clock::now();
    std::atomic<bool> focused{false};
    std::atomic<bool> composing{false};
    InputIdleSource input_idle;
};

void set_focused(AppActivity& activity, bool focused,
                 std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

std::chrono::milliseconds idle_duration(
    AppActivity& activity,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

void set_composing(AppActivity& activity, bool composing);

}  // namespace shell
