/*
 * Starts programs with piped standard streams and offers the helpers for talking to them and
 * stopping them. The caller gets the parent's pipe ends from spawn_process and owns them: nothing
 * here closes them after a successful start. write_all feeds the input and LineReader cuts the
 * output into lines. Because each child leads its own process group, kill_process_group can signal
 * the negated pid and reach its descendants in that group too.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

SpawnResult spawn_process(const SpawnRequest& request) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of other programs the process starts; the copies dup2
    // makes on 0, 1 and 2 lose the flag, so the child keeps just those.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        // Saved first, because the close calls below may change errno.
        int code = errno;
        for (int* p : {in, out, err}) close_fd(p[0]), close_fd(p[1]);
        return {std::nullopt, std::strerror(code)};
    }
    // The environment: inherited, with the request's variables replacing any
    // of the same name.
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [key, value] : request.env) replaced |= key == name;
        if (!replaced) env_text.push_back(std::move(entry));
    }
    for (const auto& [key, value] : request.env) env_text.push_back(key + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once env_text is complete, since a growing vector would move its
    // strings and leave them dangling.
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text{request.program};
    argv_text.insert(argv_text.end(), request.args.begin(), request.args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (request.stdin_from_null) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (request.stderr_to_null) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose id is the child's pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, defaults;
    // The signal mask and ignored signals survive exec, so the child gets an empty mask and the
    // default SIGPIPE, which write_all ignores in this process.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    pid_t pid = -1;
    // posix_spawnp returns the error code itself, so errno is not consulted.
    int code = posix_spawnp(&pid, request.program.c_str(), &actions, &attributes, argv.data(),
                            envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop the child's ends: a kept out[1] would prevent end of file on stdout,
    // and a kept in[0] would hide that the reader is gone.
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    if (code != 0) {
        close_fd(in[1]);
        close_fd(out[0]);
        close_fd(err[0]);
        return {std::nullopt, std::strerror(code)};
    }
    // close_fd also sets the descriptor to -1, the value then handed to the caller.
    if (request.stdin_from_null) close_fd(in[1]);
    if (request.stderr_to_null) close_fd(err[0]);
    return {ChildProcess{pid, in[1], out[0], err[0]}, ""};
}

bool child_exited(pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, for example because it was reaped
    // earlier, so it counts as ended.
    return r == pid || (r < 0 && errno == ECHILD);
}

void kill_process_group(pid_t pid) {
    // To kill, 0 means the caller's own group and -1 every process it may signal, so neither may
    // get through.
    if (pid <= 0) return;
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool write_all(int fd, const void* data, std::size_t size) {
    // A reader that went away must give an error here, not end the program.
    static const bool ignored = [] {
        ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignored;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data; with 10 bytes and n = 4, the next round sends
        // the remaining 6.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> LineReader::next() {
    for (;;) {
        auto end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        if (ended_) {
            // Text after the last newline still counts as a line: "a\r\nb" gives "a", then "b",
            // then nothing.
            if (buffer_.empty()) return std::nullopt;
            std::string line = std::move(buffer_);
            buffer_.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        char chunk[8192];
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended_ = true;
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace platform
