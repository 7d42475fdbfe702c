// A desktop's drag of files for the tests, as a file manager makes one: a
// small window at the top left of the display whose area, dragged with the
// pointer (xdotool), carries the files named on the command line as a
// text/uri-list. It prints one JSON line at each step the test waits for:
// {"ready": true, "x", "y"} once shown (the screen point to press),
// {"dragging": true} when the drag began, {"accepted": "<action>"} when the
// window under the pointer takes the drop, {"asked": true} when it asked for
// the files, and {"ended": true} at the drag's end.

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> uris;

void say(const nlohmann::json& line) {
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    std::vector<gchar*> list;
    list.reserve(uris.size() + 1);
    for (auto& uri : uris) list.push_back(uri.data());
    list.push_back(nullptr);
    gtk_selection_data_set_uris(data, list.data());
    say({{"asked", true}});
}

void on_action_changed(GdkDragContext*, GdkDragAction action, gpointer) {
    if (action != 0) say({{"accepted", action == GDK_ACTION_COPY ? "copy" : "other"}});
}

void on_begin(GtkWidget*, GdkDragContext* context, gpointer) {
    g_signal_connect(context, "action-changed", G_CALLBACK(on_action_changed), nullptr);
    say({{"dragging", true}});
}

void on_end(GtkWidget*, GdkDragContext*, gpointer) {
    say({{"ended", true}});
}

gboolean on_mapped(GtkWidget* window, GdkEvent*, gpointer) {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    say({{"ready", true}, {"x", x + 60}, {"y", y + 40}});
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    for (int i = 1; i < argc; ++i) uris.emplace_back(argv[i]);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Fichiers");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(area), gtk_label_new("fichier"));
    gtk_container_add(GTK_CONTAINER(window), area);

    GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_data_get), nullptr);
    g_signal_connect(area, "drag-begin", G_CALLBACK(on_begin), nullptr);
    g_signal_connect(area, "drag-end", G_CALLBACK(on_end), nullptr);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
