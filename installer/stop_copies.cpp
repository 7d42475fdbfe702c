#include "installer/stop_copies.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace installer {

namespace {

// The parent named by /proc/<pid>/stat (its fourth field, after the name in
// parentheses, which may itself hold spaces and parentheses).
std::optional<pid_t> parent_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    char state = 0;
    long parent = 0;
    if (!(fields >> state >> parent) || parent <= 0) return std::nullopt;
    return static_cast<pid_t>(parent);
}

}  // namespace

std::vector<pid_t> processes_running_from(const std::filesystem::path& folder) {
    std::vector<pid_t> found;
    std::string prefix = folder.string();
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    prefix += '/';
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    const uid_t me = getuid();
    const pid_t self = getpid();
    while (dirent* item = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(item->d_name, &end, 10);
        if (end == item->d_name || *end != '\0' || pid <= 0 || pid == self) continue;
        const std::string base = std::string("/proc/") + item->d_name;
        struct stat info {};
        if (stat(base.c_str(), &info) != 0 || info.st_uid != me) continue;
        char target[4096];
        ssize_t length = readlink((base + "/exe").c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        std::string exe(target, static_cast<std::size_t>(length));
        if (exe.starts_with(prefix)) found.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return found;
}

std::vector<pid_t> started_from_outside(const std::vector<pid_t>& running) {
    std::vector<pid_t> first;
    for (pid_t pid : running) {
        auto parent = parent_of(pid);
        if (!parent || std::find(running.begin(), running.end(), *parent) == running.end())
            first.push_back(pid);
    }
    return first;
}

void stop_running_copies(const std::filesystem::path& folder, std::chrono::milliseconds grace) {
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // Polls until none of `pids` runs from the folder any more, or the deadline.
    auto wait_for_end = [&](std::vector<pid_t> pids) {
        auto alive = [](pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; };
        while (!pids.empty() && std::chrono::steady_clock::now() < deadline) {
            // A process that ended but is not yet reaped still answers kill(0):
            // it no longer runs from the folder, so look again through /proc.
            auto still = processes_running_from(folder);
            std::erase_if(pids, [&](pid_t pid) {
                return !alive(pid) || std::find(still.begin(), still.end(), pid) == still.end();
            });
            if (pids.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    // The programs started from outside first: the shell keeps the page's
    // draft through its agent before it stops that agent itself, so the
    // agent must not be asked to end meanwhile.
    auto first = started_from_outside(processes_running_from(folder));
    for (pid_t pid : first) kill(pid, SIGTERM);
    wait_for_end(first);
    // What they left running, or everything when they did not end in time.
    auto rest = processes_running_from(folder);
    for (pid_t pid : rest) kill(pid, SIGTERM);
    wait_for_end(rest);
    for (pid_t pid : processes_running_from(folder)) kill(pid, SIGKILL);
}

}  // namespace installer
