// The page's side of the bridge: a command call arrives as a POST on the local
// origin, is checked, then answered by the window's own commands or handed to
// the application's handler; the responder answers it once, from any thread.

#include <atomic>
#include <thread>

#include "platform/bridge_script.h"
#include "platform/notifications.h"
#include "platform/web_window_impl.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Copies the headers out of libsoup's structure into the plain list that `decode_bridge_request`
// works on. A null pointer gives an empty list, and a name that is reported twice is kept as two
// entries in the order they came.
Headers read_headers(SoupMessageHeaders* headers) {
    Headers out;
    if (headers == nullptr) return out;
    // The callback has to be a plain C function pointer, so the lambda captures nothing and
    // reaches `out` through the user data argument.
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
            std::string key(name);
            // HTTP header names are case-insensitive, so they are lowered once here:
            // "Content-Type" is stored as "content-type". The ASCII variant doesn't depend on the
            // locale, and values keep their case.
            for (auto& ch : key) ch = static_cast<char>(g_ascii_tolower(ch));
            static_cast<Headers*>(data)->emplace_back(key, value);
        },
        &out);
    return out;
}

// Drains the stream with blocking reads of up to 64 KiB each. A request without a body has a null
// stream and gives an empty vector.
std::vector<std::uint8_t> read_body(GInputStream* stream) {
    std::vector<std::uint8_t> out;
    if (stream == nullptr) return out;
    std::uint8_t buffer[65536];
    for (;;) {
        // A read returns 0 at the end of the stream and -1 on an error. Both end the loop, and the
        // bytes gathered so far are returned.
        gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- responder

struct Responder::State {
    WebKitURISchemeRequest* request;  // one reference, released on the main loop
    std::string command;
    std::atomic<bool> answered{false};

    // The first call wins: `exchange` marks the state answered in one atomic step, so of two
    // threads answering at once one returns here. The queued task captures the request pointer and
    // the value but not `this`, because the state may be gone by the time the main loop runs it.
    void answer(int status, json value) {
        if (answered.exchange(true)) return;
        WebKitURISchemeRequest* req = request;
        run_on_main_loop([req, status, value = std::move(value)] {
            finish_json(req, status, value);
            g_object_unref(req);
        });
    }

    // Runs when the last Responder copy goes. After a real answer the flag is already set and this
    // call does nothing; otherwise the request ends with status 500 and its reference is released.
    ~State() { answer(500, "command " + command + " gave no answer"); }
};

void Responder::resolve(const json& value) const {
    state_->answer(200, value);
}
// Differs from `resolve` in the status alone: 400 here, 200 there. The value is passed on as the
// JSON body in both.
void Responder::reject(const json& value) const {
    state_->answer(400, value);
}

// Takes a call through its stages in order: decode, authorise, then run. The first two stages
// answer a failure directly with `finish_json`; a Responder exists only once both have passed.
void WebWindow::Impl::serve_command(WebKitURISchemeRequest* request, std::string path) {
    BridgeHttpRequest http;
    http.method = "POST";
    http.path = std::move(path);
    http.headers = read_headers(webkit_uri_scheme_request_get_http_headers(request));
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    http.body = read_body(body);
    // WebKit hands over its own reference to the body stream, so it is released here once read.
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
    // An empty result means the call is allowed. The check comes before the choice between window
    // and application commands, so it covers both kinds.
    auto refusal = authorize_command(tables, command.name, CallerContext{settings.label, true});
    if (refusal) {
        finish_json(request, 403, *refusal);
        return;
    }
    auto state = std::make_shared<Responder::State>();
    // This extra reference keeps the request alive after the function returns, since the answer
    // may come much later from another thread. `State::answer` gives it back.
    state->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
    state->command = command.name;
    Responder responder(state);
    // From here on only Responder copies own the state, so a handler that drops its copy without
    // answering triggers the fallback in `~State`, at the earliest when this function returns.
    state.reset();
    // Copied because `command` is moved into the handler, while the messages below still need the
    // name.
    std::string name = command.name;
    // An exception must not cross into GTK's callback; the call still gets its answer.
    try {
        // The window's own names are tried first, so the application's handler can't replace one
        // of them.
        if (framework_command(name)) {
            run_framework_command(std::move(command), responder);
        } else if (!handler || !handler(std::move(command), responder)) {
            responder.reject("Command " + name + " not found");
        }
    } catch (const std::exception& error) {
        // If the handler had already answered before it threw, this second answer is ignored.
        responder.reject("command " + name + " failed: " + error.what());
    }
}

void WebWindow::Impl::run_framework_command(CommandRequest&& request, Responder responder) {
    auto self = shared_from_this();
    // A second WebWindow over the same Impl, so that commands go through the same public methods
    // the program uses.
    WebWindow facade(self);
    // A raw body has no named arguments, so it is treated as an empty object and each lookup below
    // finds its key missing.
    const json& args = request.raw ? json::object() : request.json;
    // Gives nothing for a missing key or a non-number such as "800". Fractions are cut toward
    // zero: 800.9 becomes 800.
    auto arg_int = [&](const char* key) -> std::optional<int> {
        if (!args.is_object() || !args.contains(key) || !args[key].is_number()) return std::nullopt;
        return static_cast<int>(args[key].get<double>());
    };
    const std::string& name = request.name;
    // Must stay the first branch, since later ones use the GTK window directly.
    if (destroyed) {
        responder.reject("window closed");
    } else if (name == "window.minimize") {
        facade.minimize(), responder.resolve(nullptr);
    } else if (name == "window.toggle_maximize") {
        facade.toggle_maximize(), responder.resolve(nullptr);
    } else if (name == "window.close") {
        // The answer is queued before the close, and the close waits for a later turn of the main
        // loop. The window may go in between, so `destroyed` is tested again there; `self` keeps
        // the Impl alive until then.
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
        // Comes from the stored settings; the GTK window isn't asked.
        responder.resolve(settings.decorations);
    } else if (name == "window.is_resizable") {
        responder.resolve(settings.resizable);
    } else if (name == "window.is_visible") {
        // GTK returns an int, and without the cast the page would get 1 or 0 instead of true or
        // false.
        responder.resolve(static_cast<bool>(gtk_widget_get_visible(window)));
    } else if (name == "window.title") {
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        // GTK gives null for a window without a title; the page gets an empty string.
        responder.resolve(title != nullptr ? title : "");
    } else if (name == "window.theme") {
        // Must be a `gboolean`, because `g_object_get` writes a value of that size through the
        // pointer.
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
    } else if (name == "webview.set_print_title") {
        // The title of the document the page prints next: its file's proposed name.
        print_title = args.is_object() && args.contains("title") && args["title"].is_string()
                          ? args["title"].get<std::string>()
                          : std::string();
        responder.resolve(nullptr);
    } else if (name == "webview.take_dropped_files") {
        // The files of the drop the user just made on the page, read off the main loop.
        auto paths = drops.take(g_get_monotonic_time());
        // The thread gets its own paths and a Responder copy and doesn't touch the Impl. That copy
        // keeps the call open after this function returns, and its answer travels back through the
        // main loop.
        std::thread([paths = std::move(paths), responder] {
            responder.resolve(read_dropped_files(paths));
        }).detach();
    } else if (name == "webview.set_languages") {
        // The interface's language: date and time fields follow it, as the
        // page's lang attribute alone does not reach them here.
        std::vector<std::string> languages;
        if (args.is_object() && args.contains("languages") && args["languages"].is_array())
            for (const auto& item : args["languages"])
                if (item.is_string() && !item.get<std::string>().empty() &&
                    item.get<std::string>().size() <= 35)
                    languages.push_back(item.get<std::string>());
        // Counts what is left after filtering: ["de", "", 5] keeps one tag and passes, while nine
        // good tags are refused, not shortened.
        if (languages.empty() || languages.size() > 8)
            return responder.reject(name + ": languages must list 1 to 8 language tags");
        facade.set_languages(languages), responder.resolve(nullptr);
    } else if (name == "window.set_badge_count") {
        // Stays empty when the count is missing, null or a fraction such as 3.5, and is passed on
        // that way instead of being rejected.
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
        // An event without a payload is sent with null.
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
        // Held weakly so that a notification still on screen doesn't keep the Impl alive. The
        // click handler also tests `destroyed`, as the Impl can outlive its GTK window.
        std::weak_ptr<Impl> weak = weak_from_this();
        show_notification({options.app_name, options.desktop_entry}, title, body, [weak] {
            auto window = weak.lock();
            if (window && !window->destroyed) gtk_window_present(GTK_WINDOW(window->window));
        });
        responder.resolve(nullptr);
    } else if (name == "app.name") {
        responder.resolve(options.app_name);
    } else if (name == "app.version") {
        responder.resolve(options.app_version);
    } else {
        // Reached by names that `framework_command` accepts but no branch above handles.
        responder.reject(name + " is not available on this desktop");
    }
    facade.impl_.reset();
}

}  // namespace platform
