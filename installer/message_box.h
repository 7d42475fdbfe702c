#pragma once

#include <string>

namespace installer {

// A box captioned VOLDRANE without owner window: Yes and No with `question`,
// else one OK. True only when the user answered Yes. Without a display the
// text goes to the error output and the answer is No.
bool message_box(const std::string& text, bool question);

}  // namespace installer
