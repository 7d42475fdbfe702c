#include "platform/render_mode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

platform::EnvReader env_of(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

class RenderMode : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/voldrane-dri-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // A node of that name, which this user may or may not open.
    void node(const std::string& name, mode_t mode) {
        std::ofstream(root_ / name).put('\0');
        ASSERT_EQ(::chmod((root_ / name).c_str(), mode), 0);
    }

    fs::path root_;
};

TEST_F(RenderMode, PaintsOnTheCpuOnlyWithoutARenderNodeOrAChoiceAlreadyMade) {
    struct Case {
        const char* what;
        std::vector<std::string> nodes;
        std::map<std::string, std::string> env;
        bool cpu;
    };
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
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& name : c.nodes) node(name, 0666);
        auto setting = platform::cpu_painting_setting(env_of(c.env), root_);
        EXPECT_EQ(setting.has_value(), c.cpu) << c.what;
        if (setting) {
            EXPECT_EQ(setting->name, "WEBKIT_SKIA_ENABLE_CPU_RENDERING") << c.what;
            EXPECT_EQ(setting->value, "1") << c.what;
        }
    }
}

TEST_F(RenderMode, AMissingFolderHasNoRenderNode) {
    EXPECT_FALSE(platform::has_render_node(root_ / "absent"));
}

TEST_F(RenderMode, ARenderNodeThatCannotBeOpenedIsNotOne) {
    // A node whose device is gone: even root cannot open it.
    fs::create_symlink(root_ / "gone", root_ / "renderD128");
    EXPECT_FALSE(platform::has_render_node(root_));
}

}  // namespace
