/*
 * Carries an update from manifest to running installer. check_for_update walks the endpoints and
 * yields an Update with version, package address and signature; download_update fetches that
 * package into memory and returns its bytes only when the signature verifies and names the same
 * version. install_update writes the bytes to a new folder and has launch_detached start them.
 * Callers must keep this order, since install_update looks at the file type and not at the
 * signature. Failures travel back as values in the results.
 */
#include "shell/updater/facility.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <regex>

#include "mervask/base64.h"
#include "shell/updater/minisign.h"

namespace shell::updater {

namespace {

constexpr std::uint64_t kManifestMaxBytes = 1u << 20;
constexpr std::uint64_t kPackageMaxBytes = 1ull << 30;

struct Version {
    std::uint64_t core[3] = {0, 0, 0};
    std::vector<std::string> pre;
};

// Splits a version into three numbers and its pre-release identifiers: "1.2.3-rc.1+b5" gives {1,
// 2, 3} and {"rc", "1"}, and the build part after "+" is dropped. Each number has at most 18
// digits, so std::stoull cannot overflow 64 bits.
std::optional<Version> parse_version(const std::string& text) {
    static const std::regex pattern(
        R"(^(\d{1,18})\.(\d{1,18})\.(\d{1,18})(?:-([^+]+))?(?:\+.*)?$)");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return std::nullopt;
    Version version;
    for (int i = 0; i < 3; ++i) version.core[i] = std::stoull(match[i + 1].str());
    if (match[4].matched) {
        std::string pre = match[4].str();
        std::size_t start = 0;
        for (;;) {
            auto dot = pre.find('.', start);
            auto id = pre.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            // Rejects an empty identifier, as in "1.0.0-a..b" or "1.0.0-a."; the pattern alone
            // lets both through.
            if (id.empty()) return std::nullopt;
            version.pre.push_back(id);
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
    }
    return version;
}

bool numeric(const std::string& id) {
    return !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
}

// Numeric identifiers compare by value, "9" before "10" and "007" equal to "7"; a numeric one
// comes before a non-numeric one; the rest compare as text, so "rc10" comes before "rc9".
int compare_identifiers(const std::string& a, const std::string& b) {
    const bool an = numeric(a), bn = numeric(b);
    if (an && bn) {
        // Compare as numbers of any length: shorter (without leading zeros) is smaller.
        auto strip = [](const std::string& s) {
            auto first = s.find_first_not_of('0');
            return first == std::string::npos ? std::string("0") : s.substr(first);
        };
        const auto x = strip(a), y = strip(b);
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    if (an != bn) return an ? -1 : 1;
    return a == b ? 0 : (a < b ? -1 : 1);
}

UpdateError http_error(const HttpFailure& failure) {
    return UpdateError{UpdateErrorKind::http, failure.text, failure};
}

UpdateError other(std::string text) {
    return UpdateError{UpdateErrorKind::other, std::move(text), {}};
}

}  // namespace

std::optional<int> compare_versions(const std::string& left, const std::string& right) {
    auto a = parse_version(left);
    auto b = parse_version(right);
    if (!a || !b) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        if (a->core[i] != b->core[i]) return a->core[i] < b->core[i] ? -1 : 1;
    }
    // With equal cores, the version without a pre-release part ranks higher: "1.0.0" is above
    // "1.0.0-rc.1".
    if (a->pre.empty() || b->pre.empty()) {
        if (a->pre.size() == b->pre.size()) return 0;
        return a->pre.empty() ? 1 : -1;
    }
    for (std::size_t i = 0; i < std::min(a->pre.size(), b->pre.size()); ++i) {
        if (int order = compare_identifiers(a->pre[i], b->pre[i])) return order;
    }
    // All shared identifiers are equal, so the longer list wins: "1.0.0-rc" is below "1.0.0-rc.1".
    if (a->pre.size() == b->pre.size()) return 0;
    return a->pre.size() < b->pre.size() ? -1 : 1;
}

std::optional<UpdateError> check_facility(const FacilityConfig& config) {
    if (config.endpoints.empty()) return other("aucune adresse de manifeste configurée");
    if (config.public_key.empty()) return other("aucune clé publique de mise à jour configurée");
    auto key = parse_minisign_public_key(config.public_key);
    if (!key.key) return other(key.error);
    return std::nullopt;
}

// Tests the same three conditions as check_facility, in the same order, but returns a fixed word
// instead of a message; a condition added to one belongs in the other too.
std::optional<std::string> unconfigured_reason(const FacilityConfig& config) {
    if (config.endpoints.empty()) return "no-address";
    if (config.public_key.empty()) return "no-key";
    if (!parse_minisign_public_key(config.public_key).key) return "bad-key";
    return std::nullopt;
}

// The first endpoint that gives a version decides, even when that version is not newer. Later ones
// are tried only after a failed request or a JSON object without a version string; a body that is
// not a JSON object ends the search with an error.
CheckResult check_for_update(const FacilityConfig& config) {
    if (auto broken = check_facility(config)) return {std::nullopt, broken};
    // Remembers the latest failure other than an HTTP status. If endpoint one times out and
    // endpoint two answers 404, the timeout is reported; if both answer 404, the result is
    // no_usable_manifest.
    std::optional<HttpFailure> transport;
    for (const auto& endpoint : config.endpoints) {
        HttpOptions options;
        options.ca_file = config.ca_file;
        options.total_timeout_seconds = 30;
        options.max_bytes = kManifestMaxBytes;
        auto answer = https_get(endpoint, options);
        if (answer.failure) {
            if (answer.failure->kind != HttpFailureKind::status) transport = answer.failure;
            continue;
        }
        auto manifest = nlohmann::json::parse(answer.body, nullptr, false);
        if (manifest.is_discarded() || !manifest.is_object()) {
            return {std::nullopt, other("manifeste de mise à jour illisible (JSON attendu)")};
        }
        auto version = manifest.find("version");
        if (version == manifest.end() || !version->is_string()) continue;
        const auto published = version->get<std::string>();
        // Comparing a version with itself yields nothing only when it does not parse, so this is a
        // syntax test.
        if (!compare_versions(published, published)) {
            return {std::nullopt, other("version publiée illisible : \"" + published + "\"")};
        }
        // A rule in the configuration replaces the comparison entirely; the roll-back uses this to
        // accept a lower version. Without a rule, a running version that does not parse gives 0
        // and no update is offered.
        const bool newer =
            config.accepts ? config.accepts(published, config.current_version)
                           : compare_versions(published, config.current_version).value_or(0) > 0;
        if (!newer) return {};

        Update update;
        update.version = published;
        if (auto notes = manifest.find("notes"); notes != manifest.end() && notes->is_string()) {
            update.notes = notes->get<std::string>();
        }
        const auto platforms = manifest.find("platforms");
        // The contains test has to come before operator[], which would insert a null entry for an
        // absent key.
        if (platforms == manifest.end() || !platforms->is_object() ||
            !platforms->contains(config.platform) || !(*platforms)[config.platform].is_object()) {
            return {std::nullopt, other("aucun paquet pour " + config.platform +
                                        " dans le manifeste de " + published)};
        }
        const auto& entry = (*platforms)[config.platform];
        auto url = entry.find("url");
        if (url == entry.end() || !url->is_string() ||
            !url->get<std::string>().starts_with("https://")) {
            return {std::nullopt, other("adresse du paquet " + published + " non https")};
        }
        auto signature = entry.find("signature");
        std::optional<std::string> minisig;
        if (signature != entry.end() && signature->is_string()) {
            // The manifest wraps the whole signature text in base64. A failed decode leaves
            // `minisig` empty, the same as an absent field.
            if (auto bytes = mervask::base64_decode(signature->get<std::string>())) {
                minisig = std::string(bytes.value().begin(), bytes.value().end());
            }
        }
        if (!minisig) {
            return {std::nullopt,
                    other("signature du paquet " + published + " absente ou illisible")};
        }
        update.url = url->get<std::string>();
        update.signature = *minisig;
        return {update, std::nullopt};
    }
    if (transport) return {std::nullopt, http_error(*transport)};
    return {std::nullopt,
            UpdateError{UpdateErrorKind::no_usable_manifest,
                        "aucun manifeste de mise à jour utilisable (réponse sans version ou "
                        "statut HTTP non réussi)",
                        {}}};
}

DownloadResult download_update(const FacilityConfig& config, const Update& update,
                               std::function<void(std::uint64_t, std::uint64_t)> progress) {
    auto key = parse_minisign_public_key(config.public_key);
    if (!key.key) return {"", other(key.error)};
    HttpOptions options;
    options.ca_file = config.ca_file;
    options.max_bytes = kPackageMaxBytes;
    options.progress = std::move(progress);
    auto answer = https_get(update.url, options);
    if (answer.failure) return {"", http_error(*answer.failure)};
    if (auto refused = verify_minisign(*key.key, answer.body, update.signature); !refused.empty()) {
        return {"", UpdateError{UpdateErrorKind::signature, refused, {}}};
    }
    // The manifest is not signed: the version installed is the one the
    // signature names, never a label put on another signed package.
    const auto comment = minisign_trusted_comment(update.signature);
    const auto version = comment ? signed_version(*comment) : std::nullopt;
    if (!version) {
        return {"", UpdateError{UpdateErrorKind::signature,
                                "signature sans version (le commentaire de confiance doit porter "
                                "« version:<version> »)",
                                {}}};
    }
    // A package signed for 0.1.9 but announced as 0.2.0 stops here, although its signature
    // verifies.
    if (*version != update.version) {
        return {"", UpdateError{UpdateErrorKind::signature,
                                "paquet signé pour la version " + *version + ", annoncé comme " +
                                    update.version + " : refusé",
                                {}}};
    }
    return {std::move(answer.body), std::nullopt};
}

// Forks twice. The pipe carries the outcome of execv: on success the close-on-exec flag shuts the
// write end and the parent reads end of file; on failure the installer process writes errno into
// it. The wait thus ends at the exec, not at the end of the program.
std::optional<std::string> launch_detached(const std::filesystem::path& program,
                                           const std::vector<std::string>& args) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return std::string(std::strerror(errno));
    std::vector<std::string> argv_text{program.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // `argv` points into the strings of `argv_text`, which must not change from here on. Both are
    // built before the fork, because allocating memory in the child of a threaded process could
    // deadlock.
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t middle = fork();
    if (middle < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return std::string(std::strerror(error));
    }
    if (middle == 0) {
        // The middle child leaves at once, so the installer is nobody's child
        // and outlives the shell in a session of its own.
        close(report[0]);
        setsid();
        const pid_t installer = fork();
        if (installer != 0) _exit(installer < 0 ? 1 : 0);
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
            // When a standard stream was closed, open can return 0, 1 or 2 itself; closing it
            // would undo the redirection.
            if (null_fd > 2) close(null_fd);
        }
        // Nothing of the shell's (agent pipes, display connection) goes along.
        if (report[1] > 3) close_range(3, static_cast<unsigned>(report[1]) - 1, 0);
        close_range(static_cast<unsigned>(report[1]) + 1, ~0U, 0);
        execv(argv[0], argv.data());
        int error = errno;
        [[maybe_unused]] auto written = write(report[1], &error, sizeof error);
        _exit(127);
    }
    // The parent's copy of the write end has to go, or the read below would never see end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    // A whole int means execv failed with that errno. No bytes means it succeeded or the installer
    // was never forked; the middle child's exit code 1 tells the second case.
    if (got == static_cast<ssize_t>(sizeof error)) return std::string(std::strerror(error));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string("fork impossible");
    return std::nullopt;
}

std::optional<std::string> install_update(const FacilityConfig& config, const Update& update,
                                          const std::string& bytes, const InstallSteps& steps) {
    // Our installer is a program of this system: an ELF binary or a script.
    if (!bytes.starts_with("\x7f"
                           "ELF") &&
        !bytes.starts_with("#!")) {
        return "paquet de mise à jour " + update.version + " d'un type inconnu (programme attendu)";
    }
    // An error here is ignored because mkdtemp fails next if the folder is missing, and that
    // failure is reported.
    std::error_code ignored;
    std::filesystem::create_directories(config.temp_root, ignored);
    std::string folder_template = (config.temp_root / "voldrane-maj-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so `folder_template` names the real folder
    // afterwards, open to this user only.
    if (!mkdtemp(folder_template.data())) {
        return "dossier temporaire de l'installeur impossible : " +
               std::string(std::strerror(errno));
    }
    const std::filesystem::path program =
        std::filesystem::path(folder_template) / "voldrane-installeur";
    int fd = open(program.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (fd < 0) return "écriture de l'installeur impossible : " + std::string(std::strerror(errno));
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int error = errno;
            close(fd);
            std::filesystem::remove_all(folder_template, ignored);
            return "écriture de l'installeur impossible : " + std::string(std::strerror(error));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        return "écriture de l'installeur impossible : " + std::string(std::strerror(errno));
    }
    // A folder mounted without execution would fail only after the hook.
    if (access(program.c_str(), X_OK) != 0) {
        return "l'installeur écrit ne peut pas être exécuté : " + std::string(std::strerror(errno));
    }
    // The hook runs only after the file is written, flushed and found executable, which leaves the
    // launch as the one later step that can report an error. In that case end_process is not
    // called and the shell goes on.
    if (steps.exit_hook) steps.exit_hook();
    if (auto error = launch_detached(program, {"/P", "/R", "/UPDATE"})) {
        return "lancement de l'installeur impossible : " + *error;
    }
    if (steps.end_process) steps.end_process(0);
    return std::nullopt;
}

}  // namespace shell::updater
