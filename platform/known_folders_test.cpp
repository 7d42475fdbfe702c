/*
 * Checks the folder rules against made-up environments and real temporary folders. The first two
 * tests only compare paths, so their folders need not exist. The documents test writes a
 * user-dirs.dirs file for each case, and the last test changes the umask of the whole test process
 * and puts it back.
 */
#include "platform/known_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "platform/test_support.h"

namespace {

using platform::testing::env_of;

// One environment and the two folders known_folders must derive from it for the id "app".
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

// A relative HOME counts as no HOME, and with no XDG variable set either, both lookups come back
// empty.
TEST(KnownFolders, WithoutAnyHomeItIsAnError) {
    auto result = platform::known_folders("app", env_of({{"HOME", "relative"}}));
    EXPECT_FALSE(result.folders);
    EXPECT_FALSE(result.error.empty());
}

// Runs documents_folder over real folders, because it returns the named folder only if that is a
// directory. "Documents médicaux" exists under the home while "Documents" does not, which is what
// sends the missing-folder case back to the home.
TEST(KnownFolders, WhatTheUserMakesGoesToTheirDocumentsFolderElseToTheirHome) {
    platform::testing::TempFolder temp("voldrane-documents-");
    const auto home = temp.path / "ana";
    const auto elsewhere = temp.path / "dossiers partagés";
    std::filesystem::create_directories(home / "Documents médicaux");
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(temp.path / "cfg");
    struct Documents {
        std::string why;
        std::string user_dirs;  // what user-dirs.dirs holds, none when empty
        std::map<std::string, std::string> env;
        // Empty when documents_folder must give nothing.
        std::optional<std::filesystem::path> folder;
    };
    const std::map<std::string, std::string> at_home{{"HOME", home.string()}};
    const std::vector<Documents> cases = {
        {"no user-dirs.dirs", "", at_home, home},
        {"a folder under the home",
         "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents médicaux\"\n",
         at_home, home / "Documents médicaux"},
        {"an absolute folder", "XDG_DOCUMENTS_DIR=\"" + elsewhere.string() + "\"\n", at_home,
         elsewhere},
        {"a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", at_home, home},
        {"a relative name", "XDG_DOCUMENTS_DIR=\"Documents médicaux\"\n", at_home, home},
        {"the home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", at_home, home},
        {"the configuration home's file",
         "XDG_DOCUMENTS_DIR=\"$HOME/Documents médicaux\"\n",
         {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (temp.path / "cfg").string()}},
         home / "Documents médicaux"},
        {"no absolute home", "", {{"HOME", "ana"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The cases share one temporary tree, so a file left by the case before would change the
        // result of the next; both possible places are cleared.
        for (const auto& config : {home / ".config", temp.path / "cfg"})
            std::filesystem::remove(config / "user-dirs.dirs");
        // Follows the choice the code under test makes: the file goes under XDG_CONFIG_HOME when
        // the case sets it, else under .config in the home.
        const auto config =
            c.env.contains("XDG_CONFIG_HOME") ? temp.path / "cfg" : home / ".config";
        if (!c.user_dirs.empty()) {
            std::filesystem::create_directories(config);
            std::ofstream(config / "user-dirs.dirs") << c.user_dirs;
        }
        EXPECT_EQ(platform::documents_folder(env_of(c.env)), c.folder) << c.why;
    }
}

// Starts from folders open to group and others, calls keep_private, then looks at those folders
// and at a file and a folder made afterwards.
TEST(KnownFolders, KeptPrivateWhateverTheUmaskAndWhatAnEarlierVersionLeftOpen) {
    platform::testing::TempFolder temp("voldrane-private-");
    const platform::KnownFolders folders{temp.path / "config" / "app", temp.path / "data" / "app"};
    for (const auto& folder : {folders.roaming, folders.local}) {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }
    // Sets a permissive mask first, so that the strict modes checked below can come only from
    // keep_private, and remembers the caller's mask.
    const mode_t before = ::umask(022);
    platform::keep_private(folders);
    std::ofstream(folders.local / "new.sqlite") << "x";
    std::filesystem::create_directories(folders.local / "agent");
    // umask can be read only by setting it, so this one call restores the old mask and returns the
    // one keep_private left. It comes before the checks, so the mask is restored even when one
    // fails.
    const mode_t after = ::umask(before);
    EXPECT_EQ(after, 077u);
    using std::filesystem::perms;
    const auto mode = [](const std::filesystem::path& p) {
        return std::filesystem::status(p).permissions() & perms::all;
    };
    EXPECT_EQ(mode(folders.roaming), perms::owner_all);
    EXPECT_EQ(mode(folders.local), perms::owner_all);
    // A new file asks for 0666, and 0666 without the bits of 077 is 0600; the folder below asks
    // for 0777 and gets 0700.
    EXPECT_EQ(mode(folders.local / "new.sqlite"), perms::owner_read | perms::owner_write);
    EXPECT_EQ(mode(folders.local / "agent"), perms::owner_all);
}

}  // namespace
