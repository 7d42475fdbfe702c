#pragma once

// The dictation program: a separate program that turns speech into lines of
// JSON on its output. The shell probes it, starts it with a language, relays
// every line to the page as a `voldrane://dictation` event and stops it.

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace shell::dictation {

inline constexpr const char* kDictationEvent = "voldrane://dictation";

// Sends an event to the page; from any thread, failures ignored.
using Emit = std::function<void(const std::string& event, const nlohmann::json& payload)>;

// The running program, if any: its process and the writing end of its input.
// Its output belongs to the relay thread of the run.
struct DictationState {
    std::mutex lock;
    pid_t pid = -1;
    int stdin_fd = -1;
};

// Where the program lives under the program folder.
std::filesystem::path program_path(const std::filesystem::path& program_folder);

// Whether the program answers ready: run with "--verifier" alone, exit code 0
// and, blanks aside, exactly {"etat":"pret"} on its output. A probe still
// running after the deadline is killed and counts as not ready.
bool probe(const std::filesystem::path& program,
           std::chrono::milliseconds deadline = std::chrono::seconds(10));

// 1 to 12 ASCII letters or hyphens.
bool valid_language(std::string_view language);

// Stops any running dictation, then starts the program with the language as
// its only argument. The error code "langue" or "indisponible", or nothing.
std::optional<std::string> start(DictationState& state, const std::filesystem::path& program,
                                 const std::string& language, Emit emit);

// Writes "stop" to the running program and closes its input; a thread of its
// own gives it `grace` to end, then kills it, and reaps it in every case.
// Nothing runs: nothing happens.
void stop(DictationState& state, std::chrono::milliseconds grace = std::chrono::seconds(5));

// At the shell's exit: the same stop, but waited for, so no child outlives us.
void stop_and_wait(DictationState& state, std::chrono::milliseconds grace);

}  // namespace shell::dictation
