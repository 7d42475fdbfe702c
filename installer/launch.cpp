/*
 * Starts programs that go on after this one ends, and keeps a small log. The child's streams,
 * folder and session are set as spawn options, so this process keeps its own unchanged. Log lines
 * are dropped when the environment gives no place for them.
 */
#include "installer/launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace fs = std::filesystem;

namespace installer {

std::optional<fs::path> own_path() {
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return self;
}

std::optional<std::string> start_detached(const fs::path& program,
                                          const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Replaces all three standard streams, so the child holds no terminal or pipe of this process
    // through them: reads end at once and output vanishes.
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    }
    // In the user's home, never in the program's folder: what the program
    // writes by a relative name must not go with its next uninstall.
    const char* home = std::getenv("HOME");
    const std::string folder = home != nullptr && home[0] == '/' ? home : "/";
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // In a new session the child has no controlling terminal, so closing this one's terminal does
    // not hang it up.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), args.begin(), args.end());
    // Pointers are taken only once `texts` is complete, since adding a string could move the
    // others and leave them dangling.
    std::vector<char*> argv;
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (status != 0) return std::string(std::strerror(status));
    return std::nullopt;
}

std::optional<fs::path> log_path(const platform::EnvReader& env) {
    if (auto state = env("XDG_STATE_HOME"); state && !state->empty() && (*state)[0] == '/') {
        return fs::path(*state) / "voldrane-installeur.log";
    }
    if (auto home = env("HOME"); home && !home->empty() && (*home)[0] == '/') {
        return fs::path(*home) / ".local/state/voldrane-installeur.log";
    }
    return std::nullopt;
}

void append_log(const std::string& line, const platform::EnvReader& env) {
    auto path = log_path(env);
    if (!path) return;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    auto size = fs::file_size(*path, ec);
    // A log of exactly 262,144 bytes still grows; one byte more and it is cut. A missing file sets
    // `ec` and is created by the append.
    const bool restart = !ec && size > 256 * 1024;
    std::ofstream out(*path, std::ios::binary | (restart ? std::ios::trunc : std::ios::app));
    out << line << '\n';
}

}  // namespace installer
