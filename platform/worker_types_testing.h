#pragma once

// What the tests of the start's order compare: the types with interfaces a
// process has registered, and those a keyring look-up on a worker thread
// registers in a fresh process.

#include <glib-object.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/secret_lookup.h"
#include "platform/worker_types.h"

namespace platform::testing {

inline void collect_types(GType type, std::set<GType>& into) {
    into.insert(type);
    guint count = 0;
    GType* children = g_type_children(type, &count);
    for (guint i = 0; i < count; ++i) collect_types(children[i], into);
    g_free(children);
}

inline std::set<GType> registered_types() {
    std::set<GType> types;
    for (GType root = G_TYPE_INTERFACE; root <= G_TYPE_FUNDAMENTAL_MAX;
         root += GType{1} << G_TYPE_FUNDAMENTAL_SHIFT) {
        if (g_type_name(root) != nullptr) collect_types(root, types);
    }
    return types;
}

inline bool has_interfaces(GType type) {
    guint count = 0;
    g_free(g_type_interfaces(type, &count));
    return count > 0;
}

// The names of the types with interfaces this process has registered.
inline std::set<std::string> types_with_interfaces() {
    std::set<std::string> names;
    for (GType type : registered_types())
        if (has_interfaces(type)) names.insert(g_type_name(type));
    return names;
}

// In a process of its own (types stay registered for a process's life): the
// names of the types with interfaces that a keyring look-up on a worker
// thread registers, after `register_worker_types` when `prepared`; "(look-up
// process failed)" among them when that process did not end well.
inline std::set<std::string> types_a_lookup_registers(bool prepared) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {"(pipe failed)"};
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
        for (GType type : registered_types())
            if (before.count(type) == 0 && has_interfaces(type))
                names += std::string(g_type_name(type)) + "\n";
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
    std::set<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) names.insert(line);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) names.insert("(look-up process failed)");
    return names;
}

// A session bus to ask the keyring on; required under CI.
inline bool has_session_bus() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
    const char* ci = std::getenv("CI");
    return !(ci != nullptr && std::string_view(ci) == "true");
}

}  // namespace platform::testing
