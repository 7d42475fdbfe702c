#pragma once

// The installer page's side of the conversation: the messages it posts and
// the calls of its functions the program makes.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace installer {

struct PageMessage {
    std::string command;  // c
    std::string text;     // m, for "erreur"
};

// Nothing for a body that is not a JSON object with a text `c`.
std::optional<PageMessage> read_page_message(const std::string& body);

// "name(arg, arg)", each argument as JSON.
std::string page_call(const std::string& name, const nlohmann::json& values);

// "window.LANGUE = <JSON text>;"
std::string language_script(const std::string& language);

// window.ipc.postMessage(text), carried by the window's bridge.
std::string ipc_script();

}  // namespace installer
