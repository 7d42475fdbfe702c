#include "installer/desktop_entries.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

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

// Whether the menu's cache of handled types names the application entry, as
// an earlier version's install left it. Tools that take the first handler
// listed there for the default would then open mailto: links with it.
bool cache_names_entry(const fs::path& applications) {
    std::ifstream in(applications / "mimeinfo.cache");
    std::string line;
    while (std::getline(in, line)) {
        for (auto at = line.find(kEntryName); at != std::string::npos;
             at = line.find(kEntryName, at + 1)) {
            const auto end = at + kEntryName.size();
            if (at > 0 && (line[at - 1] == '=' || line[at - 1] == ';') &&
                (end == line.size() || line[end] == ';')) {
                return true;
            }
        }
    }
    return false;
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
    // The entry says it can open mailto: links, which the desktop reads from
    // the entry itself; the cache is left alone, so that the install makes
    // no default. One an earlier version wrote is rebuilt without the entry.
    if (cache_names_entry(paths->applications)) {
        fs::remove(paths->applications / kEntryName, ec);
        refresh_menu_cache(paths->applications);
    }
    const std::string entry = application_entry(target);
    if (auto error = write_file(paths->applications / kEntryName, entry, 0644)) return error;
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
    // A cache made now would name other programs' handlers as defaults.
    if (fs::exists(paths->applications / "mimeinfo.cache", ignored)) {
        refresh_menu_cache(paths->applications);
    }
}

}  // namespace installer
