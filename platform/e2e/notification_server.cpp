// A desktop notification server for the tests, on the session bus: it takes
// the name org.freedesktop.Notifications, prints each Notify call as one JSON
// line ({"id", "app", "summary", "body", "actions", "desktopEntry"}), and
// answers what the test writes on its input, one command a line:
// "click <id>" invokes the notice's default action, "close <id>" closes it.
// It prints {"ready": true} once it owns the name. With "--body-markup" it
// says it renders markup in bodies, as many desktops' servers do.

#include <gio/gio.h>
#include <glib-unix.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// GDBus checks incoming calls against this description before on_call sees them, so the argument
// types here and the format strings there must change together.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

constexpr const char* kPath = "/org/freedesktop/Notifications";
// Serves both as the bus name to own and as the interface name of the signals sent.
constexpr const char* kName = "org.freedesktop.Notifications";

// Set once in main before the loop starts, then used by on_input to send signals.
GDBusConnection* bus = nullptr;
// The last id given to a new notice. Zero means "replaces nothing" in a Notify call, so ids start
// at 1.
guint32 last_id = 0;
bool body_markup = false;

// Prints one JSON value on one line; dump escapes line breaks inside strings, so a body of several
// lines stays one line. The flush matters because output to a pipe is buffered and the test would
// wait for it.
void say(const nlohmann::json& line) {
    std::string text = line.dump() + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Handles the calls the main loop delivers for the registered object. Each branch must answer its
// invocation exactly once: the answer gives the invocation up, and a caller without one would wait
// until its timeout.
void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    std::string name = method;
    if (name == "Notify") {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        gint32 timeout = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        // The & strings are borrowed from the parameters and need no free, while the actions
        // iterator and the hints are new references released below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                      &actions, &hints, &timeout);
        // Copies the borrowed strings, so the line can still be printed after the invocation is
        // given up.
        nlohmann::json line = {{"app", app}, {"summary", summary}, {"body", body}};
        // Starts as an array so that a notice without actions prints [] and not null.
        line["actions"] = nlohmann::json::array();
        const gchar* action = nullptr;
        while (g_variant_iter_next(actions, "&s", &action)) line["actions"].push_back(action);
        g_variant_iter_free(actions);
        const gchar* entry = nullptr;
        line["desktopEntry"] =
            g_variant_lookup(hints, "desktop-entry", "&s", &entry) ? entry : nullptr;
        // Released after the lookup's result is in the line, since a found string points into the
        // hints.
        g_variant_unref(hints);
        // A replacing notice keeps the id it names and does not advance the counter: replaces
        // values of 0, 0, 1, 0 give ids 1, 2, 1, 3.
        guint32 id = replaces != 0 ? replaces : ++last_id;
        line["id"] = id;
        // Answered before it is told: a click the test then asks for comes after the answer.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        say(line);
    } else if (name == "GetCapabilities") {
        // The list ends at its first null, so without the option it holds two entries and with it
        // three.
        const gchar* caps[] = {"actions", "body", body_markup ? "body-markup" : nullptr, nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "notification-stand-in", "voldrane", "1", "1.2"));
    } else {
        // Reached for CloseNotification, which has no result; null sends an empty reply.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

// Reads what has arrived and runs the complete lines in it. A command may come in pieces, so the
// unfinished end waits in pending: "cli", then "ck 3\nclo", runs click 3 and keeps "clo".
gboolean on_input(gint fd, GIOCondition, gpointer) {
    static std::string pending;
    char buffer[256];
    // One read for each wake-up: a second could block the main loop, and GLib calls again while
    // input remains.
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        std::exit(0);  // the test ended its input: it is done with the server
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        std::string command = pending.substr(0, end);
        pending.erase(0, end + 1);
        unsigned id = 0;
        // sscanf returns 1 once the word and a number have matched. Other lines send nothing, and
        // the id is not compared with those given out.
        if (std::sscanf(command.c_str(), "click %u", &id) == 1) {
            g_dbus_connection_emit_signal(bus, nullptr, kPath, kName, "ActionInvoked",
                                          g_variant_new("(us)", id, "default"), nullptr);
        } else if (std::sscanf(command.c_str(), "close %u", &id) == 1) {
            g_dbus_connection_emit_signal(bus, nullptr, kPath, kName, "NotificationClosed",
                                          g_variant_new("(uu)", id, 2u), nullptr);
        }
        // Emitting only queues the signal. Flushing sends it before the next read, which may end
        // the process.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

// Connects to the session bus, registers the object, asks for the name and then listens to the
// input. The object comes before the name, so a client that sees the name appear finds its methods
// there.
int main(int argc, char** argv) {
    body_markup = argc > 1 && std::string(argv[1]) == "--body-markup";
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    // The interface declares no properties, so the getter and setter stay null.
    static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, kPath, node->interfaces[0], &vtable, nullptr, nullptr,
                                      nullptr);
    // Without queueing, a name already owned by another server runs the second callback and ends
    // the program with 1, instead of leaving the test waiting for a ready line.
    g_bus_own_name_on_connection(
        bus, kName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const gchar*, gpointer) {
            say({{"ready", true}});
        },
        [](GDBusConnection*, const gchar*, gpointer) {
            std::fprintf(stderr, "the notification name is taken\n");
            std::exit(1);
        },
        nullptr, nullptr);
    // Hang-up is watched too, so a closed input wakes on_input, whose read then returns 0 and ends
    // the program.
    g_unix_fd_add(0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, nullptr);
    // Nothing quits this loop; the program ends through the exits in the callbacks.
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
