/*
 * Turns dropped file addresses into attachments for the page. local_paths reduces URIs to distinct
 * local paths, and read_dropped_files turns such paths into a JSON array with one entry per path,
 * in the same order. An entry holds either the content in base64 with its type, or the reason for
 * refusal, so one bad file does not stop the rest.
 */
#include "platform/dropped_files.h"

#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace platform {

namespace {

using json = nlohmann::json;

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

std::string base_name(const std::string& path) {
    GText name(g_path_get_basename(path.c_str()));
    return name ? std::string(name.get()) : path;
}

std::string mime_type(const std::string& name, const std::vector<char>& data) {
    gboolean uncertain = FALSE;
    // The guess uses both the name and the bytes; without a usable result the generic binary type
    // stands.
    GText content(g_content_type_guess(name.c_str(), reinterpret_cast<const guchar*>(data.data()),
                                       data.size(), &uncertain));
    GText mime(content ? g_content_type_get_mime_type(content.get()) : nullptr);
    return mime ? std::string(mime.get()) : std::string("application/octet-stream");
}

}  // namespace

std::vector<std::string> local_paths(const std::vector<std::string>& uris) {
    std::vector<std::string> paths;
    for (const auto& uri : uris) {
        gchar* host = nullptr;
        GText path(g_filename_from_uri(uri.c_str(), &host, nullptr));
        GText host_name(host);
        // Not a file's address, or one on another machine.
        if (!path || (host_name && std::string(host_name.get()) != "localhost")) continue;
        std::string text(path.get());
        // The first occurrence keeps its place; later duplicates are dropped.
        if (std::find(paths.begin(), paths.end(), text) == paths.end()) paths.push_back(text);
    }
    return paths;
}

json read_dropped_files(const std::vector<std::string>& paths, std::uintmax_t max_bytes,
                        std::uintmax_t max_total) {
    json out = json::array();
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::string name = base_name(path);
        auto refuse = [&](const char* why) { out.push_back({{"name", name}, {"refused", why}}); };
        // Counts positions, not accepted files, so files refused earlier use up places too.
        if (i >= kDroppedFiles) {
            refuse("too-many");
            continue;
        }
        std::error_code error;
        // A folder, a device or a pipe is no attachment.
        if (!std::filesystem::is_regular_file(path, error)) {
            refuse(error ? "unreadable" : "not-a-file");
            continue;
        }
        auto size = std::filesystem::file_size(path, error);
        if (error) {
            refuse("unreadable");
            continue;
        }
        if (size > max_bytes) {
            refuse("too-large");
            continue;
        }
        // Subtracting cannot wrap, as total never exceeds max_total, whereas total + size could
        // overflow. With a limit of 100 and 80 used, a file of 30 is refused, yet a later one of
        // 20 still fits.
        if (size > max_total - total) {
            refuse("too-much");
            continue;
        }
        std::ifstream file(path, std::ios::binary);
        std::vector<char> data(static_cast<std::size_t>(size));
        if (size > 0) file.read(data.data(), static_cast<std::streamsize>(size));
        // Read whole or not at all: a file that changed size meanwhile is not half sent.
        if (!file || file.peek() != std::char_traits<char>::eof()) {
            refuse("unreadable");
            continue;
        }
        // Only files read whole count towards the total.
        total += size;
        GText encoded(g_base64_encode(reinterpret_cast<const guchar*>(data.data()), data.size()));
        out.push_back({{"name", name},
                       {"type", mime_type(name, data)},
                       {"dataBase64", encoded ? encoded.get() : ""}});
    }
    return out;
}

}  // namespace platform
