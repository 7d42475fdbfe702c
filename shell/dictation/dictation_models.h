#pragma once

// The speech models the dictation program needs, downloaded on request from
// the update server: each file streamed to a partial file while hashed,
// resumed after a cut, checked against its size and SHA-256, then renamed
// into place; progress goes to the page as `voldrane://dictation-models`.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/dictation/dictation.h"

namespace shell::dictation {

inline constexpr const char* kModelsEvent = "voldrane://dictation-models";

struct ModelEntry {
    std::string file;    // a plain name inside the model folder
    std::string sha256;  // 64 lower-case hexadecimal characters
    std::uint64_t size = 0;
};

struct ModelSettings {
    std::optional<std::filesystem::path> folder;  // none: this build downloads no models
    std::vector<ModelEntry> entries;
    std::string base_url;  // "https://<update server>/models/"; a file's address follows it
    std::optional<std::filesystem::path> ca_file;
    long connect_timeout_seconds = 15;
    long data_timeout_seconds = 60;  // without any data, a request fails
};

// The build's list, "file:sha256:size" entries apart by commas; nothing when
// an entry is not of that form (a file name must be a plain name).
std::optional<std::vector<ModelEntry>> parse_model_list(std::string_view text);

// The build's settings: its model folder under the local data folder and its
// list, fetched from `<update origin>/models/`. No folder when the build
// defines none.
ModelSettings build_model_settings(const std::filesystem::path& local_data_folder,
                                   const std::string& update_origin,
                                   std::optional<std::filesystem::path> ca_file);

// Bytes still to download (files absent or of another size), or nothing when
// none are or no model folder is defined.
std::optional<std::uint64_t> models_missing(const ModelSettings& settings);

// Downloads what is missing then asks the program whether it is ready.
// Nothing, or the error code: "en-cours" (another installation runs),
// "indisponible", "reseau", "disque", "empreinte", "modele".
std::optional<std::string> install_models(const ModelSettings& settings, const Emit& emit,
                                          const std::function<bool()>& probe_ready);

}  // namespace shell::dictation
