#pragma once

// The update facility: reads a release manifest, downloads the package it
// names, verifies its minisign signature, and starts the downloaded
// installer detached before the shell ends.
//
// Manifest (JSON): {"version": "0.2.0", "notes": "...", "pub_date": "...",
//   "platforms": {"linux-x86_64": {"url": "https://...",
//                                  "signature": "<base64 of the .minisig file>"}}}

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/updater/http.h"

namespace shell::updater {

enum class UpdateErrorKind {
    no_usable_manifest,  // every endpoint answered unsuccessfully or without a version
    http,                // the HTTP client failed (see `http`)
    signature,           // the package does not verify against the key
    other,
};

struct UpdateError {
    UpdateErrorKind kind = UpdateErrorKind::other;
    std::string text;
    std::optional<HttpFailure> http;
};

struct Update {
    std::string version;
    std::string notes;
    std::string url;
    std::string signature;  // the .minisig file's text
};

// Whether a published version counts as an update of the running one.
using VersionRule = std::function<bool(const std::string& published, const std::string& running)>;

struct FacilityConfig {
    std::vector<std::string> endpoints;  // manifest addresses, tried in order
    std::string public_key;              // base64 of the minisign public-key file
    std::string current_version;
    std::string platform = "linux-x86_64";
    std::optional<std::filesystem::path> ca_file;
    VersionRule accepts;  // empty: only greater versions
    std::filesystem::path temp_root = std::filesystem::temp_directory_path();
};

struct CheckResult {
    std::optional<Update> update;  // nothing and no error: up to date
    std::optional<UpdateError> error;
};

struct DownloadResult {
    std::string bytes;
    std::optional<UpdateError> error;
};

// -1, 0 or 1 by SemVer precedence; nothing when either text is not a version.
std::optional<int> compare_versions(const std::string& left, const std::string& right);

// A key that does not read is the build's error, reported when building.
std::optional<UpdateError> check_facility(const FacilityConfig& config);

// Why updates can be neither checked nor verified with this configuration, as
// a kind the page names: "no-address" (no manifest address), "no-key" (no
// public key to verify packages with) or "bad-key" (a key that does not read);
// nothing when they can.
std::optional<std::string> unconfigured_reason(const FacilityConfig& config);

CheckResult check_for_update(const FacilityConfig& config);

// Downloads the whole package into memory and verifies it; `progress` gets
// the bytes received and expected.
DownloadResult download_update(const FacilityConfig& config, const Update& update,
                               std::function<void(std::uint64_t, std::uint64_t)> progress = {});

struct InstallSteps {
    // Runs after the installer is written and checked, just before it starts.
    std::function<void()> exit_hook;
    // Ends the process (code 0) once the installer has started.
    std::function<void(int)> end_process;
};

// Writes the installer into a private folder, runs the exit hook, starts it
// detached with "/P", "/R", "/UPDATE" and ends the process. Comes back only
// with an error text (or, when `end_process` returns, with nothing).
std::optional<std::string> install_update(const FacilityConfig& config, const Update& update,
                                          const std::string& bytes, const InstallSteps& steps);

// Starts the program in a session of its own, its streams on /dev/null,
// without waiting for it; the system's error text when it cannot start.
std::optional<std::string> launch_detached(const std::filesystem::path& program,
                                           const std::vector<std::string>& args);

}  // namespace shell::updater
