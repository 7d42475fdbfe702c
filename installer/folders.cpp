/*
 * Settles where the program folder lies and deletes one only after a chain of checks. The install
 * record decides the default folder before the data home does. Removal looks at the folder's name,
 * then its contents, then its resolved place relative to the home folder, and deletes as its last
 * step.
 */
#include "installer/folders.h"

#include <sys/stat.h>

#include "installer/install_record.h"
#include "installer/switches.h"
#include "platform/install_record.h"

namespace fs = std::filesystem;

namespace installer {

bool is_product_name(const fs::path& name) {
    return ascii_iequals(name.string(), kProductName);
}

fs::path ensure_product_folder(const fs::path& folder) {
    fs::path trimmed = folder;
    // "/a/b/" names the folder b.
    if (!trimmed.has_filename() && trimmed.has_parent_path() && trimmed != trimmed.root_path()) {
        trimmed = trimmed.parent_path();
    }
    // "/opt/voldrane" stays as it is and "/opt/apps" becomes "/opt/apps/VOLDRANE"; the root has no
    // last component, so "/" becomes "/VOLDRANE".
    if (trimmed.has_filename() && is_product_name(trimmed.filename())) return trimmed;
    return trimmed / kProductName;
}

fs::path sibling_path(const fs::path& target, std::string_view suffix) {
    return target.parent_path() / (target.filename().string() + std::string(suffix));
}

fs::path default_install_folder(const platform::EnvReader& env) {
    if (auto registered = read_install_location(env)) return *registered;
    if (auto home = platform::data_home(env)) return *home / kProductName;
    return fs::path(".local/share") / kProductName;
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

namespace {

// Compares whole components, not text, so /home/al is not above /home/alice. Equal paths count as
// a match.
bool is_at_or_above(const fs::path& folder, const fs::path& inside) {
    auto a = folder.begin();
    auto b = inside.begin();
    for (; a != folder.end(); ++a, ++b) {
        if (b == inside.end() || *a != *b) return false;
    }
    return true;
}

}  // namespace

bool remove_product_folder(const fs::path& folder, const platform::EnvReader& env) {
    if (!folder.has_filename() || !is_product_name(folder.filename())) return false;
    struct stat info {};
    // lstat does not follow a link in the last component, so a link to a program folder stops
    // here.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (lstat((folder / kShellName).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return false;
    if (auto home = env("HOME"); home && !home->empty()) {
        const fs::path home_real = fs::weakly_canonical(*home, ec);
        // With the home at /home/voldrane/ada, removing /home/voldrane would take the home with
        // it.
        if (!ec && is_at_or_above(real, home_real)) return false;
    }
    if (real == real.root_path()) return false;
    fs::remove_all(real, ec);
    return !ec;
}

}  // namespace installer
