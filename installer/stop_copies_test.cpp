#include "installer/stop_copies.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "installer/test_support.h"

extern char** environ;

namespace installer {
namespace {

using namespace installer::testing;

// Starts a program with `sleep 60`, SIGTERM ignored when asked (an ignored
// signal stays ignored across exec).
pid_t start(const fs::path& program, bool ignore_term) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    if (!ignore_term) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &term);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    } else {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    std::string path = program.string();
    char sixty[] = "60";
    char* argv[] = {path.data(), sixty, nullptr};
    pid_t pid = -1;
    if (ignore_term) signal(SIGTERM, SIG_IGN);
    posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ);
    if (ignore_term) signal(SIGTERM, SIG_DFL);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

bool ended_within(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(StopCopies, EndsWhatRunsFromTheFolderAndNothingElse) {
    TempFolder folder;
    TempFolder elsewhere;
    fs::create_directories(folder.path / "VOLDRANE/resources/agent/node/bin");
    const fs::path shell = folder.path / "VOLDRANE/voldrane-desktop";
    const fs::path agent = folder.path / "VOLDRANE/resources/agent/node/bin/node";
    const fs::path outside = elsewhere.path / "sleep";
    const fs::path neighbour = folder.path / "VOLDRANE-autre";  // same prefix, another folder
    fs::create_directories(neighbour);
    for (const auto& copy : {shell, agent, outside, neighbour / "sleep"}) {
        fs::copy_file("/bin/sleep", copy);
    }
    const pid_t polite = start(shell, false);
    const pid_t stubborn = start(agent, true);
    const pid_t stranger = start(outside, false);
    const pid_t cousin = start(neighbour / "sleep", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    auto found = processes_running_from(folder.path / "VOLDRANE/");
    std::sort(found.begin(), found.end());
    std::vector<pid_t> expected{polite, stubborn};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    const auto started = std::chrono::steady_clock::now();
    stop_running_copies(folder.path / "VOLDRANE", std::chrono::milliseconds(600));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_TRUE(ended_within(polite, std::chrono::seconds(2)));
    EXPECT_TRUE(ended_within(stubborn, std::chrono::seconds(2)));
    EXPECT_FALSE(ended_within(stranger, std::chrono::milliseconds(100)));
    EXPECT_FALSE(ended_within(cousin, std::chrono::milliseconds(100)));
    kill(stranger, SIGKILL);
    kill(cousin, SIGKILL);
    waitpid(stranger, nullptr, 0);
    waitpid(cousin, nullptr, 0);
}

}  // namespace
}  // namespace installer
