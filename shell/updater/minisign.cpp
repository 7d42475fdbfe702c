/*
 * Reads minisign public keys and checks signature files against them with libsodium. A key is
 * unwrapped from base64 twice, first the whole file and then its second line, into a key id and an
 * Ed25519 key. Verification splits the signature file into four lines, checks their form and the
 * key id, then verifies one signature over the data and another over the trusted comment. The
 * comment and the version in it can be read separately, but those readers check no signature, so
 * verify_minisign must have accepted the same text first.
 */
#include "shell/updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

#include "mervask/base64.h"

namespace shell::updater {

namespace {

bool sodium_ready() {
    // sodium_init returns 1 when the library was already initialised, so only a negative value is
    // a failure. The static runs it once, even with several threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Drops a carriage return at each line end and the empty lines at the end, but keeps empty ones in
// between: "a\r\n\nb\n\n" gives "a", "" and "b". The lines are views, so the text must outlive
// them.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

std::optional<std::string> base64_decode(std::string_view text) {
    auto bytes = mervask::base64_decode(text);
    if (!bytes) return std::nullopt;
    return std::string(bytes.value().begin(), bytes.value().end());
}

}  // namespace

PublicKeyResult parse_minisign_public_key(std::string_view base64_of_file) {
    auto file = base64_decode(base64_of_file);
    if (!file) return {std::nullopt, "clé publique de mise à jour illisible (base64)"};
    auto lines = split_lines(*file);
    if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) {
        return {std::nullopt, "clé publique de mise à jour illisible (fichier minisign attendu)"};
    }
    auto raw = base64_decode(lines[1]);
    // The 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key, which gives the
    // offsets 2 and 10 used below.
    if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) {
        return {std::nullopt, "clé publique de mise à jour illisible (clé Ed25519 attendue)"};
    }
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return {key, ""};
}

std::string verify_minisign(const MinisignPublicKey& key, std::string_view data,
                            std::string_view signature_file) {
    if (!sodium_ready()) return "bibliothèque cryptographique indisponible";
    auto lines = split_lines(signature_file);
    if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
        return "signature illisible (fichier minisign attendu)";
    }
    auto signature = base64_decode(lines[1]);
    auto global = base64_decode(lines[3]);
    // The 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature. The global
    // signature is the bare 64 bytes.
    if (!signature || signature->size() != 74 || !global || global->size() != 64) {
        return "signature illisible";
    }
    const std::string_view algorithm(signature->data(), 2);
    const bool prehashed = algorithm == "ED";
    if (!prehashed && algorithm != "Ed") return "algorithme de signature inconnu";
    // The key id is only a label and proves nothing; comparing it first gives a wrong key its own
    // message. The proof is the signature check below.
    if (std::memcmp(signature->data() + 2, key.key_id.data(), 8) != 0) {
        return "signature faite par une autre clé que la clé de mise à jour";
    }
    const auto* sig = reinterpret_cast<const unsigned char*>(signature->data() + 10);
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    const unsigned char* message = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t message_size = data.size();
    if (prehashed) {
        // With "ED" the signature covers the 64-byte unkeyed BLAKE2b hash, so the hash takes the
        // place of the data from here on.
        crypto_generichash(digest.data(), digest.size(), message, message_size, nullptr, 0);
        message = digest.data();
        message_size = digest.size();
    }
    if (crypto_sign_verify_detached(sig, message, message_size, key.key.data()) != 0) {
        return "signature invalide : le paquet ne vient pas de l'éditeur ou a été altéré";
    }
    // The trusted comment is bound by a second signature over both.
    std::string bound(reinterpret_cast<const char*>(sig), 64);
    // The signed text is the 64 signature bytes followed by the comment without its prefix;
    // keeping the prefix would make every signature fail.
    bound.append(lines[2].substr(kTrusted.size()));
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                    reinterpret_cast<const unsigned char*>(bound.data()),
                                    bound.size(), key.key.data()) != 0) {
        return "commentaire de confiance de la signature altéré";
    }
    return "";
}

std::optional<std::string> minisign_trusted_comment(std::string_view signature_file) {
    auto lines = split_lines(signature_file);
    if (lines.size() != 4 || !lines[2].starts_with(kTrusted)) return std::nullopt;
    return std::string(lines[2].substr(kTrusted.size()));
}

std::optional<std::string> signed_version(std::string_view trusted_comment) {
    constexpr std::string_view kField = "version:";
    std::optional<std::string> found;
    while (!trusted_comment.empty()) {
        const auto end = trusted_comment.find_first_of(" \t");
        const auto field = trusted_comment.substr(0, end);
        if (field.starts_with(kField)) {
            // A second version field, or one with nothing after the colon, voids the whole
            // comment, so an ambiguous one never yields a version. "version:0.2.0 version:0.1.0"
            // gives nothing rather than the first.
            if (found || field.size() == kField.size()) return std::nullopt;
            found = std::string(field.substr(kField.size()));
        }
        if (end == std::string_view::npos) break;
        trusted_comment.remove_prefix(end + 1);
    }
    return found;
}

}  // namespace shell::updater
