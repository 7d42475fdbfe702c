// A Secret Service that never answers, for the tests: a keyring that shows
// its unlock prompt to nobody, or hangs on the bus. It takes the name
// org.freedesktop.secrets on the session bus, prints {"ready": true} once it
// owns it, then one line {"held": "<member>"} for each call it receives and
// keeps unanswered. It ends when its input ends.

#include <gio/gio.h>
#include <glib-unix.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex lock;
std::vector<GDBusMessage*> held;  // kept, so that no reply ever goes

void say(const nlohmann::json& line) {
    std::string text = line.dump() + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Runs on the bus's worker thread: calls to this program are taken from the
// bus before any handler could answer them.
GDBusMessage* hold_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
        return message;
    const char* destination = g_dbus_message_get_destination(message);
    if (g_strcmp0(g_dbus_message_get_interface(message), "org.freedesktop.DBus") == 0 ||
        destination == nullptr)
        return message;
    std::lock_guard guard(lock);
    held.push_back(message);  // the filter's reference, kept
    say({{"held", g_dbus_message_get_member(message) ? g_dbus_message_get_member(message) : ""}});
    return nullptr;
}

gboolean on_input(gint fd, GIOCondition, gpointer) {
    char buffer[64];
    if (read(fd, buffer, sizeof buffer) <= 0) std::exit(0);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "no session bus: %s\n", error->message);
        return 1;
    }
    g_dbus_connection_add_filter(bus, hold_calls, nullptr, nullptr);
    g_bus_own_name_on_connection(
        bus, "org.freedesktop.secrets", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const gchar*, gpointer) {
            say({{"ready", true}});
        },
        [](GDBusConnection*, const gchar*, gpointer) {
            std::fprintf(stderr, "the Secret Service's name is taken\n");
            std::exit(1);
        },
        nullptr, nullptr);
    g_unix_fd_add(0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, nullptr);
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
