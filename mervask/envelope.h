/*
 * Fixes the sizes, labels and error types of the sealed formats and declares the functions that
 * work on them. A sender passes a HybridPublicKey to seal_envelope, and the holder of the matching
 * HybridKeypair passes the result to open_envelope with the same aad. A pair comes from
 * generate_keypair and is kept for later use through seal_device_keypair and
 * unseal_device_keypair. The larger sizes are computed from the smaller ones, so changing one of
 * those shifts offsets in stored data.
 */
#pragma once

// Hybrid sealing: X25519 with ML-KEM-768 key agreement, envelopes (MVEV) that
// seal a short secret to a recipient's public key, and sealed keys (MVSK) under
// a 32-byte key-encryption key. No state, no threads, no I/O besides the random
// source; every operation answers a value or an error.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "bytes.h"
#include "mlkem.h"

namespace mervask {

inline constexpr std::size_t kX25519Size = 32;
inline constexpr std::size_t kPublicKeySize = kX25519Size + mlkem::kEncapsulationKeySize;  // 1216
inline constexpr std::size_t kKemCiphertextSize = kX25519Size + mlkem::kCiphertextSize;    // 1120
inline constexpr std::size_t kSharedSecretSize = 32;
inline constexpr std::size_t kKeyIdSize = 16;
inline constexpr std::size_t kNonceSize = 24;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kAeadKeySize = 32;
inline constexpr std::size_t kDeviceKeyRecordSize =
    kX25519Size + mlkem::kDecapsulationKeySize + kPublicKeySize;                       // 3648
// The 8 stands for magic, version, suite and KEM length. Version 2 inserts the key id between
// these and the KEM ciphertext.
inline constexpr std::size_t kEnvelopeHeaderV1 = 8 + kKemCiphertextSize;               // 1128
inline constexpr std::size_t kEnvelopeHeaderV2 = 8 + kKeyIdSize + kKemCiphertextSize;  // 1144
// The version that seal_envelope writes; parse_envelope accepts 1 as well.
inline constexpr std::uint8_t kEnvelopeVersion = 2;
inline constexpr std::uint8_t kSuiteHybrid = 1;
inline constexpr std::uint8_t kKeyKindDevicePair = 1;

// Domain-separation labels. Changing any of them breaks every stored key file
// and every envelope made before.
inline constexpr std::string_view kKemLabel = "mervask/kex/X25519/ML-KEM-768/v1.0";
// Used when opening version 1 envelopes too, despite the "v2" in its text.
inline constexpr std::string_view kEnvelopeKeyLabel = "mervask/MVEV-v2/suite-1/sealed-aead-key";
inline constexpr std::string_view kKeyIdLabel = "mervask/keys/public-id/v01";
// An edit that changes the length of a label stops the build; one that keeps the length is not
// noticed.
static_assert(kKemLabel.size() == 34);
static_assert(kEnvelopeKeyLabel.size() == 39);
static_assert(kKeyIdLabel.size() == 26);

// --- Errors ---

enum class KemError { BadLength, NonContributory, Rng };
enum class KdfError { OutputTooLong };
enum class AeadError { BadLength, Decrypt, Rng };
// Decrypt stands for a wrong key, wrong aad, wrong kind and damaged blob alike. Mismatch arises
// only in seal_device_keypair, when a pair fails its trial run.
enum class KeyBlobError { BadLength, Mismatch, Decrypt, Rng };

// kind decides which of the other fields has a meaning. The rest hold zero values, and since those
// are valid enumerators (KemError{} is BadLength), read a field only after checking kind.
struct EnvelopeError {
    enum class Kind {
        Malformed,
        BadMagic,
        UnsupportedVersion,
        UnsupportedSuite,
        TooLarge,
        Kem,
        Kdf,
        Aead
    };
    Kind kind = Kind::Malformed;
    std::uint8_t byte = 0;  // UnsupportedVersion, UnsupportedSuite
    KemError kem{};
    KdfError kdf{};
    AeadError aead{};

    // The overloads for the nested errors choose the kind from the argument type, so kind and
    // field cannot disagree.
    static EnvelopeError of(Kind kind, std::uint8_t byte = 0) { return {kind, byte, {}, {}, {}}; }
    static EnvelopeError of(KemError e) { return {Kind::Kem, 0, e, {}, {}}; }
    static EnvelopeError of(KdfError e) { return {Kind::Kdf, 0, {}, e, {}}; }
    static EnvelopeError of(AeadError e) { return {Kind::Aead, 0, {}, {}, e}; }
};

// Text forms: the variant name, with its value in parentheses
// ("UnsupportedVersion(3)", "Kem(NonContributory)").
std::string to_string(KemError e);
std::string to_string(KdfError e);
std::string to_string(AeadError e);
std::string to_string(KeyBlobError e);
std::string to_string(const EnvelopeError& e);

// --- Keys ---

using KeyId = std::array<std::uint8_t, kKeyIdSize>;
using SharedSecret = SecretArray<kSharedSecretSize>;

struct HybridPublicKey {
    std::array<std::uint8_t, kX25519Size> x25519{};
    std::array<std::uint8_t, mlkem::kEncapsulationKeySize> mlkem{};
};

// In memory only; the secret halves wipe themselves.
struct HybridKeypair {
    HybridPublicKey public_key;
    SecretBytes mlkem_secret;  // the 2400-byte decapsulation key
    SecretArray<kX25519Size> x25519_secret;
    std::array<std::uint8_t, kX25519Size> x25519_public{};  // recomputed from the secret
};

struct Encapsulation {
    // Goes to the recipient, while shared_secret stays with the sender.
    Bytes ciphertext;  // 1120 bytes
    SharedSecret shared_secret;
};

Result<HybridKeypair, KemError> generate_keypair();
Bytes public_key_to_bytes(const HybridPublicKey& key);
Result<HybridPublicKey, KemError> public_key_from_bytes(ByteView bytes);
Result<Encapsulation, KemError> encapsulate(const HybridPublicKey& recipient);
Result<SharedSecret, KemError> decapsulate(ByteView kem_ciphertext, const HybridKeypair& own);
SharedSecret combine_secrets(ByteView x25519_value, ByteView mlkem_value, ByteView ephemeral_public,
                             ByteView recipient_x25519_public, ByteView mlkem_ciphertext);
KeyId key_id(ByteView public_key_bytes);

// --- Envelopes (MVEV) ---

struct ParsedEnvelope {
    // The three views point into the buffer given to parse_envelope and are valid only as long as
    // it is. This one includes the KEM ciphertext, so it overlaps the next.
    ByteView header;
    ByteView kem_ciphertext;
    // Nonce, ciphertext and tag, without the length field before them.
    ByteView aead_part;
    std::uint8_t version = 0;
    std::optional<KeyId> key_id;  // version 2 only
};

Result<Bytes, EnvelopeError> seal_envelope(const HybridPublicKey& recipient, ByteView plaintext,
                                           ByteView aad);
// aad must be the bytes used for sealing. They are not stored in the envelope, and a difference
// shows up as an Aead error with Decrypt.
Result<SecretBytes, EnvelopeError> open_envelope(const HybridKeypair& own, ByteView envelope,
                                                 ByteView aad);
// Checks the structure only and needs no key. Nothing in the result is authenticated until
// open_envelope succeeds.
Result<ParsedEnvelope, EnvelopeError> parse_envelope(ByteView envelope);
std::optional<KeyId> envelope_key_id(ByteView header);

// --- Sealed keys (MVSK) ---

Result<Bytes, KeyBlobError> seal_key(std::uint8_t kind, ByteView kek, ByteView plaintext,
                                     ByteView aad);
// kind must equal the one given to seal_key, which keeps a blob made for one purpose from being
// opened as another.
Result<SecretBytes, KeyBlobError> unseal_key(std::uint8_t kind, ByteView kek, ByteView blob,
                                             ByteView aad);
Result<Bytes, KeyBlobError> seal_device_keypair(const HybridKeypair& pair, ByteView kek,
                                                ByteView aad);
Result<HybridKeypair, KeyBlobError> unseal_device_keypair(ByteView kek, ByteView blob,
                                                          ByteView aad);

// --- Primitives ---

Result<SecretBytes, KdfError> hkdf_sha256(ByteView ikm, ByteView salt, ByteView info,
                                          std::size_t length);
Result<Bytes, AeadError> aead_seal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad);
Result<SecretBytes, AeadError> aead_open(ByteView key, ByteView sealed, ByteView aad);

}  // namespace mervask
