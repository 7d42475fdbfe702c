#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/test_support.h"

namespace {

using platform::testing::env_of;

struct Case {
    std::map<std::string, std::string> env;
    std::string roaming;
    std::string local;
};

TEST(KnownFolders, FollowsTheXdgRules) {
    const Case cases[] = {
        {{{"HOME", "/home/ana"}}, "/home/ana/.config/app", "/home/ana/.local/share/app"},
        {{{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
         "/cfg/app",
         "/data/app"},
        // Relative and empty values are ignored, as the base directory rules say.
        {{{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "rel"}, {"XDG_DATA_HOME", ""}},
         "/home/ana/.config/app",
         "/home/ana/.local/share/app"},
    };
    for (const auto& c : cases) {
        auto result = platform::known_folders("app", env_of(c.env));
        ASSERT_TRUE(result.folders) << result.error;
        EXPECT_EQ(result.folders->roaming, c.roaming);
        EXPECT_EQ(result.folders->local, c.local);
    }
}

TEST(KnownFolders, WithoutAnyHomeItIsAnError) {
    auto result = platform::known_folders("app", env_of({{"HOME", "relative"}}));
    EXPECT_FALSE(result.folders);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
