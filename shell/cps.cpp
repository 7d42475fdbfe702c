/*
 * Overwrites its copy of a given PIN, then answers one fixed error.
 */
#include "shell/cps.h"

#include <sodium.h>

namespace shell {

CpsResult cps_read_card(std::optional<std::string> pin) {
    if (pin && !pin->empty()) sodium_memzero(pin->data(), pin->size());
    return {std::nullopt, "cryptolib-absente"};
}

}  // namespace shell
