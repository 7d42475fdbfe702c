/*
 * Measures the start of the program: one instant is marked, and milestones are then stored with
 * the milliseconds elapsed since it, behind a mutex.
 */
#include "shell/startup.h"

#include <atomic>
#include <mutex>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<Clock::rep> start_ticks{0};
std::atomic<bool> started{false};
std::mutex marks_lock;
std::vector<std::pair<std::string, std::uint64_t>> marks;

}  // namespace

void mark_start_instant() {
    bool expected = false;
    auto now = Clock::now().time_since_epoch().count();
    // Only the first call sets the instant; later ones change nothing.
    if (started.compare_exchange_strong(expected, true)) start_ticks = now;
}

std::uint64_t elapsed_since_start() {
    // Milestones recorded before the mark get 0.
    if (!started) return 0;
    auto elapsed = Clock::now() - Clock::time_point(Clock::duration(start_ticks.load()));
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void record_milestone(const char* label) {
    // Read before locking, so waiting for the mutex adds nothing.
    auto elapsed = elapsed_since_start();
    try {
        std::lock_guard lock(marks_lock);
        marks.emplace_back(label, elapsed);
    } catch (...) {
        // A mark is never worth failing the start for.
    }
}

std::vector<std::pair<std::string, std::uint64_t>> milestones() {
    std::lock_guard lock(marks_lock);
    return marks;
}

}  // namespace shell
