#pragma once

// HTTPS GET through libcurl, certificates always verified: against the
// system's trust store, or against a CA file the build or the environment
// names (VOLDRANE_UPDATE_CA_FILE) for a private update server.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell::updater {

enum class HttpFailureKind { connect, timeout, status, other };

struct HttpFailure {
    HttpFailureKind kind = HttpFailureKind::other;
    std::string text;
    long status = 0;  // with `status`
};

struct HttpOptions {
    std::optional<std::filesystem::path> ca_file;
    long connect_timeout_seconds = 30;
    long total_timeout_seconds = 0;  // 0: none, only the stall limit below
    long stall_seconds = 60;         // less than 1 byte/s for this long fails
    std::uint64_t max_bytes = 1u << 20;
    // Bytes received so far and expected in all (0 while unknown).
    std::function<void(std::uint64_t, std::uint64_t)> progress;
};

struct HttpResult {
    long status = 0;
    std::string body;
    std::optional<HttpFailure> failure;  // set unless the whole body arrived
};

// A 2xx answer gives the body; any other status is the `status` failure
// (the body is kept for the caller). Only https, redirects included.
HttpResult https_get(const std::string& url, const HttpOptions& options);

// A streamed GET: the body is handed over piece by piece, never held whole.
// Redirects are not followed (a 3xx is just its status).
struct StreamRequest {
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::optional<std::filesystem::path> ca_file;
    long connect_timeout_seconds = 15;
    long stall_seconds = 60;  // no data for this long fails
    // Once, before the first piece of the body (or at the end of an empty
    // one): the status and the headers, names in lower case. False stops.
    std::function<bool(long status, const std::vector<std::pair<std::string, std::string>>&)>
        on_head;
    // Every piece of the body; false stops.
    std::function<bool(std::string_view piece)> on_body;
};

struct StreamResult {
    bool stopped = false;                // a callback said to stop
    std::optional<HttpFailure> failure;  // the transfer failed (not set when stopped)
};

StreamResult https_stream(const StreamRequest& request);

// The CA file in force: VOLDRANE_UPDATE_CA_FILE when set, else the given one.
std::optional<std::filesystem::path> effective_ca_file(
    const std::optional<std::filesystem::path>& configured);

}  // namespace shell::updater
