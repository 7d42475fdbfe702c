#pragma once

// The one-time offer to become the system's default mail application, and the
// `mailto:` links handed to the program that wait for the interface.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kDefaultMailMarker = "messagerie-par-defaut-proposee";

// Writes the marker before the offer, so an interrupted first start does not
// offer twice; prints the outcome on `err` the first time only.
void propose_default_mail_app(const std::optional<std::filesystem::path>& app_data_folder,
                              std::ostream& err);

// `mailto:` links waiting for the interface.
struct PendingMailto {
    std::mutex lock;
    std::vector<std::string> links;
    // The page took the list once: it listens, later links go to it at once.
    bool taken = false;
};

// The `mailto:` links among a start's arguments, in order.
std::vector<std::string> mailto_arguments(const std::vector<std::string>& arguments);

// Links handed to the program: kept until the page takes the list, then sent
// to it one by one through `emit` (any thread).
void receive_mailto_links(PendingMailto& pending, const std::vector<std::string>& links,
                          const std::function<void(const std::string&)>& emit);

// The waiting links, in the order they came; the list is left empty.
std::vector<std::string> take_mailto_links(PendingMailto& pending);

}  // namespace shell
