#pragma once

// The start-up marks: milliseconds from the program's start instant, taken
// first thing in main, to named moments of the start-up.

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shell {

// Sets the start instant; only the first call counts.
void mark_start_instant();

// Whole milliseconds since the start instant (truncated); 0 when unset.
std::uint64_t elapsed_since_start();

// Appends (label, elapsed); a mark that cannot be recorded is dropped.
void record_milestone(const char* label);

// A copy of the marks, in recording order.
std::vector<std::pair<std::string, std::uint64_t>> milestones();

}  // namespace shell
