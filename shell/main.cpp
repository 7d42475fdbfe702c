// voldrane-desktop: one window on the workstation's web interface.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kStartPage = R"(<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>VOLDRANE</title></head>
<body style="font-family: sans-serif; background: #f6f7f9; color: #1d2330">
<h1>VOLDRANE</h1><p>Poste de messagerie sécurisée.</p></body></html>)";

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "VOLDRANE");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    GtkWidget* view = webkit_web_view_new();
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kStartPage, nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
