#pragma once

// The one-time offer to become the system's default mail application.

#include <filesystem>
#include <optional>
#include <ostream>

namespace shell {

inline constexpr const char* kDefaultMailMarker = "messagerie-par-defaut-proposee";

// Writes the marker before the offer, so an interrupted first start does not
// offer twice; prints the outcome on `err` the first time only.
void propose_default_mail_app(const std::optional<std::filesystem::path>& app_data_folder,
                              std::ostream& err);

}  // namespace shell
