/*
 * Asks the desktop portal for the accent colour with one blocking call of at most 1000 ms, and
 * reports any failure as an empty result.
 */
#include "platform/desktop_portal.h"

#include <gio/gio.h>

namespace platform {

std::optional<std::array<double, 3>> portal_accent_colour() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "ReadOne",
        g_variant_new("(ss)", "org.freedesktop.appearance", "accent-color"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
    g_object_unref(bus);
    if (reply == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::optional<std::array<double, 3>> colour;
    GVariant* boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    // The type is checked before unpacking, because g_variant_get requires a value that matches
    // its format string.
    if (boxed != nullptr && g_variant_is_of_type(boxed, G_VARIANT_TYPE("(ddd)"))) {
        std::array<double, 3> rgb{};
        g_variant_get(boxed, "(ddd)", &rgb[0], &rgb[1], &rgb[2]);
        // Values outside 0..1 are how the portal says "no accent chosen".
        bool in_range = true;
        // One bad component rejects the whole colour: (0.2, 0.4, 0.9) passes, (-1, -1, -1) does
        // not, and a NaN fails both comparisons.
        for (double c : rgb) in_range = in_range && c >= 0.0 && c <= 1.0;
        if (in_range) colour = rgb;
    }
    if (boxed != nullptr) g_variant_unref(boxed);
    g_variant_unref(reply);
    return colour;
}

}  // namespace platform
