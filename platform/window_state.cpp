/*
 * Saves a window's geometry and flags to a JSON file under the window's label and puts them back
 * at the next start. keep_window_state reads the saved entry, applies it to the GTK window, then
 * leaves a heap-allocated Keeper connected to the window's signals. Each configure or state event
 * refreshes the Keeper's snapshot and restarts a timer that writes the file when it expires; a
 * delete event writes at once. The Keeper is freed when the window object goes away.
 */
#include "platform/window_state.h"

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "platform/web_window.h"

namespace platform {

namespace {

using json = nlohmann::json;

// A file that can't be opened or parsed, or that holds something other than an object, comes back
// as an empty object, so callers look labels up without a separate error path. The last argument
// of parse turns exceptions off: bad text gives a discarded value, for which is_object() is false.
json read_json(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return json::object();
    std::stringstream text;
    text << in.rdbuf();
    json value = json::parse(text.str(), nullptr, false);
    return value.is_object() ? value : json::object();
}

struct Keeper {
    GtkWindow* window;
    std::filesystem::path file;
    std::string label;
    WindowState state;
    // Id of the running timer, 0 when there is none (GLib source ids are never 0).
    guint pending = 0;

    // While the window is maximised or full-screen, position and size keep their earlier values: a
    // 1300x900 window maximised to 1920x1080 is still recorded as 1300x900, with maximized true.
    // An unrealised window has no GdkWindow yet and counts as neither.
    void capture() {
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
        GdkWindowState flags = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
        state.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
        state.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
        state.visible = gtk_widget_get_visible(GTK_WIDGET(window));
        // The normal geometry is what comes back after un-maximising.
        if (!state.maximized && !state.fullscreen) {
            gtk_window_get_position(window, &state.x, &state.y);
            gtk_window_get_size(window, &state.width, &state.height);
        }
    }
    void save() {
        // This write covers whatever the timer was going to save, so the timer is dropped.
        if (pending != 0) {
            g_source_remove(pending);
            pending = 0;
        }
        std::string error = write_window_state(file, label, state);
        if (!error.empty()) g_printerr("[coque] état de la fenêtre : %s\n", error.c_str());
    }
    // Restarts a 500 ms countdown, so a drag sending an event every 20 ms writes the file once,
    // half a second after its last event. The snapshot is taken now, not when the timer fires.
    void schedule() {
        capture();
        if (pending != 0) g_source_remove(pending);
        pending = g_timeout_add(
            500,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<Keeper*>(data);
                // The return value below ends this source, so its id is forgotten first and save()
                // doesn't try to remove it.
                self->pending = 0;
                self->save();
                return G_SOURCE_REMOVE;
            },
            this);
    }
};

// Tests the point 40 right of and 10 below the corner. On a single 1920x1080 monitor at 0,0, x =
// -30 passes (10) while x = 1900 fails (1940 is past the edge).
bool position_on_a_monitor(int x, int y) {
    GdkDisplay* display = gdk_display_get_default();
    int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkRectangle area;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        // Enough of the window's corner must be reachable to drag it back.
        if (x + 40 >= area.x && x + 40 < area.x + area.width && y + 10 >= area.y &&
            y + 10 < area.y + area.height) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<WindowState> read_window_state(const std::filesystem::path& file,
                                             const std::string& label) {
    json all = read_json(file);
    // contains() comes first because operator[] on a non-const object would insert a null member
    // for an unknown label.
    if (!all.contains(label) || !all[label].is_object()) return std::nullopt;
    const json& s = all[label];
    // Types are checked before the get<int>() calls, which throw on a string, for example. A
    // fractional number such as 10.5 is refused too.
    for (const char* key : {"x", "y", "width", "height"}) {
        if (!s.contains(key) || !s[key].is_number_integer()) return std::nullopt;
    }
    WindowState state;
    state.x = s["x"].get<int>();
    state.y = s["y"].get<int>();
    state.width = s["width"].get<int>();
    state.height = s["height"].get<int>();
    if (state.width <= 0 || state.height <= 0) return std::nullopt;
    // A missing flag takes its default, but one of the wrong type rejects the whole entry.
    for (const char* key : {"maximized", "fullscreen", "visible"}) {
        if (s.contains(key) && !s[key].is_boolean()) return std::nullopt;
    }
    state.maximized = s.contains("maximized") && s["maximized"].get<bool>();
    state.fullscreen = s.contains("fullscreen") && s["fullscreen"].get<bool>();
    state.visible = !s.contains("visible") || s["visible"].get<bool>();
    return state;
}

std::string write_window_state(const std::filesystem::path& file, const std::string& label,
                               const WindowState& state) {
    // The file is read again at each write so that members saved under other labels survive.
    json all = read_json(file);
    all[label] = {{"x", state.x},
                  {"y", state.y},
                  {"width", state.width},
                  {"height", state.height},
                  {"maximized", state.maximized},
                  {"fullscreen", state.fullscreen},
                  {"visible", state.visible}};
    std::error_code ec;
    // The result isn't tested here: without the folder, opening the temporary file below fails and
    // gives the error text.
    std::filesystem::create_directories(file.parent_path(), ec);
    // The temporary file sits in the same folder, so the rename stays on one file system and a
    // reader sees either the old content or the new.
    auto tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << all.dump(2) << '\n';
        if (!out) return "écriture impossible de " + tmp.string();
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) return "remplacement impossible de " + file.string() + " : " + ec.message();
    return "";
}

void keep_window_state(WebWindow& window, const std::filesystem::path& file) {
    GtkWindow* gtk = window.gtk_window();
    // On the heap because the signal handlers and the timer keep a raw pointer to it long after
    // this function returns; the weak reference below deletes it.
    auto* keeper = new Keeper{gtk, file, window.label(), {}, 0};
    if (auto saved = read_window_state(file, window.label())) {
        keeper->state = *saved;
        // Size and position go in before maximising, so that un-maximising has a normal geometry
        // to return to. A position off the current monitors, say on a screen since unplugged, is
        // skipped while the size is still restored.
        gtk_window_resize(gtk, saved->width, saved->height);
        if (position_on_a_monitor(saved->x, saved->y)) gtk_window_move(gtk, saved->x, saved->y);
        if (saved->maximized) gtk_window_maximize(gtk);
        if (saved->fullscreen) gtk_window_fullscreen(gtk);
    }
    // The leading + turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // Returning FALSE lets GTK go on handling the event.
    auto changed = +[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
        static_cast<Keeper*>(data)->schedule();
        return FALSE;
    };
    g_signal_connect(gtk, "configure-event", G_CALLBACK(changed), keeper);
    g_signal_connect(gtk, "window-state-event", G_CALLBACK(changed), keeper);
    // Closing saves immediately, without the 500 ms wait.
    g_signal_connect(gtk, "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         auto* self = static_cast<Keeper*>(data);
                         self->capture();
                         self->save();
                         return FALSE;
                     }),
                     keeper);
    g_object_weak_ref(
        G_OBJECT(gtk),
        [](gpointer data, GObject*) {
            auto* self = static_cast<Keeper*>(data);
            // The timer holds the same raw pointer, so it must go before the delete or it would
            // fire on freed memory.
            if (self->pending != 0) g_source_remove(self->pending);
            delete self;
        },
        keeper);
}

}  // namespace platform
