#include "installer/desktop_entries.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "installer/folders.h"
#include "platform/install_record.h"

extern char** environ;

namespace fs = std::filesystem;

namespace installer {

namespace {

// The desktop folder named in user-dirs.dirs, else ~/Desktop.
std::optional<fs::path> desktop_folder(const platform::EnvReader& env) {
    auto home = env("HOME");
    if (!home || home->empty() || (*home)[0] != '/') return std::nullopt;
    fs::path folder =
        platform::user_dirs_folder(env, "XDG_DESKTOP_DIR").value_or(fs::path(*home) / "Desktop");
    std::error_code ec;
    // A desktop that is the home itself holds no icons.
    if (!fs::is_directory(folder, ec) || fs::equivalent(folder, *home, ec)) return std::nullopt;
    return folder;
}

// A string value of an entry: backslash, newline, tab and return escaped.
std::string entry_string(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> write_file(const fs::path& path, const std::string& text, mode_t mode) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return ec.message();
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return std::string(std::strerror(errno ? errno : EIO));
    }
    if (chmod(temporary.c_str(), mode) != 0) return std::string(std::strerror(errno));
    fs::rename(temporary, path, ec);
    if (ec) return ec.message();
    return std::nullopt;
}

// The menu's cache of handled types, when the tool is there.
void refresh_menu_cache(const fs::path& applications) {
    std::vector<std::string> args{"update-desktop-database", "-q", applications.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "update-desktop-database", nullptr, nullptr, argv.data(), environ) !=
        0) {
        return;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An emptied cache says nothing; it goes with the last entry.
    const fs::path cache = applications / "mimeinfo.cache";
    std::ifstream in(cache);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    while (!content.empty() && (content.back() == '\n' || content.back() == ' '))
        content.pop_back();
    if (content == "[MIME Cache]") {
        std::error_code ignored;
        fs::remove(cache, ignored);
    }
}

constexpr std::string_view kMailto = "x-scheme-handler/mailto";
constexpr std::string_view kDefaultsGroup = "[Default Applications]";
// Marks the default this install kept, so that the uninstall takes back only that.
constexpr std::string_view kKeptMark =
    "# VOLDRANE: the mail program that was the default before its install";

std::vector<std::string> file_lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The entries a group of a desktop's type lists (mimeapps.list, the menu's
// cache) name for mailto: links, in their order.
std::vector<std::string> mail_handlers(const fs::path& file, std::string_view group) {
    std::vector<std::string> ids;
    bool inside = false;
    for (const auto& line : file_lines(file)) {
        if (line.starts_with("[")) {
            inside = line == group;
            continue;
        }
        if (!inside || !line.starts_with(kMailto) || line.size() <= kMailto.size() ||
            line[kMailto.size()] != '=') {
            continue;
        }
        std::stringstream list(line.substr(kMailto.size() + 1));
        std::string id;
        while (std::getline(list, id, ';')) {
            if (!id.empty()) ids.push_back(id);
        }
    }
    return ids;
}

// The folders of one list of the environment, absolute ones only, else the fallback.
std::vector<fs::path> folder_list(const platform::EnvReader& env, const char* name,
                                  const std::string& fallback) {
    auto value = env(name);
    std::stringstream list(value && !value->empty() ? *value : fallback);
    std::vector<fs::path> folders;
    std::string folder;
    while (std::getline(list, folder, ':')) {
        if (folder.starts_with("/")) folders.emplace_back(folder);
    }
    return folders;
}

// The defaults files of one folder, as desktops read them: the current
// desktop's own first.
std::vector<fs::path> defaults_files(const fs::path& folder, const platform::EnvReader& env) {
    std::vector<fs::path> files;
    auto desktops = env("XDG_CURRENT_DESKTOP");
    std::stringstream list(desktops.value_or(""));
    std::string desktop;
    while (std::getline(list, desktop, ':')) {
        for (auto& c : desktop) c = static_cast<char>(g_ascii_tolower(c));
        if (!desktop.empty()) files.push_back(folder / (desktop + "-mimeapps.list"));
    }
    files.push_back(folder / "mimeapps.list");
    return files;
}

// The mail program the desktop opens mailto: links with before the install,
// when the user's own defaults name none and another program is registered:
// the system's default, else the first handler its caches list.
std::optional<std::string> mail_default_to_keep(const DesktopPaths& paths,
                                                const platform::EnvReader& env) {
    auto home = env("HOME");
    fs::path config_home = home ? fs::path(*home) / ".config" : fs::path();
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && xdg->starts_with("/")) config_home = *xdg;
    std::vector<fs::path> user_files = defaults_files(paths.applications, env);
    if (!config_home.empty()) {
        auto in_config = defaults_files(config_home, env);
        user_files.insert(user_files.begin(), in_config.begin(), in_config.end());
    }
    for (const auto& file : user_files) {
        if (!mail_handlers(file, kDefaultsGroup).empty()) return std::nullopt;
    }
    std::vector<fs::path> data_folders{paths.applications};
    for (const auto& folder : folder_list(env, "XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
        data_folders.push_back(folder / "applications");
    }
    const auto installed = [&](const std::string& id) {
        if (id == kEntryName) return false;
        std::error_code ec;
        for (const auto& folder : data_folders) {
            if (fs::exists(folder / id, ec)) return true;
        }
        return false;
    };
    std::vector<fs::path> system_files;
    for (const auto& folder : folder_list(env, "XDG_CONFIG_DIRS", "/etc/xdg")) {
        auto files = defaults_files(folder, env);
        system_files.insert(system_files.end(), files.begin(), files.end());
    }
    for (std::size_t i = 1; i < data_folders.size(); ++i) {
        auto files = defaults_files(data_folders[i], env);
        system_files.insert(system_files.end(), files.begin(), files.end());
        system_files.push_back(data_folders[i] / "defaults.list");
    }
    for (const auto& file : system_files) {
        for (const auto& id : mail_handlers(file, kDefaultsGroup)) {
            if (installed(id)) return id;
        }
    }
    for (const auto& folder : data_folders) {
        for (const auto& id : mail_handlers(folder / "mimeinfo.cache", "[MIME Cache]")) {
            if (installed(id)) return id;
        }
    }
    return std::nullopt;
}

// Names `id` the default for mailto: links in the applications folder's
// defaults, which the user's own choices (in the config folder) still override.
std::optional<std::string> keep_mail_default(const fs::path& applications, const std::string& id) {
    const fs::path file = applications / "mimeapps.list";
    auto lines = file_lines(file);
    const std::vector<std::string> kept{std::string(kKeptMark),
                                        std::string(kMailto) + "=" + id + ";"};
    auto group = std::find(lines.begin(), lines.end(), kDefaultsGroup);
    if (group == lines.end()) {
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.emplace_back(kDefaultsGroup);
        lines.insert(lines.end(), kept.begin(), kept.end());
    } else {
        lines.insert(group + 1, kept.begin(), kept.end());
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return write_file(file, text, 0644);
}

// Takes back the default the install kept; a file left with nothing goes.
void forget_kept_mail_default(const fs::path& applications) {
    const fs::path file = applications / "mimeapps.list";
    auto lines = file_lines(file);
    auto mark = std::find(lines.begin(), lines.end(), kKeptMark);
    if (mark == lines.end()) return;
    auto end = mark + 1;
    if (end != lines.end() && end->starts_with(std::string(kMailto) + "=")) ++end;
    lines.erase(mark, end);
    std::string text;
    bool holds_entries = false;
    for (const auto& line : lines) {
        text += line + "\n";
        holds_entries =
            holds_entries || (!line.empty() && !line.starts_with("[") && !line.starts_with("#"));
    }
    std::error_code ignored;
    if (!holds_entries) {
        fs::remove(file, ignored);
    } else {
        write_file(file, text, 0644);
    }
}

// The program's icon scaled down to every other size. An icon that does not
// read as an image stays at its one size: the menus then scale it themselves.
std::optional<std::string> write_smaller_icons(const DesktopPaths& paths) {
    GdkPixbuf* source = gdk_pixbuf_new_from_file(paths.icon.c_str(), nullptr);
    if (source == nullptr) return std::nullopt;
    std::optional<std::string> failure;
    for (int size : kIconSizes) {
        const fs::path path = icon_at_size(paths, size);
        if (path == paths.icon) continue;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            failure = ec.message();
            break;
        }
        GdkPixbuf* scaled = gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_HYPER);
        GError* error = nullptr;
        const bool saved =
            scaled != nullptr && gdk_pixbuf_save(scaled, path.c_str(), "png", &error, nullptr);
        if (scaled != nullptr) g_object_unref(scaled);
        if (!saved) {
            failure = error != nullptr ? std::string(error->message) : "icône non réduite";
            if (error != nullptr) g_error_free(error);
            break;
        }
    }
    g_object_unref(source);
    return failure;
}

}  // namespace

std::optional<DesktopPaths> desktop_paths(const platform::EnvReader& env) {
    auto home = platform::data_home(env);
    if (!home) return std::nullopt;
    return DesktopPaths{*home / "applications", *home / "icons/hicolor/256x256/apps/voldrane.png",
                        desktop_folder(env)};
}

fs::path icon_at_size(const DesktopPaths& paths, int size) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return paths.icon.parent_path().parent_path().parent_path() / folder / "apps" /
           paths.icon.filename();
}

std::string exec_argument(const std::string& path) {
    // The entry rules ask for quotes only around an argument holding a
    // reserved character; launchers that split the line themselves take a
    // quoted program for a name to look up, and fail.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = path.find_first_of(kReserved) != std::string::npos;
    std::string argument = quote ? "\"" : "";
    for (char c : path) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
        argument += c;
        if (c == '%') argument += '%';
    }
    if (quote) argument += '"';
    return entry_string(argument);
}

// The entries name no working folder: the program's own would receive what
// is saved or printed by a relative name, and lose it with an uninstall.
std::string application_entry(const fs::path& target) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=VOLDRANE\n"
           "Comment=Secure health messaging\n"
           "Comment[fr]=Messagerie sécurisée de santé\n"
           "Exec=" +
           exec_argument((target / kShellName).string()) +
           " %u\n"
           "Icon=voldrane\n"
           "Terminal=false\n"
           "Categories=Network;Email;\n"
           "MimeType=x-scheme-handler/mailto;\n"
           "StartupWMClass=voldrane-desktop\n";
}

std::string uninstall_entry(const fs::path& target) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Uninstall VOLDRANE\n"
           "Name[fr]=Désinstaller VOLDRANE\n"
           "Exec=" +
           exec_argument((target / kUninstallerName).string()) +
           " --desinstaller\n"
           "Icon=voldrane\n"
           "Terminal=false\n"
           "Categories=Settings;\n"
           "NoDisplay=false\n";
}

std::optional<std::string> write_shortcuts(const fs::path& target, const platform::EnvReader& env) {
    if (target.string().find_first_of("\n\r") != std::string::npos) {
        return std::string("nom de dossier impossible dans un raccourci");
    }
    auto paths = desktop_paths(env);
    if (!paths) return std::string("dossier utilisateur introuvable (HOME non défini)");
    std::error_code ec;
    fs::create_directories(paths->icon.parent_path(), ec);
    if (ec) return ec.message();
    fs::copy_file(target / "resources/icon.png", paths->icon, fs::copy_options::overwrite_existing,
                  ec);
    if (ec) return ec.message();
    if (auto error = write_smaller_icons(*paths)) return error;
    // The desktop lists the program for mailto: links from the menu's cache
    // of handled types; the user's default stays as it was: where the user
    // named none, the program the desktop used so far is named, so that the
    // new entry in the cache does not take its place.
    const auto other = mail_default_to_keep(*paths, env);
    const std::string entry = application_entry(target);
    if (auto error = write_file(paths->applications / kEntryName, entry, 0644)) return error;
    if (other) {
        if (auto error = keep_mail_default(paths->applications, *other)) return error;
    }
    refresh_menu_cache(paths->applications);
    if (paths->desktop) {
        // Marked executable: desktops start only entries the user's own files trust.
        if (auto error = write_file(*paths->desktop / kEntryName, entry, 0755)) return error;
    }
    return std::nullopt;
}

std::optional<std::string> write_uninstall_entry(const fs::path& target,
                                                 const platform::EnvReader& env) {
    auto paths = desktop_paths(env);
    if (!paths) return std::string("dossier utilisateur introuvable (HOME non défini)");
    if (auto error =
            write_file(paths->applications / kUninstallEntryName, uninstall_entry(target), 0644)) {
        return error;
    }
    return std::nullopt;
}

void remove_desktop_entries(const platform::EnvReader& env) {
    auto paths = desktop_paths(env);
    if (!paths) return;
    std::error_code ignored;
    fs::remove(paths->applications / kEntryName, ignored);
    fs::remove(paths->applications / kUninstallEntryName, ignored);
    for (int size : kIconSizes) fs::remove(icon_at_size(*paths, size), ignored);
    if (paths->desktop) fs::remove(*paths->desktop / kEntryName, ignored);
    forget_kept_mail_default(paths->applications);
    if (fs::exists(paths->applications / "mimeinfo.cache", ignored)) {
        refresh_menu_cache(paths->applications);
    }
}

}  // namespace installer
