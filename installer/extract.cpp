/*
 * Unpacks a zip or tar archive into a folder with libarchive. A reader yields each entry's header
 * and data blocks, and a disk writer lays them out after the entry's name has been rewritten to
 * start at the target folder. The first failure ends the work with an error text, and what was
 * already written stays on disk; success returns nothing.
 */
#include "installer/extract.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace installer {

namespace {

// Frees the handle on every way out, including the early error returns.
struct ReaderCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};

// Returns a copy, because libarchive owns the message and the handle is freed when the caller
// returns.
std::string error_of(archive* a, const char* fallback) {
    const char* text = archive_error_string(a);
    return text && *text ? text : fallback;
}

// The name relative to the staging folder, "./" and empty components dropped;
// nothing for an absolute name or one that climbs with "..".
std::optional<std::string> safe_relative(const char* name) {
    if (!name || *name == '/') return std::nullopt;
    std::string out;
    std::string_view rest = name;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // For example "./a//b/" gives the parts ".", "a", "" and "b", and comes out as "a/b".
        if (part.empty() || part == ".") continue;
        // Refused wherever it stands, even in "a/../b", which would stay inside.
        if (part == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    // Empty for a name like "./", meaning the target folder itself; that differs from the refusal
    // above.
    return out;
}

}  // namespace

std::optional<std::string> extract_archive(const std::filesystem::path& archive_path,
                                           const std::filesystem::path& into) {
    std::unique_ptr<archive, ReaderCloser> reader(archive_read_new());
    std::unique_ptr<archive, WriterCloser> writer(archive_write_disk_new());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_tar(reader.get());
    // The uninstaller carries an empty archive: nothing to unpack, not an error.
    archive_read_support_format_empty(reader.get());
    archive_read_support_filter_all(reader.get());
    // With ARCHIVE_EXTRACT_PERM the modes are applied without the umask, so the mask in the loop
    // decides them: 0777 becomes 0755 and 0666 becomes 0644.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    archive_write_disk_set_standard_lookup(writer.get());
    if (archive_read_open_filename(reader.get(), archive_path.c_str(), 1 << 16) != ARCHIVE_OK) {
        return error_of(reader.get(), "archive illisible");
    }
    const std::string base = into.string();
    archive_entry* entry = nullptr;
    while (true) {
        int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // Failures have codes below ARCHIVE_WARN, so an entry with a mere warning is still
        // unpacked.
        if (status < ARCHIVE_WARN) return error_of(reader.get(), "archive illisible");
        auto relative = safe_relative(archive_entry_pathname(entry));
        if (!relative) {
            return std::string("chemin refusé dans l'archive : ") + archive_entry_pathname(entry);
        }
        // Only the entry's own name is rewritten below; a hard link's target would stay as the
        // archive spells it.
        if (archive_entry_hardlink(entry) != nullptr) {
            return std::string("lien refusé dans l'archive : ") + *relative;
        }
        archive_entry_set_pathname(
            entry, relative->empty() ? base.c_str() : (base + "/" + *relative).c_str());
        // The archive says 0666 and 0777; nobody else may write into the program.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
        status = archive_write_header(writer.get(), entry);
        if (status < ARCHIVE_WARN) return error_of(writer.get(), "écriture impossible");
        if (archive_entry_size(entry) > 0 || archive_entry_filetype(entry) == AE_IFREG) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) ==
                   ARCHIVE_OK) {
                if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN) {
                    return error_of(writer.get(), "écriture impossible");
                }
            }
            // Stricter than for headers: anything but a clean end of the data, even a warning,
            // counts as damage.
            if (status != ARCHIVE_EOF) return error_of(reader.get(), "archive endommagée");
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN) {
            return error_of(writer.get(), "écriture impossible");
        }
    }
    // Closed explicitly because libarchive sets folder times and permissions at this point, and
    // the deleter would discard the result.
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        return error_of(writer.get(), "écriture impossible");
    }
    return std::nullopt;
}

}  // namespace installer
