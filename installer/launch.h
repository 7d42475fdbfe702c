#pragma once

// Starting programs without waiting for them, the installer's own path and
// its log.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/known_folders.h"

namespace installer {

// /proc/self/exe; nothing when the system does not say.
std::optional<std::filesystem::path> own_path();

// Starts the program in a session of its own (it outlives this one), in the
// user's home folder, its streams on /dev/null; the system's error text when
// it cannot.
std::optional<std::string> start_detached(const std::filesystem::path& program,
                                          const std::vector<std::string>& args);

// $XDG_STATE_HOME/voldrane-installeur.log (or ~/.local/state/...).
std::optional<std::filesystem::path> log_path(const platform::EnvReader& env);

// Appends one line; a log over 256 KiB starts again empty. Errors ignored.
void append_log(const std::string& line, const platform::EnvReader& env);

}  // namespace installer
