/*
 * Reads the page's JSON messages and builds the script text sent to it. Values enter that text
 * only as JSON, so a quote in a folder name cannot end its string early.
 */
#include "installer/page_messages.h"

namespace installer {

using nlohmann::json;

std::optional<PageMessage> read_page_message(const std::string& body) {
    auto parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    auto command = parsed.find("c");
    if (command == parsed.end() || !command->is_string()) return std::nullopt;
    PageMessage message{command->get<std::string>(), ""};
    auto text = parsed.find("m");
    // A missing or non-text `m` leaves the text empty, and the command still counts.
    if (text != parsed.end() && text->is_string()) message.text = text->get<std::string>();
    return message;
}

std::string page_call(const std::string& name, const json& values) {
    std::string text = name + "(";
    bool first = true;
    for (const auto& value : values) {
        if (!first) text += ", ";
        first = false;
        text += value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return text + ")";
}

std::string language_script(const std::string& language) {
    return "window.LANGUE = " +
           json(language).dump(-1, ' ', false, json::error_handler_t::replace) + ";";
}

std::string ipc_script() {
    // The bridge is looked up at each post, so this script may run before it exists; until then
    // messages are dropped.
    return "window.ipc = Object.freeze({ postMessage: function (body) {"
           " var bridge = window.__VOLDRANE__;"
           " if (bridge) bridge.invoke('ipc', { body: String(body) }).catch(function () {}); } });";
}

}  // namespace installer
