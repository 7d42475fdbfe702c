#pragma once

// The install worker: unpacks the payload beside the program folder, checks
// it against the size manifest, stops what runs from the old folder, swaps
// the two folders by renames, then writes the desktop entries and the install
// record. Until the swap the installed version is never touched.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/payload.h"
#include "platform/known_folders.h"

namespace installer {

// A message key (French, never translated here), its arguments for "{0}".
struct Failure {
    std::string key;
    std::vector<std::string> args;
};

struct InstallResult {
    std::optional<std::filesystem::path> program;  // <target>/voldrane-desktop
    std::optional<Failure> failure;
};

using Progress =
    std::function<void(const std::string& key, int percent, const std::vector<std::string>& args)>;

inline constexpr std::string_view kWriteTestKey =
    "Impossible d'écrire dans {0}.\nCe dossier demande sans doute des droits "
    "d'administrateur : choisissez un dossier de votre compte.";
inline constexpr std::string_view kForeignFolderKey =
    "{0} existe et ne contient pas VOLDRANE : rien n'est remplacé.";
inline constexpr std::string_view kIncompleteKey =
    "Copie incomplète ({0} fichiers) : la version en place est gardée.";
inline constexpr std::string_view kRegisteringKey = "Enregistrement auprès du bureau…";

struct InstallSetup {
    const Payload* payload = nullptr;
    platform::EnvReader env = platform::process_env();
    std::chrono::milliseconds stop_grace = std::chrono::seconds(8);
    // The swap's renames; tests make one fail to show the roll-back.
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::error_code& ec)>
        rename = [](const std::filesystem::path& from, const std::filesystem::path& to,
                    std::error_code& ec) { std::filesystem::rename(from, to, ec); };
};

InstallResult run_install(const std::optional<std::filesystem::path>& folder,
                          const Progress& progress, const InstallSetup& setup);

// Manifest entries whose file under the staging folder is missing or has
// another size.
std::size_t verify_extracted_files(const std::map<std::string, std::uint64_t>& manifest,
                                   const std::filesystem::path& staging);

}  // namespace installer
