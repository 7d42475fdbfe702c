/*
 * Runs a table of key presses through plain_key_name and compares each with the name expected, or
 * with nothing where the press must stay with the frame.
 */
#include "platform/plain_keys.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

namespace {

// `what` only labels a failure; `name` is the expected result, empty when the press must not be
// named.
struct Case {
    const char* what;
    unsigned keyval;
    unsigned modifiers;
    std::optional<std::string> name;
};

TEST(PlainKeys, OnlyPlainPressesAreNamed) {
    // Shift and AltGr (MOD5 here) must not block a press, while Control, Alt and Super must, for
    // letters and for Delete alike. The keyval already carries the effect of Shift: the capital
    // comes in as GDK_KEY_T.
    const Case cases[] = {
        {"a letter", GDK_KEY_r, 0, "r"},
        {"a capital typed with Shift", GDK_KEY_T, GDK_SHIFT_MASK, "T"},
        {"a symbol typed with Shift", GDK_KEY_question, GDK_SHIFT_MASK, "?"},
        {"a symbol typed with AltGr", GDK_KEY_numbersign, GDK_MOD5_MASK, "#"},
        {"an accented letter", GDK_KEY_eacute, 0, "é"},
        {"a digit", GDK_KEY_1, 0, "1"},
        {"Delete", GDK_KEY_Delete, 0, "Delete"},
        {"Delete on the keypad", GDK_KEY_KP_Delete, 0, "Delete"},
        {"a function key", GDK_KEY_F5, 0, "F5"},
        {"a function key with Shift", GDK_KEY_F6, GDK_SHIFT_MASK, "F6"},
        {"a letter with Control", GDK_KEY_r, GDK_CONTROL_MASK, std::nullopt},
        {"a letter with Alt", GDK_KEY_r, GDK_MOD1_MASK, std::nullopt},
        {"a letter with Super", GDK_KEY_r, GDK_MOD4_MASK | GDK_SUPER_MASK, std::nullopt},
        {"Delete with Control", GDK_KEY_Delete, GDK_CONTROL_MASK, std::nullopt},
        {"the space bar", GDK_KEY_space, 0, std::nullopt},
        {"Tab", GDK_KEY_Tab, 0, std::nullopt},
        {"Enter", GDK_KEY_Return, 0, std::nullopt},
        {"Escape", GDK_KEY_Escape, 0, std::nullopt},
        {"an arrow", GDK_KEY_Down, 0, std::nullopt},
        {"Page Down", GDK_KEY_Page_Down, 0, std::nullopt},
        {"Backspace", GDK_KEY_BackSpace, 0, std::nullopt},
        {"Shift alone", GDK_KEY_Shift_L, GDK_SHIFT_MASK, std::nullopt},
        {"a dead key", GDK_KEY_dead_circumflex, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::plain_key_name(c.keyval, c.modifiers), c.name) << c.what;
}

}  // namespace
