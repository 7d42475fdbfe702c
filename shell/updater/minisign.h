#pragma once

// Minisign signatures over downloaded packages: Ed25519 over the bytes
// ("Ed") or over their BLAKE2b-512 hash ("ED"), plus the global signature
// that binds the trusted comment.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell::updater {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct PublicKeyResult {
    std::optional<MinisignPublicKey> key;
    std::string error;
};

// The configured key: standard base64 of a minisign public-key file (an
// untrusted-comment line, then the key line).
PublicKeyResult parse_minisign_public_key(std::string_view base64_of_file);

// Empty when the signature file's text holds a valid signature of the data by
// the key; otherwise the reason, in French.
std::string verify_minisign(const MinisignPublicKey& key, std::string_view data,
                            std::string_view signature_file);

// The trusted comment of a signature file, read as it stands: it counts only
// once `verify_minisign` has accepted the same file.
std::optional<std::string> minisign_trusted_comment(std::string_view signature_file);

// A release is signed with the trusted comment carrying "version:<version>"
// (fields apart by tabs or blanks), so that the version it is offered under is
// covered by the signature. The version, or nothing when no such field (or
// more than one) is there.
std::optional<std::string> signed_version(std::string_view trusted_comment);

}  // namespace shell::updater
