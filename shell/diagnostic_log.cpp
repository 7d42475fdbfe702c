/*
 * Turns messages into time-stamped, masked lines, appends them to a log on disk and reads back a
 * bounded tail of it. On the way in, format_log_line joins the stamp to text that was decoded to
 * code points, passed through the web and mail masks and encoded again. Two writers share
 * open_log_append: append_log_line opens and closes the file for one line, while LogCopier holds a
 * descriptor and renames the file once it has grown too large. On the way out, read_diagnostic_log
 * puts the older file before the current one, trims the result and masks it line by line.
 */
#include "shell/diagnostic_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/known_folders.h"
#include "shell/app_identity.h"

namespace shell {

std::string utc_timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto seconds = duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    if (seconds < 0) seconds = 0;
    const std::int64_t days = seconds / 86'400;
    const std::int64_t of_day = seconds % 86'400;
    // Civil date from a day count, over 400-year eras counted from 0000-03-01.
    const std::int64_t z = days + 719'468;
    // The epoch itself has z = 719'468, which falls in era 4 at day 135'080 of that era.
    const std::int64_t era = z / 146'097;
    const std::int64_t doe = z - era * 146'097;
    // Leap days are taken out before dividing by 365: for the epoch, (135'080 - 92 + 3 - 0) / 365
    // gives 369, so year 1969 counted from March.
    const std::int64_t yoe = (doe - doe / 1'460 + doe / 36'524 - doe / 146'096) / 365;
    std::int64_t year = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counting from March puts the leap day last in its year, so one formula covers the month
    // lengths. The epoch has doy 306, hence mp 10, day 1 and month 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February still carry the number of the year whose March came before them: 1969
    // becomes 1970 here.
    if (month <= 2) ++year;
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(of_day / 3600),
                  static_cast<long long>(of_day % 3600 / 60), static_cast<long long>(of_day % 60));
    return text;
}

namespace {

std::u32string decode(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const auto n = bytes.size();
    // Plain char may be signed, so bytes are widened as unsigned before the range tests below.
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char b = at(i);
        std::size_t len = 0;
        char32_t cp = 0;
        // Smallest code point that needs this length; anything lower is an overlong form and is
        // rejected.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < len && i + k < n && (at(i + k) & 0xC0) == 0x80; ++k) {
            cp = (cp << 6) | (at(i + k) & 0x3F);
        }
        if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // A maximal invalid prefix becomes one replacement character.
            out.push_back(0xFFFD);
            // A sequence cut short skips the k bytes already matched: E2 82 before a letter yields
            // one U+FFFD and the letter survives. A complete but forbidden one skips just its
            // lead, so ED A0 80 yields three.
            i += std::max<std::size_t>(1, k < len ? k : 1);
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Expects a valid scalar value, which decode guarantees; surrogates are not checked again. U+00E9
// takes the second branch and becomes C3 A9.
void encode_into(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) encode_into(out, cp);
    return out;
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Characters that end every part of an address.
bool ends_everything(char32_t c) {
    return is_space(c) || c == U'<' || c == U'>' || c == U'"' || c == U'\'' || c == 0xAB ||
           c == 0xBB || c == U'(' || c == U')';
}
bool ends_authority(char32_t c) {
    // A comma or semicolon ends the host but not the path, so "/a,b;c" stays in one piece.
    return ends_everything(c) || c == U'/' || c == U'?' || c == U'#' || c == U',' || c == U';';
}
bool ends_path(char32_t c) {
    return ends_everything(c) || c == U'?' || c == U'#';
}

bool is_ascii_alnum(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}
bool is_scheme_char(char32_t c) {
    return is_ascii_alnum(c) || c == U'+' || c == U'-' || c == U'.';
}
bool is_local_char(char32_t c) {
    return is_ascii_alnum(c) || c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-';
}
bool is_domain_char(char32_t c) {
    return is_ascii_alnum(c) || c == U'.' || c == U'-';
}

bool kept_host(std::u32string_view authority) {
    std::u32string_view host;
    if (!authority.empty() && authority[0] == U'[') {
        auto rest = authority.substr(1);
        host = rest.substr(0, rest.find(U']'));
    } else {
        host = authority.substr(0, authority.find(U':'));
    }
    return host == U"localhost" || host == U"::1" || host.starts_with(U"127.");
}

std::u32string mask_web_addresses(std::u32string_view t) {
    std::u32string out;
    std::size_t pos = 0;
    const std::size_t n = t.size();
    for (;;) {
        const std::size_t mark = t.find(U"://", pos);
        if (mark == std::u32string_view::npos) {
            out.append(t.substr(pos));
            return out;
        }
        // The walk back stops at pos, so text already copied is not taken for a scheme.
        std::size_t scheme = mark;
        while (scheme > pos && is_scheme_char(t[scheme - 1])) --scheme;
        const std::size_t a = mark + 3;
        std::size_t e = a;
        while (e < n && !ends_authority(t[e])) ++e;
        out.append(t.substr(pos, a - pos));
        const auto authority = t.substr(a, e - a);
        if (scheme == mark || authority.empty()) {
            pos = a;
            continue;
        }
        // A loopback address stays readable, but its query or fragment may
        // carry a sign-in code or token, so it is dropped like any other.
        const bool kept = authority.find(U'@') == std::u32string_view::npos && kept_host(authority);
        out.append(kept ? authority : std::u32string_view(U"<hôte>"));
        std::size_t p = e;
        while (p < n && !ends_path(t[p])) ++p;
        out.append(t.substr(e, p - e));
        if (p < n && (t[p] == U'?' || t[p] == U'#')) {
            std::size_t q = p + 1;
            while (q < n && !ends_everything(t[q])) ++q;
            out.push_back(t[p]);
            // Nothing to drop after a kept host: already masked, left as is.
            if (!kept || q > p + 1) out.append(U"<…>");
            pos = q;
        } else {
            pos = p;
        }
    }
}

std::u32string mask_mail_addresses(std::u32string_view t) {
    std::u32string out;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (t[i] != U'@') {
            out.push_back(t[i]);
            continue;
        }
        // The local part was already copied before the '@' was met, so it is counted backwards
        // from the end of out and cut off again once the domain qualifies.
        std::size_t local = 0;
        while (local < out.size() && is_local_char(out[out.size() - 1 - local])) ++local;
        std::size_t j = i + 1;
        while (j < n && is_domain_char(t[j])) ++j;
        while (j > i + 1 && t[j - 1] == U'.') --j;
        const auto domain = t.substr(i + 1, j - i - 1);
        // A domain needs an inner dot and may not begin with one, so "ana@localhost" and
        // "ana@.exemple.fr" stay as they are.
        if (local > 0 && !domain.empty() && domain.find(U'.') != std::u32string_view::npos &&
            domain[0] != U'.') {
            out.resize(out.size() - local);
            out.append(U"<adresse>");
            // The loop's own increment then lands on j, so a full stop closing the sentence, which
            // the domain gave back, is still copied.
            i = j - 1;
        } else {
            out.push_back(U'@');
        }
    }
    return out;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    return encode(decode(bytes));
}

std::string sanitize_log_text(std::string_view text) {
    return encode(mask_mail_addresses(mask_web_addresses(decode(text))));
}

std::string sanitize_log_lines(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // The line feed stays with its line, and a last line without one does not gain one.
        end = end == std::string_view::npos ? text.size() : end + 1;
        out += sanitize_log_text(text.substr(start, end - start));
        start = end;
    }
    return out;
}

std::string format_log_line(std::chrono::system_clock::time_point time, std::string_view text) {
    return utc_timestamp(time) + " " + sanitize_log_text(text);
}

LogPath diagnostic_log_path() {
    auto folders = platform::known_folders(std::string(kAppIdentifier));
    if (!folders.folders) return std::nullopt;
    return folders.folders->local / "logs" / "agent.log";
}

int open_log_append(const std::filesystem::path& path) {
    std::error_code ignored;
    // The error can be ignored because open fails in turn when the folder is missing.
    std::filesystem::create_directories(path.parent_path(), ignored);
    // O_APPEND places each write at the current end of the file, so separate descriptors do not
    // overwrite each other's lines. Mode 0600 applies when the file is created.
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

namespace {

// Carries on after a short write. On failure, part of the bytes may already be in the file.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

void append_log_line(const LogPath& path, std::string_view text) {
    if (!path) return;
    const int fd = open_log_append(*path);
    if (fd < 0) return;
    write_all(fd, format_log_line(std::chrono::system_clock::now(), text) + "\n");
    ::close(fd);
}

namespace {

std::string read_tail(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    // tellg answers -1 on failure, which counts here as an empty file.
    const auto size = static_cast<std::uintmax_t>(std::max<std::streamoff>(0, in.tellg()));
    const auto from = size > kLogTailBytes ? size - kLogTailBytes : 0;
    in.seekg(static_cast<std::streamoff>(from));
    std::string bytes(size - from, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps what was really read, in case the file shrank after it was measured.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return utf8_lossy(bytes);
}

}  // namespace

std::string read_diagnostic_log(const LogPath& path) {
    if (!path) return {};
    const auto folder = path->parent_path();
    std::string joined = read_tail(folder / "agent.1.log") + read_tail(*path);
    // Two tails can reach twice the bound, and replacing invalid bytes can lengthen even one,
    // since a single byte becomes three. The cut moves past continuation bytes to a character
    // start, then past the first line feed to a whole line.
    if (joined.size() > kLogTailBytes) {
        std::size_t start = joined.size() - kLogTailBytes;
        while (start < joined.size() &&
               (static_cast<unsigned char>(joined[start]) & 0xC0) == 0x80) {
            ++start;
        }
        joined.erase(0, start);
        if (const auto lf = joined.find('\n'); lf != std::string::npos) joined.erase(0, lf + 1);
    }
    return sanitize_log_lines(joined);
}

LogCopier::LogCopier(LogPath path) : path_(std::move(path)) {
    if (path_) fd_ = open_log_append(*path_);
}

LogCopier::~LogCopier() {
    if (fd_ >= 0) ::close(fd_);
}

void LogCopier::write_line(std::string_view text, std::chrono::system_clock::time_point time) {
    if (!path_) return;
    // A failed open, in the constructor or after a roll-over, is tried again with each new line.
    if (fd_ < 0) fd_ = open_log_append(*path_);
    if (fd_ < 0) return;
    write_all(fd_, format_log_line(time, text) + "\n");
    struct stat info {};
    // The size is checked after writing, so a file may pass the limit by its last line before it
    // is rolled over.
    if (::fstat(fd_, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > kLogRollBytes) {
        std::error_code failed;
        std::filesystem::rename(*path_, path_->parent_path() / "agent.1.log", failed);
        // An open descriptor follows the renamed file, so without reopening, new lines would land
        // in agent.1.log. If the rename fails, the current file keeps growing and the next line
        // tries again.
        if (!failed) {
            ::close(fd_);
            fd_ = open_log_append(*path_);
        }
    }
}

}  // namespace shell
