/*
 * Picks the interface language from the environment, looks its texts up in a JSON table embedded
 * with the page, and fills numbered placeholders. The key doubles as the fallback text, so a
 * missing table, language or entry shows the key instead of failing. Translate before calling
 * fill, because keys are matched with their placeholders still in them.
 */
#include "installer/texts.h"

#include <nlohmann/json.hpp>

#include "installer/page_files.h"

namespace installer {

std::string translation_table() {
    auto bytes = platform::embedded_get(installer_page(), "/textes.json");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("{}");
}

std::string ui_language(const platform::EnvReader& env) {
    std::string chosen;
    // Set but empty still counts as forced: the result is "" and the session is not asked.
    if (auto forced = env("VOLDRANE_LANGUE")) {
        chosen = *forced;
    } else {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            auto value = env(name);
            if (!value || value->empty()) continue;
            // Without a colon find gives npos and the whole value is kept; ":en" gives "" and the
            // next variable is tried.
            chosen = value->substr(0, value->find(':'));
            if (!chosen.empty()) break;
        }
    }
    std::string language = chosen.substr(0, 2);
    for (char& c : language) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return language;
}

Translations load_translations(std::string_view table, const std::string& language) {
    Translations texts;
    // With exceptions off, bad JSON gives a discarded value, which is not an object.
    auto parsed = nlohmann::json::parse(table, nullptr, false);
    if (!parsed.is_object()) return texts;
    auto found = parsed.find(language);
    if (found == parsed.end() || !found->is_object()) return texts;
    for (auto& [key, text] : found->items()) {
        if (text.is_string()) texts[key] = text.get<std::string>();
    }
    return texts;
}

Translations load_translations(const std::string& language) {
    return load_translations(translation_table(), language);
}

std::string translate(const Translations& texts, const std::string& key) {
    auto found = texts.find(key);
    return found == texts.end() ? key : found->second;
}

std::string fill(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "{10}" stays as it is, since a digit stands where the brace must be.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
            text[i + 2] == '}') {
            auto at = static_cast<std::size_t>(text[i + 1] - '0');
            if (at < values.size()) out += values[at];
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace installer
