#pragma once

// The application menu bar the interface describes; each activated item comes
// back to the page as `voldrane-menu://command` with the item's id.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shell {

inline constexpr std::size_t kMenuMaxSections = 12;
inline constexpr std::size_t kMenuMaxEntries = 64;
inline constexpr std::size_t kMenuMaxLabel = 200;
inline constexpr std::string_view kMenuEvent = "voldrane-menu://command";

struct MenuCommand {
    std::string id;
    std::string label;
    std::optional<std::string> accelerator;
};
struct MenuPredefined {
    std::string item;
    std::string label;
};
struct MenuSeparator {};
using MenuEntry = std::variant<MenuCommand, MenuPredefined, MenuSeparator>;

struct MenuSection {
    std::string label;
    std::vector<MenuEntry> items;
    std::optional<std::string> role;  // read, not used
};

struct MenuDecode {
    std::vector<MenuSection> sections;
    std::string error;  // the reader's message naming the field or value; empty on success
};

// Strict reading of the `sections` argument: the whole call fails on the
// first missing or mistyped field.
MenuDecode decode_menu_sections(const nlohmann::json& value);

// The first 200 characters (Unicode scalar values), never cutting one.
std::string_view truncate_label(std::string_view text);

// The sixteen standard items the menu knows by name.
bool is_predefined_item(std::string_view item);

// What is shown: at most 12 sections of 64 entries, labels and ids cut,
// unknown standard items dropped (they still count toward the 64).
std::vector<MenuSection> menu_to_show(const std::vector<MenuSection>& sections);

}  // namespace shell
