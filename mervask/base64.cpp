/*
 * Converts bytes to Base64 text and back. Both directions work from one alphabet string: the
 * encoder indexes it directly, while the decoder uses a reverse table built from it at compile
 * time, so the two cannot drift apart. The decoder gathers symbols in an accumulator, emits three
 * bytes per full group and stops at the first symbol it cannot accept.
 */
#include "base64.h"

#include <array>

namespace mervask {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a byte outside the alphabet. '=' is one of them, so padding never yields a value.
constexpr auto kValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}();

}  // namespace

std::string base64_encode(ByteView bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The bits that are not filled stay zero, as the decoder demands. 'f' (0x66) gives the
        // indexes 25 and 32, hence "Zg==".
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) n |= std::uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Result<SecretBytes, std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return Err("invalid Base64 length " + std::to_string(text.size()) +
                   ", not a multiple of 4");
    std::size_t padding = 0;
    // A non-empty text has at least four characters here, so size() - 2 is in range. An '='
    // further forward is not counted and fails in the loop.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    SecretBytes out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        std::int8_t value = kValues[static_cast<unsigned char>(text[i])];
        if (value < 0) {
            return Err(
                std::string(text[i] == '=' ? "misplaced padding" : "invalid Base64 character") +
                " at offset " + std::to_string(i));
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(value);
        if (i % 4 == 3) {
            out.push_back(static_cast<std::uint8_t>(acc >> 16));
            out.push_back(static_cast<std::uint8_t>(acc >> 8));
            out.push_back(static_cast<std::uint8_t>(acc));
            acc = 0;
        }
    }
    if (padding > 0) {
        std::size_t last = text.size() - padding - 1;
        // 2 symbols carry 12 bits for 1 byte, 3 symbols 18 bits for 2 bytes.
        std::uint32_t spare_bits = padding == 2 ? 4 : 2;
        if (acc & ((1u << spare_bits) - 1))
            return Err("non-zero trailing bits at offset " + std::to_string(last));
        // For "Zg==" acc is 25 * 64 + 32 = 1632, and 1632 >> 4 is 102, the byte 'f'.
        acc >>= spare_bits;
        if (padding == 1) out.push_back(static_cast<std::uint8_t>(acc >> 8));
        out.push_back(static_cast<std::uint8_t>(acc));
    }
    wipe(&acc, sizeof acc);
    return out;
}

}  // namespace mervask
