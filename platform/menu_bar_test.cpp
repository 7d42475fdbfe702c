/*
 * Checks accelerator parsing and the standard item names as plain functions, without opening a
 * window.
 */
#include "platform/menu_bar.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuBar, AcceleratorsReadModifierAndKeyNames) {
    struct Case {
        const char* text;
        guint key;
        // An int, because combining two GdkModifierType values with | gives an int in C++.
        int modifiers;
    };
    const Case cases[] = {
        {"CmdOrCtrl+N", GDK_KEY_n, GDK_CONTROL_MASK},
        {"CmdOrCtrl+Shift+Comma", GDK_KEY_comma, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
        {"Alt+Minus", GDK_KEY_minus, GDK_MOD1_MASK},
        {"Ctrl+Equal", GDK_KEY_equal, GDK_CONTROL_MASK},
        {"CmdOrCtrl+Period", GDK_KEY_period, GDK_CONTROL_MASK},
        {"CmdOrCtrl+Slash", GDK_KEY_slash, GDK_CONTROL_MASK},
        {"CmdOrCtrl+Delete", GDK_KEY_Delete, GDK_CONTROL_MASK},
        {"Ctrl++", GDK_KEY_plus, GDK_CONTROL_MASK},
        {"F5", GDK_KEY_F5, 0},
    };
    for (const auto& c : cases) {
        auto acc = platform::parse_accelerator(c.text);
        // Stops the test here on a failed parse, since the next lines dereference acc.
        ASSERT_TRUE(acc) << c.text;
        EXPECT_EQ(acc->key, c.key) << c.text;
        EXPECT_EQ(static_cast<int>(acc->modifiers), c.modifiers) << c.text;
    }
    // In turn: no part at all, an empty last part, an unknown modifier, an unknown key, a function
    // key above 24, and a key where a modifier must stand.
    for (const char* bad : {"", "CmdOrCtrl+", "Hyper+N", "CmdOrCtrl+Nothing", "F99", "N+Shift"}) {
        EXPECT_FALSE(platform::parse_accelerator(bad)) << bad;
    }
}

TEST(MenuBar, StandardItemsAreKnownByExactName) {
    EXPECT_TRUE(platform::has_standard_item("copy"));
    EXPECT_TRUE(platform::has_standard_item("closeWindow"));
    EXPECT_FALSE(platform::has_standard_item("Copy"));
    EXPECT_FALSE(platform::has_standard_item("services"));  // no such menu on this desktop
}

}  // namespace
