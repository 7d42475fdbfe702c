/*
 * Turns an HTTP-like request from the page into a command, or into a status and an error text. A
 * request is first matched by its path prefix, then judged by origin and token, and only then
 * checked for method and name and parsed, so an untrusted sender learns nothing about the form of
 * its request. The token made here is the one the page script sends back in a header.
 */
#include "platform/bridge_protocol.h"

#include <sys/random.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string lower(std::string_view text) {
    // The parameter is unsigned char because std::tolower is undefined for negative char values.
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<std::string> find_header(const Headers& headers, std::string_view name) {
    std::string wanted = lower(name);
    // The first matching header wins when a name occurs twice.
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted) return value;
    }
    return std::nullopt;
}

// Differences are gathered over the whole text, so the time taken does not show where the first
// wrong character is. A different length does return early.
bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist within the text; an incomplete or invalid escape is copied as it
        // stands. Decoding is a single pass, so "%2541" becomes "%41" and not "A".
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(
                static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> CommandRequest::header(std::string_view name) const {
    return find_header(headers, name);
}

bool is_bridge_request(const BridgeHttpRequest& request) {
    return request.path.starts_with(kBridgePath);
}

BridgeDecoded decode_bridge_request(const BridgeHttpRequest& request, const BridgeTrust& trust) {
    BridgeDecoded out;
    // The path must already have passed `is_bridge_request`, since the prefix is cut by length
    // alone and substr throws on a shorter path.
    std::string name = percent_decode(std::string_view(request.path).substr(kBridgePath.size()));
    // WebKit sends no Origin on a same-origin request of a custom scheme, but
    // always one on a cross-origin request; the referrer then names the page
    // (the bridge asks for it explicitly, whatever the page's own policy).
    auto origin = find_header(request.headers, "origin");
    auto referer = find_header(request.headers, "referer");
    bool from_origin =
        origin ? *origin == trust.origin : referer && referer->starts_with(trust.origin + "/");
    auto token = find_header(request.headers, kBridgeTokenHeader);
    // An empty expected token is refused explicitly, because it would compare equal to an empty
    // header.
    if (!from_origin || !token || trust.token.empty() || !same_secret(*token, trust.token)) {
        out.status = 403;
        out.error = "command " + name + " refused: only the top frame of the local origin may call";
        return out;
    }
    if (request.method != "POST" || name.empty()) {
        out.status = 400;
        out.error = "malformed command request";
        return out;
    }
    CommandRequest command;
    command.name = std::move(name);
    for (const auto& [key, value] : request.headers) {
        std::string key_lower = lower(key);
        // The token has done its work and is kept from the handlers.
        if (key_lower == kBridgeTokenHeader) continue;
        command.headers.emplace_back(std::move(key_lower), value);
    }
    auto type = find_header(request.headers, "content-type").value_or("");
    if (lower(type).starts_with("application/json")) {
        // Without exceptions a parse error gives a discarded value, tested below. An empty body is
        // such an error too.
        command.json = nlohmann::json::parse(request.body.begin(), request.body.end(), nullptr,
                                             /*allow_exceptions=*/false);
        if (command.json.is_discarded()) {
            out.status = 400;
            out.error = "command " + command.name + ": the arguments are not valid JSON";
            return out;
        }
    } else {
        command.raw = true;
        command.bytes = request.body;
    }
    out.request = std::move(command);
    return out;
}

std::string new_bridge_token() {
    unsigned char bytes[32];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may return fewer bytes than asked, so the rest is requested in the next round.
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

std::string json_for_script(const nlohmann::json& value) {
    // Escaping everything beyond ASCII also covers U+2028 and U+2029, which older script engines
    // treat as line ends inside a string.
    return value.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
