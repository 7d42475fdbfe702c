#include "shell/updater/http.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace shell::updater {

namespace {

struct Transfer {
    std::string body;
    std::uint64_t max_bytes = 0;
    bool too_big = false;
    const HttpOptions* options = nullptr;
};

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

int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->options->progress && now > 0) {
        transfer->options->progress(static_cast<std::uint64_t>(now),
                                    static_cast<std::uint64_t>(total > 0 ? total : 0));
    }
    return 0;
}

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

}  // namespace

std::optional<std::filesystem::path> effective_ca_file(
    const std::optional<std::filesystem::path>& configured) {
    if (const char* env = std::getenv("VOLDRANE_UPDATE_CA_FILE"); env && *env) {
        return std::filesystem::path(env);
    }
    return configured;
}

HttpResult https_get(const std::string& url, const HttpOptions& options) {
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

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
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (auto ca = effective_ca_file(options.ca_file)) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, ca->c_str());
    }
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
    if (options.total_timeout_seconds > 0) {
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, options.total_timeout_seconds);
    }
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, options.stall_seconds);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "voldrane-desktop");
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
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
