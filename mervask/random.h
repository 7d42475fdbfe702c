#pragma once

// The system's random source. Every random byte of the library is drawn here so
// that a failing source surfaces as the callers' `Rng` errors.

#include <functional>
#include <span>
#include <string>

#include "bytes.h"

namespace mervask {

// Fills `out` from the kernel (getrandom). On failure answers false and, when
// `error` is given, puts the system's error text there.
bool random_bytes(std::span<std::uint8_t> out, std::string* error = nullptr);

namespace testing {

using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

// For tests only: while alive, replaces the random source of the calling thread,
// so fixed draws give reproducible output and a failing source can be shown.
class ScopedRandomSource {
  public:
    explicit ScopedRandomSource(RandomSource source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

  private:
    RandomSource previous_;
};

// A source that hands out the given bytes in order and fails once they run out.
RandomSource fixed_bytes(Bytes bytes);

}  // namespace testing
}  // namespace mervask
