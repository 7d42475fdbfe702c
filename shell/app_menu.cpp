/*
 * Turns a menu described in JSON into typed sections, and separately cuts such sections down to
 * what may be shown. Decoding is strict: the first mistake ends it with an error text and no
 * sections at all. The second step reports nothing; it shortens long texts and leaves out surplus
 * sections, surplus entries and unknown predefined items. Decoding does not apply those limits, so
 * a decoded menu must still pass through menu_to_show before display. No state is kept between
 * calls.
 */
#include "shell/app_menu.h"

#include <array>

namespace shell {

namespace {

const char* type_name(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "boolean";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::array:
            return "sequence";
        case nlohmann::json::value_t::object:
            return "map";
        // Signed, unsigned and floating numbers are separate types in the library but share one
        // name here.
        default:
            return "number";
    }
}

// For the value 5 where text is wanted: "invalid type: number, expected a string". Callers add the
// field's name after it.
std::string mismatch(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + std::string(type_name(value)) + ", expected " + std::string(expected);
}

// Reads a required text member; an error text names it when absent or mistyped.
std::optional<std::string> text_member(const nlohmann::json& object, const char* key,
                                       std::string_view owner, std::string& error) {
    // Callers make sure of an object first: on another type `find` returns the end, and the
    // mistake would be reported as a missing field.
    const auto it = object.find(key);
    if (it == object.end()) {
        error = "missing field `" + std::string(key) + "` in " + std::string(owner);
        return std::nullopt;
    }
    // A null is present but mistyped, so it is refused here, unlike in the optional members. An
    // empty string passes.
    if (!it->is_string()) {
        error = mismatch(*it, "a string") + " for field `" + key + "` in " + std::string(owner);
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Reads one entry, whose `kind` decides which other members are required. `error` is written only
// when nothing is returned; members it does not know are ignored.
std::optional<MenuEntry> decode_entry(const nlohmann::json& value, std::string& error) {
    if (!value.is_object()) {
        error = mismatch(value, "internally tagged enum Entry");
        return std::nullopt;
    }
    const auto kind = value.find("kind");
    if (kind == value.end()) {
        error = "missing field `kind` in internally tagged enum Entry";
        return std::nullopt;
    }
    if (!kind->is_string()) {
        error = mismatch(*kind, "`command`, `predefined` or `separator`") + " for field `kind`";
        return std::nullopt;
    }
    const auto& name = kind->get_ref<const std::string&>();
    if (name == "command") {
        const char* owner = "struct variant Entry::Command";
        // Members are read one at a time, so if both are missing the error names `id`.
        auto id = text_member(value, "id", owner, error);
        if (!id) return std::nullopt;
        auto label = text_member(value, "label", owner, error);
        if (!label) return std::nullopt;
        MenuCommand command{*id, *label, std::nullopt};
        // Absent and null both mean no accelerator; another type refuses the entry.
        if (const auto acc = value.find("accelerator"); acc != value.end() && !acc->is_null()) {
            if (!acc->is_string()) {
                error = mismatch(*acc, "a string or null") + " for field `accelerator` in " + owner;
                return std::nullopt;
            }
            command.accelerator = acc->get<std::string>();
        }
        return command;
    }
    if (name == "predefined") {
        const char* owner = "struct variant Entry::Predefined";
        auto item = text_member(value, "item", owner, error);
        if (!item) return std::nullopt;
        auto label = text_member(value, "label", owner, error);
        if (!label) return std::nullopt;
        // The item's name is not checked here: an unknown one decodes well and is left out later
        // by menu_to_show.
        return MenuPredefined{*item, *label};
    }
    if (name == "separator") return MenuSeparator{};
    error = "unknown variant `" + name +
            "`, expected one of `command`, `predefined`, `separator` in internally tagged enum "
            "Entry";
    return std::nullopt;
}

}  // namespace

// An empty array is a valid menu with no sections and an empty error.
MenuDecode decode_menu_sections(const nlohmann::json& value) {
    MenuDecode result;
    if (!value.is_array()) {
        result.error = mismatch(value, "a sequence of struct Section");
        return result;
    }
    for (const auto& section : value) {
        if (!section.is_object()) {
            result.error = mismatch(section, "struct Section");
            // Returns a fresh value, so the sections already decoded are not handed out beside the
            // error.
            return {{}, result.error};
        }
        MenuSection decoded;
        auto label = text_member(section, "label", "struct Section", result.error);
        if (!label) return {{}, result.error};
        decoded.label = *label;
        const auto items = section.find("items");
        // `items` must be there, though it may be empty; only `role` may be absent or null.
        if (items == section.end()) return {{}, "missing field `items` in struct Section"};
        if (!items->is_array()) {
            return {{}, mismatch(*items, "a sequence") + " for field `items` in struct Section"};
        }
        for (const auto& entry : *items) {
            auto decoded_entry = decode_entry(entry, result.error);
            if (!decoded_entry) return {{}, result.error};
            decoded.items.push_back(std::move(*decoded_entry));
        }
        if (const auto role = section.find("role"); role != section.end() && !role->is_null()) {
            if (!role->is_string()) {
                return {
                    {},
                    mismatch(*role, "a string or null") + " for field `role` in struct Section"};
            }
            decoded.role = role->get<std::string>();
        }
        result.sections.push_back(std::move(decoded));
    }
    return result;
}

// Cuts after kMenuMaxLabel UTF-8 characters, not bytes. The result is a view into `text`, so the
// caller copies it if it must outlive that.
std::string_view truncate_label(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx and are not counted. In "é" (C3 A9), C3 gives
        // C0 and counts as one character, while A9 gives 80 and is passed over.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts where the first surplus character begins, so no character is split and a text
            // of exactly the limit comes back whole.
            if (characters == kMenuMaxLabel) return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

// The comparison is exact, case included: "selectAll" is known, "selectall" is not.
bool is_predefined_item(std::string_view item) {
    static constexpr std::array<std::string_view, 16> kItems = {
        "cut",      "copy",       "paste",      "undo",       "redo", "selectAll",
        "hide",     "hideOthers", "showAll",    "services",   "quit", "about",
        "minimize", "maximize",   "fullscreen", "closeWindow"};
    for (auto known : kItems) {
        if (known == item) return true;
    }
    return false;
}

std::vector<MenuSection> menu_to_show(const std::vector<MenuSection>& sections) {
    std::vector<MenuSection> shown;
    for (std::size_t s = 0; s < sections.size() && s < kMenuMaxSections; ++s) {
        const auto& section = sections[s];
        MenuSection out{std::string(truncate_label(section.label)), {}, section.role};
        // The limit counts the entries received, not those kept: an unknown predefined item among
        // the first kMenuMaxEntries uses up a place, and no later entry moves up to fill it.
        for (std::size_t e = 0; e < section.items.size() && e < kMenuMaxEntries; ++e) {
            // Copied whole, then cut in place.
            MenuEntry shown_entry = section.items[e];
            if (auto* command = std::get_if<MenuCommand>(&shown_entry)) {
                // The id is cut like the label, so one beyond the limit comes back shortened.
                command->id = std::string(truncate_label(command->id));
                command->label = std::string(truncate_label(command->label));
            } else if (auto* predefined = std::get_if<MenuPredefined>(&shown_entry)) {
                // Leaves out this entry only; its section is shown even if nothing remains in it.
                // Separators match neither branch and pass unchanged.
                if (!is_predefined_item(predefined->item)) continue;
                predefined->label = std::string(truncate_label(predefined->label));
            }
            out.items.push_back(std::move(shown_entry));
        }
        shown.push_back(std::move(out));
    }
    return shown;
}

}  // namespace shell
