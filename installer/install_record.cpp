/*
 * Keeps one JSON record of the installed program. Reading believes the recorded folder only after
 * checking it on disk, and gives nothing otherwise, so a caller can fall back to a default.
 * Writing measures the folder as it stands, so the program's files must be in place first.
 */
#include "installer/install_record.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "installer/folders.h"
#include "platform/install_record.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace installer {

std::optional<fs::path> read_install_location(const platform::EnvReader& env) {
    auto path = platform::install_record_path(env);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    // With exceptions off, broken or empty JSON gives a discarded value, which the object test
    // below turns away.
    auto record = json::parse(in, nullptr, false);
    if (!record.is_object()) return std::nullopt;
    auto location = record.find("InstallLocation");
    if (location == record.end() || !location->is_string()) return std::nullopt;
    fs::path folder = location->get<std::string>();
    if (folder.empty() || !folder.is_absolute()) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(folder / kShellName, ec)) return std::nullopt;
    return folder;
}

std::uint32_t estimated_size_kib(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code ec;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                          ec);
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        // A separate error code: one unreadable file is left out of the total, while an error in
        // `ec` would end the walk.
        std::error_code entry_error;
        // is_directory follows links, so the link test comes first and neither a link nor its
        // target is counted.
        if (walk->is_symlink(entry_error) || walk->is_directory(entry_error)) continue;
        auto size = walk->file_size(entry_error);
        if (!entry_error) total += size;
    }
    const std::uint64_t kib = total / 1024;
    // The division rounds down: 1,500 bytes count as 1 KiB.
    return kib > 0xffffffffULL ? 0xffffffffU : static_cast<std::uint32_t>(kib);
}

std::string install_date() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return "";
    char text[16];
    if (std::strftime(text, sizeof text, "%Y%m%d", &local) == 0) return "";
    return text;
}

std::optional<std::string> write_install_record(const fs::path& target, const std::string& version,
                                                const platform::EnvReader& env) {
    auto path = platform::install_record_path(env);
    if (!path) return std::string("dossier utilisateur introuvable (HOME non défini)");
    // The quotes keep a folder name with spaces as one word of the command.
    const std::string uninstaller = "\"" + (target / kUninstallerName).string() + "\"";
    // Members in the order the uninstall entry lists them.
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["DisplayName"] = "VOLDRANE";
    record["DisplayVersion"] = version;
    record["Publisher"] = "CALWEND";
    record["DisplayIcon"] = (target / "resources/icon.png").string();
    record["InstallLocation"] = target.string();
    record["UninstallString"] = uninstaller + " --desinstaller";
    record["QuietUninstallString"] = uninstaller + " --desinstaller /S";
    record["InstallDate"] = install_date();
    record["NoModify"] = 1;
    record["NoRepair"] = 1;
    record["EstimatedSize"] = estimated_size_kib(target);
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) return ec.message();
    // The temporary file lies beside the record, so the rename stays within one folder and swaps
    // the old record for the new in one step.
    const fs::path temporary = path->string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // A Linux path may hold bytes that are not UTF-8; they are replaced here, where a plain
        // dump would throw.
        out << record.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        // Flushing brings a late write error, such as a full disk, to the test below before the
        // rename.
        out.flush();
        if (!out) return std::string(std::strerror(errno ? errno : EIO));
    }
    fs::rename(temporary, *path, ec);
    if (ec) {
        std::string error = ec.message();
        fs::remove(temporary, ec);
        return error;
    }
    return std::nullopt;
}

}  // namespace installer
