#include "platform/web_window.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/bridge_script.h"
#include "platform/notifications.h"

namespace platform {

namespace {

using json = nlohmann::json;

gboolean run_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

// Answers a scheme request; main thread only.
void finish_request(WebKitURISchemeRequest* request, int status, std::string_view content_type,
                    std::vector<std::uint8_t> body, const Headers& extra_headers) {
    auto* bytes_owned = new std::vector<std::uint8_t>(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        bytes_owned->data(), bytes_owned->size(),
        [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, bytes_owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
    // The headers replace what set_content_type said, so the type goes in them too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", std::string(content_type).c_str());
    for (const auto& [name, value] : extra_headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void finish_json(WebKitURISchemeRequest* request, int status, const json& value) {
    std::string text = json_for_script(value);
    finish_request(request, status, "application/json",
                   std::vector<std::uint8_t>(text.begin(), text.end()),
                   {{"Cache-Control", "no-store"}});
}

GdkRGBA to_gdk(Rgba c) {
    return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

std::string css_colour(Rgba c) {
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", c.red, c.green, c.blue,
                  c.alpha / 255.0);
    return text;
}

Headers read_headers(SoupMessageHeaders* headers) {
    Headers out;
    if (headers == nullptr) return out;
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
            std::string key(name);
            for (auto& ch : key) ch = static_cast<char>(g_ascii_tolower(ch));
            static_cast<Headers*>(data)->emplace_back(key, value);
        },
        &out);
    return out;
}

std::vector<std::uint8_t> read_body(GInputStream* stream) {
    std::vector<std::uint8_t> out;
    if (stream == nullptr) return out;
    std::uint8_t buffer[65536];
    for (;;) {
        gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

std::string encoded_path(const char* uri) {
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
    if (parsed == nullptr) return "/";
    std::string path = g_uri_get_path(parsed);
    g_uri_unref(parsed);
    return path;
}

}  // namespace

void run_on_main_loop(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                    delete_task);
}

std::optional<Rgba> parse_hex_colour(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int value = 0;
        for (std::size_t k = 1; k <= 2; ++k) {
            int d = g_ascii_xdigit_value(text[i + k]);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        parts[i / 2] = static_cast<std::uint8_t>(value);
    }
    return Rgba{parts[0], parts[1], parts[2], parts[3]};
}

// ---------------------------------------------------------------- responder

struct Responder::State {
    WebKitURISchemeRequest* request;  // one reference, released on the main loop
    std::string command;
    std::atomic<bool> answered{false};

    void answer(int status, json value) {
        if (answered.exchange(true)) return;
        WebKitURISchemeRequest* req = request;
        run_on_main_loop([req, status, value = std::move(value)] {
            finish_json(req, status, value);
            g_object_unref(req);
        });
    }

    ~State() { answer(500, "command " + command + " gave no answer"); }
};

void Responder::resolve(const json& value) const {
    state_->answer(200, value);
}
void Responder::reject(const json& value) const {
    state_->answer(400, value);
}

// ---------------------------------------------------------------- window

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
    std::function<void()> closed_listener;
    bool destroyed = false;

    void on_scheme_request(WebKitURISchemeRequest* request);
    void serve_asset(WebKitURISchemeRequest* request, std::string path);
    void serve_command(WebKitURISchemeRequest* request, std::string path);
    void run_framework_command(CommandRequest&& request, Responder responder);
};

namespace {

void scheme_callback(WebKitURISchemeRequest* request, gpointer data) {
    auto impl = static_cast<std::weak_ptr<WebWindow::Impl>*>(data)->lock();
    if (!impl || impl->destroyed) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "window closed");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    impl->on_scheme_request(request);
}

WebKitWebView* automation_view(WebKitAutomationSession*, gpointer data) {
    return static_cast<WebKitWebView*>(data);
}

void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, impl->options.app_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), impl->view);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Links that want a new window are the page's business (it opens
        // them outside); the shell never opens a second web view.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // A file dropped on the page that the page does not take must not
        // replace the interface with the file.
        if (uri != nullptr && g_str_has_prefix(uri, "file:")) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    show_notification(impl->options.app_name, webkit_notification_get_title(notification),
                      webkit_notification_get_body(notification));
    return TRUE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    if (impl->focus_listener) impl->focus_listener(true);
    return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    if (impl->focus_listener) impl->focus_listener(false);
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    impl->destroyed = true;
    impl->window = nullptr;
    if (impl->closed_listener) impl->closed_listener();
}

GdkSeat* default_seat() {
    return gdk_display_get_default_seat(gdk_display_get_default());
}

bool pointer_position(int& x, int& y) {
    GdkSeat* seat = default_seat();
    if (seat == nullptr) return false;
    GdkDevice* pointer = gdk_seat_get_pointer(seat);
    if (pointer == nullptr) return false;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return true;
}

}  // namespace

void WebWindow::Impl::on_scheme_request(WebKitURISchemeRequest* request) {
    std::string path = encoded_path(webkit_uri_scheme_request_get_uri(request));
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method != nullptr && std::strcmp(method, "POST") == 0 && path.starts_with(kBridgePath)) {
        serve_command(request, std::move(path));
    } else {
        serve_asset(request, std::move(path));
    }
}

void WebWindow::Impl::serve_asset(WebKitURISchemeRequest* request, std::string path) {
    // Decompressing the larger files takes a while; keep it off the main loop.
    g_object_ref(request);
    const EmbeddedTable* table = origin.files;
    std::string policy = origin.content_security_policy;
    std::thread([request, table, path = std::move(path), policy = std::move(policy)] {
        auto asset = table ? resolve_asset(*table, path, policy) : std::nullopt;
        run_on_main_loop([request, asset = std::move(asset)]() mutable {
            if (!asset) {
                GError* error =
                    g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no start page");
                webkit_uri_scheme_request_finish_error(request, error);
                g_error_free(error);
            } else {
                Headers headers;
                if (asset->content_security_policy) {
                    headers.emplace_back("Content-Security-Policy",
                                         *asset->content_security_policy);
                }
                finish_request(request, 200, asset->media_type, std::move(asset->body), headers);
            }
            g_object_unref(request);
        });
    }).detach();
}

void WebWindow::Impl::serve_command(WebKitURISchemeRequest* request, std::string path) {
    BridgeHttpRequest http;
    http.method = "POST";
    http.path = std::move(path);
    http.headers = read_headers(webkit_uri_scheme_request_get_http_headers(request));
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    http.body = read_body(body);
    if (body != nullptr) g_object_unref(body);

    // Only this window's own view may speak for it.
    bool own_view = webkit_uri_scheme_request_get_web_view(request) == view;
    auto decoded = decode_bridge_request(http, BridgeTrust{origin_text, own_view ? token : ""});
    if (!decoded.request) {
        finish_json(request, decoded.status, decoded.error);
        return;
    }
    CommandRequest command = std::move(*decoded.request);
    const PermissionTables& tables =
        origin.permissions ? *origin.permissions : default_permission_tables();
    auto refusal = authorize_command(tables, command.name, CallerContext{settings.label, true});
    if (refusal) {
        finish_json(request, 403, *refusal);
        return;
    }
    auto state = std::make_shared<Responder::State>();
    state->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
    state->command = command.name;
    Responder responder(state);
    state.reset();
    std::string name = command.name;
    // An exception must not cross into GTK's callback; the call still gets its answer.
    try {
        if (framework_command(name)) {
            run_framework_command(std::move(command), responder);
        } else if (!handler || !handler(std::move(command), responder)) {
            responder.reject("Command " + name + " not found");
        }
    } catch (const std::exception& error) {
        responder.reject("command " + name + " failed: " + error.what());
    }
}

void WebWindow::Impl::run_framework_command(CommandRequest&& request, Responder responder) {
    auto self = shared_from_this();
    WebWindow facade(self);
    const json& args = request.raw ? json::object() : request.json;
    auto arg_int = [&](const char* key) -> std::optional<int> {
        if (!args.is_object() || !args.contains(key) || !args[key].is_number()) return std::nullopt;
        return static_cast<int>(args[key].get<double>());
    };
    const std::string& name = request.name;
    if (destroyed) {
        responder.reject("window closed");
    } else if (name == "window.minimize") {
        facade.minimize(), responder.resolve(nullptr);
    } else if (name == "window.toggle_maximize") {
        facade.toggle_maximize(), responder.resolve(nullptr);
    } else if (name == "window.close") {
        responder.resolve(nullptr);
        run_on_main_loop([self] {
            if (!self->destroyed && self->window) gtk_window_close(GTK_WINDOW(self->window));
        });
    } else if (name == "window.start_dragging") {
        facade.start_dragging(), responder.resolve(nullptr);
    } else if (name == "window.outer_position" || name == "window.inner_position") {
        auto p = facade.outer_position();
        responder.resolve({{"x", p.x}, {"y", p.y}});
    } else if (name == "window.outer_size" || name == "window.inner_size") {
        auto s = facade.outer_size();
        responder.resolve({{"width", s.width}, {"height", s.height}});
    } else if (name == "window.scale_factor") {
        responder.resolve(facade.scale_factor());
    } else if (name == "window.is_maximized") {
        responder.resolve(facade.is_maximized());
    } else if (name == "window.is_focused") {
        responder.resolve(facade.is_focused());
    } else if (name == "window.is_decorated") {
        responder.resolve(settings.decorations);
    } else if (name == "window.is_resizable") {
        responder.resolve(settings.resizable);
    } else if (name == "window.is_visible") {
        responder.resolve(static_cast<bool>(gtk_widget_get_visible(window)));
    } else if (name == "window.title") {
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        responder.resolve(title != nullptr ? title : "");
    } else if (name == "window.theme") {
        gboolean dark = FALSE;
        g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark,
                     nullptr);
        responder.resolve(dark ? "dark" : "light");
    } else if (name == "window.set_size") {
        auto w = arg_int("width"), h = arg_int("height");
        if (!w || !h) return responder.reject("window.set_size: width and height are required");
        facade.set_size(*w, *h), responder.resolve(nullptr);
    } else if (name == "window.set_position") {
        auto x = arg_int("x"), y = arg_int("y");
        if (!x || !y) return responder.reject("window.set_position: x and y are required");
        facade.set_position(*x, *y), responder.resolve(nullptr);
    } else if (name == "window.set_background_color" || name == "webview.set_background_color") {
        std::optional<Rgba> colour;
        if (args.is_object() && args.contains("color") && args["color"].is_string()) {
            colour = parse_hex_colour(args["color"].get<std::string>());
        }
        if (!colour) return responder.reject(name + ": color must be #rrggbb or #rrggbbaa");
        facade.set_background(*colour), responder.resolve(nullptr);
    } else if (name == "window.set_badge_count") {
        std::optional<std::int64_t> count;
        if (args.is_object() && args.contains("count") && args["count"].is_number_integer()) {
            count = args["count"].get<std::int64_t>();
        }
        facade.set_badge_count(count), responder.resolve(nullptr);
    } else if (name == "window.set_overlay_icon") {
        responder.resolve(nullptr);  // no overlay icons on this desktop; the badge stands in
    } else if (name == "event.emit") {
        if (!args.is_object() || !args.contains("event") || !args["event"].is_string()) {
            return responder.reject("event.emit: event is required");
        }
        facade.emit(args["event"].get<std::string>(), args.value("payload", json(nullptr)));
        responder.resolve(nullptr);
    } else if (name == "notification.is_permission_granted") {
        responder.resolve(true);
    } else if (name == "notification.request_permission") {
        responder.resolve("granted");
    } else if (name == "notification.show") {
        auto text = [&](const char* key) {
            return args.is_object() && args.contains(key) && args[key].is_string()
                       ? args[key].get<std::string>()
                       : std::string();
        };
        std::string title = text("title");
        std::string body = text("body");
        show_notification(options.app_name, title, body);
        responder.resolve(nullptr);
    } else if (name == "app.name") {
        responder.resolve(options.app_name);
    } else if (name == "app.version") {
        responder.resolve(options.app_version);
    } else {
        responder.reject(name + " is not available on this desktop");
    }
    facade.impl_.reset();
}

// ---------------------------------------------------------------- facade

WebWindow::CreateResult WebWindow::create(const WindowSettings& settings, const LocalOrigin& origin,
                                          const WebViewOptions& options) {
    if (gdk_display_get_default() == nullptr) return {nullptr, "no display"};
    auto impl = std::make_shared<Impl>();
    impl->settings = settings;
    impl->origin = origin;
    impl->options = options;
    impl->origin_text = origin.scheme + "://localhost";
    impl->token = new_bridge_token();

    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", options.data_folder.c_str(), "base-cache-directory",
        options.cache_folder.c_str(), nullptr);
    impl->context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_register_uri_scheme(
        impl->context, origin.scheme.c_str(), scheme_callback, new std::weak_ptr<Impl>(impl),
        [](gpointer p) { delete static_cast<std::weak_ptr<Impl>*>(p); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(impl->context);
    webkit_security_manager_register_uri_scheme_as_secure(security, origin.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, origin.scheme.c_str());
    {
        WebKitSecurityOrigin* own =
            webkit_security_origin_new_for_uri((impl->origin_text + "/").c_str());
        GList* allowed = g_list_append(nullptr, own);
        webkit_web_context_initialize_notification_permissions(impl->context, allowed, nullptr);
        g_list_free(allowed);
        webkit_security_origin_unref(own);
    }
    if (options.automation) {
        webkit_web_context_set_automation_allowed(impl->context, TRUE);
        g_signal_connect(impl->context, "automation-started", G_CALLBACK(automation_started),
                         impl.get());
    }

    impl->content = webkit_user_content_manager_new();
    std::string bridge = bridge_script(impl->token, settings.label, impl->origin_text);
    WebKitUserScript* script =
        webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(impl->content, script);
    webkit_user_script_unref(script);

    WebKitSettings* web_settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(web_settings, TRUE);
    webkit_settings_set_javascript_can_access_clipboard(web_settings, TRUE);
    webkit_settings_set_enable_developer_extras(web_settings,
                                                g_getenv("VOLDRANE_DEVTOOLS") != nullptr);
    webkit_settings_set_enable_back_forward_navigation_gestures(web_settings, FALSE);
    impl->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl->context,
                                              "user-content-manager", impl->content, "settings",
                                              web_settings, "is-controlled-by-automation",
                                              options.automation ? TRUE : FALSE, nullptr));
    g_object_unref(web_settings);
    GdkRGBA background = to_gdk(settings.background);
    webkit_web_view_set_background_color(impl->view, &background);
    g_signal_connect(impl->view, "decide-policy", G_CALLBACK(on_decide_policy), impl.get());
    g_signal_connect(impl->view, "permission-request", G_CALLBACK(on_permission_request),
                     impl.get());
    g_signal_connect(impl->view, "show-notification", G_CALLBACK(on_show_notification), impl.get());

    impl->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(impl->window);
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, settings.width, settings.height);
    gtk_window_set_decorated(window, settings.decorations ? TRUE : FALSE);
    gtk_window_set_resizable(window, settings.resizable ? TRUE : FALSE);
    if (settings.min_width > 0 || settings.min_height > 0) {
        GdkGeometry hints{};
        hints.min_width = settings.min_width;
        hints.min_height = settings.min_height;
        gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    impl->css = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(impl->window),
                                   GTK_STYLE_PROVIDER(impl->css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    WebWindow facade(impl);
    facade.set_background(settings.background);
    facade.impl_.reset();

    impl->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_end(GTK_BOX(impl->box), GTK_WIDGET(impl->view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(impl->window), impl->box);
    g_signal_connect(impl->window, "focus-in-event", G_CALLBACK(on_focus_in), impl.get());
    g_signal_connect(impl->window, "focus-out-event", G_CALLBACK(on_focus_out), impl.get());
    g_signal_connect(impl->window, "destroy", G_CALLBACK(on_destroy), impl.get());
    return {std::unique_ptr<WebWindow>(new WebWindow(impl)), ""};
}

WebWindow::~WebWindow() {
    if (!impl_) return;
    if (!impl_->destroyed && impl_->window) {
        impl_->closed_listener = nullptr;
        gtk_widget_destroy(impl_->window);
    }
    if (impl_->css) g_object_unref(impl_->css);
    if (impl_->content) g_object_unref(impl_->content);
    if (impl_->context) g_object_unref(impl_->context);
    impl_->css = nullptr;
    impl_->content = nullptr;
    impl_->context = nullptr;
}

void WebWindow::add_frame_script(const std::string& source) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(impl_->content, script);
    webkit_user_script_unref(script);
}

void WebWindow::set_command_handler(CommandHandler handler) {
    impl_->handler = std::move(handler);
}

void WebWindow::on_focus_changed(std::function<void(bool)> listener) {
    impl_->focus_listener = std::move(listener);
}

void WebWindow::on_closed(std::function<void()> listener) {
    impl_->closed_listener = std::move(listener);
}

std::string WebWindow::origin() const {
    return impl_->origin_text;
}

void WebWindow::load_start_page() {
    std::string page = impl_->settings.start_page;
    if (!page.starts_with("/")) page.insert(0, "/");
    webkit_web_view_load_uri(impl_->view, (impl_->origin_text + page).c_str());
}

void WebWindow::emit(const std::string& event, const nlohmann::json& payload) {
    std::weak_ptr<Impl> weak = impl_;
    std::string script = event_dispatch_script(event, json_for_script(payload));
    run_on_main_loop([weak, script = std::move(script)] {
        auto impl = weak.lock();
        if (!impl || impl->destroyed) return;
        webkit_web_view_evaluate_javascript(impl->view, script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    });
}

void WebWindow::show() {
    gtk_widget_show_all(impl_->window);
}
void WebWindow::minimize() {
    gtk_window_iconify(GTK_WINDOW(impl_->window));
}

void WebWindow::toggle_maximize() {
    GtkWindow* w = GTK_WINDOW(impl_->window);
    if (gtk_window_is_maximized(w)) {
        gtk_window_unmaximize(w);
    } else {
        gtk_window_maximize(w);
    }
}

void WebWindow::close() {
    gtk_window_close(GTK_WINDOW(impl_->window));
}

void WebWindow::start_dragging() {
    int x = 0, y = 0;
    if (!pointer_position(x, y)) return;
    gtk_window_begin_move_drag(GTK_WINDOW(impl_->window), 1, x, y, GDK_CURRENT_TIME);
}

void WebWindow::start_resizing(Edge edge) {
    static constexpr GdkWindowEdge kEdges[] = {
        GDK_WINDOW_EDGE_NORTH,      GDK_WINDOW_EDGE_SOUTH,      GDK_WINDOW_EDGE_EAST,
        GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_NORTH_WEST,
        GDK_WINDOW_EDGE_SOUTH_EAST, GDK_WINDOW_EDGE_SOUTH_WEST,
    };
    int x = 0, y = 0;
    if (!pointer_position(x, y)) return;
    gtk_window_begin_resize_drag(GTK_WINDOW(impl_->window), kEdges[static_cast<int>(edge)], 1, x, y,
                                 GDK_CURRENT_TIME);
}

PhysicalPosition WebWindow::outer_position() const {
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(impl_->window), &x, &y);
    int scale = scale_factor();
    return {x * scale, y * scale};
}

PhysicalSize WebWindow::outer_size() const {
    // Without decorations the frame adds nothing to the client area.
    return inner_size();
}

PhysicalSize WebWindow::inner_size() const {
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(impl_->window), &w, &h);
    int scale = scale_factor();
    return {w * scale, h * scale};
}

int WebWindow::scale_factor() const {
    return gtk_widget_get_scale_factor(impl_->window);
}

void WebWindow::set_size(int width, int height) {
    gtk_window_resize(GTK_WINDOW(impl_->window), std::max(width, 1), std::max(height, 1));
}

void WebWindow::set_position(int x, int y) {
    gtk_window_move(GTK_WINDOW(impl_->window), x, y);
}

void WebWindow::set_background(Rgba colour) {
    GdkRGBA rgba = to_gdk(colour);
    webkit_web_view_set_background_color(impl_->view, &rgba);
    std::string css = "window { background-color: " + css_colour(colour) + "; }";
    gtk_css_provider_load_from_data(impl_->css, css.c_str(), -1, nullptr);
}

void WebWindow::set_badge_count(std::optional<std::int64_t> count) {
    set_launcher_badge(impl_->options.app_id, count);
}

bool WebWindow::is_maximized() const {
    return gtk_window_is_maximized(GTK_WINDOW(impl_->window));
}
bool WebWindow::is_focused() const {
    return gtk_window_is_active(GTK_WINDOW(impl_->window));
}
const std::string& WebWindow::label() const {
    return impl_->settings.label;
}
GtkWindow* WebWindow::gtk_window() const {
    return GTK_WINDOW(impl_->window);
}
WebKitWebView* WebWindow::web_view() const {
    return impl_->view;
}
GtkBox* WebWindow::content_box() const {
    return GTK_BOX(impl_->box);
}

}  // namespace platform
