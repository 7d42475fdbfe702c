#pragma once

// The build step that turns an interface folder into the table compiled into
// the program: every file brotli-compressed into one blob, a C++ source that
// indexes it, and the content-security hashes of the scripts.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::embed {

struct SourceFile {
    std::string key;  // "/" then the path inside the folder, "/" between parts
    std::filesystem::path path;
};

// Every regular file under the folder, sorted by key (byte order).
std::vector<SourceFile> collect_files(const std::filesystem::path& folder);

// "'sha256-" + base64(SHA-256(bytes)) + "'", as a policy source.
std::string sha256_source(std::string_view bytes);

// The hash sources of an HTML document's inline scripts (script elements
// without a src attribute), in document order.
std::vector<std::string> inline_script_sources(std::string_view html);

std::vector<std::uint8_t> brotli_compress(std::string_view bytes, int quality);

struct Options {
    std::string symbol;                       // the C++ function the table is reached by
    std::vector<std::filesystem::path> from;  // the first folder that exists is embedded
    std::filesystem::path cpp_out;
    std::filesystem::path blob_out;
    int quality = 11;
};

struct Outcome {
    std::string error;  // empty on success
    std::filesystem::path folder;
    bool regenerated = false;
    std::size_t files = 0;
};

// Writes the blob and the C++ source; does nothing when the chosen folder has
// not changed (names, sizes, times) since the last run.
Outcome generate(const Options& options);

}  // namespace platform::embed
