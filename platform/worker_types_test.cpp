#include "platform/worker_types.h"

#include <glib-object.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/secret_lookup.h"

namespace {

void collect(GType type, std::set<GType>& into) {
    into.insert(type);
    guint count = 0;
    GType* children = g_type_children(type, &count);
    for (guint i = 0; i < count; ++i) collect(children[i], into);
    g_free(children);
}

std::set<GType> registered_types() {
    std::set<GType> types;
    for (GType root = G_TYPE_INTERFACE; root <= G_TYPE_FUNDAMENTAL_MAX;
         root += GType{1} << G_TYPE_FUNDAMENTAL_SHIFT) {
        if (g_type_name(root) != nullptr) collect(root, types);
    }
    return types;
}

// In a process of its own (types stay registered for a process's life): the
// names of the types with interfaces that a keyring look-up on a worker
// thread registers, after `register_worker_types` when `prepared`.
std::string types_a_lookup_registers(bool prepared) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        if (prepared) platform::register_worker_types();
        auto before = registered_types();
        std::thread([] {
            auto lookup = platform::lookup_secret(
                {{"service", "eu.voldrane.test.worker-types"}, {"account", "none"}});
        }).join();
        std::string names;
        for (GType type : registered_types()) {
            if (before.count(type) != 0) continue;
            guint count = 0;
            g_free(g_type_interfaces(type, &count));
            if (count > 0) names += std::string(g_type_name(type)) + " ";
        }
        if (!names.empty()) (void)!write(pipe_ends[1], names.data(), names.size());
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "(look-up process failed)";
    return out;
}

bool has_session_bus() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
    const char* ci = std::getenv("CI");
    return !(ci != nullptr && std::string_view(ci) == "true");
}

TEST(WorkerTypes, AKeyringLookUpOnAWorkerRegistersNoTypeWithInterfacesOnceTheyArePrepared) {
    ASSERT_TRUE(has_session_bus()) << "no session bus (required under CI): run under "
                                      "tools/testkit/session-run";
    // Unprepared, the look-up registers GTask and the D-Bus client's types on
    // its own thread: the case the main thread's class initialisers can
    // deadlock against.
    // (Shown only when this process has not registered GTask already.)
    if (g_type_from_name("GTask") == 0) {
        std::string unprepared = types_a_lookup_registers(false);
        EXPECT_NE(unprepared.find("GTask "), std::string::npos) << unprepared;
    }
    EXPECT_EQ(types_a_lookup_registers(true), "");
}

}  // namespace
