/*
 * Checks the hybrid key exchange, HKDF, the AEAD and the random source against published vectors
 * and at their length limits. The hybrid functions take no secrets as arguments, so the tests
 * steer them by replacing the thread's random source with fixed bytes. That makes the order and
 * size of the random draws part of what is tested: a change there breaks the X25519 test even if
 * the arithmetic is right.
 */
#include <gtest/gtest.h>

#include "mervask/envelope.h"
#include "mervask/random.h"
#include "vectors.h"

namespace mervask {
namespace {

using test::from_hex;
using test::to_hex;

// RFC 7748 section 6.1.
constexpr const char* kAliceSecret =
    "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a";
constexpr const char* kAlicePublic =
    "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a";
constexpr const char* kBobSecret =
    "5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb";
constexpr const char* kBobPublic =
    "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f";
constexpr const char* kSharedK = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";

// Gets a key pair with a chosen X25519 secret by scripting the draws: the first 32 bytes are the
// secret, the next 64 are filler of value 7. The fixed source holds 96 bytes in all, so a key
// generation that drew more would fail. The source is replaced only until this function returns.
HybridKeypair keypair_with_x25519_secret(const char* secret_hex) {
    Bytes draws = from_hex(secret_hex);
    draws.resize(32 + 64, 7);  // then the ML-KEM seeds
    testing::ScopedRandomSource source(testing::fixed_bytes(draws));
    auto pair = generate_keypair();
    EXPECT_TRUE(pair.ok());
    return std::move(pair).value();
}

TEST(X25519, Rfc7748KeysAndSharedValueThroughTheHybridKem) {
    HybridKeypair alice = keypair_with_x25519_secret(kAliceSecret);
    EXPECT_EQ(to_hex(alice.public_key.x25519), kAlicePublic);
    EXPECT_EQ(alice.x25519_public, alice.public_key.x25519);

    // Bob encapsulates to Alice with his secret as the ephemeral one.
    Bytes draws = from_hex(kBobSecret);
    // Encapsulation draws the 32-byte ephemeral X25519 secret first and then 32 bytes for ML-KEM,
    // here all 9. Swapping the two draws would make the public value below differ from Bob's.
    draws.resize(64, 9);
    testing::ScopedRandomSource source(testing::fixed_bytes(draws));
    auto kem = encapsulate(alice.public_key);
    ASSERT_TRUE(kem.ok());
    // `ct` is used until the end of the test, so `kem` has to stay alive as long. The first 32
    // bytes are the ephemeral X25519 public key and the other 1088 the ML-KEM ciphertext.
    ByteView ct = kem.value().ciphertext;
    EXPECT_EQ(to_hex(ct.first(32)), kBobPublic);

    // Both sides must have combined the RFC's shared value K.
    std::array<std::uint8_t, 32> mlkem_secret;
    // The ML-KEM half has no published value here, so it is recovered separately with Alice's
    // secret key. The X25519 half comes from the RFC constant, which ties the combined result to
    // K.
    mlkem::decapsulate(mlkem::DecapsulationKey(alice.mlkem_secret.data(), 2400),
                       mlkem::Ciphertext(ct.data() + 32, 1088), mlkem_secret);
    SharedSecret expected = combine_secrets(from_hex(kSharedK), mlkem_secret, ct.first(32),
                                            from_hex(kAlicePublic), ct.subspan(32));
    EXPECT_EQ(kem.value().shared_secret, expected);
    // Checks the receiving side as well: it must reach the same secret from the ciphertext and
    // Alice's key pair alone.
    auto opened = decapsulate(ct, alice);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value(), expected);
}

TEST(Hkdf, Rfc5869Sha256Cases) {
    Bytes ikm(22, 0x0b);
    auto case1 = hkdf_sha256(ikm, from_hex("000102030405060708090a0b0c"),
                             from_hex("f0f1f2f3f4f5f6f7f8f9"), 42);
    // SHA-256 gives 32 bytes per block, so 42 bytes take one whole block and 10 bytes of a second,
    // which also tests the chaining and the final cut.
    ASSERT_TRUE(case1.ok());
    EXPECT_EQ(
        to_hex(case1.value()),
        "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    // Salt and info are both empty in this case; HKDF then uses a salt of 32 zero bytes.
    auto case3 = hkdf_sha256(ikm, {}, {}, 42);
    ASSERT_TRUE(case3.ok());
    EXPECT_EQ(
        to_hex(case3.value()),
        "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

TEST(Hkdf, LongestOutputIs255HashLengthsAndInfoMayBeLong) {
    Bytes info(2000, 0x42);  // the combine step's info alone is 1186 bytes
    // The block counter of HKDF is a single byte that starts at 1, so the limit is 255 * 32 = 8160
    // bytes. One byte more would need block 256.
    auto longest = hkdf_sha256(Bytes(32, 1), {}, info, 8160);
    ASSERT_TRUE(longest.ok());
    EXPECT_EQ(longest.value().size(), 8160u);
    auto too_long = hkdf_sha256(Bytes(32, 1), {}, info, 8161);
    ASSERT_FALSE(too_long.ok());
    EXPECT_EQ(to_string(too_long.error()), "OutputTooLong");
}

TEST(XChaCha20Poly1305, DraftVectorA31) {
    Bytes key = from_hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    Bytes nonce = from_hex("404142434445464748494a4b4c4d4e4f5051525354555657");
    Bytes aad = from_hex("50515253c0c1c2c3c4c5c6c7");
    std::string text =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
        "future, sunscreen would be it.";
    std::string expected =
        "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f"
        "4eda7e39ae64c6708c54c216cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f"
        "76b2383565d3fff921f9664c97637da9768812f615c68b13b52ec0875924c1c7987947deafd8780acf49";

    auto sealed = aead_seal(key, nonce, as_bytes(text), aad);
    ASSERT_TRUE(sealed.ok());
    // The sealed form starts with the 24-byte nonce, followed by the ciphertext and the 16-byte
    // tag, so the receiver needs no separate nonce.
    EXPECT_EQ(to_hex(sealed.value()), to_hex(nonce) + expected);

    auto opened = aead_open(key, sealed.value(), aad);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(std::string(opened.value().begin(), opened.value().end()), text);
}

TEST(XChaCha20Poly1305, Refusals) {
    Bytes key(32, 5), nonce(24, 6);
    auto sealed = aead_seal(key, nonce, as_bytes("secret"), {});
    ASSERT_TRUE(sealed.ok());
    Bytes tampered = sealed.value();
    // The last byte belongs to the tag, so the ciphertext itself is unchanged.
    tampered.back() ^= 1;

    struct Case {
        const char* name;
        Result<SecretBytes, AeadError> result;
        AeadError error;
    };
    // A nonce and a tag take 24 + 16 = 40 bytes, so 39 bytes cannot hold both. That input is
    // reported as Decrypt, like a wrong tag or other AAD, while a key of the wrong size is
    // BadLength.
    Case cases[] = {
        {"31-byte key", aead_open(Bytes(31, 5), sealed.value(), {}), AeadError::BadLength},
        {"shorter than nonce and tag", aead_open(key, Bytes(39, 0), {}), AeadError::Decrypt},
        {"wrong tag", aead_open(key, tampered, {}), AeadError::Decrypt},
        {"other AAD", aead_open(key, sealed.value(), as_bytes("x")), AeadError::Decrypt},
    };
    for (auto& c : cases) {
        // The error may be read only once the result is known to be a failure, hence the ASSERT.
        ASSERT_FALSE(c.result.ok()) << c.name;
        EXPECT_EQ(c.result.error(), c.error) << c.name;
    }
    auto short_key = aead_seal(Bytes(33, 5), nonce, {}, {});
    ASSERT_FALSE(short_key.ok());
    EXPECT_EQ(short_key.error(), AeadError::BadLength);
}

TEST(RandomSource, FillsFromTheKernelAndReportsAnOverriddenFailure) {
    std::array<std::uint8_t, 64> a{}, b{};
    ASSERT_TRUE(random_bytes(a));
    ASSERT_TRUE(random_bytes(b));
    // Two equal draws of 64 random bytes have a chance of 1 in 2^512, so equality means the
    // buffers were not filled.
    EXPECT_NE(a, b);

    // The override lasts to the end of the test, so the kernel draws have to come before it.
    testing::ScopedRandomSource failing([](std::span<std::uint8_t>) { return false; });
    std::string error;
    EXPECT_FALSE(random_bytes(a, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace mervask
