/*
 * Removes the installed program together with its desktop entries and install record. The folder
 * comes from the hand-over switch, else from the record, else from where the program itself lies,
 * and remove_installation then does the work. Every path returns 0, a refused question included.
 */
#include <filesystem>

#include "installer/desktop_entries.h"
#include "installer/folders.h"
#include "installer/install_record.h"
#include "installer/launch.h"
#include "installer/message_box.h"
#include "installer/modes.h"
#include "installer/stop_copies.h"
#include "installer/texts.h"
#include "platform/install_record.h"

namespace fs = std::filesystem;

namespace installer {

namespace {

// Copies are stopped first, so none still runs from the folder while it is deleted. A record that
// cannot be removed does not hold up the folder's removal.
void remove_installation(const fs::path& folder, bool quiet, const Translations& texts,
                         const platform::EnvReader& env) {
    stop_running_copies(folder);
    remove_desktop_entries(env);
    if (auto record = platform::install_record_path(env)) {
        std::error_code ignored;
        fs::remove(*record, ignored);
    }
    remove_product_folder(folder, env);
    if (!quiet) message_box(translate(texts, "VOLDRANE est désinstallé."), false);
}

}  // namespace

int uninstall(const Switches& switches) {
    const auto env = platform::process_env();
    const Translations texts = load_translations(ui_language(env));
    // A running program can be deleted here, so the uninstaller removes its
    // own folder in place; the hand-over switch still names the folder.
    if (switches.uninstall_from) {
        // No question is asked on this path, but the closing message still appears unless the
        // quiet switch is set.
        remove_installation(*switches.uninstall_from, switches.quiet_uninstall, texts, env);
        return 0;
    }
    std::optional<fs::path> folder = read_install_location(env);
    if (!folder) {
        if (auto self = own_path()) folder = self->parent_path();
    }
    if (!folder) return 0;
    if (!switches.quiet_uninstall &&
        !message_box(translate(texts,
                               "Désinstaller VOLDRANE ? Vos messages, comptes et réglages "
                               "restent sur ce poste."),
                     true)) {
        // Nothing has been stopped or removed yet, so refusing leaves the installation whole.
        return 0;
    }
    remove_installation(*folder, switches.quiet_uninstall, texts, env);
    return 0;
}

}  // namespace installer
