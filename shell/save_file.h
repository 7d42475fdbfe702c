#pragma once

// Saving a file the interface hands over: the user picks the place in the
// system's save dialog and the shell writes the bytes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kDefaultFileName = "piece-jointe";

struct SaveRequest {
    bool raw_body = true;  // false when the page sent a JSON body
    std::string body;
    std::optional<std::string> x_filename;
};

// Shows the save dialog proposing a name; the chosen path, or nothing when cancelled.
using SaveDialog = std::function<std::optional<std::filesystem::path>(const std::string& proposed)>;

struct SaveResult {
    std::optional<bool> saved;  // true written, false cancelled
    std::string error;          // set when saved is empty
};

// Percent-decoding of the header value, read as UTF-8 (bad sequences become U+FFFD).
std::string decode_file_name(std::string_view value);

// The name the dialog proposes for a header value (or its absence).
std::string proposed_file_name(const std::optional<std::string>& header);

SaveResult save_file_as(const SaveRequest& request, const SaveDialog& dialog);

// Writes beside the target under a temporary name, then renames it into place,
// so a failed write never destroys the file already there. Empty on success.
std::string write_file_replacing(const std::filesystem::path& target, std::string_view bytes);

}  // namespace shell
