#pragma once

// Standard Base64 (RFC 4648 alphabet, with padding). Decoding is strict: the
// length must be a multiple of four, padding only at the end, and the unused
// bits of the last symbol must be zero, so every byte string has exactly one
// accepted text.

#include <string>
#include <string_view>

#include "bytes.h"

namespace mervask {

std::string base64_encode(ByteView bytes);

// The decoded bytes, or a text that says what is wrong and where.
Result<SecretBytes, std::string> base64_decode(std::string_view text);

}  // namespace mervask
