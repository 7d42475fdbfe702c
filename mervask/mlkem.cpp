/*
 * Implements ML-KEM-768 on top of SHA-3 from OpenSSL. Three K-PKE routines do the lattice
 * arithmetic, and keygen, encapsulate and decapsulate wrap them so that the shared secret and the
 * encryption randomness follow from a message m and the hash of the public key. That determinism
 * is what lets decapsulation recover m, encrypt it again and compare. Polynomials hold
 * coefficients in normal or NTT form; the type is the same for both, so each routine has to keep
 * track of which it holds.
 */
#include "mlkem.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace mervask::mlkem {
namespace {

constexpr std::uint32_t kQ = 3329;
constexpr int kK = 3;
constexpr int kEta1 = 2;
constexpr int kEta2 = 2;
constexpr int kDu = 10;
constexpr int kDv = 4;
constexpr std::size_t kPolyBytes = 384;                // ByteEncode_12 of one polynomial
constexpr std::size_t kVectorBytes = kPolyBytes * kK;  // 1152
constexpr std::size_t kU_Bytes = 32 * kDu * kK;        // 960
constexpr std::size_t kV_Bytes = 32 * kDv;             // 128

// An encapsulation key is 1152 + 32 = 1184 bytes, a decapsulation key 1152 + 1184 + 32 + 32 = 2400
// and a ciphertext 960 + 128 = 1088. The offsets used below rest on these sums.
static_assert(kEncapsulationKeySize == kVectorBytes + 32);
static_assert(kDecapsulationKeySize == 2 * kVectorBytes + 96);
static_assert(kCiphertextSize == kU_Bytes + kV_Bytes);

using Poly = std::array<std::uint16_t, 256>;
using PolyVec = std::array<Poly, kK>;
using Matrix = std::array<PolyVec, kK>;

// sodium_memzero is not optimised away even when the value is dead afterwards. sizeof covers only
// the object itself, so pass arrays, not pointers or vectors, whose contents would stay.
template <class T>
void wipe(T& value) {
    sodium_memzero(&value, sizeof value);
}

// Barrett reduction without a division instruction, so that secret values take
// the same time whatever they are. Exact for every a below 2^26, which bounds
// every sum of products formed below (at most 3 q^2 + q).
constexpr std::uint64_t kBarrett = ((std::uint64_t{1} << 40) + kQ - 1) / kQ;

// The quotient is floor(a / q): for a = 10000 it is 3, which leaves 10000 - 9987 = 13.
inline std::uint16_t mod_q(std::uint32_t a) {
    auto quotient = static_cast<std::uint32_t>((static_cast<std::uint64_t>(a) * kBarrett) >> 40);
    return static_cast<std::uint16_t>(a - quotient * kQ);
}

constexpr std::uint32_t pow_mod(std::uint32_t base, std::uint32_t exp) {
    std::uint32_t result = 1;
    for (std::uint32_t i = 0; i < exp; ++i) result = (result * base) % kQ;
    return result;
}

constexpr std::uint32_t bit_rev7(std::uint32_t i) {
    std::uint32_t r = 0;
    for (int b = 0; b < 7; ++b) r |= ((i >> b) & 1) << (6 - b);
    return r;
}

// zeta^BitRev7(i) and zeta^(2 BitRev7(i) + 1) for the root of unity zeta = 17.
constexpr auto kZetas = [] {
    std::array<std::uint16_t, 128> z{};
    for (std::uint32_t i = 0; i < 128; ++i)
        z[i] = static_cast<std::uint16_t>(pow_mod(17, bit_rev7(i)));
    return z;
}();
constexpr auto kGammas = [] {
    std::array<std::uint16_t, 128> g{};
    for (std::uint32_t i = 0; i < 128; ++i)
        g[i] = static_cast<std::uint16_t>(pow_mod(17, 2 * bit_rev7(i) + 1));
    return g;
}();
// Undoes the factor 2 left by each of the 7 inverse layers: 128 * 3303 = 127 * 3329 + 1.
constexpr std::uint32_t kInverse128 = 3303;  // 128^-1 mod q

// --- Hash functions (FIPS 203 4.1), all from OpenSSL ---

[[noreturn]] void hash_failure() {
    // The public operations return void and cannot report a failure, so the process stops rather
    // than go on with keys made from an unfilled buffer.
    std::fputs("mervask: SHA-3 from OpenSSL failed\n", stderr);
    std::abort();
}

const EVP_MD* digest(const char* name) {
    const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md) hash_failure();
    return md;
}

const EVP_MD* sha3_256() {
    static const EVP_MD* md = digest("SHA3-256");
    return md;
}
const EVP_MD* sha3_512() {
    static const EVP_MD* md = digest("SHA3-512");
    return md;
}
const EVP_MD* shake128() {
    static const EVP_MD* md = digest("SHAKE128");
    return md;
}
const EVP_MD* shake256() {
    static const EVP_MD* md = digest("SHAKE256");
    return md;
}

using Input = std::span<const std::uint8_t>;

void hash(const EVP_MD* md, std::initializer_list<Input> inputs, std::uint8_t* out,
          std::size_t out_len) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, md, nullptr) == 1;
    for (auto input : inputs) ok = ok && EVP_DigestUpdate(ctx, input.data(), input.size()) == 1;
    if (EVP_MD_get_flags(md) & EVP_MD_FLAG_XOF) {
        ok = ok && EVP_DigestFinalXOF(ctx, out, out_len) == 1;
    } else {
        // A fixed-size digest writes its full length whatever out_len says, so the sizes must be
        // equal before the final call.
        ok = ok && static_cast<std::size_t>(EVP_MD_get_size(md)) == out_len &&
             EVP_DigestFinal_ex(ctx, out, nullptr) == 1;
    }
    EVP_MD_CTX_free(ctx);
    if (!ok) hash_failure();
}

// H: SHA3-256.
void H(Input in, std::uint8_t out[32]) {
    hash(sha3_256(), {in}, out, 32);
}

// G: SHA3-512, split in two halves.
void G(std::initializer_list<Input> in, std::uint8_t a[32], std::uint8_t b[32]) {
    std::uint8_t out[64];
    hash(sha3_512(), in, out, 64);
    std::memcpy(a, out, 32);
    std::memcpy(b, out + 32, 32);
    wipe(out);
}

// --- Encodings (FIPS 203 4.2.1) ---

// ByteEncode_d: little-endian bit packing of 256 d-bit values into 32 d bytes.
void byte_encode(const Poly& f, int d, std::uint8_t* out) {
    // acc holds at most 7 left-over bits plus one value. With d = 12 the values 1 and 2 become the
    // bytes 01 20 00. 256 d is a multiple of 8, so nothing is left at the end. Each value must be
    // below 2^d, or its excess bits run into the next.
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t o = 0;
    for (std::uint16_t value : f) {
        acc |= static_cast<std::uint32_t>(value) << bits;
        bits += d;
        while (bits >= 8) {
            out[o++] = static_cast<std::uint8_t>(acc);
            acc >>= 8;
            bits -= 8;
        }
    }
}

// ByteDecode_d; for d = 12 the values are reduced modulo q.
void byte_decode(const std::uint8_t* in, int d, Poly& f) {
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t i = 0;
    const std::uint32_t mask = (1u << d) - 1;
    for (auto& value : f) {
        while (bits < d) {
            acc |= static_cast<std::uint32_t>(in[i++]) << bits;
            bits += 8;
        }
        value = static_cast<std::uint16_t>(acc & mask);
        // 12 bits reach 4095, so a key from elsewhere can hold 3329 to 4095, which wrap to 0 to
        // 766. check_encapsulation_key relies on this to find them.
        if (d == 12) value = mod_q(value);
        acc >>= d;
        bits -= d;
    }
}

// Compress_d(x) = round(2^d x / q) mod 2^d, by multiplication instead of division.
inline std::uint16_t compress(std::uint16_t x, int d) {
    // Adding q / 2 rounds to nearest. For d = 1, x = 832 gives 3328 and so 0, while x = 833 gives
    // 3330 and so 1; x = 3328 gives 2, which the mask wraps to 0.
    std::uint32_t t = (static_cast<std::uint32_t>(x) << d) + kQ / 2;
    auto quotient = static_cast<std::uint32_t>((static_cast<std::uint64_t>(t) * kBarrett) >> 40);
    return static_cast<std::uint16_t>(quotient & ((1u << d) - 1));
}

// Decompress_d(y) = round(q y / 2^d).
inline std::uint16_t decompress(std::uint16_t y, int d) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(y) * kQ + (1u << (d - 1))) >> d);
}

// --- Sampling (FIPS 203 4.2.2) ---

// SampleNTT: rejection sampling of SHAKE128(rho || j || i). SHAKE output of a
// longer length begins with the shorter one, so asking for more on the rare
// shortfall is the same stream.
void sample_ntt(const std::uint8_t rho[32], std::uint8_t j, std::uint8_t i, Poly& a) {
    std::uint8_t seed[34];
    std::memcpy(seed, rho, 32);
    seed[32] = j;
    seed[33] = i;
    // Four SHAKE128 blocks, 672 bytes, hold 448 candidates of 12 bits. About 81 percent are below
    // q, so one pass nearly always yields the 256 needed.
    std::size_t length = 168 * 4;
    for (;;) {
        std::vector<std::uint8_t> stream(length);
        hash(shake128(), {Input(seed, 34)}, stream.data(), length);
        std::size_t count = 0;
        for (std::size_t p = 0; p + 3 <= length && count < 256; p += 3) {
            std::uint32_t d1 = stream[p] | ((stream[p + 1] & 0x0f) << 8);
            std::uint32_t d2 = (stream[p + 1] >> 4) | (stream[p + 2] << 4);
            if (d1 < kQ) a[count++] = static_cast<std::uint16_t>(d1);
            // d1 may just have filled the last slot; without the second test this would write past
            // the array.
            if (d2 < kQ && count < 256) a[count++] = static_cast<std::uint16_t>(d2);
        }
        if (count == 256) return;
        length *= 2;
    }
}

// SamplePolyCBD_eta over PRF_eta(s, b) = SHAKE256(s || b, 64 eta).
void sample_cbd(const std::uint8_t s[32], std::uint8_t b, int eta, Poly& f) {
    std::uint8_t stream[64 * 3];
    const std::uint8_t nonce[1] = {b};
    hash(shake256(), {Input(s, 32), Input(nonce, 1)}, stream, 64 * static_cast<std::size_t>(eta));
    auto bit = [&](std::size_t index) { return (stream[index / 8] >> (index % 8)) & 1u; };
    // Each coefficient takes 2 eta bits, the first eta counted in x and the next eta in y, and is
    // x - y. Adding q keeps the unsigned difference from wrapping: x = 0, y = 2 gives 3327, which
    // stands for -2.
    for (std::size_t i = 0; i < 256; ++i) {
        std::uint32_t x = 0, y = 0;
        for (int k = 0; k < eta; ++k) {
            x += bit(2 * i * eta + k);
            y += bit(2 * i * eta + eta + k);
        }
        f[i] = mod_q(x + kQ - y);
    }
    wipe(stream);
}

// --- Number-theoretic transform (FIPS 203 4.3) ---

void ntt(Poly& f) {
    // Starts at 1 since the 7 layers use 1 + 2 + ... + 64 = 127 factors, entries 1 to 127 in
    // order. The result is 128 pairs, not 256 separate values.
    std::size_t i = 1;
    for (std::size_t len = 128; len >= 2; len /= 2) {
        for (std::size_t start = 0; start < 256; start += 2 * len) {
            std::uint32_t zeta = kZetas[i++];
            for (std::size_t j = start; j < start + len; ++j) {
                std::uint16_t t = mod_q(zeta * f[j + len]);
                f[j + len] = mod_q(f[j] + kQ - t);
                f[j] = mod_q(f[j] + t);
            }
        }
    }
}

void ntt_inverse(Poly& f) {
    std::size_t i = 127;
    for (std::size_t len = 2; len <= 128; len *= 2) {
        for (std::size_t start = 0; start < 256; start += 2 * len) {
            std::uint32_t zeta = kZetas[i--];
            for (std::size_t j = start; j < start + len; ++j) {
                std::uint16_t t = f[j];
                f[j] = mod_q(t + f[j + len]);
                // The operands are swapped to f[j + len] - t, which supplies the sign that turns
                // the table's factor into the inverse one. The product is at most 3328 * 6657,
                // below 2^26.
                f[j + len] = mod_q(zeta * (f[j + len] + kQ - t));
            }
        }
    }
    for (auto& value : f) value = mod_q(value * kInverse128);
}

// h += f * g in the NTT domain (MultiplyNTTs with BaseCaseMultiply).
void multiply_add(const Poly& f, const Poly& g, Poly& h) {
    for (std::size_t i = 0; i < 128; ++i) {
        std::uint32_t a0 = f[2 * i], a1 = f[2 * i + 1], b0 = g[2 * i], b1 = g[2 * i + 1];
        // Each pair is a polynomial of degree one, multiplied modulo X^2 - gamma. a1 * b1 is
        // reduced first, since times gamma it would overflow 32 bits.
        std::uint32_t c0 = a0 * b0 + mod_q(a1 * b1) * kGammas[i];
        std::uint32_t c1 = a0 * b1 + a1 * b0;
        h[2 * i] = mod_q(h[2 * i] + mod_q(c0));
        h[2 * i + 1] = mod_q(h[2 * i + 1] + mod_q(c1));
    }
}

void add(Poly& f, const Poly& g) {
    for (std::size_t i = 0; i < 256; ++i) f[i] = mod_q(f[i] + g[i]);
}

// A-hat from rho; entry [i][j] is SampleNTT(rho || j || i).
void expand_matrix(const std::uint8_t rho[32], Matrix& a) {
    for (int i = 0; i < kK; ++i)
        for (int j = 0; j < kK; ++j)
            sample_ntt(rho, static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(i), a[i][j]);
}

// --- K-PKE (FIPS 203 5) ---

void pke_keygen(const std::uint8_t d[32], std::uint8_t ek[kEncapsulationKeySize],
                std::uint8_t dk[kVectorBytes]) {
    std::uint8_t rho[32], sigma[32];
    const std::uint8_t k[1] = {kK};
    G({Input(d, 32), Input(k, 1)}, rho, sigma);
    Matrix a;
    expand_matrix(rho, a);
    std::uint8_t n = 0;
    PolyVec s, e;
    for (auto& p : s) sample_cbd(sigma, n++, kEta1, p);
    for (auto& p : e) sample_cbd(sigma, n++, kEta1, p);
    for (auto& p : s) ntt(p);
    for (auto& p : e) ntt(p);
    // Must start at zero, because multiply_add only adds to its target.
    PolyVec t{};
    for (int i = 0; i < kK; ++i) {
        for (int j = 0; j < kK; ++j) multiply_add(a[i][j], s[j], t[i]);
        add(t[i], e[i]);
    }
    for (int i = 0; i < kK; ++i) {
        byte_encode(t[i], 12, ek + i * kPolyBytes);
        byte_encode(s[i], 12, dk + i * kPolyBytes);
    }
    std::memcpy(ek + kVectorBytes, rho, 32);
    wipe(sigma);
    wipe(s);
    wipe(e);
}

void pke_encrypt(const std::uint8_t ek[kEncapsulationKeySize], const std::uint8_t m[32],
                 const std::uint8_t r[32], std::uint8_t c[kCiphertextSize]) {
    PolyVec t;
    for (int i = 0; i < kK; ++i) byte_decode(ek + i * kPolyBytes, 12, t[i]);
    Matrix a;
    expand_matrix(ek + kVectorBytes, a);
    // Counts 0 to 2 for y, 3 to 5 for e1 and 6 for e2. The order is fixed: decapsulation repeats
    // this call and needs the very same bytes.
    std::uint8_t n = 0;
    PolyVec y, e1;
    Poly e2;
    for (auto& p : y) sample_cbd(r, n++, kEta1, p);
    for (auto& p : e1) sample_cbd(r, n++, kEta2, p);
    sample_cbd(r, n++, kEta2, e2);
    for (auto& p : y) ntt(p);

    PolyVec u{};
    for (int i = 0; i < kK; ++i) {
        for (int j = 0; j < kK; ++j) multiply_add(a[j][i], y[j], u[i]);  // A-hat transposed
        ntt_inverse(u[i]);
        add(u[i], e1[i]);
    }
    Poly mu;
    byte_decode(m, 1, mu);
    for (auto& value : mu) value = decompress(value, 1);
    Poly v{};
    for (int j = 0; j < kK; ++j) multiply_add(t[j], y[j], v);
    ntt_inverse(v);
    add(v, e2);
    add(v, mu);

    for (int i = 0; i < kK; ++i) {
        for (auto& value : u[i]) value = compress(value, kDu);
        byte_encode(u[i], kDu, c + i * 32 * kDu);
    }
    for (auto& value : v) value = compress(value, kDv);
    byte_encode(v, kDv, c + kU_Bytes);
    wipe(y);
    wipe(e1);
    wipe(e2);
    wipe(mu);
    wipe(u);
    wipe(v);
}

void pke_decrypt(const std::uint8_t dk[kVectorBytes], const std::uint8_t c[kCiphertextSize],
                 std::uint8_t m[32]) {
    PolyVec u;
    for (int i = 0; i < kK; ++i) {
        byte_decode(c + i * 32 * kDu, kDu, u[i]);
        for (auto& value : u[i]) value = decompress(value, kDu);
        ntt(u[i]);
    }
    Poly v;
    byte_decode(c + kU_Bytes, kDv, v);
    for (auto& value : v) value = decompress(value, kDv);
    PolyVec s;
    for (int i = 0; i < kK; ++i) byte_decode(dk + i * kPolyBytes, 12, s[i]);
    Poly w{};
    for (int i = 0; i < kK; ++i) multiply_add(s[i], u[i], w);
    ntt_inverse(w);
    // v - s u is the message value, 0 or 1665, plus small noise. Compressing to one bit returns 1
    // for 833 to 2496 and 0 otherwise, so noise short of a quarter of q is removed.
    for (std::size_t i = 0; i < 256; ++i) w[i] = compress(mod_q(v[i] + kQ - w[i]), 1);
    byte_encode(w, 1, m);
    wipe(s);
    wipe(w);
    wipe(v);
}

}  // namespace

// Decoding reduces each coefficient and encoding writes it back, so the bytes differ exactly when
// a coefficient was q or more. The trailing rho can be any 32 bytes and is not looked at.
// encapsulate does not run this check itself.
bool check_encapsulation_key(EncapsulationKey ek) {
    std::uint8_t reencoded[kPolyBytes];
    for (int i = 0; i < kK; ++i) {
        Poly p;
        byte_decode(ek.data() + i * kPolyBytes, 12, p);
        byte_encode(p, 12, reencoded);
        if (std::memcmp(reencoded, ek.data() + i * kPolyBytes, kPolyBytes) != 0) return false;
    }
    return true;
}

bool check_decapsulation_key(DecapsulationKey dk) {
    std::uint8_t h[32];
    H(Input(dk.data() + kVectorBytes, kEncapsulationKeySize), h);
    return CRYPTO_memcmp(h, dk.data() + kVectorBytes + kEncapsulationKeySize, 32) == 0;
}

// The decapsulation key is laid out as secret vector at 0, encapsulation key at 1152, its hash at
// 2336 and z at 2368. pke_keygen must run first, since the copy and the hash read ek.
void keygen(Seed d, Seed z, std::span<std::uint8_t, kEncapsulationKeySize> ek,
            std::span<std::uint8_t, kDecapsulationKeySize> dk) {
    pke_keygen(d.data(), ek.data(), dk.data());
    std::memcpy(dk.data() + kVectorBytes, ek.data(), kEncapsulationKeySize);
    H(ek, dk.data() + kVectorBytes + kEncapsulationKeySize);
    std::memcpy(dk.data() + kVectorBytes + kEncapsulationKeySize + 32, z.data(), 32);
}

void encapsulate(EncapsulationKey ek, Seed m, std::span<std::uint8_t, kCiphertextSize> c,
                 std::span<std::uint8_t, kSharedSecretSize> shared) {
    std::uint8_t h[32], r[32];
    H(ek, h);
    // The first half is the shared secret, the second the encryption randomness. Everything
    // follows from m and ek, so m has to be fresh and random for each real use.
    G({m, Input(h, 32)}, shared.data(), r);
    pke_encrypt(ek.data(), m.data(), r, c.data());
    wipe(r);
}

// A ciphertext that does not match gives no error: the output is then a value derived from z and
// c. The caller notices only when something keyed with it fails, such as the envelope's tag.
void decapsulate(DecapsulationKey dk, Ciphertext c,
                 std::span<std::uint8_t, kSharedSecretSize> shared) {
    const std::uint8_t* dk_pke = dk.data();
    const std::uint8_t* ek_pke = dk.data() + kVectorBytes;
    const std::uint8_t* h = ek_pke + kEncapsulationKeySize;
    const std::uint8_t* z = h + 32;

    std::uint8_t m[32], key[32], r[32], rejected[32];
    pke_decrypt(dk_pke, c.data(), m);
    G({Input(m, 32), Input(h, 32)}, key, r);
    // Computed on every call, match or not, so that the amount of work does not reveal which case
    // applied.
    hash(shake256(), {Input(z, 32), c}, rejected, 32);
    std::array<std::uint8_t, kCiphertextSize> again;
    pke_encrypt(ek_pke, m, r, again.data());

    // Select without a branch: mask is 0xff when the ciphertexts differ.
    auto differ =
        static_cast<std::uint32_t>(CRYPTO_memcmp(c.data(), again.data(), kCiphertextSize));
    // For differ = 1, differ | -differ has its top bit set, so the shift gives 1 and the mask is
    // 0xff; for 0 the mask is 0 and key is kept.
    auto mask = static_cast<std::uint8_t>(0u - ((differ | (0u - differ)) >> 31));
    for (std::size_t i = 0; i < 32; ++i)
        shared[i] = static_cast<std::uint8_t>(key[i] ^ (mask & (key[i] ^ rejected[i])));
    wipe(m);
    wipe(key);
    wipe(r);
    wipe(rejected);
    wipe(again);
}

}  // namespace mervask::mlkem
