#pragma once

// The system's save dialog (through the desktop portal when there is one).

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

using SaveChoice = std::function<void(std::optional<std::filesystem::path>)>;

// Main thread: shows the dialog proposing a name and calls `done` once with
// the chosen path, or nothing when the user cancels.
void save_file_dialog(GtkWindow* parent, const std::string& proposed_name, SaveChoice done);

// Any thread but the main one: shows the dialog on the main loop and waits
// for the user's choice.
std::optional<std::filesystem::path> save_file_dialog_wait(GtkWindow* parent,
                                                           const std::string& proposed_name);

}  // namespace platform
