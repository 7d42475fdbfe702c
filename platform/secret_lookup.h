#pragma once

// Reads one Secret Service item by its attributes, whatever schema stored
// it (items written by `secret-tool` included).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct SecretLookup {
    bool found = false;
    std::vector<std::uint8_t> bytes;  // overwritten with zeros when the lookup goes away
    std::string error;                // the service's text when it could not be asked
    SecretLookup() = default;
    SecretLookup(const SecretLookup&) = delete;
    SecretLookup& operator=(const SecretLookup&) = delete;
    SecretLookup(SecretLookup&&) = default;
    ~SecretLookup();
};

SecretLookup lookup_secret(const std::vector<std::pair<std::string, std::string>>& attributes);

}  // namespace platform
