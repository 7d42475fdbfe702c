// Timings of sealing and opening and of the ML-KEM-768 steps. Not a test:
// build the target mervask_bench and run it; mervask/vectors/bench.ts times the
// same steps in the independent JavaScript implementation.

#include <benchmark/benchmark.h>

#include <array>

#include "mervask/envelope.h"

namespace {

using namespace mervask;

// Called before a timing loop starts, so key generation stays out of the figures for the other
// steps.
HybridKeypair keypair() {
    return std::move(generate_keypair()).value();
}

void MlKemKeygen(benchmark::State& state) {
    // Each array has one non-zero byte and zeros after it. Fixed seeds make every pass expand the
    // same matrix, so the rejection sampling does equal work each time.
    std::array<std::uint8_t, 32> d{1}, z{2};
    std::array<std::uint8_t, mlkem::kEncapsulationKeySize> ek;
    std::array<std::uint8_t, mlkem::kDecapsulationKeySize> dk;
    for (auto _ : state) {
        mlkem::keygen(d, z, ek, dk);
        benchmark::DoNotOptimize(dk);
    }
}
BENCHMARK(MlKemKeygen);

void MlKemEncaps(benchmark::State& state) {
    HybridKeypair pair = keypair();
    std::array<std::uint8_t, 32> m{3};
    std::array<std::uint8_t, mlkem::kCiphertextSize> c;
    std::array<std::uint8_t, 32> k;
    for (auto _ : state) {
        // encapsulate takes the raw key bytes, so each pass decodes the key and expands the matrix
        // again; that cost is part of the figure.
        mlkem::encapsulate(pair.public_key.mlkem, m, c, k);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(MlKemEncaps);

void MlKemDecaps(benchmark::State& state) {
    HybridKeypair pair = keypair();
    std::array<std::uint8_t, 32> m{3};
    std::array<std::uint8_t, mlkem::kCiphertextSize> c;
    std::array<std::uint8_t, 32> k;
    // One real ciphertext is made outside the loop, so the timed calls decapsulate a matching one;
    // each of them also re-encrypts the message to compare.
    mlkem::encapsulate(pair.public_key.mlkem, m, c, k);
    mlkem::DecapsulationKey dk(pair.mlkem_secret.data(), mlkem::kDecapsulationKeySize);
    for (auto _ : state) {
        mlkem::decapsulate(dk, c, k);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(MlKemDecaps);

void SealEnvelope(benchmark::State& state) {
    HybridKeypair pair = keypair();
    Bytes secret(32, 7);
    for (auto _ : state) {
        auto sealed = seal_envelope(pair.public_key, secret, {});
        benchmark::DoNotOptimize(sealed);
    }
}
BENCHMARK(SealEnvelope);

void OpenEnvelope(benchmark::State& state) {
    HybridKeypair pair = keypair();
    // Sealed with the same empty associated data that the loop passes, because the tag covers it.
    Bytes envelope = std::move(seal_envelope(pair.public_key, Bytes(32, 7), {})).value();
    for (auto _ : state) {
        auto opened = open_envelope(pair, envelope, {});
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(OpenEnvelope);

}  // namespace

BENCHMARK_MAIN();
