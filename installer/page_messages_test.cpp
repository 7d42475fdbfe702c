/*
 * Checks which message bodies are accepted and the exact script text made from values.
 */
#include "installer/page_messages.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(PageMessages, OnlyObjectsWithATextCommandCount) {
    EXPECT_EQ(read_page_message(R"({"c":"lancer"})")->command, "lancer");
    auto error = read_page_message(R"({"c":"erreur","m":"x @1:2"})");
    EXPECT_EQ(error->text, "x @1:2");
    // A number in `m` costs only the text, not the message.
    EXPECT_EQ(read_page_message(R"({"c":"erreur","m":4})")->text, "");
    // In turn: no JSON at all, an array, a command that is no text, no command, and a bare word.
    for (const char* bad : {"", "[]", "{\"c\":1}", "{\"m\":\"x\"}", "pret"}) {
        EXPECT_FALSE(read_page_message(bad).has_value()) << bad;
    }
}

TEST(PageMessages, CallsWriteEachArgumentAsJson) {
    EXPECT_EQ(page_call("termine", nlohmann::json::array()), "termine()");
    EXPECT_EQ(page_call("progres", nlohmann::json::array({"Copie des fichiers…", 30})),
              "progres(\"Copie des fichiers…\", 30)");
    // The quotes in the folder name must come out escaped, or the call would break.
    EXPECT_EQ(page_call("afficherDossier", nlohmann::json::array({"/home/a \"b\"/VOLDRANE"})),
              "afficherDossier(\"/home/a \\\"b\\\"/VOLDRANE\")");
    EXPECT_EQ(language_script("fr"), "window.LANGUE = \"fr\";");
}

}  // namespace
}  // namespace installer
