// voldrane-payload: the build step that makes the installer's payload.
//   voldrane-payload pack <tree> <archive.zip> <manifest.json>
//       packs the program folder into a ZIP ("./" names, Unix modes) and
//       writes the size manifest, then reads the archive back and checks
//       that the manifest lists exactly its files.
//   voldrane-payload append <program> <archive|-> <manifest|-> <record> <out>
//       writes the program followed by the pieces and their trailer.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "installer/payload.h"

namespace fs = std::filesystem;

namespace {

// Returns 1 so that callers can write `return fail(...)` and main hands it on as the exit status.
int fail(const std::string& text) {
    std::fprintf(stderr, "voldrane-payload : %s\n", text.c_str());
    return 1;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which is how append detects an unreadable program.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One folder or regular file of the tree. pack builds both the manifest and the archive from the
// same list of these.
struct Item {
    std::string name;  // relative, "/" separated, "" for the root
    fs::path path;
    bool folder = false;
    bool executable = false;
    std::uint64_t size = 0;
};

// Returns the error text, or nullopt once `items` holds the whole tree in name order.
std::optional<std::string> list_tree(const fs::path& tree, std::vector<Item>& items) {
    // The root has the empty name, so it sorts before everything else and becomes "./" in the
    // archive.
    items.push_back({"", tree, true, false, 0});
    std::error_code ec;
    // Errors go to `ec` instead of being thrown: a failed step ends the loop through `!ec`, and
    // the check after the loop reports it.
    for (fs::recursive_directory_iterator walk(tree, ec), end; !ec && walk != end;
         walk.increment(ec)) {
        // symlink_status describes the link itself; status() would follow it and a link to a file
        // would pass for a regular file.
        const auto status = walk->symlink_status();
        const std::string name = fs::relative(walk->path(), tree).generic_string();
        if (fs::is_symlink(status)) return "lien symbolique refusé : " + name;
        Item item{name, walk->path(), fs::is_directory(status), false, 0};
        if (!item.folder) {
            if (!fs::is_regular_file(status)) return "type de fichier refusé : " + name;
            item.size = walk->file_size();
            // The owner's bit alone decides: mode 0700 counts as executable, 0655 does not.
            item.executable = (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
        }
        items.push_back(std::move(item));
    }
    if (ec) return ec.message();
    // Directory iteration has no defined order, so sorting makes the entry order independent of
    // the file system. It also puts a folder before its content, as "resources" is a prefix of
    // "resources/icon.png".
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.name < b.name; });
    return std::nullopt;
}

std::optional<std::string> write_zip(const std::vector<Item>& items, const fs::path& out) {
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_set_options(zip, "zip:compression=deflate");
    if (archive_write_open_filename(zip, out.c_str()) != ARCHIVE_OK) {
        // The text belongs to the handle, so it is copied before the handle is freed; the other
        // error exits do the same.
        std::string error = archive_error_string(zip);
        archive_write_free(zip);
        return error;
    }
    std::vector<char> buffer(1 << 16);
    for (const auto& item : items) {
        archive_entry* entry = archive_entry_new();
        // The root gives "./", the folder "resources" gives "./resources/" and a file "icon.png"
        // gives "./icon.png".
        std::string name = "./" + item.name;
        if (item.folder && !item.name.empty()) name += "/";
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, item.folder ? AE_IFDIR : AE_IFREG);
        // Modes are reduced to two values, so the build machine's own permission bits stay out of
        // the archive: a 0700 file is stored as 0777, a 0640 file as 0666.
        archive_entry_set_perm(entry, item.folder || item.executable ? 0777 : 0666);
        archive_entry_set_size(entry, item.folder ? 0 : static_cast<la_int64_t>(item.size));
        // A fixed time and owner 0 keep the entry's metadata the same whenever and by whomever the
        // tree is packed.
        archive_entry_set_mtime(entry, 1700000000, 0);
        archive_entry_set_uid(entry, 0);
        archive_entry_set_gid(entry, 0);
        if (archive_write_header(zip, entry) != ARCHIVE_OK) {
            std::string error = archive_error_string(zip);
            archive_entry_free(entry);
            archive_write_free(zip);
            return error;
        }
        archive_entry_free(entry);
        if (!item.folder) {
            std::ifstream in(item.path, std::ios::binary);
            // The last read usually comes up short and sets the end flag, so gcount says how much
            // of the buffer is valid. A file of 70000 bytes is written as 65536 and then 4464; one
            // of exactly 65536 ends with a read of 0 bytes, which is skipped.
            while (in) {
                in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                auto got = in.gcount();
                if (got > 0 &&
                    archive_write_data(zip, buffer.data(), static_cast<size_t>(got)) < 0) {
                    std::string error = archive_error_string(zip);
                    archive_write_free(zip);
                    return error;
                }
            }
        }
    }
    // Closing writes the ZIP's central directory, so a failure here means an unusable archive even
    // though every entry was accepted.
    const int closed = archive_write_close(zip);
    archive_write_free(zip);
    if (closed != ARCHIVE_OK) return std::string("fermeture de l'archive impossible");
    return std::nullopt;
}

// The archive's files as the installer's reader sees them.
std::optional<std::string> archive_files(const fs::path& zip_path,
                                         std::map<std::string, std::uint64_t>& files) {
    archive* zip = archive_read_new();
    archive_read_support_format_zip(zip);
    if (archive_read_open_filename(zip, zip_path.c_str(), 1 << 16) != ARCHIVE_OK) {
        std::string error = archive_error_string(zip);
        archive_read_free(zip);
        return error;
    }
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(zip, &entry)) == ARCHIVE_OK) {
        if (archive_entry_filetype(entry) == AE_IFREG) {
            std::string name = archive_entry_pathname(entry);
            // Brings "./resources/icon.png" back to "resources/icon.png", the form the manifest
            // uses.
            if (name.starts_with("./")) name = name.substr(2);
            files[name] = static_cast<std::uint64_t>(archive_entry_size(entry));
        }
        archive_read_data_skip(zip);
    }
    archive_read_free(zip);
    // The loop stops at any status other than ARCHIVE_OK; only ARCHIVE_EOF means that every header
    // was read.
    if (status != ARCHIVE_EOF) return std::string("archive illisible à la relecture");
    return std::nullopt;
}

// The manifest file is written last, after the archive was read back and compared, so a run that
// fails earlier does not touch it.
int pack(const fs::path& tree, const fs::path& zip, const fs::path& manifest_path) {
    std::vector<Item> items;
    if (auto error = list_tree(tree, items)) return fail(*error);
    // Starting from an object makes a tree without files dump as "{}"; a default json value would
    // dump as "null".
    nlohmann::json manifest = nlohmann::json::object();
    for (const auto& item : items) {
        if (!item.folder) manifest[item.name] = item.size;
    }
    if (auto error = write_zip(items, zip)) return fail(*error);
    std::map<std::string, std::uint64_t> read_back;
    if (auto error = archive_files(zip, read_back)) return fail(*error);
    // The text goes through the same parse_manifest that payload readers use, so a manifest it
    // could not parse would show up here as a mismatch.
    if (installer::parse_manifest(manifest.dump()) != read_back) {
        return fail("le manifeste ne correspond pas aux fichiers de l'archive");
    }
    std::ofstream(manifest_path, std::ios::binary | std::ios::trunc) << manifest.dump();
    return 0;
}

int append(const fs::path& program, const std::string& archive_arg, const std::string& manifest_arg,
           const fs::path& record_path, const fs::path& out) {
    const std::string code = read_all(program);
    if (code.empty()) return fail("programme illisible : " + program.string());
    // With "-" the pieces are the ones an empty Payload has: no archive and the manifest "{}".
    const std::string archive = archive_arg == "-" ? "" : read_all(archive_arg);
    const std::string manifest = manifest_arg == "-" ? "{}" : read_all(manifest_arg);
    const std::string record = read_all(record_path);
    // The temporary file lies beside the output, so the rename stays on one file system and
    // replaces the output in one step.
    const fs::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // The order must match what payload_trailer assumes from `start`. With 1000 bytes of code,
        // 300 of archive, 40 of manifest and 20 of record, the pieces start at 1000, 1300 and
        // 1340, and the trailer at 1360.
        file << code << archive << manifest << record
             << installer::payload_trailer(code.size(), archive.size(), manifest.size(),
                                           record.size());
        if (!file) return fail("écriture impossible : " + temporary.string());
    }
    // A file created through ofstream has no execute bit, and the output is a program.
    fs::permissions(temporary, fs::perms(0755));
    std::error_code ec;
    fs::rename(temporary, out, ec);
    if (ec) return fail(ec.message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The count includes the command word: "pack" and its three paths make 4, "append" and its
    // five arguments make 6. Anything else ends in the usage text and status 1.
    if (args.size() == 4 && args[0] == "pack") return pack(args[1], args[2], args[3]);
    if (args.size() == 6 && args[0] == "append") {
        return append(args[1], args[2], args[3], args[4], args[5]);
    }
    return fail(
        "usage : pack <dossier> <archive> <manifeste> | append <programme> <archive|-> "
        "<manifeste|-> <fiche> <sortie>");
}
