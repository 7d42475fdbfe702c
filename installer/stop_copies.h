#pragma once

// Ends every process of this user that runs a program from inside a folder
// (the shell and both agents of an installed version): asks those started
// from outside to end (the shell, which keeps the page's draft and stops its
// agents itself), then what they left, waits, then ends the rest by force.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace installer {

// Processes of the current user whose executable lies under <folder>/; this
// process is never among them.
std::vector<pid_t> processes_running_from(const std::filesystem::path& folder);

// Of `running`, those whose parent is not among them.
std::vector<pid_t> started_from_outside(const std::vector<pid_t>& running);

// SIGTERM to those started from outside, a poll until they ended; SIGTERM to
// those still running from the folder, a poll; SIGKILL to those still there
// once `grace` has passed since the start.
void stop_running_copies(const std::filesystem::path& folder,
                         std::chrono::milliseconds grace = std::chrono::seconds(8));

}  // namespace installer
