#include "platform/embed/embed_build.h"

#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::embed {

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

bool write_file(const fs::path& path, std::string_view bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// A C++ string literal holding the bytes exactly; octal escapes always take
// three digits so a following digit cannot join them.
std::string cpp_literal(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b == '"' || b == '\\' || b == '?') {
            out.push_back('\\');
            out.push_back(c);
        } else if (b >= 0x20 && b < 0x7F) {
            out.push_back(c);
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", b);
            out.append(buf);
        }
    }
    out.push_back('"');
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool has_src_attribute(std::string_view tag) {
    // tag is the lower-cased text between "<script" and ">"
    std::size_t pos = 0;
    while ((pos = tag.find("src", pos)) != std::string_view::npos) {
        bool word_start = pos == 0 || std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        std::size_t after = pos + 3;
        while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
        bool word_end = after >= tag.size() || tag[after] == '=' || tag[after] == '/' ||
                        std::isspace(static_cast<unsigned char>(tag[pos + 3]));
        if (word_start && word_end) return true;
        pos += 3;
    }
    return false;
}

std::string fingerprint(const fs::path& folder, const std::vector<SourceFile>& files, int quality) {
    std::ostringstream out;
    out << "folder " << folder.string() << "\nquality " << quality << "\n";
    for (const auto& f : files) {
        std::error_code ec;
        auto size = fs::file_size(f.path, ec);
        auto time = fs::last_write_time(f.path, ec).time_since_epoch().count();
        out << f.key << ' ' << size << ' ' << time << '\n';
    }
    return out.str();
}

}  // namespace

std::vector<SourceFile> collect_files(const fs::path& folder) {
    std::vector<SourceFile> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(
             folder, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string key;
        for (const auto& part : fs::relative(it->path(), folder)) {
            key += "/" + part.string();
        }
        files.push_back({key, it->path()});
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
    return files;
}

std::string sha256_source(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    unsigned char b64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int n = EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n)) +
           "'";
}

std::vector<std::string> inline_script_sources(std::string_view html) {
    std::vector<std::string> out;
    std::string folded = lower(html);
    std::size_t pos = 0;
    while ((pos = folded.find("<script", pos)) != std::string::npos) {
        std::size_t name_end = pos + 7;
        if (name_end < folded.size() &&
            !std::isspace(static_cast<unsigned char>(folded[name_end])) &&
            folded[name_end] != '>') {
            pos = name_end;
            continue;
        }
        std::size_t open_end = folded.find('>', name_end);
        if (open_end == std::string::npos) break;
        std::size_t close = folded.find("</script", open_end + 1);
        if (close == std::string::npos) break;
        std::string_view tag(folded.data() + name_end, open_end - name_end);
        if (!has_src_attribute(tag)) {
            out.push_back(sha256_source(html.substr(open_end + 1, close - open_end - 1)));
        }
        pos = close + 8;
    }
    return out;
}

std::vector<std::uint8_t> brotli_compress(std::string_view bytes, int quality) {
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    if (size == 0) size = bytes.size() + 1024;
    std::vector<std::uint8_t> out(size);
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                               out.data())) {
        return {};
    }
    out.resize(size);
    return out;
}

Outcome generate(const Options& options) {
    Outcome outcome;
    for (const auto& candidate : options.from) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) {
            outcome.folder = candidate;
            break;
        }
    }
    if (outcome.folder.empty()) {
        outcome.error = "no interface folder to embed";
        return outcome;
    }
    auto files = collect_files(outcome.folder);
    outcome.files = files.size();
    fs::path stamp_path = options.cpp_out;
    stamp_path += ".stamp";
    std::string stamp = fingerprint(outcome.folder, files, options.quality) + options.symbol;
    {
        bool ok = false;
        std::error_code ec;
        if (fs::exists(options.cpp_out, ec) && fs::exists(options.blob_out, ec) &&
            read_file(stamp_path, ok) == stamp && ok) {
            return outcome;
        }
    }

    std::string blob;
    std::ostringstream index;
    std::vector<std::string> script_hashes;
    std::ostringstream html_lists;
    std::vector<std::pair<std::string, std::string>> html_entries;  // key, list name
    // Compress every file first, several at a time: the best brotli levels
    // are slow, and a build waits for the largest file only.
    std::vector<std::string> plain(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        bool ok = false;
        plain[i] = read_file(files[i].path, ok);
        if (!ok) {
            outcome.error = "cannot read " + files[i].path.string();
            return outcome;
        }
    }
    std::vector<std::vector<std::uint8_t>> compressed(files.size());
    {
        std::atomic<std::size_t> next{0};
        unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w) {
            pool.emplace_back([&] {
                for (std::size_t i; (i = next++) < files.size();) {
                    compressed[i] = brotli_compress(plain[i], options.quality);
                }
            });
        }
        for (auto& t : pool) t.join();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& file = files[i];
        const std::string& bytes = plain[i];
        const auto& packed = compressed[i];
        if (packed.empty()) {
            outcome.error = "cannot compress " + file.path.string();
            return outcome;
        }
        index << "    {" << cpp_literal(file.key) << "sv, {kBlob + " << blob.size() << ", "
              << packed.size() << "}},\n";
        blob.append(reinterpret_cast<const char*>(packed.data()), packed.size());
        // Each stream starts on a 16-byte boundary.
        blob.append((16 - blob.size() % 16) % 16, '\0');
        std::string name = file.key.substr(file.key.rfind('/') + 1);
        auto dot = name.rfind('.');
        std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
        if (ext == "js" || ext == "mjs") script_hashes.push_back(sha256_source(bytes));
        if (ext == "html") {
            std::string list = "kInline" + std::to_string(html_entries.size());
            auto sources = inline_script_sources(bytes);
            html_lists << "constexpr std::string_view " << list << "[] = {";
            for (const auto& s : sources) html_lists << cpp_literal(s) << "sv, ";
            html_lists << "\"\"sv};\n";
            html_entries.emplace_back(file.key, list + ", " + std::to_string(sources.size()));
        }
    }
    std::sort(script_hashes.begin(), script_hashes.end());
    if (blob.empty()) blob.assign(16, '\0');

    std::string blob_symbol = "voldrane_embedded_" + options.symbol;
    std::string blob_path;
    for (char c : fs::absolute(options.blob_out).string()) {
        if (c == '"' || c == '\\') blob_path.push_back('\\');
        blob_path.push_back(c);
    }
    std::ostringstream cpp;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(blob.data()), blob.size(), digest);
    char digest_hex[2 * SHA256_DIGEST_LENGTH + 1];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
        std::snprintf(digest_hex + 2 * i, 3, "%02x", digest[i]);
    cpp << "// Generated by voldrane-embed from " << outcome.folder.string()
        << "; do not edit.\n// blob sha256 " << digest_hex << "\n"
        << "#include <cstdint>\n#include <string_view>\n\n#include "
           "\"platform/embedded_files.h\"\n\n"
        << "using namespace std::literals;\n\n"
        << "__asm__(\".section .rodata\\n.balign 16\\n.global " << blob_symbol << "\\n.hidden "
        << blob_symbol << "\\n"
        << blob_symbol << ":\\n.incbin \\\"" << blob_path << "\\\"\\n.previous\\n\");\n"
        << "extern \"C\" const std::uint8_t " << blob_symbol << "[];\n\nnamespace {\n\n"
        << "const std::uint8_t* const kBlob = " << blob_symbol << ";\n\n"
        << "const platform::EmbeddedFile kFiles[] = {\n"
        << index.str() << "    {\"\"sv, {}},\n};\n\n"
        << "constexpr std::string_view kScriptHashes[] = {";
    for (const auto& h : script_hashes) cpp << cpp_literal(h) << "sv, ";
    cpp << "\"\"sv};\n\n" << html_lists.str() << "\nconst platform::EmbeddedHtmlHashes kHtml[] = {";
    for (const auto& [key, list] : html_entries) {
        cpp << "{" << cpp_literal(key) << "sv, {" << list << "}}, ";
    }
    cpp << "{\"\"sv, {}}};\n\n}  // namespace\n\n"
        << "const platform::EmbeddedTable& " << options.symbol << "() {\n"
        << "    static const platform::EmbeddedTable table{\n"
        << "        {kFiles, " << files.size() << "},\n"
        << "        {kScriptHashes, " << script_hashes.size() << "},\n"
        << "        {kHtml, " << html_entries.size() << "},\n"
        << "    };\n    return table;\n}\n";

    std::error_code ec;
    fs::create_directories(fs::absolute(options.cpp_out).parent_path(), ec);
    fs::create_directories(fs::absolute(options.blob_out).parent_path(), ec);
    if (!write_file(options.blob_out, blob) || !write_file(options.cpp_out, cpp.str()) ||
        !write_file(stamp_path, stamp)) {
        outcome.error = "cannot write " + options.cpp_out.string();
        return outcome;
    }
    outcome.regenerated = true;
    return outcome;
}

}  // namespace platform::embed
