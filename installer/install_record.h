#pragma once

// The install record: what the uninstall entry of a system registry holds,
// kept as one JSON file (platform/install_record.h names it).

#include <filesystem>
#include <optional>
#include <string>

#include "platform/known_folders.h"

namespace installer {

// The recorded program folder, only when it still holds the shell.
std::optional<std::filesystem::path> read_install_location(
    const platform::EnvReader& env = platform::process_env());

// Writes the record for the program folder (under .tmp, then renamed); the
// system's error text on failure.
std::optional<std::string> write_install_record(const std::filesystem::path& target,
                                                const std::string& version,
                                                const platform::EnvReader& env);

// Total size of the files under the folder in KiB (links not followed),
// capped at the largest 32-bit number.
std::uint32_t estimated_size_kib(const std::filesystem::path& folder);

// Today as yyyyMMdd, local time; empty when it cannot be had.
std::string install_date();

}  // namespace installer
