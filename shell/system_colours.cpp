/*
 * Turns an RGB colour into a `#rrggbb` string plus the black or white text to put on it. Two such
 * results are paired into CSS `light-dark()` values, which can be written as JSON. The desktop's
 * accent takes the same path, with one colour in both places.
 */
#include "shell/system_colours.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/desktop_portal.h"

namespace shell {

ColourWithContrast colour_with_contrast(const Rgb& rgb) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    auto linear = [](std::uint8_t byte) {
        const double c = byte / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
    // White has luminance 1, hence 1.05 on top. Pure red has luminance 0.2126, so 1.05 / 0.2626 is
    // about 4.0 and gets white; pure green gives about 1.37 and gets black.
    const double white_contrast = 1.05 / (luminance + 0.05);
    return {colour, white_contrast >= 3.0 ? "#ffffff" : "#000000"};
}

AccentColours accent_colours(const Rgb& light, const Rgb& dark) {
    const auto l = colour_with_contrast(light);
    const auto d = colour_with_contrast(dark);
    return {"light-dark(" + l.colour + ", " + d.colour + ")",
            "light-dark(" + l.text + ", " + d.text + ")"};
}

std::string accent_colours_json(const std::optional<AccentColours>& colours) {
    if (!colours) return "null";
    nlohmann::ordered_json json;
    json["action"] = colours->action;
    json["contrast"] = colours->contrast;
    return json.dump();
}

std::optional<AccentColours> accent_couleur() {
    const auto accent = platform::portal_accent_colour();
    if (!accent) return std::nullopt;
    Rgb rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        rgb[i] = static_cast<std::uint8_t>(std::lround((*accent)[i] * 255.0));
    }
    return accent_colours(rgb, rgb);
}

}  // namespace shell
