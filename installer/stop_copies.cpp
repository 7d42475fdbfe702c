#include "installer/stop_copies.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

namespace installer {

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

void stop_running_copies(const std::filesystem::path& folder, std::chrono::milliseconds grace) {
    auto running = processes_running_from(folder);
    for (pid_t pid : running) kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    auto alive = [](pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; };
    while (!running.empty() && std::chrono::steady_clock::now() < deadline) {
        // A process that ended but is not yet reaped still answers kill(0):
        // it no longer runs from the folder, so look again through /proc.
        auto still = processes_running_from(folder);
        std::erase_if(running, [&](pid_t pid) {
            return !alive(pid) || std::find(still.begin(), still.end(), pid) == still.end();
        });
        if (running.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    for (pid_t pid : processes_running_from(folder)) kill(pid, SIGKILL);
}

}  // namespace installer
