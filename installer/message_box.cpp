#include "installer/message_box.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace installer {

bool message_box(const std::string& text, bool question) {
    // GTK starts only when a box is really shown, so silent runs need no display.
    static const bool ready = gtk_init_check(nullptr, nullptr);
    if (!ready) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return false;
    }
    GtkWidget* box = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL, question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
        question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "VOLDRANE");
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    const int answer = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    while (gtk_events_pending()) gtk_main_iteration();
    return answer == GTK_RESPONSE_YES;
}

}  // namespace installer
