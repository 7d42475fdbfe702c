#pragma once

// The command bridge as it travels: the page's bridge object sends each
// command as a POST to a reserved path of the local origin, with the page's
// bridge token in a header. These functions decode such a request and decide
// whether it may be answered at all; they know nothing of GTK.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr std::string_view kBridgePath = "/__bridge__/";
inline constexpr std::string_view kBridgeTokenHeader = "x-voldrane-bridge";

using Headers = std::vector<std::pair<std::string, std::string>>;  // names lower-cased

// One command from the page, as a handler receives it.
struct CommandRequest {
    std::string name;
    bool raw = false;                 // the body is bytes, not JSON
    nlohmann::json json;              // the arguments when !raw
    std::vector<std::uint8_t> bytes;  // the body when raw
    Headers headers;                  // the page's request headers

    std::optional<std::string> header(std::string_view name) const;
};

// The request as the local origin's handler sees it.
struct BridgeHttpRequest {
    std::string method;
    std::string path;  // still percent-encoded
    Headers headers;
    std::vector<std::uint8_t> body;
};

// Who may send commands: the local origin's exact text and the token the
// top frame's bridge object was given.
struct BridgeTrust {
    std::string origin;  // "voldrane-app://localhost"
    std::string token;
};

struct BridgeDecoded {
    std::optional<CommandRequest> request;
    int status = 200;   // 403 refused, 400 malformed
    std::string error;  // the text answered to the page when refused
};

bool is_bridge_request(const BridgeHttpRequest& request);

// Refuses anything not sent by the top frame of the local origin (another
// Origin, or without one a referrer outside the origin; a missing or wrong
// token), then reads the body: JSON for "application/json", bytes otherwise.
BridgeDecoded decode_bridge_request(const BridgeHttpRequest& request, const BridgeTrust& trust);

// A fresh random token (hexadecimal) for one web view.
std::string new_bridge_token();

// JSON text that is safe to evaluate as a script expression, whatever bytes
// the value's strings hold (invalid UTF-8 is replaced).
std::string json_for_script(const nlohmann::json& value);

}  // namespace platform
