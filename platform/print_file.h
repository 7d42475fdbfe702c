#pragma once

// The file a print to file proposes: named after the printed document's
// title (a message's subject) rather than the toolkit's "output", in the
// user's documents folder rather than the working folder.

#include <gtk/gtk.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bytes a proposed name keeps at most, well under the file systems' 255 with
// the extension the dialog adds.
inline constexpr std::size_t kPrintFileNameBytes = 120;

// The title made safe for a file name: no "/" nor control characters (each
// becomes a space, runs of spaces one), no leading dot (a hidden file) nor
// edge spaces, invalid UTF-8 replaced, cut at a character's edge to
// kPrintFileNameBytes. Empty when nothing usable is left.
std::string print_file_basename(std::string_view title);

// Print settings whose file output is named after the title (without
// extension: the dialog adds the format's) and goes into `folder` (absolute;
// documents_folder() in known_folders.h); the toolkit's own name stays when
// the title leaves nothing usable. A new object, the caller's to unref.
GtkPrintSettings* print_settings_for_title(std::string_view title,
                                           const std::optional<std::filesystem::path>& folder);

}  // namespace platform
