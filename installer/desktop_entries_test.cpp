#include "installer/desktop_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "installer/test_support.h"

namespace installer {
namespace {

using namespace installer::testing;

TEST(DesktopEntries, ExecArgumentsAreQuotedForTheEntryFormat) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/a/VOLDRANE/voldrane-desktop", "\"/home/a/VOLDRANE/voldrane-desktop\""},
        {"/home/a b/x", "\"/home/a b/x\""},
        {"/h/100%/x", "\"/h/100%%/x\""},
        // A quote or dollar is escaped for the command line, then the
        // backslash itself for the entry's string.
        {"/h/a\"b$c", "\"/h/a\\\\\"b\\\\$c\""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(exec_argument(path), expected) << path;
}

TEST(DesktopEntries, EntriesAreValidAndGoAwayWithTheUninstall) {
    TempFolder home;
    const auto env = home_env(home.path);
    const fs::path target = home.path / "data/mes programmes/VOLDRANE";
    write_text(target / "resources/icon.png", "png");
    fs::create_directories(home.path / "Bureau");
    write_text(home.path / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");

    ASSERT_FALSE(write_shortcuts(target, env));
    ASSERT_FALSE(write_uninstall_entry(target, env));
    const fs::path entry = home.path / "data/applications/voldrane.desktop";
    const fs::path uninstall = home.path / "data/applications/voldrane-desinstaller.desktop";
    const fs::path on_desktop = home.path / "Bureau/voldrane.desktop";
    for (const auto& path : {entry, uninstall, on_desktop}) {
        EXPECT_EQ(run("desktop-file-validate " + quoted(path)), 0) << path;
    }
    struct stat info {};
    ASSERT_EQ(stat(on_desktop.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    const std::string text = read_text(entry);
    EXPECT_NE(text.find("MimeType=x-scheme-handler/mailto;"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"" + target.string() + "/voldrane-desktop\" %u"), std::string::npos);
    EXPECT_NE(read_text(uninstall).find("desinstaller\" --desinstaller"), std::string::npos);
    // The menu's cache now knows who opens mailto: links.
    EXPECT_NE(read_text(home.path / "data/applications/mimeinfo.cache")
                  .find("x-scheme-handler/mailto=voldrane.desktop"),
              std::string::npos);

    remove_desktop_entries(env);
    for (const auto& path :
         {entry, uninstall, on_desktop, home.path / "data/icons/hicolor/256x256/apps/voldrane.png",
          home.path / "data/applications/mimeinfo.cache"}) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}

TEST(DesktopEntries, WithoutADesktopFolderOnlyTheMenuGetsTheEntry) {
    TempFolder home;
    const auto env = home_env(home.path);
    auto paths = desktop_paths(env);
    ASSERT_TRUE(paths);
    EXPECT_FALSE(paths->desktop);
    fs::create_directories(home.path / "Desktop");
    EXPECT_EQ(desktop_paths(env)->desktop, home.path / "Desktop");
}

}  // namespace
}  // namespace installer
