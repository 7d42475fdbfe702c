/*
 * Gives tests a throw-away home and a real installer program to read a payload from. TempFolder
 * supplies the root, home_env points folder lookups into it, and fake_program_tree fills a folder
 * that build_payload packs, appends to the installer program and reads back. The tree has to be
 * filled before build_payload runs, since the tool packs what is on disk at that moment.
 */
#pragma once

// Temporary homes and payloads for the installer's tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "installer/payload.h"
#include "platform/known_folders.h"

namespace installer::testing {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp rewrites the six X in place, so the template has to be a writable string.
        std::string name = (fs::temp_directory_path() / "voldrane-installer-test-XXXXXX").string();
        path = mkdtemp(name.data());
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// The XDG variables of a home under the folder.
inline platform::EnvReader home_env(const fs::path& home) {
    std::map<std::string, std::string> values{
        {"HOME", home.string()},
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_STATE_HOME", (home / "state").string()},
    };
    // The map is captured by value, so the reader outlives this call. Other names give nullopt;
    // the real environment is not consulted.
    return [values](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

inline void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small program folder: the shell (a script), the uninstaller and the icon.
inline void fake_program_tree(const fs::path& tree, const std::string& mark) {
    // With the mark "v2" the script is 18 bytes long, a size the manifest tests rely on.
    write_text(tree / "voldrane-desktop", "#!/bin/sh\necho " + mark + "\n");
    fs::permissions(tree / "voldrane-desktop", fs::perms(0755));
    write_text(tree / "desinstaller", "#!/bin/sh\n");
    fs::permissions(tree / "desinstaller", fs::perms(0755));
    write_text(tree / "resources/icon.png", "png");
    write_text(tree / "resources/agent/voldrane-agent.mjs", "// " + mark + "\n");
    // No file implies this folder, so it survives only if the archive carries folder entries.
    fs::create_directories(tree / "resources/empty-folder");
}

// Packs the tree with the build's tool and appends it to a copy of the
// installer program; the payload is then read back as the program reads it.
struct BuiltPayload {
    TempFolder work;
    fs::path program;
    Payload payload;
};

inline int run(const std::string& command) {
    return std::system(command.c_str());
}

// Single quotes keep a path with spaces as one shell word; the path itself must hold no single
// quote.
inline std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

inline void build_payload(
    BuiltPayload& built, const fs::path& tree,
    std::optional<std::string> manifest_override = std::nullopt,
    const std::string& record =
        R"({"version":"9.8.7","fondClair":"#f4f2ee","fondSombre":"#0d1016"})") {
    const fs::path zip = built.work.path / "payload.zip";
    fs::path manifest = built.work.path / "manifest.json";
    const std::string tool = VOLDRANE_PAYLOAD_TOOL;
    if (run(tool + " pack " + quoted(tree) + " " + quoted(zip) + " " + quoted(manifest)) != 0) {
        throw std::runtime_error("pack failed");
    }
    // Written between pack and append, so a test can ship sizes that disagree with the archive.
    if (manifest_override) write_text(manifest, *manifest_override);
    write_text(built.work.path / "record.json", record);
    built.program = built.work.path / "voldrane-installeur";
    if (run(tool + " append " + quoted(VOLDRANE_INSTALLER_PROGRAM) + " " + quoted(zip) + " " +
            quoted(manifest) + " " + quoted(built.work.path / "record.json") + " " +
            quoted(built.program)) != 0) {
        throw std::runtime_error("append failed");
    }
    built.payload = read_payload(built.program);
}

}  // namespace installer::testing
