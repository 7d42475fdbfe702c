// The shell's start, run as it is: by the time its own code starts a thread,
// every type a keyring look-up on a worker would register is registered (the
// engine's class set-up on the main thread can otherwise wait for ever on a
// worker registering one of them).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "platform/test_support.h"
#include "platform/worker_types_testing.h"

namespace {

using platform::testing::has_session_bus;
using platform::testing::TempFolder;
using platform::testing::types_a_lookup_registers;

// The shell under the probe, in a home of its own: the module that started its
// first thread and the types with interfaces registered by then.
struct FirstThread {
    std::string started_by;
    std::set<std::string> types;
    std::string failure;
};

FirstThread first_thread_of_the_shell(const TempFolder& home) {
    const std::string report = (home.path / "first-thread").string();
    pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.path.c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home.path / "cache").c_str(), 1);
        setenv("VOLDRANE_FIRST_THREAD_TYPES", report.c_str(), 1);
        setenv("LD_PRELOAD", VOLDRANE_START_ORDER_PROBE, 1);
        execl(VOLDRANE_DESKTOP, VOLDRANE_DESKTOP, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    FirstThread seen;
    std::ifstream in(report);
    if (!std::getline(in, seen.started_by)) {
        seen.failure = "the shell ended (status " + std::to_string(status) +
                       ") without starting a thread of its own";
        return seen;
    }
    for (std::string line; std::getline(in, line);) seen.types.insert(line);
    return seen;
}

TEST(StartOrder, TheShellRegistersWhatAKeyringLookUpRegistersBeforeItStartsAThread) {
    ASSERT_TRUE(has_session_bus()) << "no session bus (required under CI): run under "
                                      "tools/testkit/session-run";
    // This process registered none of them: the look-up's own list is whole.
    ASSERT_EQ(g_type_from_name("GTask"), 0u);
    auto lookup = types_a_lookup_registers(false);
    ASSERT_EQ(lookup.count("GTask"), 1u) << testing::PrintToString(lookup);

    TempFolder home("voldrane-start-order");
    auto first = first_thread_of_the_shell(home);
    ASSERT_EQ(first.failure, "");
    std::set<std::string> missing;
    for (const auto& name : lookup)
        if (first.types.count(name) == 0) missing.insert(name);
    EXPECT_EQ(missing, std::set<std::string>{})
        << "not yet registered when " << first.started_by << " started a thread";
}

}  // namespace
