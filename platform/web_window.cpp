/*
 * Puts a WebKit view, served from a local scheme, inside a GTK window and links the page with the
 * program. create() builds a shared Impl and connects the signal handlers to it; the public
 * methods then act on its widgets. Signal handlers receive a bare Impl pointer, while work that
 * runs later holds a weak one and checks `destroyed` before it touches a widget. A requested close
 * passes through on_delete, which asks the page and starts a timer; whichever ends first destroys
 * the window, and on_destroy records that and tells the listener. Dropping the WebWindow skips the
 * question to the page.
 */
#include "platform/web_window.h"

#include "platform/bridge_script.h"
#include "platform/known_folders.h"
#include "platform/navigation.h"
#include "platform/notifications.h"
#include "platform/plain_keys.h"
#include "platform/print_file.h"
#include "platform/render_mode.h"
#include "platform/web_window_impl.h"

namespace platform {

namespace {

// Removing the source after one call makes the task run once; GLib then calls delete_task.
gboolean run_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

// Kept apart from run_task because GLib also calls it when the source is removed before it has
// run, so the task is freed either way.
void delete_task(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

// GDK wants channels from 0 to 1: a byte of 51 becomes 0.2 and 255 becomes 1.
GdkRGBA to_gdk(Rgba c) {
    return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

std::string css_colour(Rgba c) {
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", c.red, c.green, c.blue,
                  c.alpha / 255.0);
    return text;
}

}  // namespace

// The task runs in a later turn of the main loop, even when the caller is already on that thread,
// so it must not capture the caller's locals by reference. Default priority puts it ahead of
// ordinary idle work, and tasks queued this way run in the order they were added.
void run_on_main_loop(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                    delete_task);
}

// Accepts `#rrggbb` and `#rrggbbaa` in either letter case; other lengths or a bad digit give
// nothing. `#1a2b3c` gives 26, 43, 60 and keeps the preset alpha of 255.
std::optional<Rgba> parse_hex_colour(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    std::uint8_t parts[4] = {0, 0, 0, 255};
    // `i` steps over digit pairs, which start at `i + 1` because of the `#`. Seven characters give
    // i = 0, 2, 4; nine add i = 6, which overwrites the alpha.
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

namespace {

// The driver asks for a view to control and gets the window's existing one, passed as the signal's
// data, so no second view appears.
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

// TRUE tells WebKit that the decision was made here; FALSE at the end leaves it to the engine's
// default, which is how accepted pages and responses inside frames go on.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Links that want a new window are the page's business (it opens
        // them outside); the shell never opens a second web view.
        g_printerr("[voldrane] nouvelle fenêtre refusée : la page ouvre elle-même ses liens\n");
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
            g_printerr("[voldrane] navigation refusée : un fichier ne remplace pas l’interface\n");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Frames may show other origins (their own policy decides), but the
        // top frame holds the interface: a page of anywhere else must not
        // replace it. This is the one decision WebKit tells apart for the top
        // frame; the page sends outside links to the system browser itself.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            const char* uri =
                webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
            const auto* impl = static_cast<WebWindow::Impl*>(data);
            if (uri == nullptr || !top_frame_may_show(uri, impl->origin_text)) {
                g_printerr("[voldrane] page refusée : elle ne vient pas de l’interface\n");
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// A download without a request or an address is cancelled like one that download_may_start
// refuses; an accepted one is left to run untouched.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    const auto* impl = static_cast<WebWindow::Impl*>(data);
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri == nullptr || !download_may_start(uri, impl->origin_text)) {
        g_printerr("[voldrane] téléchargement refusé : il ne vient pas de l’interface\n");
        webkit_download_cancel(download);
    }
}

// A drag from the desktop: the paths it offers, read when the engine asks
// for its data, and the drop once the user lets go (the engine then handles it).
void on_drag_data_received(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData* data,
                           guint, guint, gpointer user) {
    // Null when the drag offers something other than addresses, such as plain text; nothing is
    // recorded then. The array is ours to free, so its strings are copied into `list` first.
    gchar** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) return;
    std::vector<std::string> list;
    for (gchar** uri = uris; *uri != nullptr; ++uri) list.emplace_back(*uri);
    g_strfreev(uris);
    static_cast<WebWindow::Impl*>(user)->drops.offer(drag, local_paths(list));
}

// Notes the moment of the drop beside the paths offered for the same drag. FALSE lets the engine's
// own drop handler run next.
gboolean on_drag_drop(GtkWidget*, GdkDragContext* drag, gint, gint, guint, gpointer user) {
    static_cast<WebWindow::Impl*>(user)->drops.drop(drag, g_get_monotonic_time());
    return FALSE;
}

// Notifications are the one permission granted. Other kinds of request, such as location or
// camera, are denied at once, and TRUE keeps WebKit from applying its default.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

// A click on the desktop's notice is the page's click on its notification
// (its handler opens what it announced), with the window brought forward.
gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    // The click may come long after this handler returns, so the callback keeps its own reference
    // to the notification. The window is held weakly: a notice still on screen must not keep a
    // closed window's Impl alive.
    std::shared_ptr<WebKitNotification> held(WEBKIT_NOTIFICATION(g_object_ref(notification)),
                                             [](WebKitNotification* n) { g_object_unref(n); });
    std::weak_ptr<WebWindow::Impl> weak = impl->weak_from_this();
    show_notification({impl->options.app_name, impl->options.desktop_entry},
                      webkit_notification_get_title(notification),
                      webkit_notification_get_body(notification), [weak, held] {
                          auto window = weak.lock();
                          if (!window || window->destroyed) return;
                          gtk_window_present(GTK_WINDOW(window->window));
                          webkit_notification_clicked(held.get());
                      });
    // TRUE stops WebKit from showing a second notice of its own.
    return TRUE;
}

// The engine's own dialog runs; it only proposes the file name of the title
// the page gave for this print, in the user's documents folder.
gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    GtkPrintSettings* settings = print_settings_for_title(impl->print_title, documents_folder());
    // The title serves one print only; left in place, it would name the file of a later print that
    // gave none.
    impl->print_title.clear();
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    return FALSE;
}

// Like on_focus_out, returns FALSE so that GTK still updates its own focus state after the
// listener has been told.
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

void emit_to(const std::weak_ptr<WebWindow::Impl>& weak, const std::string& event,
             const nlohmann::json& payload) {
    // The script is built now, so the caller may change or drop the payload as soon as this
    // returns. Only the evaluation waits for the main loop, and an event whose window has gone by
    // then is dropped silently.
    std::string script = event_dispatch_script(event, json_for_script(payload));
    run_on_main_loop([weak, script = std::move(script)] {
        auto impl = weak.lock();
        if (!impl || impl->destroyed) return;
        webkit_web_view_evaluate_javascript(impl->view, script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    });
}

// Runs before the engine takes the press, which goes on to it unchanged: the
// page hears the plain key afterwards and alone decides whether it is its
// own, for the engine runs no page listener inside a frame without scripts.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    auto key = plain_key_name(event->keyval, event->state);
    if (!key) return FALSE;
    // Queued by emit_to, so the page's event comes after this handler has returned and the engine
    // has had the press.
    emit_to(impl->weak_from_this(), kPlainKeyEvent,
            {{"key", *key}, {"shiftKey", (event->state & GDK_SHIFT_MASK) != 0}});
    return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    // Set before the listener runs, so that tasks still queued, and a listener that drops the
    // WebWindow, find the window already gone and do not destroy it twice.
    impl->destroyed = true;
    impl->window = nullptr;
    // Removing the timer also frees the weak pointer it owns. A zero id means that none is
    // pending, either because no close was asked for or because the timer has already fired.
    if (impl->close_timer != 0) g_source_remove(impl->close_timer);
    impl->close_timer = 0;
    if (impl->closed_listener) impl->closed_listener();
}

using WeakImpl = std::weak_ptr<WebWindow::Impl>;

// Both the page's answer and the timer end here, in either order; the later one finds `destroyed`
// set or the Impl gone and does nothing. gtk_widget_destroy sends no delete-event, so the page is
// not asked again.
void finish_close(const WeakImpl& weak) {
    auto impl = weak.lock();
    if (!impl || impl->destroyed || impl->window == nullptr) return;
    gtk_widget_destroy(impl->window);
}

gboolean on_close_wait_over(gpointer data) {
    const auto& weak = *static_cast<WeakImpl*>(data);
    if (auto impl = weak.lock()) {
        // Cleared before finish_close, which leads to on_destroy: with the id still set,
        // on_destroy would remove this source and free `data` while this function is using it.
        impl->close_timer = 0;
        if (!impl->destroyed)
            g_printerr(
                "[voldrane] fermeture : la page n’a pas fini en %lld ms, la fenêtre se "
                "ferme quand même\n",
                static_cast<long long>(kCloseWaitLimit.count()));
    }
    finish_close(weak);
    return G_SOURCE_REMOVE;
}

void on_close_listeners_settled(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes back the pointer allocated in on_delete. GIO calls this once for the request, on
    // success and on failure alike, so it is freed on both paths.
    std::unique_ptr<WeakImpl> weak(static_cast<WeakImpl*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, &error);
    // A page that failed or went away has nothing more to keep: the window goes too.
    if (value != nullptr) g_object_unref(value);
    if (error != nullptr) g_error_free(error);
    // Not inside the engine's own callback: the view goes with the window.
    run_on_main_loop([weak = *weak] { finish_close(weak); });
}

// Every close but the program's own end (the window manager's button, the
// menu's Quit, the page's close button, a stop signal) comes here: the window
// stays while the page keeps what it holds, then goes. A second request while
// waiting changes nothing; the wait is bounded.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* impl = static_cast<WebWindow::Impl*>(data);
    // `closing` is not reset, so one window asks its page once and starts one timer. TRUE here and
    // below stops GTK's default answer to a delete-event, which is to destroy the window.
    if (impl->closing) return TRUE;
    impl->closing = true;
    if (impl->closing_listener) impl->closing_listener();
    const WeakImpl weak = impl->weak_from_this();
    // The timer and the page's call each own a separate weak pointer: GLib frees this one through
    // the lambda, on_close_listeners_settled frees the other.
    impl->close_timer = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(kCloseWaitLimit.count()), on_close_wait_over,
        new WeakImpl(weak), [](gpointer p) { delete static_cast<WeakImpl*>(p); });
    const std::string body = close_request_script();
    // The text is run as the body of an async function, so the callback comes once the promise it
    // returns has settled, not when the script has merely started.
    webkit_web_view_call_async_javascript_function(
        impl->view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr,
        nullptr, on_close_listeners_settled, new WeakImpl(weak));
    return TRUE;
}

GdkSeat* default_seat() {
    return gdk_display_get_default_seat(gdk_display_get_default());
}

// Gives the pointer's place on the screen, as GTK's move and resize calls expect. Without a seat
// or a pointer it returns false and leaves `x` and `y` as they were.
bool pointer_position(int& x, int& y) {
    GdkSeat* seat = default_seat();
    if (seat == nullptr) return false;
    GdkDevice* pointer = gdk_seat_get_pointer(seat);
    if (pointer == nullptr) return false;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- facade

WebWindow::CreateResult WebWindow::create(const WindowSettings& settings, const LocalOrigin& origin,
                                          const WebViewOptions& options) {
    // GTK cannot make a window without a display; the caller gets a null window and the reason.
    if (gdk_display_get_default() == nullptr) return {nullptr, "no display"};
    // Shared from the start because weak_from_this in the handlers needs an owning shared_ptr.
    auto impl = std::make_shared<Impl>();
    impl->settings = settings;
    impl->origin = origin;
    impl->options = options;
    impl->origin_text = origin.scheme + "://localhost";
    impl->token = new_bridge_token();

    // Before the context starts the page's process, which inherits how to paint.
    paint_on_cpu_without_gpu();
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", options.data_folder.c_str(), "base-cache-directory",
        options.cache_folder.c_str(), nullptr);
    impl->context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // The context owns this weak pointer and frees it through the lambda. Holding it weakly avoids
    // a cycle, since the Impl itself holds the context.
    webkit_web_context_register_uri_scheme(
        impl->context, origin.scheme.c_str(), scheme_callback, new std::weak_ptr<Impl>(impl),
        [](gpointer p) { delete static_cast<std::weak_ptr<Impl>*>(p); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(impl->context);
    // A custom scheme gets neither quality by default: secure lets the page use features reserved
    // for secure contexts, and CORS-enabled lets requests to the scheme follow the cross-origin
    // rules.
    webkit_security_manager_register_uri_scheme_as_secure(security, origin.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, origin.scheme.c_str());
    {
        // Grants notifications to the page's own origin in advance, so that it reads the
        // permission as given without asking. g_list_free releases the list alone, hence the
        // separate unref of the origin.
        WebKitSecurityOrigin* own =
            webkit_security_origin_new_for_uri((impl->origin_text + "/").c_str());
        GList* allowed = g_list_append(nullptr, own);
        webkit_web_context_initialize_notification_permissions(impl->context, allowed, nullptr);
        g_list_free(allowed);
        webkit_security_origin_unref(own);
    }
    g_signal_connect(impl->context, "download-started", G_CALLBACK(on_download_started),
                     impl.get());
    if (options.automation) {
        webkit_web_context_set_automation_allowed(impl->context, TRUE);
        g_signal_connect(impl->context, "automation-started", G_CALLBACK(automation_started),
                         impl.get());
    }

    impl->content = webkit_user_content_manager_new();
    std::string bridge = bridge_script(impl->token, settings.label, impl->origin_text);
    // Top frame only, so that embedded frames do not receive the bridge or its token, and at
    // document start, so that it is in place before the page's own scripts run.
    WebKitUserScript* script =
        webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(impl->content, script);
    webkit_user_script_unref(script);

    WebKitSettings* web_settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(web_settings, TRUE);
    webkit_settings_set_javascript_can_access_clipboard(web_settings, TRUE);
    // The variable only has to exist; even an empty value turns the tools on.
    webkit_settings_set_enable_developer_extras(web_settings,
                                                g_getenv("VOLDRANE_DEVTOOLS") != nullptr);
    webkit_settings_set_enable_back_forward_navigation_gestures(web_settings, FALSE);
    // Under automation the page's console joins the program's output, where a
    // test reads what the engine refused and a failure shows the page's errors.
    webkit_settings_set_enable_write_console_messages_to_stdout(web_settings, options.automation);
    // The context, the content manager and the automation flag can be set only while the view is
    // being built, hence g_object_new with properties.
    impl->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl->context,
                                              "user-content-manager", impl->content, "settings",
                                              web_settings, "is-controlled-by-automation",
                                              options.automation ? TRUE : FALSE, nullptr));
    g_object_unref(web_settings);
    GdkRGBA background = to_gdk(settings.background);
    webkit_web_view_set_background_color(impl->view, &background);
    // These connections pass a bare pointer and take no share in the Impl, so it has to outlive
    // the signals that carry it.
    g_signal_connect(impl->view, "decide-policy", G_CALLBACK(on_decide_policy), impl.get());
    g_signal_connect(impl->view, "permission-request", G_CALLBACK(on_permission_request),
                     impl.get());
    g_signal_connect(impl->view, "show-notification", G_CALLBACK(on_show_notification), impl.get());
    g_signal_connect(impl->view, "print", G_CALLBACK(on_print), impl.get());
    g_signal_connect(impl->view, "drag-data-received", G_CALLBACK(on_drag_data_received),
                     impl.get());
    g_signal_connect(impl->view, "drag-drop", G_CALLBACK(on_drag_drop), impl.get());
    g_signal_connect(impl->view, "key-press-event", G_CALLBACK(on_key_press), impl.get());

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
    // Borrows the public method to set the first colour, which needs both the view and the CSS
    // provider made above. The reset matters: otherwise this temporary's destructor would destroy
    // the new window when create() returns.
    WebWindow facade(impl);
    facade.set_background(settings.background);
    facade.impl_.reset();

    impl->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Packed from the end and set to expand: the view fills the free space, and widgets later
    // packed from the start of content_box() stand above it.
    gtk_box_pack_end(GTK_BOX(impl->box), GTK_WIDGET(impl->view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(impl->window), impl->box);
    g_signal_connect(impl->window, "focus-in-event", G_CALLBACK(on_focus_in), impl.get());
    g_signal_connect(impl->window, "focus-out-event", G_CALLBACK(on_focus_out), impl.get());
    g_signal_connect(impl->window, "destroy", G_CALLBACK(on_destroy), impl.get());
    // After the other handlers, so that what watches the close (the window's
    // state) still sees it before the window waits for the page.
    g_signal_connect_after(impl->window, "delete-event", G_CALLBACK(on_delete), impl.get());
    return {std::unique_ptr<WebWindow>(new WebWindow(impl)), ""};
}

WebWindow::~WebWindow() {
    if (!impl_) return;
    // This path destroys the window directly, without a delete-event, so the page is not
    // consulted. The listener is cleared first so that it is not called back into an owner that is
    // dropping the window.
    if (!impl_->destroyed && impl_->window) {
        impl_->closed_listener = nullptr;
        gtk_widget_destroy(impl_->window);
    }
    // Releases the references taken in create(). The view and the box have none here because the
    // window's container holds them and they went with it.
    if (impl_->css) g_object_unref(impl_->css);
    if (impl_->content) g_object_unref(impl_->content);
    if (impl_->context) g_object_unref(impl_->context);
    impl_->css = nullptr;
    impl_->content = nullptr;
    impl_->context = nullptr;
}

// Unlike the bridge, this goes into embedded frames too. Documents already loaded do not get it,
// so add it before load_start_page.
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

void WebWindow::on_closing(std::function<void()> listener) {
    impl_->closing_listener = std::move(listener);
}

// Called from on_destroy once the window is gone, but not when the WebWindow is dropped while its
// window is still open.
void WebWindow::on_closed(std::function<void()> listener) {
    impl_->closed_listener = std::move(listener);
}

std::string WebWindow::origin() const {
    return impl_->origin_text;
}

void WebWindow::load_start_page() {
    std::string page = impl_->settings.start_page;
    // `index.html` becomes `/index.html`, and an empty start page becomes `/`.
    if (!page.starts_with("/")) page.insert(0, "/");
    webkit_web_view_load_uri(impl_->view, (impl_->origin_text + page).c_str());
}

void WebWindow::emit(const std::string& event, const nlohmann::json& payload) {
    emit_to(impl_, event, payload);
}

void WebWindow::show() {
    gtk_widget_show_all(impl_->window);
}
void WebWindow::present() {
    gtk_window_present(GTK_WINDOW(impl_->window));
}
void WebWindow::set_languages(const std::vector<std::string>& languages) {
    std::vector<const char*> list;
    for (const auto& language : languages) list.push_back(language.c_str());
    // WebKit reads the array up to a null entry. The pointers borrow from `languages`, and the
    // order is the order of preference.
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(impl_->context, list.data());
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

// Sends a delete-event as the window manager's button does, so the page gets its say through
// on_delete and the window is still there when this returns.
void WebWindow::close() {
    gtk_window_close(GTK_WINDOW(impl_->window));
}

void WebWindow::start_dragging() {
    int x = 0, y = 0;
    if (!pointer_position(x, y)) return;
    // Button 1 is the primary mouse button, the one taken to be held during the drag.
    gtk_window_begin_move_drag(GTK_WINDOW(impl_->window), 1, x, y, GDK_CURRENT_TIME);
}

void WebWindow::start_resizing(Edge edge) {
    // Indexed by the number behind Edge, so the order here has to match that enum: value 0 is
    // north and value 4 north-east. An added edge needs its entry at the same place.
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

// GTK counts in logical pixels. At scale 2, a window at 100, 50 is reported at 200, 100.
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

// Takes logical pixels, whereas inner_size returns physical ones: at scale 2 a width of 800 here
// reads back as 1600, so divide by the scale before passing a measured size. GTK refuses sizes
// below 1, hence the floor.
void WebWindow::set_size(int width, int height) {
    gtk_window_resize(GTK_WINDOW(impl_->window), std::max(width, 1), std::max(height, 1));
}

// Logical pixels as well, unlike what outer_position returns.
void WebWindow::set_position(int x, int y) {
    gtk_window_move(GTK_WINDOW(impl_->window), x, y);
}

// Colours both layers: the view behind the page, and the window where the view has not painted
// yet. Loading the CSS replaces the provider's earlier rule, so repeated calls do not pile up.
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
// Borrowed, with no reference added, and null once on_destroy has run.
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
