/*
 * Checks the file name made from a title, with its cleaning and its length bound, then the print
 * settings that carry the name and the folder. Each settings object is the test's own and is
 * released with g_object_unref.
 */
#include "platform/print_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::kPrintFileNameBytes;
using platform::print_file_basename;
using platform::print_settings_for_title;

TEST(PrintFile, TheSubjectBecomesASafeFileName) {
    struct Case {
        std::string title, name;
    };
    // In "  ../../.bashrc  " the spaces, dots and slashes all come before any kept character, so
    // they are dropped until "b". In the "Avis" title the two control characters collapse into one
    // space, "[31m" stays as ordinary text, and the final \x7f leaves no trailing space. Each
    // invalid byte of "Patient" becomes its own U+FFFD.
    const std::vector<Case> cases = {
        {"Compte rendu opératoire", "Compte rendu opératoire"},
        {"Résultats 12/03/2026", "Résultats 12 03 2026"},
        {"Re:\tbilan\r\nsanguin", "Re: bilan sanguin"},
        {"Avis\x07\x1b[31m urgent\x7f", "Avis [31m urgent"},
        {"  ../../.bashrc  ", "bashrc"},
        {"...", ""},
        {"", ""},
        {" \t / ", ""},
        {"Patient \xff\xfe X", "Patient \xef\xbf\xbd\xef\xbf\xbd X"},
        {"Écho\xc2\x85suivi", "Écho suivi"},  // a C1 control (next line)
    };
    for (const auto& c : cases) EXPECT_EQ(print_file_basename(c.title), c.name) << c.title;
}

TEST(PrintFile, ALongSubjectIsCutAtACharactersEdge) {
    std::string title;
    for (int i = 0; i < 200; ++i) title += "é";  // two bytes each
    title.insert(0, "x");                        // so that the bound falls inside one
    std::string name = print_file_basename(title);
    EXPECT_LE(name.size(), kPrintFileNameBytes);
    // One byte for "x" and 59 times two for "é" make 119; a further "é" would reach 121, so the
    // name stops one byte short of the bound.
    EXPECT_GE(name.size(), kPrintFileNameBytes - 1);
    EXPECT_TRUE(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr));
    EXPECT_EQ(name.rfind("xé", 0), 0u);
}

TEST(PrintFile, TheSettingsNameTheOutputAfterTheTitleOrLeaveTheToolkitsName) {
    GtkPrintSettings* named = print_settings_for_title("Bilan / mars", std::nullopt);
    EXPECT_STREQ(gtk_print_settings_get(named, GTK_PRINT_SETTINGS_OUTPUT_BASENAME), "Bilan mars");
    g_object_unref(named);
    // A title of only a line break cleans to an empty name, so the basename is never set and reads
    // back as null.
    GtkPrintSettings* untitled = print_settings_for_title("\n", std::nullopt);
    EXPECT_EQ(gtk_print_settings_get(untitled, GTK_PRINT_SETTINGS_OUTPUT_BASENAME), nullptr);
    g_object_unref(untitled);
}

TEST(PrintFile, TheOutputGoesIntoTheFolderGivenNeverARelativeOne) {
    const std::vector<std::pair<std::optional<std::filesystem::path>, const char*>> cases = {
        {std::filesystem::path("/home/ana/Documents médicaux"), "/home/ana/Documents médicaux"},
        {std::filesystem::path("Documents"), nullptr},
        {std::nullopt, nullptr},
    };
    for (const auto& [folder, expected] : cases) {
        GtkPrintSettings* settings = print_settings_for_title("Bilan", folder);
        // EXPECT_STREQ takes a null `expected` as matching only a null value, so those cases prove
        // the setting is absent.
        EXPECT_STREQ(gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR), expected);
        g_object_unref(settings);
    }
}

}  // namespace
