/*
 * Feeds argument lists to read_switches and checks the options and the mode that mode_of derives
 * from them. A table covers the combinations; the other tests cover the exact-case mark, the kept
 * arguments and the case folding. Nothing is installed or started.
 */
#include "installer/switches.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

// One row of the table: the arguments, then what they must give. `folder` is nullopt when no
// folder may be found.
struct Case {
    std::vector<std::string> args;
    Mode mode;
    bool quiet_uninstall;
    bool start_shell;
    std::optional<std::string> folder;
};

TEST(Switches, ChooseTheModeAndOptionsFromTheWholeList) {
    const std::vector<Case> cases = {
        {{}, Mode::windowed_install, false, false, std::nullopt},
        // What the shell's updater passes.
        {{"/P", "/R", "/UPDATE"}, Mode::silent_install, false, true, std::nullopt},
        {{"/p", "/r"}, Mode::silent_install, false, true, std::nullopt},
        {{"--SILENCIEUX", "--dossier", "/opt/x"}, Mode::silent_install, true, false, "/opt/x"},
        // --dossier is compared exactly; the first occurrence counts.
        {{"/S", "--DOSSIER", "/a"}, Mode::silent_install, true, false, std::nullopt},
        {{"/S", "--dossier", "/a", "--dossier", "/b"}, Mode::silent_install, true, false, "/a"},
        {{"/S", "--dossier"}, Mode::silent_install, true, false, std::nullopt},
        {{"--desinstaller", "/P"}, Mode::uninstall, false, false, std::nullopt},
        {{"--Desinstaller", "/s"}, Mode::uninstall, true, false, std::nullopt},
        {{"--desinstaller-depuis", "/home/u/VOLDRANE"},
         Mode::uninstall,
         false,
         false,
         std::nullopt},
        // Without its folder it selects nothing.
        {{"/S", "--desinstaller-depuis"}, Mode::silent_install, true, false, std::nullopt},
        {{"--desinstaller-depuis"}, Mode::windowed_install, false, false, std::nullopt},
        {{"inconnu", "--relancer"}, Mode::windowed_install, false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        const Switches switches = read_switches(c.args);
        std::string shown;
        for (const auto& arg : c.args) shown += arg + " ";
        // Adds the row's arguments to any failure message inside the loop, since the line number
        // alone would not tell which row failed.
        SCOPED_TRACE(shown);
        EXPECT_EQ(mode_of(switches), c.mode);
        EXPECT_EQ(switches.quiet_uninstall, c.quiet_uninstall);
        EXPECT_EQ(switches.start_shell, c.start_shell);
        EXPECT_EQ(switches.folder, c.folder);
    }
}

TEST(Switches, TheWatchdogMarkIsExactAndTheArgumentsAreKept) {
    EXPECT_TRUE(read_switches({"--relance"}).relaunched);
    EXPECT_FALSE(read_switches({"--RELANCE"}).relaunched);
    // Arguments that match no switch are still kept, in their order.
    EXPECT_EQ(read_switches({"a", "b"}).args, (std::vector<std::string>{"a", "b"}));
    // The folder alone is enough for mode_of to choose uninstall; the plain --desinstaller flag
    // stays false.
    EXPECT_EQ(read_switches({"--desinstaller-depuis", "/x"}).uninstall_from, "/x");
}

TEST(Switches, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(ascii_iequals("/s", "/S"));
    // In UTF-8 both letters take two bytes, so the sizes agree and it is the unfolded second byte
    // that differs.
    EXPECT_FALSE(ascii_iequals("é", "É"));
    // Three bytes against two: the size check already refuses the trailing space.
    EXPECT_FALSE(ascii_iequals("/S ", "/S"));
}

}  // namespace
}  // namespace installer
