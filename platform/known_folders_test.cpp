#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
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

TEST(KnownFolders, KeptPrivateWhateverTheUmaskAndWhatAnEarlierVersionLeftOpen) {
    platform::testing::TempFolder temp("voldrane-private-");
    const platform::KnownFolders folders{temp.path / "config" / "app", temp.path / "data" / "app"};
    for (const auto& folder : {folders.roaming, folders.local}) {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }
    const mode_t before = ::umask(022);
    platform::keep_private(folders);
    std::ofstream(folders.local / "new.sqlite") << "x";
    std::filesystem::create_directories(folders.local / "agent");
    const mode_t after = ::umask(before);
    EXPECT_EQ(after, 077u);
    using std::filesystem::perms;
    const auto mode = [](const std::filesystem::path& p) {
        return std::filesystem::status(p).permissions() & perms::all;
    };
    EXPECT_EQ(mode(folders.roaming), perms::owner_all);
    EXPECT_EQ(mode(folders.local), perms::owner_all);
    EXPECT_EQ(mode(folders.local / "new.sqlite"), perms::owner_read | perms::owner_write);
    EXPECT_EQ(mode(folders.local / "agent"), perms::owner_all);
}

}  // namespace
