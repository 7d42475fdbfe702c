#pragma once

// Reference vectors made during the test run by mervask/vectors/generate.ts on
// independent JavaScript implementations, read once per test process.

#include <nlohmann/json.hpp>
#include <string>

#include "mervask/bytes.h"

namespace mervask::test {

// The parsed document, or a failed test assertion when the generator cannot run.
const nlohmann::json& reference_vectors();

Bytes from_hex(const std::string& hex);
std::string to_hex(ByteView bytes);

}  // namespace mervask::test
