#include "platform/notifications.h"

#include <gio/gio.h>

#include <map>
#include <memory>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kDefaultAction = "default";
// Clicks kept for notices the server has not closed yet: past this many the
// oldest go (a server that never says a notice closed).
constexpr std::size_t kKeptClicks = 64;

GDBusConnection* session_bus() {
    static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return bus;
}

// By the server's notification id; main loop only.
std::map<std::uint32_t, std::function<void()>>& clicks() {
    static std::map<std::uint32_t, std::function<void()>> kept;
    return kept;
}

void on_server_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* signal, GVariant* parameters, gpointer) {
    guint32 id = 0;
    if (g_strcmp0(signal, "ActionInvoked") == 0 &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        if (g_strcmp0(action, kDefaultAction) != 0) return;
        auto it = clicks().find(id);
        if (it == clicks().end()) return;
        auto click = std::move(it->second);
        clicks().erase(it);
        if (click) click();
    } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        clicks().erase(id);
    }
}

// Hears the server's clicks and closings, once; only the server that owns
// the name is heard, never another program speaking in its name.
void listen_to_server(GDBusConnection* bus) {
    static bool listening = false;
    if (listening) return;
    listening = true;
    g_dbus_connection_signal_subscribe(bus, kService, kService, nullptr, kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_server_signal, nullptr,
                                       nullptr);
}

void on_notified(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::function<void()>> click(static_cast<std::function<void()>*>(data));
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (reply == nullptr) return;  // no server: nothing shown, nothing to click
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    if (!*click) return;
    clicks()[id] = std::move(*click);
    while (clicks().size() > kKeptClicks) clicks().erase(clicks().begin());
}

// Text the server shows as it stands, where it reads the body as markup.
std::string escaped_body(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

// A notice waiting for the server's capabilities before it is sent.
struct PendingNotice {
    NotificationSource from;
    std::string title;
    std::string body;
    std::function<void()> on_click;
};

void send_notice(GDBusConnection* bus, PendingNotice& notice) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The default action is the click on the notice; its label is seldom shown.
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", "Ouvrir");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (!notice.from.desktop_entry.empty()) {
        g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                              g_variant_new_string(notice.from.desktop_entry.c_str()));
    }
    g_dbus_connection_call(bus, kService, kPath, kService, "Notify",
                           g_variant_new("(susssasa{sv}i)", notice.from.app_name.c_str(), 0u,
                                         notice.from.desktop_entry.c_str(), notice.title.c_str(),
                                         notice.body.c_str(), &actions, &hints, -1),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                           on_notified, new std::function<void()>(std::move(notice.on_click)));
}

void on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingNotice> notice(static_cast<PendingNotice*>(data));
    GDBusConnection* bus = G_DBUS_CONNECTION(source);
    GVariant* reply = g_dbus_connection_call_finish(bus, result, nullptr);
    // Unknown capabilities count as markup: escaped text is still read right.
    bool markup = true;
    if (reply != nullptr) {
        GVariantIter* caps = nullptr;
        g_variant_get(reply, "(as)", &caps);
        markup = false;
        const gchar* cap = nullptr;
        while (g_variant_iter_next(caps, "&s", &cap)) {
            markup = markup || g_strcmp0(cap, "body-markup") == 0;
        }
        g_variant_iter_free(caps);
        g_variant_unref(reply);
    }
    if (markup) notice->body = escaped_body(notice->body);
    send_notice(bus, *notice);
}

}  // namespace

void show_notification(const NotificationSource& from, const std::string& title,
                       const std::string& body, std::function<void()> on_click) {
    GDBusConnection* bus = session_bus();
    if (bus == nullptr) return;
    listen_to_server(bus);
    // Bodies are plain text: where the server renders markup (links, images),
    // a sender's name must reach it as text, so it is asked first.
    auto* notice = new PendingNotice{from, title, body, std::move(on_click)};
    g_dbus_connection_call(bus, kService, kPath, kService, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                           on_capabilities, notice);
}

void set_launcher_badge(const std::string& app_id, std::optional<std::int64_t> count) {
    GDBusConnection* bus = session_bus();
    if (bus == nullptr) return;
    std::string uri = "application://" + app_id + ".desktop";
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    bool visible = count && *count > 0;
    g_variant_builder_add(&props, "{sv}", "count", g_variant_new_int64(visible ? *count : 0));
    g_variant_builder_add(&props, "{sv}", "count-visible", g_variant_new_boolean(visible));
    std::string path = "/";
    for (char c : app_id) path.push_back(c == '.' ? '/' : (g_ascii_isalnum(c) ? c : '_'));
    g_dbus_connection_emit_signal(bus, nullptr, path.c_str(), "com.canonical.Unity.LauncherEntry",
                                  "Update", g_variant_new("(sa{sv})", uri.c_str(), &props),
                                  nullptr);
}

}  // namespace platform
