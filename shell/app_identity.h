#pragma once

#include <string_view>

namespace shell {

// Names the per-user folders, the credential-store service and the desktop entry.
inline constexpr std::string_view kAppIdentifier = "eu.voldrane.desktop";

// The desktop entry the installer writes (voldrane.desktop), without its
// suffix; the installed icon has the same name.
inline constexpr std::string_view kDesktopEntry = "voldrane";

}  // namespace shell
