/*
 * Answers a request path from the read-only table of compressed files. resolve_asset drives the
 * rest: it turns the path into a key, tries that key and its fallbacks, decompresses the first one
 * that works, then derives the media type from the plain bytes and, for HTML, a policy extended
 * with script hashes. Lookups are binary searches, so the table's spans must stay sorted by key.
 * No state is kept between calls; each response owns its body and strings.
 */
#include "platform/embedded_files.h"

#include <brotli/decode.h>

#include <algorithm>

namespace platform {

namespace {

// lower_bound yields the first key not less than the wanted one, so the equality check is what
// tells a hit from a neighbour. The returned pointer refers into the table's own storage.
const EmbeddedFile* find_file(const EmbeddedTable& table, std::string_view key) {
    auto it = std::lower_bound(table.files.begin(), table.files.end(), key,
                               [](const EmbeddedFile& f, std::string_view k) { return f.key < k; });
    if (it == table.files.end() || it->key != key) return nullptr;
    return &*it;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%6F" becomes 6 * 16 + 15 = 111, the letter "o". A "%" not followed by two hex digits is copied
// unchanged, so "100%" stays as it is, and "+" is not turned into a space.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hex_value(text[i + 1]);
            int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Replaces every byte sequence that is not well-formed UTF-8 with U+FFFD.
std::string valid_utf8(std::string_view in) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        auto b = static_cast<unsigned char>(in[i]);
        std::size_t len = 0;
        // Smallest code point that needs a sequence of this length; anything below it is an
        // overlong form. C0 AF would decode to 0x2F, which is under 0x80, so it is rejected.
        std::uint32_t min = 0;
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, min = 0x10000;
        }
        // len is still 0 for a stray continuation byte or a lead byte of F8 and above. The size
        // test also keeps the loop below from reading past the end of a truncated sequence.
        bool ok = len > 0 && i + len <= in.size();
        // The mask drops the length bits of the lead byte: for C3 A9 it is 0x1F, leaving 3, and
        // the loop then gives (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = len > 0 ? (b & (0xFF >> (len + 1))) : 0;
        for (std::size_t k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out.append(kReplacement);
            // Only one byte is skipped, so decoding picks up again at the next byte and a valid
            // character after a broken lead byte survives. FF FE gives two replacement characters.
            ++i;
        }
    }
    return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool starts_with_bytes(std::span<const std::uint8_t> content, std::string_view magic) {
    return content.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), content.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

// Input is fed in pieces of at most 4096 bytes (10000 bytes go in as 4096, 4096 and 1808), and
// output is drained through a window of the same size. Failure leaves the loop through a flag, not
// a return, so the decoder state is destroyed on each path once it has been created.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
    constexpr std::size_t kWindow = 4096;
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(stream.size());
    std::uint8_t window[kWindow];
    std::size_t offset = 0;
    bool finished = false;
    bool failed = false;
    while (!finished && !failed) {
        std::size_t chunk = std::min(kWindow, stream.size() - offset);
        const std::uint8_t* next_in = stream.data() + offset;
        std::size_t avail_in = chunk;
        BrotliDecoderResult result;
        // One piece of input can expand to many windows, so the decoder is called again with an
        // emptied window until it stops asking for output space.
        do {
            std::uint8_t* next_out = window;
            std::size_t avail_out = kWindow;
            result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out,
                                                   &next_out, nullptr);
            out.insert(out.end(), window, window + (kWindow - avail_out));
        } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
        // Advances by what the decoder consumed, which is the piece length less what it left in
        // avail_in.
        offset += chunk - avail_in;
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            finished = true;
        } else if (result == BROTLI_DECODER_RESULT_ERROR) {
            failed = true;
        } else if (offset >= stream.size()) {
            failed = true;  // the input ended before the stream did
        }
    }
    BrotliDecoderDestroyInstance(state);
    if (failed) return std::nullopt;
    return out;
}

bool embedded_contains(const EmbeddedTable& table, std::string_view key) {
    return find_file(table, key) != nullptr;
}

std::optional<std::vector<std::uint8_t>> embedded_get(const EmbeddedTable& table,
                                                      std::string_view key) {
    const EmbeddedFile* file = find_file(table, key);
    if (file == nullptr) return std::nullopt;
    return brotli_decompress(file->data);
}

std::vector<std::string> embedded_csp_hashes(const EmbeddedTable& table, std::string_view key) {
    std::vector<std::string> out(table.script_hashes.begin(), table.script_hashes.end());
    // A key without an entry here, such as a page with no inline scripts, gets the global hashes
    // alone.
    auto it =
        std::lower_bound(table.html_hashes.begin(), table.html_hashes.end(), key,
                         [](const EmbeddedHtmlHashes& h, std::string_view k) { return h.key < k; });
    if (it != table.html_hashes.end() && it->key == key) {
        out.insert(out.end(), it->inline_scripts.begin(), it->inline_scripts.end());
    }
    return out;
}

std::string asset_key_for_path(std::string_view url_path) {
    // The slash is removed before decoding, so an encoded "%2F" at the end is not taken for a
    // trailing separator.
    if (!url_path.empty() && url_path.back() == '/') url_path.remove_suffix(1);
    std::string path = valid_utf8(percent_decode(url_path));
    if (path.empty()) {
        path = "index.html";
    } else if (path.front() == '/') {
        path.erase(0, 1);
    }
    // Runs after decoding, so "/dist%5Chost.js" also ends up as "/dist/host.js".
    std::replace(path.begin(), path.end(), '\\', '/');
    return "/" + path;
}

std::string media_type_for(std::string_view key, std::span<const std::uint8_t> content) {
    // Only the part after the last "/" is searched for a dot, so "/dir.v2/file" has no extension.
    // Without any "/", rfind gives npos and adding 1 wraps to 0, which keeps the whole key.
    std::string_view name = key.substr(key.rfind('/') + 1);
    auto dot = name.rfind('.');
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (ext != "svg") {
        struct Signature {
            std::string_view magic;
            const char* type;
        };
        // The wasm magic needs its explicit length: read as a C string it would end at the leading
        // NUL, and an empty magic matches any content.
        static constexpr Signature kSignatures[] = {
            {std::string_view("\0asm", 4), "application/wasm"},
            {"\x89PNG\r\n\x1a\n", "image/png"},
            {"\xFF\xD8\xFF", "image/jpeg"},
            {"GIF87a", "image/gif"},
            {"GIF89a", "image/gif"},
            {"%PDF-", "application/pdf"},
            {"wOFF", "font/woff"},
            {"wOF2", "font/woff2"},
        };
        for (const auto& s : kSignatures) {
            if (starts_with_bytes(content, s.magic)) return s.type;
        }
        // RIFF is a container shared by several formats; the format name sits at bytes 8 to 11.
        // The length test must come before subspan(8), which requires at least 8 bytes.
        if (starts_with_bytes(content, "RIFF") && content.size() >= 12 &&
            starts_with_bytes(content.subspan(8), "WEBP")) {
            return "image/webp";
        }
    }
    if (dot == std::string_view::npos) return "application/octet-stream";
    if (ext == "html") return "text/html";
    if (ext == "js" || ext == "mjs") return "text/javascript";
    if (ext == "css") return "text/css";
    if (ext == "json") return "application/json";
    if (ext == "svg") return "image/svg+xml";
    return "text/html";
}

std::string policy_with_script_sources(std::string_view policy,
                                       const std::vector<std::string>& sources) {
    std::string out;
    std::size_t start = 0;
    // "<=" lets an empty policy, or the empty piece after a final ";", go through once before the
    // break.
    while (start <= policy.size()) {
        auto end = policy.find(';', start);
        if (end == std::string_view::npos) end = policy.size();
        std::string_view directive = policy.substr(start, end - start);
        std::size_t lead = directive.find_first_not_of(' ');
        std::string_view name =
            lead == std::string_view::npos ? std::string_view{} : directive.substr(lead);
        name = name.substr(0, name.find(' '));
        out.append(directive);
        // The name must match exactly, so "script-src-elem" is left alone. A policy without this
        // directive comes back unchanged.
        if (name == "script-src") {
            for (const auto& s : sources) out.append(" ").append(s);
        }
        if (end == policy.size()) break;
        out.push_back(';');
        start = end + 1;
    }
    return out;
}

std::optional<AssetResponse> resolve_asset(const EmbeddedTable& table, std::string_view url_path,
                                           std::string_view base_policy) {
    std::string key = asset_key_for_path(url_path);
    // Order matters: "/docs/" tries "/docs", "/docs.html" and "/docs/index.html" before the start
    // page.
    const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const auto& candidate : candidates) {
        auto body = embedded_get(table, candidate);
        // A damaged stream is skipped like an absent key, so the next candidate gets its turn.
        if (!body) continue;
        AssetResponse response;
        response.key = candidate;
        response.media_type = media_type_for(candidate, *body);
        // Goes by the key that answered, not the one requested, so a fallback to the start page
        // carries that page's hashes.
        if (ends_with(candidate, ".html")) {
            response.content_security_policy =
                policy_with_script_sources(base_policy, embedded_csp_hashes(table, candidate));
        } else if (candidate == kAddonWorkerPath) {
            response.content_security_policy = std::string(kAddonWorkerPolicy);
        }
        response.body = std::move(*body);
        return response;
    }
    return std::nullopt;
}

}  // namespace platform
