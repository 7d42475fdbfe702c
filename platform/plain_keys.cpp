/*
 * Turns a GDK key press into a key name by elimination: held modifiers first, then the named keys,
 * and last the character the key types.
 */
#include "platform/plain_keys.h"

#include <gdk/gdk.h>

namespace platform {

std::optional<std::string> plain_key_name(unsigned keyval, unsigned modifiers) {
    constexpr unsigned held = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_MOD4_MASK | GDK_SUPER_MASK |
                              GDK_HYPER_MASK | GDK_META_MASK;
    if ((modifiers & held) != 0) return std::nullopt;
    if (keyval == GDK_KEY_Delete || keyval == GDK_KEY_KP_Delete) return "Delete";
    // Relies on the F-key values being consecutive: F5 is F1 + 4, so 4 + 1 gives "F5".
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return "F" + std::to_string(keyval - GDK_KEY_F1 + 1);
    const gunichar c = gdk_keyval_to_unicode(keyval);
    // Spaces scroll the frame and controls (Tab, Enter, Escape…) move or act in it.
    if (c == 0 || !g_unichar_isgraph(c)) return std::nullopt;
    // g_unichar_to_utf8 writes at most six bytes and no terminator, hence the explicit length.
    char text[8] = {};
    const int length = g_unichar_to_utf8(c, text);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace platform
