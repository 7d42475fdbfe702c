/*
 * Carries out an install as a fixed sequence in which a failed step returns a Failure at once. The
 * payload is written to a sibling zip, unpacked into .nouveau and measured; the target then moves
 * to .ancien and .nouveau takes its name. A failure up to that second rename keeps the earlier
 * version or tries to put it back, while a later one leaves the new version in place.
 */
#include "installer/worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "installer/desktop_entries.h"
#include "installer/extract.h"
#include "installer/folders.h"
#include "installer/install_record.h"
#include "installer/stop_copies.h"

namespace fs = std::filesystem;

namespace installer {

namespace {

// The system's own text passes through a bare "{0}" key, so it needs no entry in the translation
// table.
Failure io_error_failure(const std::string& text) {
    return {"{0}", {text}};
}

InstallResult failed(Failure failure) {
    return {std::nullopt, std::move(failure)};
}

std::optional<std::string> write_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // O_NOFOLLOW makes open fail on a symlink at this name instead of writing into whatever it
    // points to.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::string(std::strerror(errno));
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close can change it, and EIO stands in when write returned 0
            // without setting one.
            int error = errno ? errno : EIO;
            close(fd);
            return std::string(std::strerror(error));
        }
        // write may take fewer bytes than asked, so the rest is sent in the next round.
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (close(fd) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

// Writes a real file because permission bits alone do not reveal a read-only mount or a full disk.
// Parent folders it creates stay, even if the install fails later.
std::optional<std::string> write_test(const fs::path& parent) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return ec.message();
    const fs::path probe = parent / ".voldrane-essai-ecriture";
    static const std::uint8_t x = 'x';
    if (auto error = write_bytes(probe, {&x, 1})) return error;
    fs::remove(probe, ec);
    if (ec) return ec.message();
    return std::nullopt;
}

// Does not follow links, so a dangling symlink counts as present; a path that cannot be examined
// counts as absent.
bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::optional<fs::path> canonical_or_none(const fs::path& path) {
    std::error_code ec;
    auto real = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    return real;
}

}  // namespace

// Only listed files are measured: a file of 18 bytes listed as 17 adds one, while an unlisted
// extra file adds nothing.
std::size_t verify_extracted_files(const std::map<std::string, std::uint64_t>& manifest,
                                   const fs::path& staging) {
    std::size_t wrong = 0;
    for (const auto& [relative, size] : manifest) {
        std::error_code ec;
        auto actual = fs::file_size(staging / relative, ec);
        if (ec || actual != size) ++wrong;
    }
    return wrong;
}

InstallResult run_install(const std::optional<fs::path>& folder, const Progress& progress,
                          const InstallSetup& setup) {
    static const Payload empty;
    const Payload& payload = setup.payload ? *setup.payload : empty;
    const fs::path target =
        ensure_product_folder(folder ? *folder : default_install_folder(setup.env));
    // Read now because write_install_record replaces the location further down, and the clean-up
    // at the end needs the earlier one.
    const auto registered = read_install_location(setup.env);
    // Siblings share the target's parent folder, so the swap can be done by renaming instead of
    // copying.
    const fs::path staging = sibling_path(target, ".nouveau");
    const fs::path old = sibling_path(target, ".ancien");
    const fs::path archive = sibling_path(target, ".paquet.zip");

    progress("Vérification du dossier…", 5, {});
    const fs::path parent = target.has_parent_path() ? target.parent_path() : target;
    if (write_test(parent)) return failed({std::string(kWriteTestKey), {parent.string()}});

    // An earlier run that stopped between its two renames left only .ancien.
    if (!present(target) && present(old / kShellName)) {
        std::error_code ignored;
        fs::rename(old, target, ignored);
    }
    // Must follow the repair above: until then .ancien may be the only copy of the installed
    // version.
    remove_quietly(old);
    remove_quietly(staging);

    // Even an empty folder is refused here, since the shell's presence is what marks a folder as
    // ours.
    if (present(target) && !present(target / kShellName)) {
        return failed({std::string(kForeignFolderKey), {target.string()}});
    }

    progress("Copie des fichiers…", 30, {});
    std::optional<Failure> failure;
    {
        std::error_code ec;
        fs::create_directory(staging, ec);
        if (ec) return failed(io_error_failure(ec.message()));
    }
    if (auto error = write_bytes(archive, payload.archive)) {
        failure = io_error_failure(*error);
    } else if (auto unpack_error = extract_archive(archive, staging)) {
        failure = Failure{"{0}", {*unpack_error}};
    } else {
        const auto manifest = parse_manifest(payload.manifest);
        const std::size_t wrong = verify_extracted_files(manifest, staging);
        // An empty manifest yields zero wrong files, so it has to be refused separately; the
        // message then says 0.
        if (manifest.empty() || wrong > 0 || !present(staging / kShellName)) {
            failure = Failure{std::string(kIncompleteKey), {std::to_string(wrong)}};
        }
    }
    {
        std::error_code ignored;
        // Runs on success and failure alike, before the failure is acted on.
        fs::remove(archive, ignored);
    }
    if (failure) {
        remove_quietly(staging);
        return failed(*failure);
    }

    progress("Arrêt de la version en place…", 55, {});
    // Waits until the staged copy has passed its checks, so a bad payload never interrupts a
    // running program.
    stop_running_copies(target, setup.stop_grace);
    if (registered) stop_running_copies(*registered, setup.stop_grace);

    if (present(target)) {
        std::error_code ec;
        setup.rename(target, old, ec);
        if (ec) {
            remove_quietly(staging);
            return failed(io_error_failure(ec.message()));
        }
    }
    {
        std::error_code ec;
        setup.rename(staging, target, ec);
        if (ec) {
            std::string text = ec.message();
            // On a first install there is no .ancien and nothing to put back. The roll-back calls
            // fs::rename directly, so a setup.rename made to fail cannot block it.
            if (present(old) && !present(target)) {
                std::error_code ignored;
                fs::rename(old, target, ignored);
            }
            remove_quietly(staging);
            return failed(io_error_failure(text));
        }
    }
    remove_quietly(old);

    progress("Raccourcis…", 70, {});
    // From here on a failure is reported without undoing the swap.
    if (auto error = write_shortcuts(target, setup.env)) return failed(io_error_failure(*error));

    progress(std::string(kRegisteringKey), 90, {});
    if (auto error =
            write_install_record(target, build_config(payload.record).version, setup.env)) {
        return failed(io_error_failure(*error));
    }
    if (auto error = write_uninstall_entry(target, setup.env)) {
        return failed(io_error_failure(*error));
    }

    // A version installed elsewhere before is now replaced by this one.
    if (registered) {
        auto before = canonical_or_none(*registered);
        auto now = canonical_or_none(target);
        // Two paths that resolve to one folder are the same, as are two that both fail to resolve;
        // if just one resolves, they differ. This keeps a link to the target from being taken for
        // an older installation.
        const bool same = before.has_value() == now.has_value() && (!before || *before == *now);
        if (!same && registered->has_filename() && is_product_name(registered->filename())) {
            remove_product_folder(*registered, setup.env);
        }
    }

    progress("VOLDRANE est installé.", 100, {});
    return {target / kShellName, std::nullopt};
}

}  // namespace installer
