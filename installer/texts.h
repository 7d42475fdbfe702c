#pragma once

// The installer's texts: written in French and used as keys of a translation
// table that the program and its page both carry.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/known_folders.h"

namespace installer {

// VOLDRANE_LANGUE when set, else the first language the session asks for
// (LANGUAGE's first entry, LC_ALL, LC_MESSAGES, LANG); of that its first two
// characters in lower case. Empty when none is set.
std::string ui_language(const platform::EnvReader& env = platform::process_env());

using Translations = std::map<std::string, std::string>;

// The language's object of the table; empty for an unknown language or a
// table that does not parse.
Translations load_translations(std::string_view table, const std::string& language);

// The program's own table.
Translations load_translations(const std::string& language);

std::string translate(const Translations& texts, const std::string& key);

// Every "{d}" (one digit) replaced by the value at that position, or by nothing.
std::string fill(std::string_view text, const std::vector<std::string>& values);

}  // namespace installer
