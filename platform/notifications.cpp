#include "platform/notifications.h"

#include <gio/gio.h>

namespace platform {

namespace {

GDBusConnection* session_bus() {
    static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return bus;
}

}  // namespace

void show_notification(const NotificationSource& from, const std::string& title,
                       const std::string& body) {
    GDBusConnection* bus = session_bus();
    if (bus == nullptr) return;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (!from.desktop_entry.empty()) {
        g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                              g_variant_new_string(from.desktop_entry.c_str()));
    }
    g_dbus_connection_call(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", from.app_name.c_str(), 0u, from.desktop_entry.c_str(),
                      title.c_str(), body.c_str(), &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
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
