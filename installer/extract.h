#pragma once

// Unpacks the payload archive into the staging folder, in process. Entries
// that would land outside the folder (absolute names, "..", a path through a
// link) are refused; each entry's CRC-32 is checked on the way.

#include <filesystem>
#include <optional>
#include <string>

namespace installer {

// The archive library's error text on failure.
std::optional<std::string> extract_archive(const std::filesystem::path& archive,
                                           const std::filesystem::path& into);

}  // namespace installer
