#pragma once

// Reading the professional's health card. No smart-card library is carried on
// this platform: every read answers "cryptolib-absente".

#include <optional>
#include <string>

namespace shell {

struct CpsResult {
    std::optional<std::string> card_json;  // the CpsCard record, on success
    std::string error;                     // "cryptolib-absente", "lecture-impossible"
};

// Takes the PIN by value and wipes it before returning; it is never logged.
CpsResult cps_read_card(std::optional<std::string> pin);

}  // namespace shell
