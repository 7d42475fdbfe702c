#pragma once

// The interface files carried inside the program: each one brotli-compressed
// at build time, looked up by an exact key ("/dist/host.js") and decompressed
// afresh on every request. The table is read-only static data, so requests
// may be answered from any thread at once.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct EmbeddedFile {
    std::string_view key;                // "/" then the path inside the folder
    std::span<const std::uint8_t> data;  // one brotli stream
};

struct EmbeddedHtmlHashes {
    std::string_view key;                              // an HTML file of the table
    std::span<const std::string_view> inline_scripts;  // its own 'sha256-…' sources
};

struct EmbeddedTable {
    std::span<const EmbeddedFile> files;              // sorted by key, byte order
    std::span<const std::string_view> script_hashes;  // every .js/.mjs file, sorted
    std::span<const EmbeddedHtmlHashes> html_hashes;  // sorted by key
};

// The file's plain bytes; nothing when the key is absent or its stream is
// damaged or cut short (the caller then falls back as for a missing file).
std::optional<std::vector<std::uint8_t>> embedded_get(const EmbeddedTable& table,
                                                      std::string_view key);

bool embedded_contains(const EmbeddedTable& table, std::string_view key);

// The global script hashes followed by the HTML file's own.
std::vector<std::string> embedded_csp_hashes(const EmbeddedTable& table, std::string_view key);

// Decompresses one brotli stream through 4 KiB windows; nothing on error or
// when the input ends before the stream does.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

// The add-on worker runs an add-on's code as a function body (so it needs
// eval) and must reach nothing: no fetch, no script from elsewhere.
inline constexpr std::string_view kAddonWorkerPath = "/dist/addon-worker.js";
inline constexpr std::string_view kAddonWorkerPolicy =
    "default-src 'none'; script-src 'self' 'unsafe-eval'";

// What the local origin answers for one request path.
struct AssetResponse {
    std::string key;  // the key that answered
    std::vector<std::uint8_t> body;
    std::string media_type;
    std::optional<std::string> content_security_policy;  // HTML pages and the add-on worker
};

// Turns a request's URL path (still percent-encoded) into the table key to
// try first: trailing "/" removed, decoded, "index.html" for the empty path,
// backslashes read as separators.
std::string asset_key_for_path(std::string_view url_path);

// Looks the key up with its fallbacks (".html", "/index.html", the start
// page). Nothing only when the table has no start page either.
std::optional<AssetResponse> resolve_asset(const EmbeddedTable& table, std::string_view url_path,
                                           std::string_view base_policy);

// Media type from the content's signature, else from the last extension.
std::string media_type_for(std::string_view key, std::span<const std::uint8_t> content);

// The policy with "script-src" extended by the given sources; the other
// directives are left as they are.
std::string policy_with_script_sources(std::string_view policy,
                                       const std::vector<std::string>& sources);

}  // namespace platform
