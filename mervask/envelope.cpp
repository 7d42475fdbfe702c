/*
 * Seals data to a hybrid public key and seals keys under a symmetric key. Sealing an envelope runs
 * encapsulate, combine_secrets and HKDF to reach a one-time AEAD key; opening arrives at the same
 * key through parse_envelope and decapsulate. Both formats end in aead_seal and aead_open, which
 * authenticate the readable header together with the caller's additional data. Errors travel
 * upwards as values, and each layer wraps or maps those of the layer below.
 */
#include "envelope.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <sodium.h>

#include <cstring>

#include "random.h"

namespace mervask {
namespace {

constexpr std::array<std::uint8_t, 4> kEnvelopeMagic = {'M', 'V', 'E', 'V'};
constexpr std::array<std::uint8_t, 4> kKeyMagic = {'M', 'V', 'S', 'K'};
constexpr std::uint8_t kKeyBlobVersion = 1;
// Four bytes of magic, one of version and one of kind.
constexpr std::size_t kKeyHeaderSize = 6;
// HKDF numbers its output blocks with a single byte, so it can give at most 255 SHA-256 blocks,
// 8160 bytes.
constexpr std::size_t kHkdfMaxOutput = 255 * 32;

// Initialises libsodium during static initialisation. Static objects of other translation units
// cannot count on this having run before them.
[[maybe_unused]] const bool sodium_ready = [] { return sodium_init() >= 0; }();

// Big-endian: 1120 is written as 04 60. Higher bits are dropped silently, so the caller has to
// check the range first.
void put_u16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put_u32(Bytes& out, std::size_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The inverse of put_u32. It reads four bytes without a bounds check, so the caller must know that
// they exist.
std::uint32_t get_u32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// X25519 of a secret and a peer's public key; false for an all-zero result
// (a small-order peer point).
bool x25519(const std::uint8_t secret[32], const std::uint8_t peer[32], std::uint8_t out[32]) {
    // A small-order peer point would force a result that does not depend on the secret. Both
    // callers turn false into NonContributory.
    if (crypto_scalarmult_curve25519(out, secret, peer) != 0) return false;
    return sodium_is_zero(out, 32) == 0;
}

// Derives the AEAD key from the shared secret under the envelope label, so the same secret used
// with another label would give an unrelated key. Sealing and opening both go through here and
// must keep doing so to agree on the key.
Result<SharedSecret, KdfError> envelope_aead_key(const SharedSecret& shared) {
    auto key = hkdf_sha256(shared, {}, as_bytes(kEnvelopeKeyLabel), kAeadKeySize);
    if (!key) return Err(key.error());
    SharedSecret out;
    std::memcpy(out.data(), key.value().data(), kAeadKeySize);
    return out;
}

}  // namespace

std::string to_string(KemError e) {
    switch (e) {
        case KemError::BadLength:
            return "BadLength";
        case KemError::NonContributory:
            return "NonContributory";
        case KemError::Rng:
            return "Rng";
    }
    // Reached only for a value outside the enumerators. As the switch has no default label,
    // compilers can warn when a new enumerator is not handled.
    return "?";
}

// The argument is ignored because KdfError has a single enumerator; a second one would need a
// switch here.
std::string to_string(KdfError) {
    return "OutputTooLong";
}

std::string to_string(AeadError e) {
    switch (e) {
        case AeadError::BadLength:
            return "BadLength";
        case AeadError::Decrypt:
            return "Decrypt";
        case AeadError::Rng:
            return "Rng";
    }
    return "?";
}

std::string to_string(KeyBlobError e) {
    switch (e) {
        case KeyBlobError::BadLength:
            return "BadLength";
        case KeyBlobError::Mismatch:
            return "Mismatch";
        case KeyBlobError::Decrypt:
            return "Decrypt";
        case KeyBlobError::Rng:
            return "Rng";
    }
    return "?";
}

// Reads just the field that belongs to the kind. The byte is promoted to int, so it prints as
// digits and not as a character.
std::string to_string(const EnvelopeError& e) {
    using K = EnvelopeError::Kind;
    switch (e.kind) {
        case K::Malformed:
            return "Malformed";
        case K::BadMagic:
            return "BadMagic";
        case K::UnsupportedVersion:
            return "UnsupportedVersion(" + std::to_string(e.byte) + ")";
        case K::UnsupportedSuite:
            return "UnsupportedSuite(" + std::to_string(e.byte) + ")";
        case K::TooLarge:
            return "TooLarge";
        case K::Kem:
            return "Kem(" + to_string(e.kem) + ")";
        case K::Kdf:
            return "Kdf(" + to_string(e.kdf) + ")";
        case K::Aead:
            return "Aead(" + to_string(e.aead) + ")";
    }
    return "?";
}

// --- Keys ---

Result<HybridKeypair, KemError> generate_keypair() {
    HybridKeypair pair;
    if (!random_bytes(pair.x25519_secret.bytes)) return Err(KemError::Rng);
    // Random bytes can serve as the secret as they are, because X25519 clamps the scalar during
    // the multiplication.
    crypto_scalarmult_curve25519_base(pair.public_key.x25519.data(), pair.x25519_secret.data());
    pair.x25519_public = pair.public_key.x25519;

    SecretArray<64> seeds;  // d || z of FIPS 203 key generation
    if (!random_bytes(seeds.bytes)) return Err(KemError::Rng);
    // The spans below have a fixed extent, so the vector must already have exactly this size when
    // they are built.
    pair.mlkem_secret.resize(mlkem::kDecapsulationKeySize);
    mlkem::keygen(std::span<const std::uint8_t, 32>(seeds.data(), 32),
                  std::span<const std::uint8_t, 32>(seeds.data() + 32, 32), pair.public_key.mlkem,
                  std::span<std::uint8_t, mlkem::kDecapsulationKeySize>(pair.mlkem_secret));
    return pair;
}

// The X25519 half comes first. public_key_from_bytes splits at byte 32, and seal_envelope hashes
// this form into the key id, so the order is part of the format.
Bytes public_key_to_bytes(const HybridPublicKey& key) {
    return join({key.x25519, key.mlkem});
}

// Checks the length only. Whether the ML-KEM half is well formed is decided later, in encapsulate.
Result<HybridPublicKey, KemError> public_key_from_bytes(ByteView bytes) {
    if (bytes.size() != kPublicKeySize) return Err(KemError::BadLength);
    HybridPublicKey key;
    std::memcpy(key.x25519.data(), bytes.data(), kX25519Size);
    std::memcpy(key.mlkem.data(), bytes.data() + kX25519Size, mlkem::kEncapsulationKeySize);
    return key;
}

// Mixes both exchanges into one secret, so that neither alone determines it. The info ties the
// result to this ciphertext and this recipient. The parts are joined without length fields, which
// stays unambiguous because encapsulate and decapsulate pass parts of fixed size. Both must use
// the same order, or they derive different secrets.
SharedSecret combine_secrets(ByteView x25519_value, ByteView mlkem_value, ByteView ephemeral_public,
                             ByteView recipient_x25519_public, ByteView mlkem_ciphertext) {
    auto ikm = join<SecretBytes>({x25519_value, mlkem_value});
    auto info =
        join({as_bytes(kKemLabel), ephemeral_public, recipient_x25519_public, mlkem_ciphertext});
    auto okm = hkdf_sha256(ikm, {}, info, kSharedSecretSize);
    SharedSecret out;
    // 32 bytes are always within HKDF's reach.
    if (okm) std::memcpy(out.data(), okm.value().data(), kSharedSecretSize);
    return out;
}

Result<Encapsulation, KemError> encapsulate(const HybridPublicKey& recipient) {
    // FIPS 203 asks for the modulus check before using an encapsulation key.
    if (!mlkem::check_encapsulation_key(recipient.mlkem)) return Err(KemError::BadLength);

    // A new ephemeral key for each call, so two encapsulations to the same recipient do not share
    // an X25519 result.
    SecretArray<32> ephemeral_secret;
    if (!random_bytes(ephemeral_secret.bytes)) return Err(KemError::Rng);
    std::array<std::uint8_t, 32> ephemeral_public;
    crypto_scalarmult_curve25519_base(ephemeral_public.data(), ephemeral_secret.data());

    SecretArray<32> dh;
    if (!x25519(ephemeral_secret.data(), recipient.x25519.data(), dh.data()))
        return Err(KemError::NonContributory);

    // ML-KEM encapsulation is deterministic once the key and this message are given, so all of its
    // randomness comes from here.
    SecretArray<32> message;
    if (!random_bytes(message.bytes)) return Err(KemError::Rng);
    std::array<std::uint8_t, mlkem::kCiphertextSize> mlkem_ct;
    SecretArray<32> mlkem_secret;
    mlkem::encapsulate(recipient.mlkem, message.bytes, mlkem_ct, mlkem_secret.bytes);

    Encapsulation out;
    out.shared_secret =
        combine_secrets(dh, mlkem_secret, ephemeral_public, recipient.x25519, mlkem_ct);
    // 32 + 1088 = 1120 bytes; decapsulate splits them at the same place.
    out.ciphertext = join({ephemeral_public, mlkem_ct});
    return out;
}

Result<SharedSecret, KemError> decapsulate(ByteView kem_ciphertext, const HybridKeypair& own) {
    // Has to come first: first() and subspan() do not check their bounds, and the fixed-size
    // ciphertext span below relies on the remainder being 1088 bytes.
    if (kem_ciphertext.size() != kKemCiphertextSize) return Err(KemError::BadLength);
    auto ephemeral_public = kem_ciphertext.first(kX25519Size);
    auto mlkem_ct = kem_ciphertext.subspan(kX25519Size);

    SecretArray<32> dh;
    if (!x25519(own.x25519_secret.data(), ephemeral_public.data(), dh.data()))
        return Err(KemError::NonContributory);

    // A default-constructed pair has an empty decapsulation key, and the fixed-extent span would
    // then reach beyond it.
    if (own.mlkem_secret.size() != mlkem::kDecapsulationKeySize) return Err(KemError::BadLength);
    mlkem::DecapsulationKey dk(own.mlkem_secret.data(), mlkem::kDecapsulationKeySize);
    if (!mlkem::check_decapsulation_key(dk)) return Err(KemError::BadLength);
    SecretArray<32> mlkem_secret;
    // A wrong ciphertext is not reported here. ML-KEM answers it with an unrelated secret
    // (implicit rejection), so in open_envelope it shows up only as a failed tag.
    mlkem::decapsulate(dk, mlkem::Ciphertext(mlkem_ct.data(), mlkem::kCiphertextSize),
                       mlkem_secret.bytes);

    std::array<std::uint8_t, 32> own_public;
    // Recomputed from the secret, so the public fields stored in own have no influence on the
    // result.
    crypto_scalarmult_curve25519_base(own_public.data(), own.x25519_secret.data());
    return combine_secrets(dh, mlkem_secret, ephemeral_public, own_public, mlkem_ct);
}

// The first 16 bytes of SHA-256 over the label and the key. Any length is accepted, so the id
// matches the one in an envelope only if the input is what public_key_to_bytes returns.
KeyId key_id(ByteView public_key_bytes) {
    std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest;
    auto input = join({as_bytes(kKeyIdLabel), public_key_bytes});
    crypto_hash_sha256(digest.data(), input.data(), input.size());
    KeyId id;
    std::memcpy(id.data(), digest.data(), kKeyIdSize);
    return id;
}

// --- Envelopes ---

Result<Bytes, EnvelopeError> seal_envelope(const HybridPublicKey& recipient, ByteView plaintext,
                                           ByteView aad) {
    auto kem = encapsulate(recipient);
    if (!kem) return Err(EnvelopeError::of(kem.error()));
    std::array<std::uint8_t, kNonceSize> nonce;
    if (!random_bytes(nonce)) return Err(EnvelopeError::of(AeadError::Rng));
    KeyId id = key_id(public_key_to_bytes(recipient));
    const Bytes& kem_ct = kem.value().ciphertext;
    if (kem_ct.size() >= 65536) return Err(EnvelopeError::of(EnvelopeError::Kind::TooLarge));

    // The layout is magic 4, version 1, suite 1, KEM length 2, key id 16 and KEM ciphertext 1120,
    // together 1144 bytes. The length of the sealed part and the sealed part itself follow.
    // parse_envelope relies on these offsets.
    Bytes header = join({kEnvelopeMagic});
    header.push_back(kEnvelopeVersion);
    header.push_back(kSuiteHybrid);
    put_u16(header, kem_ct.size());
    header.insert(header.end(), id.begin(), id.end());
    header.insert(header.end(), kem_ct.begin(), kem_ct.end());

    auto key = envelope_aead_key(kem.value().shared_secret);
    if (!key) return Err(EnvelopeError::of(key.error()));
    // Header and aad are authenticated as one run of bytes; the border stays clear because the
    // header size is fixed for each envelope version. The length written afterwards is not covered
    // by the tag, but parse_envelope compares it with the real size.
    auto sealed = aead_seal(key.value(), nonce, plaintext, join({header, aad}));
    if (!sealed) return Err(EnvelopeError::of(sealed.error()));
    // put_u32 would cut off a larger length without notice.
    if (sealed.value().size() > 0xffffffffu)
        return Err(EnvelopeError::of(EnvelopeError::Kind::TooLarge));
    Bytes out = std::move(header);
    put_u32(out, sealed.value().size());
    out.insert(out.end(), sealed.value().begin(), sealed.value().end());
    return out;
}

Result<ParsedEnvelope, EnvelopeError> parse_envelope(ByteView envelope) {
    using K = EnvelopeError::Kind;
    // Eight bytes hold the fields that are read before the version tells how long the header is.
    // Shorter input is Malformed even if its magic is wrong too.
    if (envelope.size() < 8) return Err(EnvelopeError::of(K::Malformed));
    if (std::memcmp(envelope.data(), kEnvelopeMagic.data(), 4) != 0)
        return Err(EnvelopeError::of(K::BadMagic));
    std::uint8_t version = envelope[4];
    if (version != 1 && version != 2) return Err(EnvelopeError::of(K::UnsupportedVersion, version));
    if (envelope[5] != kSuiteHybrid)
        return Err(EnvelopeError::of(K::UnsupportedSuite, envelope[5]));
    std::size_t kem_length = (std::size_t{envelope[6]} << 8) | envelope[7];
    // The length field leaves no choice: only 1120 is accepted, which lets the header sizes be
    // constants.
    if (kem_length != kKemCiphertextSize) return Err(EnvelopeError::of(K::Malformed));
    std::size_t header_size = version == 1 ? kEnvelopeHeaderV1 : kEnvelopeHeaderV2;
    // Also keeps the subtraction below from wrapping around, since sizes are unsigned.
    if (envelope.size() < header_size + 4) return Err(EnvelopeError::of(K::Malformed));
    std::size_t aead_length = get_u32(envelope.data() + header_size);
    // The sealed part must have room for nonce and tag, 40 bytes, and must end exactly where the
    // input ends, so trailing bytes are refused. An empty plaintext in version 2 makes 1144 + 4 +
    // 40 = 1188 bytes.
    if (aead_length < kNonceSize + kTagSize || envelope.size() - header_size - 4 != aead_length)
        return Err(EnvelopeError::of(K::Malformed));

    ParsedEnvelope parsed;
    parsed.version = version;
    parsed.header = envelope.first(header_size);
    // The KEM ciphertext closes the header in both versions: it starts at offset 8 in version 1
    // and at 24 in version 2.
    parsed.kem_ciphertext = envelope.subspan(header_size - kKemCiphertextSize, kKemCiphertextSize);
    parsed.aead_part = envelope.subspan(header_size + 4);
    parsed.key_id = envelope_key_id(parsed.header);
    return parsed;
}

std::optional<KeyId> envelope_key_id(ByteView header) {
    // In a version 1 header the KEM ciphertext starts at byte 8, so there is no id to read. 24
    // bytes are enough, which means the start of an envelope will do; the magic is not looked at.
    if (header.size() < 8 + kKeyIdSize || header[4] != 2) return std::nullopt;
    KeyId id;
    std::memcpy(id.data(), header.data() + 8, kKeyIdSize);
    return id;
}

Result<SecretBytes, EnvelopeError> open_envelope(const HybridKeypair& own, ByteView envelope,
                                                 ByteView aad) {
    auto parsed = parse_envelope(envelope);
    if (!parsed) return Err(parsed.error());
    auto shared = decapsulate(parsed.value().kem_ciphertext, own);
    if (!shared) return Err(EnvelopeError::of(shared.error()));
    // Both envelope versions use this same derivation. They differ in the header, which the tag
    // covers.
    auto key = envelope_aead_key(shared.value());
    if (!key) return Err(EnvelopeError::of(key.error()));
    // The key id is deliberately not compared: only the tag decides.
    auto opened =
        aead_open(key.value(), parsed.value().aead_part, join({parsed.value().header, aad}));
    if (!opened) return Err(EnvelopeError::of(opened.error()));
    // Moving first selects the rvalue overload of value(), so the plaintext buffer is handed on
    // and not copied.
    return std::move(opened).value();
}

// --- Sealed keys ---

Result<Bytes, KeyBlobError> seal_key(std::uint8_t kind, ByteView kek, ByteView plaintext,
                                     ByteView aad) {
    // The blob is this 6-byte header, then nonce, ciphertext and tag, so it is 46 bytes longer
    // than the plaintext. The aad is not stored, and unsealing needs the same bytes again.
    Bytes header = join({kKeyMagic});
    header.push_back(kKeyBlobVersion);
    header.push_back(kind);
    std::array<std::uint8_t, kNonceSize> nonce;
    if (!random_bytes(nonce)) return Err(KeyBlobError::Rng);
    auto sealed = aead_seal(kek, nonce, plaintext, join({header, aad}));
    if (!sealed) {
        // The nonce size is fixed here, so BadLength means that kek is not 32 bytes long.
        return Err(sealed.error() == AeadError::BadLength ? KeyBlobError::BadLength
                                                          : KeyBlobError::Rng);
    }
    return join({header, sealed.value()});
}

Result<SecretBytes, KeyBlobError> unseal_key(std::uint8_t kind, ByteView kek, ByteView blob,
                                             ByteView aad) {
    // A key of the wrong size has its own error. What is wrong with the blob, be it magic,
    // version, kind or tag, is reported alike as Decrypt.
    if (kek.size() != kAeadKeySize) return Err(KeyBlobError::BadLength);
    // The size is tested first, as the comparisons after it read up to byte 5.
    if (blob.size() < kKeyHeaderSize || std::memcmp(blob.data(), kKeyMagic.data(), 4) != 0 ||
        blob[4] != kKeyBlobVersion || blob[5] != kind)
        return Err(KeyBlobError::Decrypt);
    auto opened =
        aead_open(kek, blob.subspan(kKeyHeaderSize), join({blob.first(kKeyHeaderSize), aad}));
    if (!opened) return Err(KeyBlobError::Decrypt);
    return std::move(opened).value();
}

Result<Bytes, KeyBlobError> seal_device_keypair(const HybridKeypair& pair, ByteView kek,
                                                ByteView aad) {
    // Refuse to store a pair that cannot open what is sealed to it.
    auto kem = encapsulate(pair.public_key);
    // A failing random source says nothing about the pair, so it is kept apart from Mismatch.
    if (!kem) return Err(kem.error() == KemError::Rng ? KeyBlobError::Rng : KeyBlobError::Mismatch);
    auto shared = decapsulate(kem.value().ciphertext, pair);
    // The comparison is needed because decapsulating with the wrong secret key usually succeeds
    // and just gives another secret. An error is tested first, since value() on it would throw.
    if (!shared || !(shared.value() == kem.value().shared_secret))
        return Err(KeyBlobError::Mismatch);

    // 32 + 2400 + 1216 = 3648 bytes, in the order in which unseal_device_keypair copies them out.
    // The separate x25519_public field is left out, as it can be derived again.
    auto record = join<SecretBytes>(
        {pair.x25519_secret, pair.mlkem_secret, public_key_to_bytes(pair.public_key)});
    return seal_key(kKeyKindDevicePair, kek, record, aad);
}

Result<HybridKeypair, KeyBlobError> unseal_device_keypair(ByteView kek, ByteView blob,
                                                          ByteView aad) {
    auto record = unseal_key(kKeyKindDevicePair, kek, blob, aad);
    if (!record) return Err(record.error());
    const SecretBytes& bytes = record.value();
    // The copies below use fixed offsets and no further checks, so the record must have exactly
    // this size, even though its tag was valid.
    if (bytes.size() != kDeviceKeyRecordSize) return Err(KeyBlobError::Decrypt);

    HybridKeypair pair;
    const std::uint8_t* p = bytes.data();
    std::memcpy(pair.x25519_secret.data(), p, kX25519Size);
    p += kX25519Size;
    pair.mlkem_secret.assign(p, p + mlkem::kDecapsulationKeySize);
    p += mlkem::kDecapsulationKeySize;
    std::memcpy(pair.public_key.x25519.data(), p, kX25519Size);
    p += kX25519Size;
    std::memcpy(pair.public_key.mlkem.data(), p, mlkem::kEncapsulationKeySize);
    crypto_scalarmult_curve25519_base(pair.x25519_public.data(), pair.x25519_secret.data());
    return pair;
}

// --- Primitives ---

Result<SecretBytes, KdfError> hkdf_sha256(ByteView ikm, ByteView salt, ByteView info,
                                          std::size_t length) {
    if (length > kHkdfMaxOutput) return Err(KdfError::OutputTooLong);
    SecretBytes out(length, 0);
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* ctx = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    // A modifiable array, because the OpenSSL call takes a plain char pointer. The size 0 passed
    // with it makes OpenSSL measure the string.
    char digest[] = "SHA256";
    // Room for digest, key, salt, info and the end marker. The entries point at the caller's
    // buffers, which must stay alive until the derivation is done.
    OSSL_PARAM params[5];
    std::size_t n = 0;
    params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[n++] = OSSL_PARAM_construct_octet_string(
        OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(ikm.data()), ikm.size());
    // An empty salt is left out; HKDF then works as if the salt were 32 zero bytes.
    if (!salt.empty()) {
        params[n++] = OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt.data()), salt.size());
    }
    params[n++] = OSSL_PARAM_construct_octet_string(
        OSSL_KDF_PARAM_INFO, const_cast<std::uint8_t*>(info.data()), info.size());
    params[n] = OSSL_PARAM_construct_end();
    // If the fetch or the context fails, ctx is null and the derivation is skipped. Both free
    // calls accept null.
    bool ok = ctx && EVP_KDF_derive(ctx, out.data(), out.size(), params) == 1;
    EVP_KDF_CTX_free(ctx);  // clears its key material
    EVP_KDF_free(kdf);
    if (!ok) {
        // Only an output beyond 255 hash lengths can fail here, and that is
        // refused above; the partial output goes away wiped either way.
        return Err(KdfError::OutputTooLong);
    }
    return out;
}

// Returns nonce, ciphertext and tag in one buffer: 32 bytes of plaintext give 24 + 32 + 16 = 72. A
// nonce must not repeat under the same key; the callers here draw 24 random bytes each time, which
// makes a repeat negligible.
Result<Bytes, AeadError> aead_seal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad) {
    if (key.size() != kAeadKeySize || nonce.size() != kNonceSize) return Err(AeadError::BadLength);
    // Its destructor wipes this copy on both the success and the failure path.
    SecretArray<kAeadKeySize> key_copy;
    std::memcpy(key_copy.data(), key.data(), kAeadKeySize);
    Bytes out(kNonceSize + plaintext.size() + kTagSize);
    std::memcpy(out.data(), nonce.data(), kNonceSize);
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            out.data() + kNonceSize, &written, plaintext.data(), plaintext.size(), aad.data(),
            aad.size(), nullptr, nonce.data(), key_copy.data()) != 0)
        return Err(AeadError::Decrypt);
    return out;
}

Result<SecretBytes, AeadError> aead_open(ByteView key, ByteView sealed, ByteView aad) {
    if (key.size() != kAeadKeySize) return Err(AeadError::BadLength);
    // Too short to hold nonce and tag. Without this check the buffer size below would wrap around
    // to a huge number.
    if (sealed.size() < kNonceSize + kTagSize) return Err(AeadError::Decrypt);
    SecretArray<kAeadKeySize> key_copy;
    std::memcpy(key_copy.data(), key.data(), kAeadKeySize);
    SecretBytes out(sealed.size() - kNonceSize - kTagSize);
    unsigned long long written = 0;
    // The nonce is read from the front of the sealed bytes. libsodium verifies the tag, which also
    // covers aad, and on failure no plaintext leaves this function.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            out.data(), &written, nullptr, sealed.data() + kNonceSize, sealed.size() - kNonceSize,
            aad.data(), aad.size(), sealed.data(), key_copy.data()) != 0)
        return Err(AeadError::Decrypt);
    return out;
}

}  // namespace mervask
