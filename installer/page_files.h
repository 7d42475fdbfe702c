#pragma once

// The page and the translation table the build embeds into the program.

#include <string>

#include "platform/embedded_files.h"

const platform::EmbeddedTable& installer_page();

namespace installer {

// The indented JSON table of every language ("/textes.json" of the page files).
std::string translation_table();

}  // namespace installer
