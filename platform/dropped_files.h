#pragma once

// Files dragged from the desktop onto the window. The web engine hands the
// page a desktop drop's addresses without the files themselves, so the
// window keeps the local paths of the drop the user let go over it, and the
// page takes them once, right after its drop: never a path the user did not
// drop, and only regular files of a bounded size.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The largest file a drop hands over; a larger one is refused by name.
inline constexpr std::uintmax_t kDroppedFileBytes = 50u * 1024 * 1024;
// How many files one drop hands over at most.
inline constexpr std::size_t kDroppedFiles = 50;
// How many bytes one drop hands over in all: they are held whole, twice over
// while encoded, until the page has them.
inline constexpr std::uintmax_t kDroppedBytes = 100u * 1024 * 1024;
// How long a drop waits to be taken by the page, in microseconds.
inline constexpr std::int64_t kDropKeptMicros = 30'000'000;

// The local paths of a drag's addresses: file URIs only, each once, in order.
std::vector<std::string> local_paths(const std::vector<std::string>& uris);

// The dropped files as the page takes them: for each path, either
// {"name", "type", "dataBase64"} or {"name", "refused": "too-large" |
// "too-much" (the drop's earlier files already hold `max_total`) |
// "not-a-file" | "unreadable" | "too-many"}.
nlohmann::json read_dropped_files(const std::vector<std::string>& paths,
                                  std::uintmax_t max_bytes = kDroppedFileBytes,
                                  std::uintmax_t max_total = kDroppedBytes);

// What the window keeps of drags over it: the paths a drag offered (known by
// its drag), and those of the last drop, until taken or stale.
struct DropKeeper {
    const void* offered_by = nullptr;
    std::vector<std::string> offered;
    std::vector<std::string> dropped;
    std::int64_t dropped_at = 0;

    void offer(const void* drag, std::vector<std::string> paths) {
        offered_by = drag;
        offered = std::move(paths);
    }
    // The user let go of `drag` over the window: what it offered is dropped.
    void drop(const void* drag, std::int64_t now) {
        dropped = drag == offered_by ? std::move(offered) : std::vector<std::string>();
        offered.clear();
        offered_by = nullptr;
        dropped_at = now;
    }
    // The last drop's paths, once; none when it is older than kDropKeptMicros.
    std::vector<std::string> take(std::int64_t now) {
        std::vector<std::string> out;
        if (now - dropped_at <= kDropKeptMicros) out = std::move(dropped);
        dropped.clear();
        return out;
    }
};

}  // namespace platform
