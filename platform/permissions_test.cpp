/*
 * Checks the compiled-in permission tables through the public functions: which calls pass for
 * which caller, that the allowed table keeps the order its binary search needs, and how names are
 * split.
 */
#include "platform/permissions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The callers differ from this one in a single respect each, the origin or the label, so a refusal
// can be traced to that respect.
const platform::CallerContext kMainLocal{"main", true};
const platform::CallerContext kMainRemote{"main", false};
const platform::CallerContext kOtherLocal{"other", true};

TEST(Permissions, TheMainWindowsLocalPagesGetTheirGrantsOnly) {
    const auto& tables = platform::default_permission_tables();
    struct Case {
        const char* command;
        platform::CallerContext caller;
        bool allowed;
    };
    // "window.set_fullscreen" shows that a module with many grants opens none of its other
    // commands: each needs an entry of its own.
    const Case cases[] = {
        {"window.minimize", kMainLocal, true},
        {"window.toggle_maximize", kMainLocal, true},
        {"window.close", kMainLocal, true},
        {"window.start_dragging", kMainLocal, true},
        {"window.set_size", kMainLocal, true},
        {"window.set_badge_count", kMainLocal, true},
        {"webview.set_background_color", kMainLocal, true},
        {"webview.take_dropped_files", kMainLocal, true},
        {"notification.show", kMainLocal, true},
        {"updater.check", kMainLocal, true},
        // Not granted at all: dialogs and the window-state plug-in.
        {"dialog.save", kMainLocal, false},
        {"dialog.open", kMainLocal, false},
        {"dialog.message", kMainLocal, false},
        {"window_state.save", kMainLocal, false},
        {"window.set_fullscreen", kMainLocal, false},
        // Granted commands from another origin or another window.
        {"window.minimize", kMainRemote, false},
        {"window.minimize", kOtherLocal, false},
        {"webview.take_dropped_files", kMainRemote, false},
        // The application's own commands stand outside the tables.
        {"agent_call", kMainLocal, true},
        {"save_file_as", kOtherLocal, true},
        {"agent_call", kMainRemote, false},
    };
    for (const auto& c : cases) {
        auto refusal = platform::authorize_command(tables, c.command, c.caller);
        EXPECT_EQ(!refusal.has_value(), c.allowed) << c.command << " " << c.caller.window_label;
        if (refusal) {
            // Both refusal texts, for dotted and undotted names, must quote the full command.
            EXPECT_NE(refusal->find(c.command), std::string::npos) << *refusal;
        }
    }
}

// An entry added out of order could be missed by the lookup and its command refused, which this
// catches. The comparison repeats the one in permissions.cpp, which is local to that file.
TEST(Permissions, TheAllowedTableIsSortedForItsLookups) {
    const auto& allowed = platform::default_permission_tables().allowed;
    EXPECT_TRUE(std::is_sorted(allowed.begin(), allowed.end(), [](const auto& a, const auto& b) {
        return std::tie(a.module, a.command) < std::tie(b.module, b.command);
    }));
    // With no denials, the refusals of dotted names in the test above can only come from a grant
    // that is absent or does not apply.
    EXPECT_TRUE(platform::default_permission_tables().denied.empty());
}

TEST(Permissions, FrameworkCommandsAreTheDottedNames) {
    EXPECT_FALSE(platform::framework_command("agent_call"));
    EXPECT_FALSE(platform::framework_command(".close"));
    EXPECT_FALSE(platform::framework_command("window."));
    auto cmd = platform::framework_command("window.close");
    // Stops the test here on an empty result, which the next lines would otherwise dereference.
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->module, "window");
    EXPECT_EQ(cmd->command, "close");
}

}  // namespace
