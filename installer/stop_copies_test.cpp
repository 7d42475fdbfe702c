/*
 * Runs real processes from copies of system programs and checks which ones stop_running_copies
 * finds, asks and kills. The first test sets a process that ignores SIGTERM and two outsiders
 * against one that ends politely. The second plays a shell that stops its own agent, and reads the
 * order of events from a log both write. Every process is started through start() and reaped by
 * the test, since it is a child of the test process.
 */
#include "installer/stop_copies.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "installer/test_support.h"

// POSIX leaves it to the program to declare this; it is passed on so that the child gets the
// test's environment.
extern char** environ;

namespace installer {
namespace {

using namespace installer::testing;

// Starts a program with its arguments (`sleep 60` by default), SIGTERM
// ignored when asked (an ignored signal stays ignored across exec).
pid_t start(const fs::path& program, bool ignore_term, std::vector<std::string> args = {"60"}) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // An empty mask, because a SIGTERM blocked in the test process would stay blocked in the
    // child.
    posix_spawnattr_setsigmask(&attributes, &none);
    if (!ignore_term) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        // Resets SIGTERM in the child even if the test process was itself started with the signal
        // ignored.
        posix_spawnattr_setsigdefault(&attributes, &term);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    } else {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    std::string path = program.string();
    // argv points into `path` and `args`, so both must stay alive and unchanged until posix_spawn
    // returns.
    std::vector<char*> argv{path.data()};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The test process ignores SIGTERM just around the spawn, for the child to inherit.
    if (ignore_term) signal(SIGTERM, SIG_IGN);
    posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
    if (ignore_term) signal(SIGTERM, SIG_DFL);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Also reaps the child, so it can report true once per process: a later waitpid for the same pid
// fails and the call runs to its limit.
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
    // Real copies, because /proc/<pid>/exe names the resolved file: a link would show up as the
    // system's sleep, outside the folder.
    for (const auto& copy : {shell, agent, outside, neighbour / "sleep"}) {
        fs::copy_file("/bin/sleep", copy);
    }
    const pid_t polite = start(shell, false);
    const pid_t stubborn = start(agent, true);
    const pid_t stranger = start(outside, false);
    const pid_t cousin = start(neighbour / "sleep", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // The trailing slash is deliberate: the search normalises it to a single one, and that slash
    // keeps "VOLDRANE-autre/sleep" from matching.
    auto found = processes_running_from(folder.path / "VOLDRANE/");
    // /proc gives no promise about order, so both lists are sorted.
    std::sort(found.begin(), found.end());
    std::vector<pid_t> expected{polite, stubborn};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    const auto started = std::chrono::steady_clock::now();
    // Both processes have the test as parent, so both are asked in the first round. The stubborn
    // one uses up the whole 600 ms there; the second wait shares that deadline and returns at
    // once, then SIGKILL follows.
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

std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(StopCopies, AsksTheShellFirstAndLeavesItsAgentToIt) {
    TempFolder folder;
    fs::create_directories(folder.path / "VOLDRANE/resources/agent/node/bin");
    const fs::path shell = folder.path / "VOLDRANE/voldrane-desktop";
    const fs::path agent = folder.path / "VOLDRANE/resources/agent/node/bin/node";
    // The copied sh is what runs from the folder; the scripts and the log lie outside it.
    for (const auto& copy : {shell, agent}) fs::copy_file("/bin/sh", copy);
    const fs::path log = folder.path / "journal";
    // The shell keeps the draft through its agent, a moment after it was
    // asked to end, then stops the agent itself.
    const fs::path shell_script = folder.path / "shell.sh";
    // The agent is started by the shell, so its parent is in the list. Each script waits on a
    // background sleep because a trap runs at once during `wait`, but only after a foreground
    // command ends. The 0.3 s before the draft line leaves room for an agent asked too early to
    // log first.
    std::ofstream(shell_script) << R"(log="$1"
"$2" "$3" "$log" &
agent=$!
sleep 60 &
pause=$!
trap 'sleep 0.3; echo "brouillon gardé par l’agent" >> "$log"; kill -TERM "$agent"; wait "$agent"; kill "$pause"; exit 0' TERM
echo prêt >> "$log"
wait "$pause"
)";
    const fs::path agent_script = folder.path / "agent.sh";
    std::ofstream(agent_script) << R"(sleep 60 &
pause=$!
trap 'echo "agent arrêté" >> "$1"; kill "$pause"; exit 0' TERM
echo prêt >> "$1"
wait "$pause"
)";
    const pid_t running = start(
        shell, false, {shell_script.string(), log.string(), agent.string(), agent_script.string()});
    // Each script sets its trap before it writes "prêt", so two such lines mean that both will
    // handle SIGTERM.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         read_text(log) != "prêt\nprêt\n" && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(read_text(log), "prêt\nprêt\n");
    ASSERT_EQ(started_from_outside(processes_running_from(folder.path / "VOLDRANE")),
              std::vector<pid_t>{running});

    // The 30 seconds are a ceiling; the wait ends as soon as the shell is gone.
    stop_running_copies(folder.path / "VOLDRANE", std::chrono::seconds(30));
    EXPECT_TRUE(ended_within(running, std::chrono::seconds(30)));
    // Had the agent received SIGTERM together with the shell, its line would come before the
    // draft's.
    EXPECT_EQ(read_text(log), "prêt\nprêt\nbrouillon gardé par l’agent\nagent arrêté\n");
    EXPECT_TRUE(processes_running_from(folder.path / "VOLDRANE").empty());
}

}  // namespace
}  // namespace installer
