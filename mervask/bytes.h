#pragma once

// Byte buffers, secret buffers that wipe themselves, and the result type every
// operation of the library answers with.

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace mervask {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline void wipe(void* data, std::size_t size) {
    sodium_memzero(data, size);
}

// An allocator that overwrites every block with zeros before giving it back, so a
// secret buffer leaves no copy behind even when it grows.
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) {}
    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) {
        wipe(p, n * sizeof(T));
        std::allocator<T>{}.deallocate(p, n);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const {
        return true;
    }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// A fixed-size secret that is overwritten with zeros when it goes away.
template <std::size_t N>
struct SecretArray {
    std::array<std::uint8_t, N> bytes{};

    SecretArray() = default;
    SecretArray(const SecretArray&) = default;
    SecretArray& operator=(const SecretArray&) = default;
    ~SecretArray() { wipe(bytes.data(), N); }

    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    static constexpr std::size_t size() { return N; }
    operator ByteView() const { return ByteView(bytes.data(), N); }
    bool operator==(const SecretArray&) const = default;
};

// Joins byte strings into one new buffer of their summed length.
template <class Buffer = Bytes>
Buffer join(std::initializer_list<ByteView> parts) {
    std::size_t total = 0;
    for (auto part : parts) total += part.size();
    Buffer out;
    out.reserve(total);
    for (auto part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline ByteView as_bytes(std::string_view text) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

template <class E>
struct Err {
    E error;
};
template <class E>
Err(E) -> Err<E>;

// A value or an error; failures travel as values, never as exceptions.
template <class T, class E>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    template <class F>
    Result(Err<F> err) : v_(std::in_place_index<1>, E(std::move(err.error))) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const E& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, E> v_;
};

struct Unit {};

}  // namespace mervask
