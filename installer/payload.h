#pragma once

// What the installer carries: the archive of the program folder, the size
// manifest of its files and the build record. The build appends them to the
// program file followed by a trailer; the program maps its own file and reads
// them in place. A program without a trailer carries nothing: an empty
// archive, the manifest "{}" and a build record without version.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace installer {

inline constexpr std::string_view kTrailerMagic = "VDPAYLD1";
// Six little-endian 64-bit numbers (offset and length of the archive, the
// manifest and the build record), then the magic.
inline constexpr std::size_t kTrailerSize = 6 * 8 + 8;

struct Payload {
    std::span<const std::uint8_t> archive;
    std::string_view manifest = "{}";
    std::string_view record = "{}";
    std::shared_ptr<const void> mapping;  // keeps the mapped file alive
};

// Maps the file and reads its trailer; a file without one (or an unreadable
// one) gives the empty payload.
Payload read_payload(const std::filesystem::path& program);

// The trailer that describes pieces laid out one after the other from `start`.
std::string payload_trailer(std::uint64_t start, std::uint64_t archive_size,
                            std::uint64_t manifest_size, std::uint64_t record_size);

struct BuildConfig {
    std::string version = "?";
    std::string background_light = "#ffffff";  // fondClair
    std::string background_dark = "#ffffff";   // fondSombre
};

// A member that is missing or not a text keeps its default.
BuildConfig build_config(std::string_view record);

// Relative path → size; a manifest that does not parse gives an empty map.
std::map<std::string, std::uint64_t> parse_manifest(std::string_view manifest);

}  // namespace installer
