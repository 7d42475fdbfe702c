/*
 * Checks ML-KEM-768 against reference vectors from another implementation, then checks that both
 * key checks refuse damaged keys. The vector test carries one key through generation,
 * encapsulation and decapsulation, feeding each output to the next step, so one early mismatch can
 * cause several later ones. The other tests build a key from zero seeds and change chosen bytes by
 * offset.
 */
#include "mervask/mlkem.h"

#include <gtest/gtest.h>

#include <array>

#include "vectors.h"

namespace mervask::mlkem {
namespace {

using test::from_hex;
using test::to_hex;

// The returned span borrows from `bytes`, so the buffer must outlive it.
template <std::size_t N>
std::span<const std::uint8_t, N> fixed(const Bytes& bytes) {
    EXPECT_EQ(bytes.size(), N);
    return std::span<const std::uint8_t, N>(bytes.data(), N);
}

TEST(MlKem768, MatchesIndependentImplementation) {
    const auto& cases = test::reference_vectors().at("mlkem");
    // With no cases the loop would pass without testing anything.
    ASSERT_GT(cases.size(), 0u);
    for (const auto& v : cases) {
        SCOPED_TRACE("d=" + v.at("d").get<std::string>() + " z=" + v.at("z").get<std::string>() +
                     " m=" + v.at("m").get<std::string>());
        Bytes d = from_hex(v.at("d")), z = from_hex(v.at("z")), m = from_hex(v.at("m"));
        std::array<std::uint8_t, kEncapsulationKeySize> ek;
        std::array<std::uint8_t, kDecapsulationKeySize> dk;
        keygen(fixed<32>(d), fixed<32>(z), ek, dk);
        EXPECT_EQ(to_hex(ek), v.at("ek"));
        EXPECT_EQ(to_hex(dk), v.at("dk"));
        EXPECT_TRUE(check_encapsulation_key(ek));
        EXPECT_TRUE(check_decapsulation_key(dk));

        std::array<std::uint8_t, kCiphertextSize> c;
        std::array<std::uint8_t, kSharedSecretSize> k;
        encapsulate(ek, fixed<32>(m), c, k);
        EXPECT_EQ(to_hex(c), v.at("c"));
        EXPECT_EQ(to_hex(k), v.at("k"));

        std::array<std::uint8_t, kSharedSecretSize> opened;
        decapsulate(dk, c, opened);
        EXPECT_EQ(to_hex(opened), v.at("k"));

        // Decapsulation reports no error here, so the comparison with `k_rejected` is the only
        // sign that the ciphertext was refused.
        Bytes altered = from_hex(v.at("c_altered"));
        decapsulate(dk, fixed<kCiphertextSize>(altered), opened);
        EXPECT_EQ(to_hex(opened), v.at("k_rejected")) << "implicit rejection";
    }
}

TEST(MlKem768, EncapsulationKeyCheckRefusesCoefficientsOfQOrMore) {
    std::array<std::uint8_t, 32> d{}, z{};
    std::array<std::uint8_t, kEncapsulationKeySize> ek;
    std::array<std::uint8_t, kDecapsulationKeySize> dk;
    keygen(d, z, ek, dk);
    // Coefficients are 12-bit little-endian pairs; set coefficient 1 of the
    // last polynomial (high nibble of byte 1 and byte 2 of its first pair).
    for (std::uint16_t value : {std::uint16_t{3328}, std::uint16_t{3329}, std::uint16_t{4095}}) {
        auto bad = ek;
        // A polynomial takes 256 * 12 / 8 = 384 bytes, so 768 starts the third one. For 3329
        // (0xd01) the high nibble of byte 1 becomes 1 and byte 2 becomes 0xd0; the low nibble of
        // byte 1 belongs to coefficient 0 and is kept.
        std::size_t at = 2 * 384;
        bad[at + 1] = static_cast<std::uint8_t>((bad[at + 1] & 0x0f) | ((value & 0x0f) << 4));
        bad[at + 2] = static_cast<std::uint8_t>(value >> 4);
        EXPECT_EQ(check_encapsulation_key(bad), value < 3329) << value;
    }
    // The 32-byte seed at the end is not checked.
    auto seed_changed = ek;
    seed_changed.back() ^= 0xff;
    EXPECT_TRUE(check_encapsulation_key(seed_changed));
}

TEST(MlKem768, DecapsulationKeyCheckRefusesAForeignEmbeddedKey) {
    std::array<std::uint8_t, 32> d{}, z{};
    std::array<std::uint8_t, kEncapsulationKeySize> ek;
    std::array<std::uint8_t, kDecapsulationKeySize> dk;
    keygen(d, z, ek, dk);
    auto bad = dk;
    // The secret vector fills the first 3 * 384 = 1152 bytes. The stored hash is left as it was,
    // so it no longer matches the changed key.
    bad[1152 + 10] ^= 1;  // inside the embedded encapsulation key
    EXPECT_FALSE(check_decapsulation_key(bad));
}

}  // namespace
}  // namespace mervask::mlkem
