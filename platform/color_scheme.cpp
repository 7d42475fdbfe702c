/*
 * Reads the color-scheme setting from the desktop portal over the session bus. One path keeps
 * GTK's dark-theme setting in step: an asynchronous first read and a change signal both end in
 * apply. The other is a blocking query that returns the preference and leaves GTK untouched. When
 * the bus or the portal does not answer, GTK's setting is not changed.
 */
#include "platform/color_scheme.h"

#include <gtk/gtk.h>

namespace platform {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";

// 1 asks for dark, 2 for light, 0 states no preference.
void apply(GVariant* value) {
    // Takes over the caller's reference to value. Extra variant wrappers are peeled off one by
    // one, each outer one released after its content is fetched, so a number is found at any
    // nesting depth.
    while (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    if (value == nullptr) return;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        // Only 1 turns the dark theme on; 0 and 2 both turn it off.
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     g_variant_get_uint32(value) == 1 ? TRUE : FALSE, nullptr);
    }
    g_variant_unref(value);
}

void on_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                GVariant* parameters, gpointer) {
    const char* space = nullptr;
    const char* key = nullptr;
    GVariant* value = nullptr;
    // "&s" borrows the strings from parameters, so they are not freed, while "v" yields a new
    // reference that must be released on either branch below.
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    if (g_strcmp0(space, "org.freedesktop.appearance") == 0 &&
        g_strcmp0(key, "color-scheme") == 0) {
        apply(value);
    } else if (value != nullptr) {
        g_variant_unref(value);
    }
}

void on_read(GObject* source, GAsyncResult* result, gpointer) {
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    // A failed call or a timeout ends here and leaves the theme as it was.
    if (reply == nullptr) return;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    apply(value);
    g_variant_unref(reply);
}

}  // namespace

void follow_desktop_color_scheme() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return;
    // Subscribed before the first read is sent, so a change made in between is not missed.
    g_dbus_connection_signal_subscribe(bus, kPortal, kSettings, "SettingChanged", kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_changed, nullptr, nullptr);
    // NO_AUTO_START keeps the call from launching a portal that is not running. The reply arrives
    // through the main loop, so startup does not wait for it.
    g_dbus_connection_call(bus, kPortal, kPath, kSettings, "ReadOne",
                           g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr,
                           on_read, nullptr);
    // The connection stays open for the signal subscription.
}

std::optional<bool> desktop_prefers_dark() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return std::nullopt;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortal, kPath, kSettings, "ReadOne",
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
    // Drops only this function's reference; the session connection is shared within the process.
    g_object_unref(bus);
    if (reply == nullptr) return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    while (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    std::optional<bool> dark;
    if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        const auto scheme = g_variant_get_uint32(value);
        // 0 leaves the result empty, 1 gives true and 2 gives false.
        if (scheme != 0) dark = scheme == 1;
    }
    if (value != nullptr) g_variant_unref(value);
    return dark;
}

}  // namespace platform
