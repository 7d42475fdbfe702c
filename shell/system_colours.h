#pragma once

// The system's accent colour for the interface, as CSS `light-dark()` pairs
// with a readable text colour for each.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace shell {

using Rgb = std::array<std::uint8_t, 3>;

struct ColourWithContrast {
    std::string colour;  // "#rrggbb"
    std::string text;    // "#ffffff" or "#000000"
};

// WCAG 2.0 relative luminance; white text from a contrast of 3.0 upward.
ColourWithContrast colour_with_contrast(const Rgb& rgb);

struct AccentColours {
    std::string action;
    std::string contrast;
};

AccentColours accent_colours(const Rgb& light, const Rgb& dark);
std::string accent_colours_json(const std::optional<AccentColours>& colours);

// The desktop's accent (the portal's `accent-color`), when it offers one; the
// same colour then serves both schemes.
std::optional<AccentColours> accent_couleur();

}  // namespace shell
