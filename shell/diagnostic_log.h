#pragma once

// The per-user diagnostic log `agent.log` (one older generation `agent.1.log`).
// Every line is time-stamped in UTC and masked: host names of web addresses
// and e-mail addresses never reach the file or the interface in clear.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

using LogPath = std::optional<std::filesystem::path>;

inline constexpr std::uintmax_t kLogRollBytes = 2'097'152;
inline constexpr std::uintmax_t kLogTailBytes = 524'288;

// "2026-12-13T04:05:06Z"; times before the epoch count as the epoch.
std::string utc_timestamp(std::chrono::system_clock::time_point time);

// Both masking passes, web addresses then e-mail addresses.
std::string sanitize_log_text(std::string_view text);
// Masks each line of a multi-line text on its own.
std::string sanitize_log_lines(std::string_view text);
std::string format_log_line(std::chrono::system_clock::time_point time, std::string_view text);

// `<local data folder>/logs/agent.log`, or nothing when no folder is known.
LogPath diagnostic_log_path();

// Appends one line; every failure loses the line silently.
void append_log_line(const LogPath& path, std::string_view text);

// Opens for appending, creating the missing folders; -1 on failure.
int open_log_append(const std::filesystem::path& path);

// The masked tail of agent.1.log then agent.log; never fails.
std::string read_diagnostic_log(const LogPath& path);

// The agent's standard-error copy keeps the log open across lines and alone
// rolls it over once it grows past kLogRollBytes.
class LogCopier {
  public:
    explicit LogCopier(LogPath path);
    ~LogCopier();
    LogCopier(const LogCopier&) = delete;
    LogCopier& operator=(const LogCopier&) = delete;

    // Writes one time-stamped, masked line (the text has no line feed).
    void write_line(std::string_view text,
                    std::chrono::system_clock::time_point time = std::chrono::system_clock::now());

  private:
    LogPath path_;
    int fd_ = -1;
};

// Bytes as UTF-8, each invalid sequence becoming U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace shell
