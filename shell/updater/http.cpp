/*
 * Runs blocking HTTPS GETs on libcurl easy handles in two shapes: https_get gathers the body in
 * memory up to a limit, while https_stream passes the head and each piece on to the caller's
 * callbacks. Both make sure curl's global set-up is done, create a handle of their own, apply the
 * shared options and add what differs. The state of one request sits in a Transfer or Stream on
 * the stack, which curl gives back to the callbacks as a void pointer. A callback aborts by
 * returning 0 for the bytes it was given, and the flag set just before lets the calling function
 * tell that stop from a network failure.
 */
#include "shell/updater/http.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace shell::updater {

namespace {

struct Transfer {
    std::string body;
    std::uint64_t max_bytes = 0;
    // Set just before on_data aborts. curl reports that abort as a plain write error, so this flag
    // is what lets https_get name the size as the cause.
    bool too_big = false;
    const HttpOptions* options = nullptr;
};

// The limit is checked before the append, so the body never grows past it: with max_bytes 10 and 8
// bytes held, a piece of 2 is taken and a piece of 3 is refused whole.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->max_bytes) {
        transfer->too_big = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// curl also calls this before any byte has arrived, hence the test on `now`. The total stays 0
// while the length is unknown, and returning anything but 0 would abort the transfer.
int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->options->progress && now > 0) {
        transfer->options->progress(static_cast<std::uint64_t>(now),
                                    static_cast<std::uint64_t>(total > 0 ? total : 0));
    }
    return 0;
}

// The timeout code covers the connect limit, the stall limit and the total limit alike. A write
// error raised by on_data falls under `other`.
HttpFailureKind kind_of(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return HttpFailureKind::connect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailureKind::timeout;
        default:
            return HttpFailureKind::other;
    }
}

struct Stream {
    const StreamRequest* request = nullptr;
    CURL* handle = nullptr;
    std::vector<std::pair<std::string, std::string>> headers;
    bool head_given = false;
    bool stopped = false;

    // Calls on_head at most once, with the headers gathered so far. A later call returns true
    // whatever on_head answered, so https_stream has to look at `stopped` before calling this
    // again.
    bool give_head() {
        if (head_given) return true;
        head_given = true;
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (request->on_head && !request->on_head(status, headers)) stopped = true;
        return !stopped;
    }
};

// curl calls this once for each complete header line, the status line and the closing blank line
// included. "Content-Type: text/html" is stored as "content-type" and "text/html"; the blank line
// has no colon and is passed over. A repeated header gives several entries, in order of arrival.
std::size_t on_stream_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* stream = static_cast<Stream*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        stream->headers.clear();  // a new response (after an interim one)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        // std::tolower is undefined for negative values, which a plain char can hold for bytes
        // above 127, hence the cast.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        stream->headers.emplace_back(std::move(name), std::string(value));
    }
    return bytes;
}

// The head goes out before the first piece, so on_body never runs ahead of on_head. A refusal by
// either callback sets `stopped` and returns 0, which ends the transfer.
std::size_t on_stream_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* stream = static_cast<Stream*>(user);
    const std::size_t bytes = size * count;
    if (!stream->give_head()) return 0;
    if (stream->request->on_body && !stream->request->on_body(std::string_view(data, bytes))) {
        stream->stopped = true;
        return 0;
    }
    return bytes;
}

void init_curl_once() {
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What every request of the update server shares: https only, certificates
// verified against the CA in force, no signals, the stall limit.
void common_options(CURL* handle, const std::optional<std::filesystem::path>& ca_file,
                    long connect_timeout_seconds, long stall_seconds, char* error) {
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (auto ca = effective_ca_file(ca_file)) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, ca->c_str());
    }
    // Without this, curl may use signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connect_timeout_seconds);
    // Works together with the time below: a transfer is cut only after staying under 1 byte per
    // second for stall_seconds, so a slow download that still moves goes on.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stall_seconds);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "voldrane-desktop");
    // curl writes into the caller's buffer during the transfer, so it must last at least as long
    // as curl_easy_perform.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
}

}  // namespace

StreamResult https_stream(const StreamRequest& request) {
    init_curl_once();
    StreamResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.failure = HttpFailure{HttpFailureKind::other, "client HTTP indisponible", 0};
        return result;
    }
    CURL* handle = curl.get();
    char error[CURL_ERROR_SIZE] = {0};
    common_options(handle, request.ca_file, request.connect_timeout_seconds, request.stall_seconds,
                   error);
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_slist* headers = nullptr;
    for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    // curl does not copy the header list, so it has to stay alive during the transfer; `owned`
    // frees it when the function returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owned(headers, curl_slist_free_all);
    if (headers) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    Stream stream;
    stream.request = &request;
    stream.handle = handle;
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_stream_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &stream);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_stream_data);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &stream);
    const CURLcode code = curl_easy_perform(handle);
    // Looked at before the curl code: a callback's stop also makes curl report a write error,
    // which would otherwise be returned as a failure.
    if (stream.stopped) {
        result.stopped = true;
    } else if (code != CURLE_OK) {
        result.failure = HttpFailure{kind_of(code), error[0] ? error : curl_easy_strerror(code), 0};
    } else if (!stream.give_head()) {
        // A response without a body never reaches on_stream_data, so its head is given only in the
        // condition above, once the transfer has succeeded.
        result.stopped = true;
    }
    return result;
}

std::optional<std::filesystem::path> effective_ca_file(
    const std::optional<std::filesystem::path>& configured) {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VOLDRANE_UPDATE_CA_FILE"); env && *env) {
        return std::filesystem::path(env);
    }
    return configured;
}

HttpResult https_get(const std::string& url, const HttpOptions& options) {
    init_curl_once();
    HttpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.failure = HttpFailure{HttpFailureKind::other, "client HTTP indisponible", 0};
        return result;
    }
    Transfer transfer;
    transfer.max_bytes = options.max_bytes;
    transfer.options = &options;
    char error[CURL_ERROR_SIZE] = {0};
    CURL* handle = curl.get();
    common_options(handle, options.ca_file, options.connect_timeout_seconds, options.stall_seconds,
                   error);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    if (options.total_timeout_seconds > 0) {
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, options.total_timeout_seconds);
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // curl leaves progress reports off by default; without this line on_progress would never be
    // called.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    // Moved before the outcome is judged, so the caller also gets the body of an error status, or
    // the part received before a failure.
    result.body = std::move(transfer.body);
    if (code != CURLE_OK) {
        std::string text = error[0] ? error : curl_easy_strerror(code);
        if (transfer.too_big) text = "réponse trop volumineuse";
        result.failure = HttpFailure{kind_of(code), text, 0};
    } else if (result.status < 200 || result.status >= 300) {
        result.failure = HttpFailure{HttpFailureKind::status,
                                     "le serveur a répondu HTTP " + std::to_string(result.status),
                                     result.status};
    }
    return result;
}

}  // namespace shell::updater
