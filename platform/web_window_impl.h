#pragma once

// What the window, its file server and its bridge share inside the platform
// library: the window's state and the answer to a request of the local origin.
// Not for use outside platform/.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dropped_files.h"
#include "platform/web_window.h"

namespace platform {

struct WebWindow::Impl : std::enable_shared_from_this<Impl> {
    WindowSettings settings;
    LocalOrigin origin;
    WebViewOptions options;
    std::string origin_text;
    std::string token;
    GtkWidget* window = nullptr;
    GtkWidget* box = nullptr;
    WebKitWebView* view = nullptr;
    WebKitWebContext* context = nullptr;
    WebKitUserContentManager* content = nullptr;
    GtkCssProvider* css = nullptr;
    CommandHandler handler;
    std::function<void(bool)> focus_listener;
    std::function<void()> closing_listener;
    std::function<void()> closed_listener;
    bool closing = false;   // a close was asked; the page is keeping what it holds
    guint close_timer = 0;  // ends the wait for the page
    bool destroyed = false;
    std::string print_title;  // names the next print's file; used once
    DropKeeper drops;         // files dragged from the desktop onto the page

    void on_scheme_request(WebKitURISchemeRequest* request);
    void serve_asset(WebKitURISchemeRequest* request, std::string path);
    void serve_command(WebKitURISchemeRequest* request, std::string path);
    void run_framework_command(CommandRequest&& request, Responder responder);
};

// Answers a request of the local origin; main thread only.
void finish_request(WebKitURISchemeRequest* request, int status, std::string_view content_type,
                    std::vector<std::uint8_t> body, const Headers& extra_headers);
void finish_json(WebKitURISchemeRequest* request, int status, const nlohmann::json& value);

// The local origin's scheme handler; its data is a std::weak_ptr<WebWindow::Impl>*.
void scheme_callback(WebKitURISchemeRequest* request, gpointer data);

}  // namespace platform
