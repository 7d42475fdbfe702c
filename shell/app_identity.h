#pragma once

#include <string_view>

namespace shell {

// Names the per-user folders, the credential-store service and the desktop entry.
inline constexpr std::string_view kAppIdentifier = "eu.voldrane.desktop";

}  // namespace shell
