/*
 * Checks the language choice against made-up environments, and the lookups mostly against the
 * table embedded in the program. One test walks that whole table, so a translation that loses a
 * key, its placeholder or its line break fails here.
 */
#include "installer/texts.h"

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>
#include "installer/page_files.h"

namespace installer {
namespace {

// A name left out of the map is unset, while one mapped to "" is set but empty; ui_language treats
// the two differently for VOLDRANE_LANGUE.
platform::EnvReader env_of(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

TEST(Texts, LanguageComesFromTheForcedSettingThenTheSession) {
    // The second case keeps LANG from replacing a forced empty value; the fourth shows an empty
    // LANGUAGE being passed over for LC_ALL.
    const std::vector<std::pair<std::map<std::string, std::string>, std::string>> cases = {
        {{{"VOLDRANE_LANGUE", "DE-at"}, {"LANG", "fr_FR.UTF-8"}}, "de"},
        {{{"VOLDRANE_LANGUE", ""}, {"LANG", "fr_FR.UTF-8"}}, ""},
        {{{"LANGUAGE", "pt_BR:en"}, {"LANG", "fr_FR.UTF-8"}}, "pt"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "nb_NO.UTF-8"}}, "nb"},
        {{{"LC_MESSAGES", "it_IT"}, {"LANG", "en_GB"}}, "it"},
        {{{"LANG", "en_GB.UTF-8"}}, "en"},
        {{}, ""},
    };
    for (const auto& [values, expected] : cases) {
        EXPECT_EQ(ui_language(env_of(values)), expected);
    }
}

TEST(Texts, FrenchTranslatesOnlyTheTitleBarAndUnknownLanguagesStayFrench) {
    const auto fr = load_translations("fr");
    EXPECT_EQ(translate(fr, "Installer"), "Installer");
    // This key is an identifier, not French text, so French needs an entry for it.
    EXPECT_EQ(translate(fr, "socle.window.minimize"), "Réduire");
    EXPECT_TRUE(load_translations("nb").empty());
    EXPECT_TRUE(load_translations("{not json", "en").empty());
    EXPECT_EQ(translate(load_translations("en"), "Installation de VOLDRANE"), "VOLDRANE Setup");
    EXPECT_EQ(translate(load_translations("de"), "VOLDRANE est désinstallé."),
              "VOLDRANE ist deinstalliert.");
}

TEST(Texts, EveryLanguageHasEveryKeyWithItsPlaceholdersAndLineBreaks) {
    auto table = nlohmann::json::parse(translation_table());
    // The count includes French; adding a language means raising it.
    ASSERT_EQ(table.size(), 25u);
    const auto& english = table["en"];
    for (auto& [language, texts] : table.items()) {
        if (language == "fr") continue;
        SCOPED_TRACE(language);
        // Equal sizes and the presence of each English key together mean the two key sets are
        // identical.
        EXPECT_EQ(texts.size(), english.size());
        for (auto& [key, text] : english.items()) {
            ASSERT_TRUE(texts.contains(key)) << key;
            const std::string translated = texts[key];
            // Compares only whether "{0}" occurs, in both directions, not how often.
            EXPECT_EQ(translated.find("{0}") != std::string::npos,
                      key.find("{0}") != std::string::npos)
                << key;
            EXPECT_EQ(translated.find('\n') != std::string::npos,
                      key.find('\n') != std::string::npos)
                << key;
        }
    }
    // The desktop's own key, in place of the registry's.
    EXPECT_TRUE(english.contains("Enregistrement auprès du bureau…"));
}

TEST(Texts, FillReplacesOneDigitPlaceholdersOrDropsThem) {
    EXPECT_EQ(fill("Copie incomplète ({0} fichiers)", {"3"}), "Copie incomplète (3 fichiers)");
    // Index 1 is past the single value, so "{1}" vanishes and the space before it stays.
    EXPECT_EQ(fill("{0} et {1}", {"a"}), "a et ");
    EXPECT_EQ(fill("{x} {10}", {"a", "b"}), "{x} {10}");
}

}  // namespace
}  // namespace installer
