#pragma once

// ML-KEM-768 (FIPS 203). The deterministic internal algorithms take their
// randomness as arguments; the caller draws it from the system's source.

#include <cstddef>
#include <cstdint>
#include <span>

namespace mervask::mlkem {

inline constexpr std::size_t kEncapsulationKeySize = 1184;
inline constexpr std::size_t kDecapsulationKeySize = 2400;
inline constexpr std::size_t kCiphertextSize = 1088;
inline constexpr std::size_t kSharedSecretSize = 32;
inline constexpr std::size_t kSeedSize = 32;

using Seed = std::span<const std::uint8_t, kSeedSize>;
using EncapsulationKey = std::span<const std::uint8_t, kEncapsulationKeySize>;
using DecapsulationKey = std::span<const std::uint8_t, kDecapsulationKeySize>;
using Ciphertext = std::span<const std::uint8_t, kCiphertextSize>;

// Encapsulation-key check of FIPS 203 7.2: every coefficient of the encoded
// vector is below q.
bool check_encapsulation_key(EncapsulationKey ek);

// Decapsulation-key check of FIPS 203 7.3: the stored hash matches the
// embedded encapsulation key.
bool check_decapsulation_key(DecapsulationKey dk);

// ML-KEM.KeyGen_internal(d, z).
void keygen(Seed d, Seed z, std::span<std::uint8_t, kEncapsulationKeySize> ek,
            std::span<std::uint8_t, kDecapsulationKeySize> dk);

// ML-KEM.Encaps_internal(ek, m). The key must have passed the check above.
void encapsulate(EncapsulationKey ek, Seed m, std::span<std::uint8_t, kCiphertextSize> c,
                 std::span<std::uint8_t, kSharedSecretSize> shared);

// ML-KEM.Decaps_internal(dk, c), with implicit rejection: a ciphertext that does
// not re-encrypt identically yields J(z || c) instead of an error. Runs in time
// independent of whether the ciphertext was accepted.
void decapsulate(DecapsulationKey dk, Ciphertext c,
                 std::span<std::uint8_t, kSharedSecretSize> shared);

}  // namespace mervask::mlkem
