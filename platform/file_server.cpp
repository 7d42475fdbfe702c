// The local origin's file server: every request of the window's scheme comes
// here; bridge calls go to the bridge, everything else is an embedded file.

#include <cstring>
#include <thread>

#include "platform/bridge_script.h"
#include "platform/web_window_impl.h"

namespace platform {

namespace {

using json = nlohmann::json;

// The path stays percent-encoded because asset_key_for_path decodes it later. Decoding here as
// well would do it twice, turning "%2541" into "%41" and then "A". A URI that does not parse is
// treated as "/". The path is copied before the unref, since the parsed URI owns it.
std::string encoded_path(const char* uri) {
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
    if (parsed == nullptr) return "/";
    std::string path = g_uri_get_path(parsed);
    g_uri_unref(parsed);
    return path;
}

}  // namespace

void finish_request(WebKitURISchemeRequest* request, int status, std::string_view content_type,
                    std::vector<std::uint8_t> body, const Headers& extra_headers) {
    // The body moves to the heap so it can outlive this call: WebKit may read the stream later,
    // and the free function deletes the vector when the last reference to the bytes goes.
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
    // The response takes ownership of the headers, so they are not released here, unlike the three
    // objects below.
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

// data points to a weak reference, so a request arriving after the window is gone finds nothing to
// lock and ends with an error instead of hanging. The locked pointer keeps the window's state
// alive during the call.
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

void WebWindow::Impl::on_scheme_request(WebKitURISchemeRequest* request) {
    std::string path = encoded_path(webkit_uri_scheme_request_get_uri(request));
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    // Both conditions are needed: a GET under the bridge path is served as a file.
    if (method != nullptr && std::strcmp(method, "POST") == 0 && path.starts_with(kBridgePath)) {
        serve_command(request, std::move(path));
    } else {
        serve_asset(request, std::move(path));
    }
}

void WebWindow::Impl::serve_asset(WebKitURISchemeRequest* request, std::string path) {
    // Decompressing the larger files takes a while; keep it off the main loop.
    g_object_ref(request);
    // The thread gets the table pointer and its own copy of the policy, not this object, so the
    // window may close meanwhile. The table itself must outlive the thread.
    const EmbeddedTable* table = origin.files;
    std::string policy = origin.content_security_policy;
    std::thread([request, table, path = std::move(path), policy = std::move(policy)] {
        auto asset = table ? resolve_asset(*table, path, policy) : std::nullopt;
        // WebKit objects belong to the main thread, so the worker only prepares the answer and the
        // request is finished here. The lambda is mutable so that the body can be moved out, not
        // copied.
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

}  // namespace platform
