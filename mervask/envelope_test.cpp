/*
 * Checks hybrid envelopes and sealed device keys against fixed reference vectors and by round
 * trips, tampering and starved randomness. The reference tests install a scoped random source that
 * hands out known bytes, so key generation and sealing become repeatable and their output can be
 * compared byte for byte. This works only when the bytes are queued in the order in which the code
 * under test draws them: X25519 secret then ML-KEM seeds for a key pair; ephemeral secret,
 * message, then nonce for an envelope. Many refusals are compared as error strings, which also
 * shows which check answered first.
 */
#include "mervask/envelope.h"

#include <gtest/gtest.h>

#include "mervask/random.h"
#include "vectors.h"

namespace mervask {
namespace {

using test::from_hex;
using test::to_hex;

const nlohmann::json& envelope_vectors() {
    return test::reference_vectors().at("envelope");
}

// Concatenates the named draws in the order given. That has to be the order in which sealing
// consumes them, since the random source is one flat byte string.
Bytes draws(std::initializer_list<const char*> names) {
    Bytes out;
    for (const char* name : names) {
        Bytes part = from_hex(envelope_vectors().at("draws").at(name));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The reference recipient, generated here from the same fixed draws.
HybridKeypair reference_recipient() {
    const auto& r = envelope_vectors().at("recipient");
    Bytes fixed = join({from_hex(r.at("x25519_secret")), from_hex(r.at("mlkem_seeds"))});
    // Replaces the random source until this function returns. The X25519 secret comes first in the
    // queue because key generation draws it before the ML-KEM seeds.
    testing::ScopedRandomSource source(testing::fixed_bytes(fixed));
    auto pair = generate_keypair();
    EXPECT_TRUE(pair.ok());
    return std::move(pair).value();
}

HybridKeypair fresh_keypair() {
    auto pair = generate_keypair();
    EXPECT_TRUE(pair.ok());
    return std::move(pair).value();
}

std::string open_error(const HybridKeypair& own, ByteView envelope, ByteView aad) {
    auto opened = open_envelope(own, envelope, aad);
    return opened.ok() ? "opened" : to_string(opened.error());
}

TEST(Envelope, MatchesTheIndependentBuildByteForByte) {
    const auto& v = envelope_vectors();
    HybridKeypair recipient = reference_recipient();
    Bytes public_key = public_key_to_bytes(recipient.public_key);
    EXPECT_EQ(to_hex(public_key), v.at("recipient").at("public_key"));
    EXPECT_EQ(to_hex(key_id(public_key)), v.at("recipient").at("key_id"));

    Bytes plaintext = from_hex(v.at("plaintext")), aad = from_hex(v.at("aad"));
    for (auto [name, text] :
         {std::pair{"envelope_v2", plaintext}, std::pair{"envelope_v2_empty", Bytes{}}}) {
        // A new source per pass: both vectors were made from the same draws, and the first seal
        // has already used up its bytes.
        testing::ScopedRandomSource source(
            testing::fixed_bytes(draws({"ephemeral", "message", "nonce"})));
        auto sealed = seal_envelope(recipient.public_key, text, aad);
        ASSERT_TRUE(sealed.ok()) << name;
        EXPECT_EQ(to_hex(sealed.value()), v.at(name)) << name;
    }
    // Header 1144, length field 4, nonce and tag 40, which gives 1188 for an empty plaintext; 32
    // plaintext bytes make 1220.
    EXPECT_EQ(from_hex(v.at("envelope_v2")).size(), 1220u);
    EXPECT_EQ(from_hex(v.at("envelope_v2_empty")).size(), 1188u);

    // Sealing writes version 2, but opening must still accept version 1 and give the same
    // plaintext.
    for (const char* name : {"envelope_v2", "envelope_v1"}) {
        auto opened = open_envelope(recipient, from_hex(v.at(name)), aad);
        ASSERT_TRUE(opened.ok()) << name << ": " << to_string(opened.error());
        EXPECT_EQ(to_hex(opened.value()), v.at("plaintext")) << name;
    }
    auto empty = open_envelope(recipient, from_hex(v.at("envelope_v2_empty")), aad);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().empty());
}

TEST(SealedKey, MatchesTheIndependentBuildByteForByte) {
    const auto& v = envelope_vectors().at("sealed_key");
    HybridKeypair recipient = reference_recipient();
    Bytes kek = from_hex(v.at("kek")), aad = from_hex(v.at("aad"));

    // The self-check draws an ephemeral secret and a message first; only the
    // nonce reaches the blob.
    Bytes fixed = join({Bytes(64, 0x33), from_hex(v.at("nonce"))});
    // The 64 filler bytes cover two 32-byte draws. If the self-check drew more or fewer, the nonce
    // would shift and the blob would no longer match.
    testing::ScopedRandomSource source(testing::fixed_bytes(fixed));
    auto sealed = seal_device_keypair(recipient, kek, aad);
    ASSERT_TRUE(sealed.ok()) << to_string(sealed.error());
    EXPECT_EQ(sealed.value().size(), 3694u);
    EXPECT_EQ(to_hex(sealed.value()), v.at("blob"));

    auto unsealed = unseal_device_keypair(kek, from_hex(v.at("blob")), aad);
    ASSERT_TRUE(unsealed.ok()) << to_string(unsealed.error());
    const HybridKeypair& pair = unsealed.value();
    EXPECT_EQ(pair.public_key.x25519, recipient.public_key.x25519);
    EXPECT_EQ(pair.public_key.mlkem, recipient.public_key.mlkem);
    EXPECT_EQ(pair.mlkem_secret, recipient.mlkem_secret);
    EXPECT_EQ(pair.x25519_secret, recipient.x25519_secret);
    EXPECT_EQ(pair.x25519_public, recipient.public_key.x25519);
    // Equal fields are not enough: the restored pair must also open an envelope sealed to the
    // reference public key.
    auto opened = open_envelope(pair, from_hex(envelope_vectors().at("envelope_v2")),
                                from_hex(envelope_vectors().at("aad")));
    EXPECT_TRUE(opened.ok());
}

TEST(Envelope, RoundTripsWithFreshKeys) {
    HybridKeypair pair = fresh_keypair();
    Bytes secret(32, 0xab);
    auto sealed = seal_envelope(pair.public_key, secret, as_bytes("context"));
    ASSERT_TRUE(sealed.ok());
    auto parsed = parse_envelope(sealed.value());
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().version, 2);
    EXPECT_EQ(parsed.value().key_id, key_id(public_key_to_bytes(pair.public_key)));
    EXPECT_EQ(envelope_key_id(parsed.value().header), parsed.value().key_id);
    auto opened = open_envelope(pair, sealed.value(), as_bytes("context"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(Bytes(opened.value().begin(), opened.value().end()), secret);

    // Another key pair cannot open it; only the tag says so.
    EXPECT_EQ(open_error(fresh_keypair(), sealed.value(), as_bytes("context")), "Aead(Decrypt)");
}

// The order is at least 8 bytes, magic, version, suite, KEM length, then the remaining lengths.
// Each case leaves the fields before its own intact, so the error shows which check fired.
TEST(Envelope, ParseChecksInOrder) {
    Bytes valid = from_hex(envelope_vectors().at("envelope_v2"));
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = valid;
        b[at] = value;
        return b;
    };
    Bytes trailing = valid;
    trailing.push_back(0);
    Bytes short_aead = valid;  // L = 39 with a total that matches it
    // The AEAD length is big-endian in bytes 1144 to 1147. The valid value is 72, so changing the
    // last byte alone gives 39, one below the 40 taken by nonce and tag.
    short_aead.resize(1144 + 4 + 39);
    short_aead[1144 + 3] = 39;
    Bytes v1_of_v2 = with(4, 1);  // the lengths no longer add up for version 1

    struct Case {
        const char* name;
        Bytes envelope;
        std::string error;
    };
    // Eight bytes are enough to judge the magic, so the second case reports BadMagic although the
    // rest is absent. The KEM length sits in bytes 6 and 7, high byte first: 0x0460 is 1120, that
    // is 32 for the ephemeral key plus 1088 for the ML-KEM ciphertext, and 0x5f makes it 1119.
    Case cases[] = {
        {"7 bytes", Bytes(valid.begin(), valid.begin() + 7), "Malformed"},
        {"8 bytes, wrong magic", Bytes{'M', 'V', 'E', 'X', 2, 1, 4, 0x60}, "BadMagic"},
        {"suite 2", with(5, 2), "UnsupportedSuite(2)"},
        {"KEM length 1119", with(7, 0x5f), "Malformed"},
        {"cut inside the header", Bytes(valid.begin(), valid.begin() + 1143), "Malformed"},
        {"cut before the AEAD length", Bytes(valid.begin(), valid.begin() + 1147), "Malformed"},
        {"one trailing byte", trailing, "Malformed"},
        {"AEAD part below 40", short_aead, "Malformed"},
        {"version 1 header over a version 2 body", v1_of_v2, "Malformed"},
    };
    for (auto& c : cases) {
        auto parsed = parse_envelope(c.envelope);
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_EQ(to_string(parsed.error()), c.error) << c.name;
    }
    // The version is judged before the suite.
    Bytes v3_wrong_suite = with(4, 3);
    v3_wrong_suite[5] = 9;
    EXPECT_EQ(to_string(parse_envelope(v3_wrong_suite).error()), "UnsupportedVersion(3)");
}

// Every byte of a valid envelope changed in turn is refused, with the error of
// the field it belongs to.
TEST(Envelope, EveryTamperedByteIsRefusedWithItsFieldsError) {
    HybridKeypair recipient = reference_recipient();
    Bytes valid = from_hex(envelope_vectors().at("envelope_v2"));
    Bytes aad = from_hex(envelope_vectors().at("aad"));
    // Maps a byte position to the error its field must give. The changed version is 2 ^ 0x5a = 88
    // and the changed suite 1 ^ 0x5a = 91. Parsing does not notice a changed key id, so that falls
    // to the tag, like the ciphertext.
    auto expected = [](std::size_t at) -> std::string {
        if (at < 4) return "BadMagic";
        if (at == 4) return "UnsupportedVersion(" + std::to_string(2 ^ 0x5a) + ")";
        if (at == 5) return "UnsupportedSuite(" + std::to_string(1 ^ 0x5a) + ")";
        if (at < 8) return "Malformed";                   // KEM ciphertext length
        if (at >= 1144 && at < 1148) return "Malformed";  // AEAD part length
        return "Aead(Decrypt)";  // key id, KEM ciphertext, nonce, ciphertext, tag
    };
    for (std::size_t at = 0; at < valid.size(); ++at) {
        Bytes tampered = valid;
        tampered[at] ^= 0x5a;
        std::string error = open_error(recipient, tampered, aad);
        // A changed ephemeral key may by chance land on a small-order point.
        if (at >= 24 && at < 56 && error == "Kem(NonContributory)") continue;
        ASSERT_EQ(error, expected(at)) << "byte " << at;
    }
    // The associated data is authenticated but not stored in the envelope, so a wrong or empty one
    // shows up only as a failed tag.
    EXPECT_EQ(open_error(recipient, valid, as_bytes("other caller data")), "Aead(Decrypt)");
    EXPECT_EQ(open_error(recipient, valid, {}), "Aead(Decrypt)");
}

TEST(Envelope, SmallOrderPointsAreNonContributory) {
    HybridKeypair recipient = reference_recipient();
    Bytes valid = from_hex(envelope_vectors().at("envelope_v2"));
    Bytes aad = from_hex(envelope_vectors().at("aad"));
    Bytes order8 = from_hex("e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800");
    // Such points give an all-zero X25519 output for any secret, so the result would not depend on
    // the recipient. Both directions must refuse: opening with the point at offset 24, sealing
    // with it as the recipient's key.
    for (const Bytes& point : {Bytes(32, 0), order8}) {
        Bytes tampered = valid;
        std::copy(point.begin(), point.end(), tampered.begin() + 24);
        EXPECT_EQ(open_error(recipient, tampered, aad), "Kem(NonContributory)");

        HybridPublicKey to = recipient.public_key;
        std::copy(point.begin(), point.end(), to.x25519.begin());
        auto sealed = seal_envelope(to, Bytes(32, 1), aad);
        ASSERT_FALSE(sealed.ok());
        EXPECT_EQ(to_string(sealed.error()), "Kem(NonContributory)");
    }
}

TEST(Envelope, RefusesBadPublicKeysAndReportsRandomFailures) {
    Bytes public_key = public_key_to_bytes(fresh_keypair().public_key);
    // The valid size is 1216: 32 for X25519 and 1184 for ML-KEM. The sizes tried are one below,
    // one above and empty.
    for (std::size_t size : {1215u, 1217u, 0u}) {
        Bytes b = public_key;
        b.resize(size);
        auto parsed = public_key_from_bytes(b);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), KemError::BadLength);
    }
    auto key = public_key_from_bytes(public_key);
    ASSERT_TRUE(key.ok());

    // An encapsulation key with a coefficient of q or more fails the FIPS 203 check.
    HybridPublicKey invalid = key.value();
    // Coefficients are 12 bits, low byte first, so these two writes make the first one 0xfff =
    // 4095, above q = 3329. The high half of byte 1 belongs to the second coefficient and stays as
    // it was.
    invalid.mlkem[0] = 0xff;
    invalid.mlkem[1] |= 0x0f;
    auto sealed = seal_envelope(invalid, Bytes(32, 1), {});
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(to_string(sealed.error()), "Kem(BadLength)");

    struct Case {
        const char* name;
        std::size_t bytes_available;
        std::string error;
    };
    // Each budget runs out at a different draw: 0 at the ephemeral secret, 32 at the message, 64
    // at the nonce. The last is reported as an Aead error because the KEM step has finished by
    // then.
    for (const Case& c :
         {Case{"no ephemeral secret", 0, "Kem(Rng)"}, Case{"no ML-KEM message", 32, "Kem(Rng)"},
          Case{"no nonce", 64, "Aead(Rng)"}}) {
        testing::ScopedRandomSource source(testing::fixed_bytes(Bytes(c.bytes_available, 3)));
        auto result = seal_envelope(key.value(), Bytes(32, 1), {});
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(to_string(result.error()), c.error) << c.name;
    }
    // 40 bytes cover the 32-byte X25519 secret but not the ML-KEM seeds after it, so key
    // generation fails half way.
    testing::ScopedRandomSource source(testing::fixed_bytes(Bytes(40, 3)));
    auto pair = generate_keypair();
    ASSERT_FALSE(pair.ok());
    EXPECT_EQ(pair.error(), KemError::Rng);
}

TEST(Envelope, KeyIdIsStableAndOnlyVersionTwoCarriesIt) {
    Bytes public_key = from_hex(envelope_vectors().at("recipient").at("public_key"));
    EXPECT_EQ(key_id(public_key), key_id(public_key));
    Bytes v2 = from_hex(envelope_vectors().at("envelope_v2"));
    EXPECT_EQ(to_hex(ByteView(v2).subspan(8, 16)), to_hex(key_id(public_key)));
    // The parsed envelope's views point into these bytes: they must outlive it.
    Bytes v1_bytes = from_hex(envelope_vectors().at("envelope_v1"));
    auto v1 = parse_envelope(v1_bytes);
    ASSERT_TRUE(v1.ok());
    EXPECT_EQ(v1.value().version, 1);
    EXPECT_FALSE(v1.value().key_id.has_value());
    EXPECT_FALSE(envelope_key_id(v1.value().header).has_value());
}

TEST(SealedKey, EveryTamperingIsDecryptAndShortKeysAreBadLength) {
    HybridKeypair pair = fresh_keypair();
    Bytes kek(32, 0x11), aad{'a', 'a', 'd'};
    auto sealed = seal_device_keypair(pair, kek, aad);
    ASSERT_TRUE(sealed.ok());
    const Bytes& blob = sealed.value();
    ASSERT_EQ(blob.size(), 3694u);

    // Unlike an envelope, a blob gives the same error for its header bytes as for its body, so the
    // caller is not told which part was changed.
    for (std::size_t at = 0; at < blob.size(); ++at) {
        Bytes tampered = blob;
        tampered[at] ^= 0x01;
        auto opened = unseal_device_keypair(kek, tampered, aad);
        ASSERT_FALSE(opened.ok()) << "byte " << at;
        ASSERT_EQ(opened.error(), KeyBlobError::Decrypt) << "byte " << at;
    }
    struct Case {
        const char* name;
        Result<HybridKeypair, KeyBlobError> result;
        KeyBlobError error;
    };
    Bytes kind2 = blob;
    kind2[5] = 2;
    Case cases[] = {
        {"other AAD", unseal_device_keypair(kek, blob, as_bytes("aaD")), KeyBlobError::Decrypt},
        {"kind 2", unseal_device_keypair(kek, kind2, aad), KeyBlobError::Decrypt},
        {"5 bytes", unseal_device_keypair(kek, Bytes(blob.begin(), blob.begin() + 5), aad),
         KeyBlobError::Decrypt},
        {"other KEK", unseal_device_keypair(Bytes(32, 0x12), blob, aad), KeyBlobError::Decrypt},
        {"31-byte KEK", unseal_device_keypair(Bytes(31, 0x11), blob, aad), KeyBlobError::BadLength},
    };
    for (auto& c : cases) {
        ASSERT_FALSE(c.result.ok()) << c.name;
        EXPECT_EQ(c.result.error(), c.error) << c.name;
    }
    auto short_kek = seal_device_keypair(pair, Bytes(31, 0x11), aad);
    ASSERT_FALSE(short_kek.ok());
    EXPECT_EQ(short_kek.error(), KeyBlobError::BadLength);

    // A sealed key whose plaintext is not a device key record is refused.
    auto other = seal_key(kKeyKindDevicePair, kek, Bytes(100, 1), aad);
    ASSERT_TRUE(other.ok());
    // This blob is correctly sealed under the right KEK and kind, so decryption succeeds and only
    // the record check behind it can refuse; that reports Decrypt as well.
    EXPECT_EQ(unseal_device_keypair(kek, other.value(), aad).error(), KeyBlobError::Decrypt);
}

TEST(SealedKey, SelfCheckRefusesAPairThatCannotOpenItsOwnEnvelopes) {
    HybridKeypair pair = fresh_keypair();
    pair.mlkem_secret[0] ^= 1;  // the secret vector no longer matches the public key
    // The flipped bit changes one coefficient, so decapsulation yields another shared secret
    // without an error of its own. The self-check has to notice before an unusable key is sealed.
    auto sealed = seal_device_keypair(pair, Bytes(32, 1), {});
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(sealed.error(), KeyBlobError::Mismatch);

    HybridKeypair good = fresh_keypair();
    // With 0 bytes the self-check itself cannot draw; with 64 it passes and the nonce for the blob
    // is missing.
    for (std::size_t available : {0u, 64u}) {
        testing::ScopedRandomSource source(testing::fixed_bytes(Bytes(available, 3)));
        auto result = seal_device_keypair(good, Bytes(32, 1), {});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), KeyBlobError::Rng) << available << " bytes available";
    }
}

}  // namespace
}  // namespace mervask
