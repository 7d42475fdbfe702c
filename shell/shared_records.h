#pragma once

// The records the shell's services hand to the interface or keep on disk,
// with their fixed member order and strict reading.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct ExitRefusals {
    std::uint32_t consecutive = 0;
    std::string version;
    std::string cause;  // "refused", "malformed", "unreachable"
    std::uint64_t at = 0;
    bool alert = false;
    bool operator==(const ExitRefusals&) const = default;
};

struct UpdateHealth {
    std::optional<std::string> installed_version;
    bool confirmed_healthy = false;
    std::uint32_t boot_attempts = 0;
    std::optional<ExitRefusals> exit_refusals;
    std::optional<std::string> rolled_back_from;
    bool operator==(const UpdateHealth&) const = default;
};

struct UpdateStatus {
    std::string status;  // "ready", "managed", "up-to-date", "unconfigured"
    std::optional<std::string> version;
    // Why updates cannot be checked here ("unconfigured"): see unconfigured_reason.
    std::optional<std::string> reason;
};

struct UpdateInfo {
    std::string version;
    std::string notes;
};

struct ModelProgress {
    std::uint64_t recus = 0;
    std::uint64_t total = 0;
};

// Compact JSON, members in their fixed order, null for an absent value.
std::string to_json(const ExitRefusals& record);
std::string to_json(const UpdateStatus& record);
std::string to_json(const UpdateInfo& record);
std::string to_json(const ModelProgress& record);
// The two-blank indented form of `update-health.json`, no final line break.
std::string to_pretty_json(const UpdateHealth& record);

// Strict reading: a malformed record of any kind gives nothing.
std::optional<UpdateHealth> parse_update_health(std::string_view text);

// The file's record, or the default record when missing, unreadable or invalid.
UpdateHealth read_update_health(const std::filesystem::path& file);
// Written to `<file>.tmp`, then renamed into place: a torn write never loses
// the previous record. Failures are dropped.
void write_update_health(const std::filesystem::path& file, const UpdateHealth& record);

}  // namespace shell
