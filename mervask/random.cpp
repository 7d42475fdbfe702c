/*
 * Fills buffers with random bytes from getrandom, or from a thread-local override while a scoped
 * object is alive. Scopes may nest but must end in reverse order, because each one puts back the
 * source it replaced.
 */
#include "random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace mervask {
namespace {
thread_local testing::RandomSource override_source;
}

bool random_bytes(std::span<std::uint8_t> out, std::string* error) {
    if (override_source) {
        if (override_source(out)) return true;
        if (error) *error = "random source failed";
        return false;
    }
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (error) *error = std::strerror(errno);
            // The error text is taken first, since a later call may change errno. The wipe clears
            // bytes already drawn by earlier rounds.
            wipe(out.data(), out.size());
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

namespace testing {

ScopedRandomSource::ScopedRandomSource(RandomSource source)
    : previous_(std::move(override_source)) {
    override_source = std::move(source);
}

ScopedRandomSource::~ScopedRandomSource() {
    override_source = std::move(previous_);
}

RandomSource fixed_bytes(Bytes bytes) {
    // Copies of the returned std::function share this state and so one read position.
    auto state = std::make_shared<std::pair<Bytes, std::size_t>>(std::move(bytes), 0);
    return [state](std::span<std::uint8_t> out) {
        auto& [data, at] = *state;
        // A draw that asks for too much consumes nothing. `at` never passes the size, so the
        // subtraction cannot wrap.
        if (data.size() - at < out.size()) return false;
        std::memcpy(out.data(), data.data() + at, out.size());
        at += out.size();
        return true;
    };
}

}  // namespace testing
}  // namespace mervask
