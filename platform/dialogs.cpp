/*
 * Shows the native save dialog in two ways. save_file_dialog returns at once and delivers the
 * choice later from the dialog's response signal. save_file_dialog_wait builds on it for worker
 * threads: it posts the dialog to the main loop and blocks on a future that the callback fulfils.
 */
#include "platform/dialogs.h"

#include <future>

#include "platform/known_folders.h"
#include "platform/web_window.h"

namespace platform {

void save_file_dialog(GtkWindow* parent, const std::string& proposed_name, SaveChoice done) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        "Enregistrer sous", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Enregistrer", "_Annuler");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // Opened on the user's documents, never on the working folder (which may
    // be the program's own, emptied by an uninstall).
    if (auto folder = documents_folder())
        gtk_file_chooser_set_current_folder(chooser, folder->c_str());
    gtk_file_chooser_set_current_name(chooser, proposed_name.c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The response comes after this function has returned, so the callback lives on the heap; the
    // handler deletes it after calling it.
    auto* callback = new SaveChoice(std::move(done));
    g_signal_connect(dialog, "response",
                     G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
                         auto* choice = static_cast<SaveChoice*>(data);
                         std::optional<std::filesystem::path> path;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native));
                             // The name is null when the choice has no local path; the caller then
                             // gets nothing, just as on cancel.
                             if (file != nullptr) path = std::filesystem::path(file);
                             g_free(file);
                         }
                         (*choice)(path);
                         delete choice;
                         // Releases the reference from gtk_file_chooser_native_new, which kept the
                         // dialog alive while it was shown.
                         g_object_unref(native);
                     }),
                     callback);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

std::optional<std::filesystem::path> save_file_dialog_wait(GtkWindow* parent,
                                                           const std::string& proposed_name) {
    // Shared, because std::function needs a copyable callable and a promise can only be moved.
    auto choice = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
    auto answer = choice->get_future();
    run_on_main_loop([parent, proposed_name, choice] {
        save_file_dialog(parent, proposed_name,
                         [choice](std::optional<std::filesystem::path> path) {
                             choice->set_value(std::move(path));
                         });
    });
    // On the main thread this would block the very loop that has to show the dialog and deliver
    // the answer.
    return answer.get();
}

}  // namespace platform
