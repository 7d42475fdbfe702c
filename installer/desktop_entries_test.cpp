/*
 * Runs the entry code inside a throwaway home folder and judges the outcome twice: by the files it
 * leaves, and by what the real desktop tools (xdg-mime, gio, desktop-file-validate) say about
 * them. The code under test gets its environment through a reader function, while the tools get
 * theirs on a shell command line, so both have to name the same data, config and system folders.
 * The two larger tests follow the life of an install: prepare the home, write the entries, check
 * them, remove them, check again. The others look at argument quoting and at how the desktop
 * folder is found.
 */
#include "installer/desktop_entries.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "installer/test_support.h"

namespace installer {
namespace {

using namespace installer::testing;

TEST(DesktopEntries, ExecArgumentsAreQuotedOnlyWhereTheEntryRulesAskForIt) {
    // A percent sign is doubled but brings no quotes, as it is not a reserved character; a space,
    // an apostrophe or a parenthesis brings quotes but no backslash.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/a/VOLDRANE/voldrane-desktop", "/home/a/VOLDRANE/voldrane-desktop"},
        {"/home/a b/x", "\"/home/a b/x\""},
        {"/h/100%/x", "/h/100%%/x"},
        {"/h/l'x", "\"/h/l'x\""},
        {"/h/(x)", "\"/h/(x)\""},
        // A quote or dollar is escaped for the command line, then the
        // backslash itself for the entry's string.
        {"/h/a\"b$c", "\"/h/a\\\\\"b\\\\$c\""},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(exec_argument(path), expected) << path;
}

// What `xdg-mime query default` answers for mailto: links in the home, with
// no desktop detected and `system` as the system's data folder.
std::string default_mail_program(const fs::path& home) {
    const fs::path out = home / "default.txt";
    // `env -i` drops the caller's variables, so neither the session's desktop name nor the user's
    // real folders reach the tool. XDG_DATA_DIRS points into the home, which keeps the machine's
    // own mail programs out of the answer.
    run("env -i PATH=/usr/bin:/bin HOME=" + quoted(home) +
        " XDG_DATA_HOME=" + quoted(home / "data") + " XDG_CONFIG_HOME=" + quoted(home / "config") +
        " XDG_DATA_DIRS=" + quoted(home / "system") +
        " xdg-mime query default x-scheme-handler/mailto > " + quoted(out) + " 2>/dev/null");
    // Without a default the text ends up empty, which is how a case below states that there is
    // none.
    std::string text = read_text(out);
    fs::remove(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// What GIO (which desktops ask) answers for mailto: links in the same home:
// the default, then every registered program.
std::vector<std::string> gio_mail_programs(const fs::path& home) {
    const fs::path out = home / "gio.txt";
    // With no language set either, gio prints its English headings, which the parsing below relies
    // on.
    run("env -i PATH=/usr/bin:/bin HOME=" + quoted(home) +
        " XDG_DATA_HOME=" + quoted(home / "data") + " XDG_CONFIG_HOME=" + quoted(home / "config") +
        " XDG_DATA_DIRS=" + quoted(home / "system") + " gio mime x-scheme-handler/mailto > " +
        quoted(out) + " 2>/dev/null");
    std::stringstream text(read_text(out));
    fs::remove(out);
    std::vector<std::string> said;
    std::string line;
    std::string section;
    while (std::getline(text, line)) {
        // A line such as "Default application for ...: autre.desktop" is cut after its first ": ",
        // leaving "autre.desktop". It comes before the lists, so the default is the first item
        // returned.
        if (auto at = line.find(": "); line.starts_with("Default application") && at != line.npos) {
            said.push_back(line.substr(at + 2));
        } else if (line.starts_with("Registered applications")) {
            section = "registered";
        } else if (line.starts_with("Recommended applications")) {
            // The recommended list is indented like the registered one; leaving the section here
            // keeps its lines from being counted too.
            section = "";
        } else if (section == "registered" && line.starts_with("\t")) {
            said.push_back(line.substr(1));
        }
    }
    return said;
}

// A mail program's entry, as its package lays it out.
void mail_program_entry(const fs::path& applications, const std::string& name) {
    // Exec names `true`, a command the tools find on the PATH, so the entry counts as that of a
    // present program.
    write_text(applications / name,
               "[Desktop Entry]\nType=Application\nName=Autre\nExec=true "
               "%u\nMimeType=x-scheme-handler/mailto;\n");
}

// Every case goes through the same steps: ask for the default, install, ask again, install a
// second time, uninstall. Only the prepared home and the expected answers differ.
TEST(DesktopEntries, TheInstallIsListedForMailtoWithoutBecomingTheDefault) {
    struct Case {
        const char* what;
        bool registered;     // the system registers another mail program
        bool earlier_cache;  // an earlier version's install wrote the menu's cache
        std::string chosen;  // the user's own choice, in mimeapps.list
        // The default the tools report before the install, then after it; empty means none.
        std::string before;
        std::string after;
    };
    // In the earlier-cache case the user's cache already puts voldrane.desktop first. The install
    // passes over its own entry when it looks for a default to keep, goes on to the system's cache
    // and finds autre.desktop there, hence the change from one to the other.
    const std::vector<Case> cases = {
        {"a mail program the system registers", true, false, "", "autre.desktop", "autre.desktop"},
        {"the user's own choice", true, false, "choisie.desktop", "choisie.desktop",
         "choisie.desktop"},
        {"an earlier version's cache", true, true, "", "voldrane.desktop", "autre.desktop"},
        // The only one there is: the desktop offers it, as it would any other.
        {"no other mail program", false, false, "", "", "voldrane.desktop"},
    };
    for (const auto& c : cases) {
        TempFolder home;
        // Same home as the shared reader, except that the system's data folders are replaced by
        // the one the tools are given above.
        const auto env = [in_home = home_env(home.path),
                          system = (home.path / "system").string()](const char* name) {
            return std::string_view(name) == "XDG_DATA_DIRS" ? std::optional(system)
                                                             : in_home(name);
        };
        const fs::path target = home.path / "data/VOLDRANE";
        const fs::path applications = home.path / "data/applications";
        // Not a real image on purpose of the check: GdkPixbuf cannot read it, so no smaller sizes
        // are made, and the install must still succeed.
        write_text(target / "resources/icon.png", "png");
        // Desktops list only an entry whose program is there.
        write_text(target / "voldrane-desktop", "#!/bin/sh\n");
        fs::permissions(target / "voldrane-desktop", fs::perms::owner_all);
        // Both files are needed: the cache names the handler, and a handler counts as installed
        // only if its entry exists in one of the data folders.
        if (c.registered) {
            mail_program_entry(home.path / "system/applications", "autre.desktop");
            write_text(home.path / "system/applications/mimeinfo.cache",
                       "[MIME Cache]\nx-scheme-handler/mailto=autre.desktop;\n");
        }
        if (c.earlier_cache) {
            write_text(applications / "voldrane.desktop", application_entry(target));
            // The cache is rebuilt from the entries in the folder, so the text/plain line can
            // survive the install only if this entry exists.
            write_text(applications / "editeur.desktop",
                       "[Desktop Entry]\nType=Application\nName=Editeur\nExec=true "
                       "%f\nMimeType=text/plain;\n");
            write_text(applications / "mimeinfo.cache",
                       "[MIME Cache]\nx-scheme-handler/mailto=voldrane.desktop;\ntext/"
                       "plain=editeur.desktop;\n");
        }
        // The config folder's file is read before the one in the applications folder. A choice
        // found there makes the install keep nothing of its own.
        if (!c.chosen.empty()) {
            mail_program_entry(applications, c.chosen);
            write_text(home.path / "config/mimeapps.list",
                       "[Default Applications]\nx-scheme-handler/mailto=" + c.chosen + "\n");
        }
        // Checks the prepared home itself: without the right answer here, the one after the
        // install would prove nothing.
        EXPECT_EQ(default_mail_program(home.path), c.before) << c.what;

        // The returned optional holds an error text, so false means success.
        ASSERT_FALSE(write_shortcuts(target, env)) << c.what;
        ASSERT_FALSE(write_uninstall_entry(target, env)) << c.what;
        EXPECT_EQ(default_mail_program(home.path), c.after) << c.what;
        // Desktops list it among the programs for mailto: links, the default as it was.
        const auto gio = gio_mail_programs(home.path);
        ASSERT_FALSE(gio.empty()) << c.what;
        EXPECT_EQ(gio.front(), c.after) << c.what;
        // The search skips the first item, the default, so the program has to appear in the
        // registered list even where it is the default as well.
        EXPECT_NE(std::find(gio.begin() + 1, gio.end(), "voldrane.desktop"), gio.end()) << c.what;
        EXPECT_NE(read_text(applications / "mimeinfo.cache").find("voldrane.desktop"),
                  std::string::npos)
            << c.what;
        if (c.earlier_cache) {
            EXPECT_NE(
                read_text(applications / "mimeinfo.cache").find("text/plain=editeur.desktop;"),
                std::string::npos);
        }
        // An install again changes nothing more.
        const std::string defaults = read_text(applications / "mimeapps.list");
        // The second run finds the kept default in the applications folder's mimeapps.list, takes
        // it for a default already named, and adds no second marked line.
        ASSERT_FALSE(write_shortcuts(target, env)) << c.what;
        EXPECT_EQ(read_text(applications / "mimeapps.list"), defaults) << c.what;

        // The uninstall takes back what the install kept, and only that.
        remove_desktop_entries(env);
        // The file was either never written or held just the group's heading, the mark and the
        // kept default. Once the last two are gone a lone heading remains, which counts as empty,
        // and the file is removed.
        EXPECT_FALSE(fs::exists(applications / "mimeapps.list")) << c.what;
        // Left out for the earlier cache: the default before was voldrane.desktop itself, whose
        // entry is now gone.
        if (!c.earlier_cache) {
            EXPECT_EQ(default_mail_program(home.path), c.before) << c.what;
        }
        if (!c.chosen.empty()) {
            EXPECT_EQ(read_text(home.path / "config/mimeapps.list"),
                      "[Default Applications]\nx-scheme-handler/mailto=" + c.chosen + "\n");
        }
    }
}

// A square icon of 256 pixels, as the program carries.
void write_icon(const fs::path& path) {
    fs::create_directories(path.parent_path());
    GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 256, 256);
    // A new pixbuf's memory is not cleared, so it is filled before being saved.
    gdk_pixbuf_fill(icon, 0x1f5fa0ff);
    ASSERT_TRUE(gdk_pixbuf_save(icon, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(icon);
}

TEST(DesktopEntries, EntriesAreValidAndGoAwayWithTheUninstall) {
    TempFolder home;
    const auto env = home_env(home.path);
    // The space in the folder's name forces the quoted form of the Exec line, checked below.
    const fs::path target = home.path / "data/mes programmes/VOLDRANE";
    write_icon(target / "resources/icon.png");
    // The folder must exist, since a desktop folder that is not there is ignored.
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
    // Only the desktop copy is written with mode 0755; the menu's entry gets 0644.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    const std::string text = read_text(entry);
    EXPECT_NE(text.find("MimeType=x-scheme-handler/mailto;"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"" + target.string() + "/voldrane-desktop\" %u"), std::string::npos);
    EXPECT_NE(read_text(uninstall).find("desinstaller\" --desinstaller"), std::string::npos);
    // Neither starts in the program's folder, which an uninstall removes with all it holds.
    for (const auto& path : {entry, uninstall, on_desktop})
        EXPECT_EQ(read_text(path).find("\nPath="), std::string::npos) << path;
    // English first, French for French menus.
    EXPECT_NE(text.find("\nComment=Secure health messaging\nComment[fr]=Messagerie sécurisée de "
                        "santé\n"),
              std::string::npos);
    // One search over both lines also checks their order and that nothing stands between them.
    EXPECT_NE(
        read_text(uninstall).find("\nName=Uninstall VOLDRANE\nName[fr]=Désinstaller VOLDRANE\n"),
        std::string::npos);
    // The icon at the sizes menus and panels ask for.
    std::vector<fs::path> icons;
    // The path is spelled out here instead of asking icon_at_size, so a mistake in that function
    // would show.
    for (int size : kIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        icons.push_back(home.path / "data/icons/hicolor" / folder / "apps/voldrane.png");
        int width = 0, height = 0;
        EXPECT_NE(gdk_pixbuf_get_file_info(icons.back().c_str(), &width, &height), nullptr)
            << icons.back();
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(size, size)) << icons.back();
    }

    remove_desktop_entries(env);
    // With the last entry gone, the rebuilt cache holds only its heading, and the refresh then
    // deletes it.
    icons.insert(icons.end(),
                 {entry, uninstall, on_desktop, home.path / "data/applications/mimeinfo.cache"});
    for (const auto& path : icons) EXPECT_FALSE(fs::exists(path)) << path;
}

// Checked on the paths alone; no entry is written.
TEST(DesktopEntries, WithoutADesktopFolderOnlyTheMenuGetsTheEntry) {
    TempFolder home;
    const auto env = home_env(home.path);
    auto paths = desktop_paths(env);
    ASSERT_TRUE(paths);
    EXPECT_FALSE(paths->desktop);
    fs::create_directories(home.path / "Desktop");
    // The folder is looked up at each call, so creating it is enough for the next call to return
    // it.
    EXPECT_EQ(desktop_paths(env)->desktop, home.path / "Desktop");
}

}  // namespace
}  // namespace installer
