#pragma once

// Helpers of the platform layer's tests.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/known_folders.h"

namespace platform::testing {

// An environment of these variables only.
inline EnvReader env_of(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

// A fresh folder under /tmp, removed with its contents at the end of the scope.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& prefix) {
        std::string name = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(name.data()) != nullptr) path = name;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace platform::testing
