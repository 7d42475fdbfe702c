#pragma once

// A child process with its three standard streams piped, in a process group
// of its own so that stopping it also stops whatever it started.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct SpawnRequest {
    std::string program;  // a path, or a name looked up on PATH
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;  // added to the inherited ones
    // Streams the child gets from /dev/null instead of a pipe (its fd is then -1).
    bool stdin_from_null = false;
    bool stderr_to_null = false;
};

struct ChildProcess {
    pid_t pid = -1;
    int stdin_fd = -1;  // write end
    int stdout_fd = -1;
    int stderr_fd = -1;
};

struct SpawnResult {
    std::optional<ChildProcess> child;
    std::string error;  // the system's text when it could not be started
};

// The program's failure to start (not found, not executable) is reported
// here, not as an exit code.
SpawnResult spawn_process(const SpawnRequest& request);

// Non-blocking: true once the process has ended (it is then reaped).
bool child_exited(pid_t pid);

// Ends the process's whole group and reaps the process.
void kill_process_group(pid_t pid);

// Writes all bytes; false with errno set on failure (a closed pipe included).
bool write_all(int fd, const void* data, std::size_t size);

// Reads one line (without "\n" and a "\r" before it) through an 8 KiB
// buffer; nothing at the end of the stream or on a read error.
class LineReader {
  public:
    explicit LineReader(int fd) : fd_(fd) {}
    std::optional<std::string> next();

  private:
    int fd_;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace platform
