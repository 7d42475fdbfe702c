#pragma once

// Ends every process of this user that runs a program from inside a folder
// (the shell and both agents of an installed version): asks them to end,
// waits, then ends the rest by force.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace installer {

// Processes of the current user whose executable lies under <folder>/; this
// process is never among them.
std::vector<pid_t> processes_running_from(const std::filesystem::path& folder);

// SIGTERM to each, polls every 250 ms up to `grace`, then SIGKILL to those
// still running from the folder.
void stop_running_copies(const std::filesystem::path& folder,
                         std::chrono::milliseconds grace = std::chrono::seconds(8));

}  // namespace installer
