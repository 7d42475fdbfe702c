#pragma once

// One frameless window holding one web view on the local origin: the page's
// files come from the embedded table, its commands arrive through the bridge
// and events go back to it. Create it, use it and destroy it on the main
// thread; only `emit` and the responders may be used from other threads.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge_protocol.h"
#include "platform/embedded_files.h"
#include "platform/permissions.h"

namespace platform {

struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// "#rrggbb" or "#rrggbbaa"; nothing for any other text.
std::optional<Rgba> parse_hex_colour(std::string_view text);

struct WindowSettings {
    std::string label = "main";
    std::string title;
    int width = 800, height = 600;  // logical pixels
    int min_width = 0, min_height = 0;
    Rgba background;  // shown until the page paints
    bool decorations = false;
    bool resizable = true;
    std::string start_page = "index.html";  // a path of the local origin
};

// The origin the window's pages live on, served from the embedded table.
struct LocalOrigin {
    std::string scheme = "voldrane-app";
    const EmbeddedTable* files = nullptr;
    std::string content_security_policy;            // the base text, before script hashes
    const PermissionTables* permissions = nullptr;  // defaults when null
};

struct WebViewOptions {
    std::filesystem::path data_folder;  // web storage, caches, IndexedDB
    std::filesystem::path cache_folder;
    bool automation = false;  // let a WebDriver session drive the view
    std::string app_id;       // names the desktop entry (badge)
    // The installed desktop entry's name without ".desktop", also its icon's
    // name: the notifications carry it.
    std::string desktop_entry;
    std::string app_name, app_version;  // reported to automation sessions
};

// How long a close waits for the page to keep what it holds (the message
// being written) before the window goes anyway: a page or an agent that does
// not answer must not hold the program open, and the installer's stop of a
// running copy gives the whole program a few seconds more than this.
inline constexpr std::chrono::milliseconds kCloseWaitLimit{3000};

// Answers one command, once, from any thread. A responder that is dropped
// without answering rejects the call, so the page never waits forever.
class Responder {
  public:
    struct State;
    explicit Responder(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void resolve(const nlohmann::json& value) const;
    void reject(const nlohmann::json& value) const;

  private:
    std::shared_ptr<State> state_;
};

// Returns false for a name it does not know; the page then hears
// "Command {name} not found".
using CommandHandler = std::function<bool(CommandRequest&& request, Responder responder)>;

// The edges a resize may start from.
enum class Edge { north, south, east, west, north_east, north_west, south_east, south_west };

struct PhysicalPosition {
    int x = 0, y = 0;
};
struct PhysicalSize {
    int width = 0, height = 0;
};

class WebWindow {
  public:
    struct Impl;
    struct CreateResult {
        std::unique_ptr<WebWindow> window;
        std::string error;
    };
    static CreateResult create(const WindowSettings& settings, const LocalOrigin& origin,
                               const WebViewOptions& options);
    ~WebWindow();

    // A script run at document start in every frame of every page, after
    // the bridge is set up. Add before `load_start_page`.
    void add_frame_script(const std::string& source);
    void set_command_handler(CommandHandler handler);
    void on_focus_changed(std::function<void(bool focused)> listener);
    // A close was asked and the page is told; the window is still there.
    void on_closing(std::function<void()> listener);
    // The window is gone.
    void on_closed(std::function<void()> listener);
    void load_start_page();
    std::string origin() const;  // "voldrane-app://localhost"

    // Any thread: delivered to the top frame's listeners on the main loop.
    void emit(const std::string& event, const nlohmann::json& payload);

    // Window operations (main thread).
    void show();
    // Brings the window to the front (a later start handed over to it).
    void present();
    // The languages the web view prefers (date and time fields, navigator.language).
    void set_languages(const std::vector<std::string>& languages);
    void minimize();
    void toggle_maximize();
    // Asks the window to close as its close button does: the page's close
    // listeners are told first and the window goes once they settled, or
    // after kCloseWaitLimit.
    void close();
    void start_dragging();
    void start_resizing(Edge edge);
    PhysicalPosition outer_position() const;
    PhysicalSize outer_size() const;
    PhysicalSize inner_size() const;
    int scale_factor() const;
    void set_size(int width, int height);  // logical
    void set_position(int x, int y);       // logical
    void set_background(Rgba colour);
    void set_badge_count(std::optional<std::int64_t> count);
    bool is_maximized() const;
    bool is_focused() const;
    const std::string& label() const;

    GtkWindow* gtk_window() const;
    WebKitWebView* web_view() const;
    GtkBox* content_box() const;  // holds an optional menu bar above the web view

  private:
    explicit WebWindow(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

// Runs the function on the main loop (later, never inside the caller).
void run_on_main_loop(std::function<void()> task);

}  // namespace platform
