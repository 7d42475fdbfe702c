/*
 * Builds a GTK menu bar from the submenu description and routes activated items. set_menu_bar
 * keeps one MenuState per GTK window, attached to it as object data; each call tears down the
 * previous bar and accelerator group before making new ones. Command items reach the callback
 * through that state, while standard items carry their window and item name to run_standard.
 * Shortcut text goes through parse_accelerator, which leaves modifier names to modifier and the
 * last part to key.
 */
#include "platform/menu_bar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/web_window.h"

namespace platform {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes an unsigned char because tolower is undefined for negative char values,
    // which bytes beyond ASCII can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Expects a name already in lower case, as parse_accelerator passes it. The Command spellings give
// the Control mask, so "CmdOrCtrl" and "Ctrl" mean the same shortcut.
std::optional<GdkModifierType> modifier(const std::string& name) {
    if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control" ||
        name == "cmd" || name == "command") {
        return GDK_CONTROL_MASK;
    }
    if (name == "shift") return GDK_SHIFT_MASK;
    if (name == "alt" || name == "option" || name == "altgr") return GDK_MOD1_MASK;
    if (name == "super" || name == "meta") return GDK_SUPER_MASK;
    return std::nullopt;
}

// Tries the name table, then a single printable character, then the function keys f1 to f24. The
// result 0 means the name is unknown, and parse_accelerator rejects the text on it.
guint key(std::string_view part) {
    struct Name {
        const char* name;
        guint key;
    };
    static constexpr Name kNames[] = {
        {"comma", GDK_KEY_comma},
        {"minus", GDK_KEY_minus},
        {"equal", GDK_KEY_equal},
        {"period", GDK_KEY_period},
        {"slash", GDK_KEY_slash},
        {"plus", GDK_KEY_plus},
        {"space", GDK_KEY_space},
        {"enter", GDK_KEY_Return},
        {"return", GDK_KEY_Return},
        {"escape", GDK_KEY_Escape},
        {"esc", GDK_KEY_Escape},
        {"tab", GDK_KEY_Tab},
        {"backspace", GDK_KEY_BackSpace},
        {"delete", GDK_KEY_Delete},
        {"up", GDK_KEY_Up},
        {"down", GDK_KEY_Down},
        {"left", GDK_KEY_Left},
        {"right", GDK_KEY_Right},
        {"home", GDK_KEY_Home},
        {"end", GDK_KEY_End},
        {"pageup", GDK_KEY_Page_Up},
        {"pagedown", GDK_KEY_Page_Down},
        {"backslash", GDK_KEY_backslash},
        {"semicolon", GDK_KEY_semicolon},
        {"quote", GDK_KEY_apostrophe},
        {"backquote", GDK_KEY_grave},
        {"bracketleft", GDK_KEY_bracketleft},
        {"bracketright", GDK_KEY_bracketright},
    };
    std::string name = lower(part);
    for (const auto& n : kNames) {
        if (name == n.name) return n.key;
    }
    if (part.size() == 1 && std::isprint(static_cast<unsigned char>(part[0]))) {
        // Lower case makes "N" and "n" the same key, GDK_KEY_n; Shift has to be named as a
        // modifier. A lone "+" also ends up here and gives GDK_KEY_plus.
        return gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(part[0])));
    }
    if (name.size() >= 2 && name[0] == 'f' &&
        std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(c); })) {
        int n = std::stoi(name.substr(1));
        // The function key values are consecutive, so "f5" gives GDK_KEY_F1 + 4, which is
        // GDK_KEY_F5. "f99" is out of range and falls through to 0.
        if (n >= 1 && n <= 24) return GDK_KEY_F1 + static_cast<guint>(n - 1);
    }
    return 0;
}

// Belongs to the GTK window it is attached to and is deleted with that window's object data. It
// outlives single menu bars: bar is null while no menu is shown, and accelerators holds one
// reference that must be dropped before it is replaced.
struct MenuState {
    GtkWidget* bar = nullptr;
    GtkAccelGroup* accelerators = nullptr;
    std::function<void(const std::string&)> on_command;
};

// Data for one standard item's handler, deleted with the signal connection. The window pointer is
// borrowed, so the WebWindow has to outlive the menu item.
struct StandardAction {
    WebWindow* window;
    std::string item;
};

// Looks for the item among the editing commands first, which go to the web view, and otherwise
// acts on the window. A name that matches nothing does nothing.
void run_standard(GtkMenuItem*, gpointer data) {
    auto* a = static_cast<StandardAction*>(data);
    WebKitWebView* view = a->window->web_view();
    GtkWindow* gtk = a->window->gtk_window();
    static constexpr std::pair<const char*, const char*> kEditing[] = {
        {"cut", WEBKIT_EDITING_COMMAND_CUT},     {"copy", WEBKIT_EDITING_COMMAND_COPY},
        {"paste", WEBKIT_EDITING_COMMAND_PASTE}, {"undo", WEBKIT_EDITING_COMMAND_UNDO},
        {"redo", WEBKIT_EDITING_COMMAND_REDO},   {"selectAll", WEBKIT_EDITING_COMMAND_SELECT_ALL},
    };
    for (const auto& [name, command] : kEditing) {
        if (a->item == name) return webkit_web_view_execute_editing_command(view, command);
    }
    if (a->item == "minimize") {
        a->window->minimize();
    } else if (a->item == "maximize") {
        a->window->toggle_maximize();
    } else if (a->item == "fullscreen") {
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(gtk));
        // There is no GdkWindow until the widget is realized; that counts as not fullscreen.
        bool full = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
        if (full) {
            gtk_window_unfullscreen(gtk);
        } else {
            gtk_window_fullscreen(gtk);
        }
    } else if (a->item == "closeWindow" || a->item == "quit") {
        // Asks for a close as the title bar's button would, so a delete-event handler still gets
        // its say. "quit" does no more than this.
        gtk_window_close(gtk);
    } else if (a->item == "about") {
        gtk_show_about_dialog(gtk, "program-name", gtk_window_get_title(gtk), nullptr);
    }
}

// Reads the callback from the shared state at activation time instead of holding its own copy.
// data is the item's id, owned by the signal connection.
void run_command(GtkMenuItem* widget, gpointer data) {
    auto* s = static_cast<MenuState*>(g_object_get_data(G_OBJECT(widget), "voldrane-menu-state"));
    if (s && s->on_command) s->on_command(*static_cast<std::string*>(data));
}

GtkWidget* standard_item(WebWindow& window, const MenuStandardItem& item) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.label.c_str());
    // The closure's destroy function frees the action once the handler is disconnected, which also
    // happens when the widget is destroyed with its bar.
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(run_standard), new StandardAction{&window, item.item},
        [](gpointer data, GClosure*) { delete static_cast<StandardAction*>(data); },
        GConnectFlags(0));
    return widget;
}

}  // namespace

// Every part but the last must be a modifier and the last must be a key. "CmdOrCtrl+Shift+Comma"
// collects Control, then Shift, then returns with the comma key; "N+Shift" fails at once because N
// is no modifier.
std::optional<Accelerator> parse_accelerator(std::string_view text) {
    Accelerator out;
    std::size_t start = 0;
    // The bound includes text.size() so that an empty text or a trailing "+" still makes a pass
    // and is refused for its empty part: "Ctrl+" comes back with start 5 and size 5.
    while (start <= text.size()) {
        auto end = text.find('+', start);
        // "Ctrl++" names the plus key as the last part.
        if (end == start && end + 1 == text.size()) end = text.size();
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        if (part.empty()) return std::nullopt;
        bool last = end >= text.size();
        if (!last) {
            auto mod = modifier(lower(part));
            if (!mod) return std::nullopt;
            out.modifiers = GdkModifierType(out.modifiers | *mod);
        } else {
            out.key = key(part);
            if (out.key == 0) return std::nullopt;
            return out;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The comparison is case-sensitive. Keep the list in step with run_standard: a name added only
// here would give an item that does nothing.
bool has_standard_item(std::string_view item) {
    static constexpr std::string_view kItems[] = {
        "cut",      "copy",     "paste",      "undo",        "redo", "selectAll",
        "minimize", "maximize", "fullscreen", "closeWindow", "quit", "about",
    };
    return std::find(std::begin(kItems), std::end(kItems), item) != std::end(kItems);
}

void set_menu_bar(WebWindow& window, const std::vector<Submenu>& submenus,
                  std::function<void(const std::string& id)> on_command) {
    GtkWindow* gtk = window.gtk_window();
    auto* state = static_cast<MenuState*>(g_object_get_data(G_OBJECT(gtk), "voldrane-menu"));
    if (state == nullptr) {
        state = new MenuState;
        // GObject runs this function when the window's data is cleared, so the state needs no
        // other owner.
        g_object_set_data_full(G_OBJECT(gtk), "voldrane-menu", state, [](gpointer data) {
            auto* s = static_cast<MenuState*>(data);
            if (s->accelerators) g_object_unref(s->accelerators);
            delete s;
        });
    }
    if (state->bar != nullptr) gtk_widget_destroy(state->bar);
    if (state->accelerators != nullptr) {
        gtk_window_remove_accel_group(gtk, state->accelerators);
        g_object_unref(state->accelerators);
    }
    // Must be cleared before the early return for an empty list, or the next call would destroy
    // the old bar a second time.
    state->bar = nullptr;
    state->accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(gtk, state->accelerators);
    state->on_command = std::move(on_command);
    if (submenus.empty()) return;

    GtkWidget* bar = gtk_menu_bar_new();
    for (const auto& submenu : submenus) {
        GtkWidget* menu = gtk_menu_new();
        GtkWidget* title = gtk_menu_item_new_with_label(submenu.label.c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), menu);
        for (const auto& item : submenu.items) {
            GtkWidget* widget = nullptr;
            if (const auto* command = std::get_if<MenuCommandItem>(&item)) {
                widget = gtk_menu_item_new_with_label(command->label.c_str());
                // A copy on the heap, because the item can be activated long after the submenus
                // passed in are gone.
                auto* id = new std::string(command->id);
                g_object_set_data(G_OBJECT(widget), "voldrane-menu-state", state);
                g_signal_connect_data(
                    widget, "activate", G_CALLBACK(run_command), id,
                    [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); },
                    GConnectFlags(0));
                if (command->accelerator) {
                    if (auto acc = parse_accelerator(*command->accelerator)) {
                        gtk_widget_add_accelerator(widget, "activate", state->accelerators,
                                                   acc->key, acc->modifiers, GTK_ACCEL_VISIBLE);
                    }
                }
            } else if (const auto* standard = std::get_if<MenuStandardItem>(&item)) {
                // Checked before any widget is made, so an unknown item leaves nothing behind to
                // release.
                if (!has_standard_item(standard->item)) continue;
                widget = standard_item(window, *standard);
            } else {
                widget = gtk_separator_menu_item_new();
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
    }
    // pack_start places the bar after the children already packed at the start of the box, so its
    // position depends on what the box holds at this moment.
    gtk_box_pack_start(window.content_box(), bar, FALSE, FALSE, 0);
    gtk_widget_show_all(bar);
    state->bar = bar;
}

}  // namespace platform
