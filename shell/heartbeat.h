#pragma once

// Once an hour, one line in the diagnostic log on how the shell and its page do.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace shell {

enum class SessionState { Active, Locked, Unknown };
enum class WindowVisibility { Covered, Visible, Unknown };

std::string heartbeat_memory_line(std::optional<std::uint64_t> shell_mb,
                                  std::optional<std::uint64_t> page_mb, SessionState session,
                                  WindowVisibility window);

// Asks the window thread for the window's state; answers through the callback,
// or never (the heartbeat then waits at most 10 s and writes "?").
using WindowQuery = std::function<void(std::function<void(WindowVisibility)>)>;

// Starts the detached heartbeat thread: the first line an hour after start.
void start_heartbeat(WindowQuery query, std::chrono::seconds period = std::chrono::seconds(3600));

}  // namespace shell
