/*
 * Saves raw bytes under a name the user chooses: the name in the request header is decoded and
 * reduced to its last path component, the dialog turns it into a target, and the bytes go to a
 * temporary file that is renamed over that target.
 */
#include "shell/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "shell/diagnostic_log.h"

namespace shell {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unsigned type matters: bytes from 0x80 up would be negative in a signed char.
bool visible_ascii(std::string_view value) {
    for (unsigned char c : value) {
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
    }
    return true;
}

// A decoded name holding control characters (line feeds, escapes, NUL) is
// not offered: it could mislead the dialog or the file system.
bool has_control(std::string_view name) {
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

// In "compte%20rendu.pdf" the digits 2 and 0 give 2 * 16 + 0 = 32, a space. An incomplete or
// non-hexadecimal escape stays as written. UTF-8 is handled once all bytes are joined, since one
// character may span several escapes.
std::string decode_file_name(std::string_view value) {
    std::string bytes;
    bytes.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const int high = hex_value(value[i + 1]);
            const int low = hex_value(value[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(value[i]);
    }
    return utf8_lossy(bytes);
}

// Controls and separators are looked for after decoding, because "%0A" and "%2F" are plain ASCII
// before it. "..%2Fa.pdf" thus becomes "a.pdf".
std::string proposed_file_name(const std::optional<std::string>& header) {
    std::string name(kDefaultFileName);
    if (header && visible_ascii(*header)) {
        name = decode_file_name(*header);
        if (has_control(name)) name = std::string(kDefaultFileName);
    }
    const auto cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name.erase(0, cut + 1);
    return name;
}

// Returns an empty string on success, otherwise the system's error text. The temporary file sits
// beside the target so that the rename stays within one file system.
std::string write_file_replacing(const std::filesystem::path& target, std::string_view bytes) {
    std::random_device random;
    const auto temporary = target.parent_path() / ("." + target.filename().string() + "." +
                                                   std::to_string(random()) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Returns before the clean-up below: with O_EXCL, a file already bearing this name belongs to
    // someone else and must not be unlinked.
    if (fd < 0) return std::strerror(errno);
    std::string failure;
    std::string_view rest = bytes;
    while (!rest.empty() && failure.empty()) {
        const auto written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            failure = std::strerror(errno);
        } else {
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    // Flushed before the rename, so the target's name does not point to contents still unwritten.
    if (failure.empty() && ::fsync(fd) != 0) failure = std::strerror(errno);
    // Closed even after a failure, but the first error is the one kept.
    if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
    if (failure.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = std::strerror(errno);
    }
    if (!failure.empty()) ::unlink(temporary.c_str());
    return failure;
}

// Three results: true when written, false without an error when the user cancels, and no value
// with a text on failure.
SaveResult save_file_as(const SaveRequest& request, const SaveDialog& dialog) {
    if (!request.raw_body) return {std::nullopt, "contenu attendu en octets bruts"};
    const auto chosen = dialog(proposed_file_name(request.x_filename));
    if (!chosen) return {false, ""};
    if (auto failure = write_file_replacing(*chosen, request.body); !failure.empty()) {
        return {std::nullopt, "écriture impossible : " + failure};
    }
    return {true, ""};
}

}  // namespace shell
