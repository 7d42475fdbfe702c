/*
 * Checks when painting on the CPU is chosen, using temporary folders in place of /dev/dri and a
 * map in place of the environment, so the outcome does not depend on the machine's own GPU.
 */
#include "platform/render_mode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <vector>

#include "platform/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::env_of;
using platform::testing::TempFolder;

// A node of that name, as the kernel lists them under /dev/dri.
void node(const fs::path& folder, const std::string& name) {
    // An ordinary file is enough, since has_render_node looks only at the name and at read and
    // write access.
    std::ofstream(folder / name).put('\0');
    // Sets the mode outright, whatever the umask left.
    ASSERT_EQ(::chmod((folder / name).c_str(), 0666), 0);
}

TEST(RenderMode, PaintsOnTheCpuOnlyWithoutARenderNodeOrAChoiceAlreadyMade) {
    struct Case {
        const char* what;
        std::vector<std::string> nodes;
        std::map<std::string, std::string> env;
        bool cpu;
    };
    // The last case sets the variable to "0": its presence alone decides, not its value.
    const std::vector<Case> cases = {
        {"no render node", {}, {}, true},
        {"a display card only", {"card0"}, {}, true},
        {"a render node", {"card0", "renderD128"}, {}, false},
        {"no render node, the user's choice in the environment",
         {},
         {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0"}},
         false},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps one case's nodes out of the next.
        TempFolder dri("voldrane-dri");
        for (const auto& name : c.nodes) node(dri.path, name);
        auto setting = platform::cpu_painting_setting(env_of(c.env), dri.path);
        EXPECT_EQ(setting.has_value(), c.cpu) << c.what;
        if (setting) {
            EXPECT_EQ(setting->name, "WEBKIT_SKIA_ENABLE_CPU_RENDERING") << c.what;
            EXPECT_EQ(setting->value, "1") << c.what;
        }
    }
}

TEST(RenderMode, AMissingFolderHasNoRenderNode) {
    TempFolder dri("voldrane-dri");
    // The iterator is given an error code, so a missing folder yields no entries instead of
    // throwing.
    EXPECT_FALSE(platform::has_render_node(dri.path / "absent"));
}

TEST(RenderMode, ARenderNodeThatCannotBeOpenedIsNotOne) {
    // A node whose device is gone: even root cannot open it.
    TempFolder dri("voldrane-dri");
    // The name matches, but access() follows the link to a target that does not exist and fails.
    fs::create_symlink(dri.path / "gone", dri.path / "renderD128");
    EXPECT_FALSE(platform::has_render_node(dri.path));
}

}  // namespace
