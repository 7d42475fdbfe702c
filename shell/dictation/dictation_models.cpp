/*
 * Downloads the speech models that are absent or of another size, one after the other, and checks
 * each before it gets its final name. install_models takes a process-wide flag and passes the
 * missing entries to download_models; download_file picks a resume offset from the partial file,
 * and attempt streams, hashes and writes. Errors come back as short codes that steer the next
 * step: "reseau" keeps the partial file for a later resume, "empreinte" on a resumed file brings
 * one restart from zero. A single Progress spans the files of an installation, so the page sees
 * one running total.
 */
#include "shell/dictation/dictation_models.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

#include "shell/updater/http.h"

#ifndef VOLDRANE_DICTATION_MODEL_FOLDER
#define VOLDRANE_DICTATION_MODEL_FOLDER ""
#endif
#ifndef VOLDRANE_DICTATION_MODELS
#define VOLDRANE_DICTATION_MODELS ""
#endif

namespace shell::dictation {

namespace {

namespace fs = std::filesystem;

// The name is appended both to the model folder and to the base address, so a separator or a dot
// name could lead elsewhere.
bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// 64 digits are the 32 bytes of a SHA-256. Upper case is refused because hex() writes lower case
// and the two are compared as plain strings.
bool lower_hex(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    // from_chars stops at the first character it cannot use, so "12x" leaves end before the x and
    // is refused; "-1" and values past 64 bits set error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Progress at most once per whole percent; the first report always goes.
struct Progress {
    const Emit& emit;
    std::uint64_t total = 0;
    // No percentage has this value, so the first report always differs from it.
    std::uint64_t last_percent = UINT64_MAX;

    void report(std::uint64_t received) {
        // With a total of 0, when nothing is to be fetched, the single report counts as 100
        // percent. With a total of 15000, 149 bytes are still 0 percent and 150 bytes are 1.
        std::uint64_t percent = 100;
        if (total > 0) {
            // Sizes past 2^64 / 100 divide first, so nothing overflows.
            percent =
                received <= UINT64_MAX / 100 ? received * 100 / total : received / (total / 100);
        }
        if (percent == last_percent) return;
        last_percent = percent;
        if (emit) emit(kModelsEvent, nlohmann::json{{"recus", received}, {"total", total}});
    }
};

// A file descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    // A copy would close the same descriptor a second time.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// Names are compared exactly, so the caller must pass the case in which the keys are stored.
std::optional<std::string> header(const std::vector<std::pair<std::string, std::string>>& headers,
                                  std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// One attempt at one file from `offset`. Nothing, or the error code.
std::optional<std::string> attempt(const ModelSettings& settings, const ModelEntry& entry,
                                   const fs::path& partial, std::uint64_t offset,
                                   std::uint64_t done, Progress& progress) {
    // The callbacks can only answer true or false; fail keeps the code here and returns the false
    // that refuses the answer.
    std::optional<std::string> failure;
    std::uint64_t received = 0;
    std::unique_ptr<Fd> out;
    crypto_hash_sha256_state digest;
    auto fail = [&](const char* code) {
        failure = code;
        return false;
    };

    updater::StreamRequest request;
    request.url = settings.base_url + entry.file;
    if (offset > 0) request.headers.push_back("Range: bytes=" + std::to_string(offset) + "-");
    request.ca_file = settings.ca_file;
    request.connect_timeout_seconds = settings.connect_timeout_seconds;
    request.stall_seconds = settings.data_timeout_seconds;
    request.on_head = [&](long status, const auto& headers) {
        std::uint64_t start = 0;
        // A 200 carries the whole file even if a range was asked: start stays 0 and the partial
        // file is truncated below, with no second request.
        if (status == 200) {
            start = 0;
        } else if (status == 206 && offset > 0) {
            // For offset 5000 of a 10000-byte file the header must be "bytes 5000-9999/10000".
            // Another range or total means the server's file is not the one expected.
            const std::string expected = "bytes " + std::to_string(offset) + "-" +
                                         std::to_string(entry.size - 1) + "/" +
                                         std::to_string(entry.size);
            if (header(headers, "content-range") != expected) return fail("empreinte");
            start = offset;
        } else if (status == 416 && offset > 0) {
            // The server refuses the range; this code makes download_file start over from zero.
            return fail("empreinte");
        } else {
            return fail("reseau");
        }
        // The length covers the body alone, so on a resume it is the remainder: 5000 + 5000 =
        // 10000. The header may be absent; the byte count then settles it.
        if (auto length = header(headers, "content-length")) {
            auto value = decimal(*length);
            if (!value || start + *value != entry.size) return fail("empreinte");
        }
        crypto_hash_sha256_init(&digest);
        // O_NOFOLLOW makes the open fail on a symbolic link, here and for the resume below.
        if (start == 0) {
            out = std::make_unique<Fd>(::open(
                partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (out->fd < 0) return fail("disque");
        } else {
            // Read access is for hashing the existing bytes, and O_APPEND puts new pieces after
            // them; pread names its own position.
            out = std::make_unique<Fd>(
                ::open(partial.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
            if (out->fd < 0) return fail("disque");
            // The bytes already there count in the digest.
            std::vector<unsigned char> buffer(1 << 16);
            std::uint64_t fed = 0;
            while (fed < start) {
                const auto want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), start - fed));
                const ssize_t n = ::pread(out->fd, buffer.data(), want, static_cast<off_t>(fed));
                if (n < 0 && errno == EINTR) continue;
                // 0 means the file is now shorter than when its size was taken.
                if (n <= 0) return fail("disque");
                crypto_hash_sha256_update(&digest, buffer.data(), static_cast<std::size_t>(n));
                fed += static_cast<std::uint64_t>(n);
            }
            // Anything past the offset (there should be none) is dropped.
            if (::ftruncate(out->fd, static_cast<off_t>(start)) != 0) return fail("disque");
        }
        received = start;
        progress.report(done + received);
        return true;
    };
    request.on_body = [&](std::string_view piece) {
        received += piece.size();
        // Checked before writing, so the partial file never grows past the expected size.
        if (received > entry.size) return fail("empreinte");
        const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
        crypto_hash_sha256_update(&digest, bytes, piece.size());
        std::size_t written = 0;
        while (written < piece.size()) {
            // write may take only part of a piece, hence the loop.
            const ssize_t n = ::write(out->fd, piece.data() + written, piece.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return fail("disque");
            written += static_cast<std::size_t>(n);
        }
        progress.report(done + received);
        return true;
    };
    auto result = updater::https_stream(request);
    // Comes first because a refusal by a callback ends the stream too, and its own code must win
    // over the general "reseau".
    if (failure) return failure;
    if (result.failure || result.stopped) return "reseau";
    // A stream that ends early without an error is treated as a cut, so the partial file is kept.
    if (received < entry.size) return "reseau";
    unsigned char sum[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&digest, sum);
    if (hex(sum, sizeof sum) != entry.sha256) return "empreinte";
    // Flushed before the caller renames, so the final name does not point at data still waiting to
    // be written.
    if (::fsync(out->fd) != 0) return "disque";
    const int fd = out->fd;
    // Closed by hand to see a late write error; -1 keeps the destructor from closing it again.
    out->fd = -1;
    if (::close(fd) != 0) return "disque";
    return std::nullopt;
}

std::optional<std::string> download_file(const ModelSettings& settings, const ModelEntry& entry,
                                         std::uint64_t done, Progress& progress) {
    const fs::path target = *settings.folder / entry.file;
    const fs::path partial = *settings.folder / (entry.file + ".partiel");
    std::error_code ignored;
    fs::remove(target, ignored);
    std::uint64_t offset = 0;
    struct stat info {};
    // lstat looks at the entry itself, so a link is not resumed. A partial file as long as the
    // model or longer has no remainder to ask for and is removed.
    if (::lstat(partial.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uint64_t>(info.st_size) < entry.size) {
        offset = static_cast<std::uint64_t>(info.st_size);
    } else {
        fs::remove(partial, ignored);
    }
    auto error = attempt(settings, entry, partial, offset, done, progress);
    // The old bytes may be at fault, so one attempt from zero follows. With offset 0 the fault
    // lies in what was just received, and repeating is left to the caller.
    if (error == "empreinte" && offset > 0) {
        fs::remove(partial, ignored);
        error = attempt(settings, entry, partial, 0, done, progress);
    }
    if (error) {
        // A cut connection is resumed next time; anything else starts over.
        if (*error != "reseau") fs::remove(partial, ignored);
        return error;
    }
    // Both names are in the same folder, so the rename replaces in one step and readers see no
    // half-written model.
    if (::rename(partial.c_str(), target.c_str()) != 0) {
        fs::remove(partial, ignored);
        return "disque";
    }
    return std::nullopt;
}

// Judges by type and size alone, without hashing. A symbolic link or an unreadable entry counts as
// missing.
bool missing(const fs::path& folder, const ModelEntry& entry) {
    std::error_code error;
    const auto path = folder / entry.file;
    const auto status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status)) return true;
    const auto size = fs::file_size(path, error);
    return error || size != entry.size;
}

std::optional<std::string> download_models(const ModelSettings& settings,
                                           const std::vector<ModelEntry>& entries,
                                           const Emit& emit) {
    Progress progress{emit};
    for (const auto& entry : entries) progress.total += entry.size;
    std::error_code error;
    fs::create_directories(*settings.folder, error);
    if (error || !fs::is_directory(*settings.folder, error)) return "disque";
    // Only the user reads the partial and finished models.
    ::chmod(settings.folder->c_str(), 0700);
    progress.report(0);
    std::uint64_t done = 0;
    for (const auto& entry : entries) {
        // Files finished before a failure stay in place, so the next installation skips them.
        if (auto failure = download_file(settings, entry, done, progress)) return failure;
        done += entry.size;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ModelEntry>> parse_model_list(std::string_view text) {
    std::vector<ModelEntry> entries;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto item = text.substr(0, comma);
        const auto first = item.find(':');
        // If there is no first colon, npos is passed on, so one test below covers both missing
        // separators.
        const auto second = first == std::string_view::npos ? first : item.find(':', first + 1);
        if (second == std::string_view::npos) return std::nullopt;
        ModelEntry entry;
        entry.file = std::string(item.substr(0, first));
        entry.sha256 = std::string(item.substr(first + 1, second - first - 1));
        auto size = decimal(item.substr(second + 1));
        if (!plain_name(entry.file) || !lower_hex(entry.sha256) || !size) return std::nullopt;
        entry.size = *size;
        entries.push_back(std::move(entry));
        if (comma == std::string_view::npos) break;
        // A comma at the very end leaves no text and is accepted; an empty item between two commas
        // has no colons and fails the whole list.
        text.remove_prefix(comma + 1);
    }
    return entries;
}

ModelSettings build_model_settings(const fs::path& local_data_folder,
                                   const std::string& update_origin,
                                   std::optional<fs::path> ca_file) {
    ModelSettings settings;
    settings.base_url = update_origin + "/models/";
    settings.ca_file = std::move(ca_file);
    const std::string_view folder = VOLDRANE_DICTATION_MODEL_FOLDER;
    auto entries = parse_model_list(VOLDRANE_DICTATION_MODELS);
    // A malformed list leaves the folder unset too, so install_models answers "indisponible"
    // instead of fetching part of it.
    if (folder.empty() || !entries) return settings;
    settings.folder = local_data_folder / folder;
    settings.entries = std::move(*entries);
    return settings;
}

std::optional<std::uint64_t> models_missing(const ModelSettings& settings) {
    if (!settings.folder) return std::nullopt;
    std::uint64_t bytes = 0;
    for (const auto& entry : settings.entries) {
        if (missing(*settings.folder, entry)) bytes += entry.size;
    }
    if (bytes == 0) return std::nullopt;
    return bytes;
}

std::optional<std::string> install_models(const ModelSettings& settings, const Emit& emit,
                                          const std::function<bool()>& probe_ready) {
    static std::atomic<bool> running{false};
    // exchange sets the flag and returns its old value in one step, so of two simultaneous calls
    // just one goes on. The flag is static and covers all settings.
    if (running.exchange(true)) return "en-cours";
    // Declared after the test above, so a call turned away does not clear the flag of the one
    // running; every later return does clear it.
    struct Release {
        ~Release() { running.store(false); }
    } release;
    if (!settings.folder) return "indisponible";
    // sodium_init returns 1 when it was already done; only a negative value is a failure.
    if (sodium_init() < 0) return "indisponible";
    if (!settings.base_url.starts_with("https://")) return "reseau";
    // Files already in place at their size were checked when they came.
    std::vector<ModelEntry> entries;
    for (const auto& entry : settings.entries) {
        if (missing(*settings.folder, entry)) entries.push_back(entry);
    }
    if (auto failure = download_models(settings, entries, emit)) return failure;
    // Asked even when nothing had to be downloaded. Files that do not satisfy the program stay in
    // place, as their digests were right.
    if (!probe_ready || !probe_ready()) return "modele";
    return std::nullopt;
}

}  // namespace shell::dictation
