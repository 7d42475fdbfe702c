/*
 * Runs the dictation program as a child process and carries its output to the page. start keeps
 * the child's pid and input end in a DictationState under its lock and gives the output end to a
 * detached relay thread, which sends the lines on and then an end marker. The stop functions empty
 * that state under the same lock, so one caller alone asks the child to stop and reaps it. probe
 * shares none of this: it runs a short-lived child of its own, with one deadline for both its
 * output and its exit.
 */
#include "shell/dictation/dictation.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/child_process.h"

namespace shell::dictation {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the process to end until the deadline, then kills its group; it
// is reaped in every case.
void reap(pid_t pid, Clock::time_point deadline) {
    // waitpid takes no timeout, hence the polling every 20 ms. A deadline already past skips the
    // loop and kills at once.
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        // An error other than EINTR, such as ECHILD, means there is no child left to wait for, so
        // nothing is killed.
        if (ended == pid || (ended < 0 && errno != EINTR)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    platform::kill_process_group(pid);
}

// The lead byte tells how many bytes follow and gives the first bits; each following byte adds
// six. For C3 A9: extra is 1, code starts at 3, then (3 << 6) | 0x29 gives 0xE9, above the least
// value 0x80 for two bytes.
bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence sits at i + extra, so a text cut in mid-character is
        // refused before the loop reads past its end.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0, which is below 0x80 and so overlong.
        if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// One per run: every output line to the page, then the end marker once.
void relay(int stdout_fd, Emit emit) {
    platform::LineReader lines(stdout_fd);
    while (auto line = lines.next()) {
        // nlohmann's dump throws by default on a string that is not UTF-8, so such a line ends the
        // relay; the end marker still goes out. Lines and marker alike are sent as JSON strings
        // holding JSON text, not as objects.
        if (!valid_utf8(*line)) break;
        if (emit) emit(kDictationEvent, *line);
    }
    ::close(stdout_fd);
    if (emit) emit(kDictationEvent, R"({"etat":"fin"})");
}

// Takes the running program out of the state (the caller holds its lock).
struct Taken {
    pid_t pid = -1;
    int stdin_fd = -1;
};

// Once the state is emptied, a second stop finds pid -1 and does nothing, so the descriptor is not
// closed twice.
std::optional<Taken> take_running(DictationState& state) {
    if (state.pid <= 0) return std::nullopt;
    Taken taken{state.pid, state.stdin_fd};
    state.pid = -1;
    state.stdin_fd = -1;
    return taken;
}

void ask_to_stop(const Taken& taken) {
    static constexpr char kStop[] = "stop\n";
    if (taken.stdin_fd >= 0) {
        // sizeof counts the terminating NUL, so 5 of the 6 bytes are written.
        platform::write_all(taken.stdin_fd, kStop, sizeof kStop - 1);
        ::close(taken.stdin_fd);
    }
}

// The caller must hold state.lock, which is not recursive. The wait goes to a thread so that the
// lock is not held during the grace period; pid is copied because `taken` is gone by then.
void stop_locked(DictationState& state, std::chrono::milliseconds grace) {
    auto taken = take_running(state);
    if (!taken) return;
    ask_to_stop(*taken);
    const pid_t pid = taken->pid;
    std::thread([pid, grace] { reap(pid, Clock::now() + grace); }).detach();
}

}  // namespace

std::filesystem::path program_path(const std::filesystem::path& program_folder) {
    return program_folder / "resources/agent/bin/voldrane-dictee";
}

bool probe(const std::filesystem::path& program, std::chrono::milliseconds deadline) {
    platform::SpawnRequest request;
    request.program = program.string();
    request.args = {"--verifier"};
    request.stdin_from_null = true;
    request.stderr_to_null = true;
    if (!program.is_absolute()) return false;  // never looked up on PATH
    auto started = platform::spawn_process(request);
    if (!started.child) return false;
    const auto child = *started.child;
    const auto until = Clock::now() + deadline;
    // Enough for the answer and some blanks; a chattier probe is not ready.
    constexpr std::size_t kMaxOutput = 4096;
    std::string output;
    bool ended = false, too_long = false;
    while (!ended && !too_long) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        pollfd watch{child.stdout_fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // 0 means the deadline passed without data.
        if (ready <= 0) break;
        char chunk[1024];
        const ssize_t n = ::read(child.stdout_fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // End of output, or a read error; what came so far is judged below once the child has
        // exited.
        if (n <= 0) {
            ended = true;
        } else {
            output.append(chunk, static_cast<std::size_t>(n));
            too_long = output.size() > kMaxOutput;
        }
    }
    ::close(child.stdout_fd);
    if (!ended) {
        platform::kill_process_group(child.pid);
        return false;
    }
    int status = 0;
    // A child can close its output and still run, so its exit is awaited separately, within what
    // remains of the same deadline.
    for (;;) {
        const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
        if (r == child.pid) break;
        if (r < 0 && errno != EINTR) return false;
        if (Clock::now() >= until) {
            platform::kill_process_group(child.pid);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    constexpr std::string_view kBlanks = " \t\n\f\r";
    std::string_view answer = output;
    const auto first = answer.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return false;
    // With one blank before the 15 characters of the answer and a newline after, first is 1, the
    // last kept index 15, and the length 15 - 1 + 1 = 15.
    answer = answer.substr(first, answer.find_last_not_of(kBlanks) - first + 1);
    return answer == R"({"etat":"pret"})";
}

bool valid_language(std::string_view language) {
    if (language.empty() || language.size() > 12) return false;
    for (char c : language) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '-') return false;
    }
    return true;
}

std::optional<std::string> start(DictationState& state, const std::filesystem::path& program,
                                 const std::string& language, Emit emit) {
    std::lock_guard lock(state.lock);
    // Comes before the checks, so a refused language or an absent program still ends the previous
    // run.
    stop_locked(state, std::chrono::seconds(5));
    if (!valid_language(language)) return "langue";
    std::error_code ec;
    if (!program.is_absolute() || !std::filesystem::exists(program, ec)) return "indisponible";
    platform::SpawnRequest request;
    request.program = program.string();
    request.args = {language};
    request.stderr_to_null = true;
    auto started = platform::spawn_process(request);
    if (!started.child) return "indisponible";
    const auto child = *started.child;
    // The child already runs here. If no thread can be made, nobody would read its output, so both
    // pipes are closed and it is killed before the state ever names it.
    try {
        std::thread(relay, child.stdout_fd, std::move(emit)).detach();
    } catch (const std::system_error&) {
        ::close(child.stdin_fd);
        ::close(child.stdout_fd);
        platform::kill_process_group(child.pid);
        return "indisponible";
    }
    state.pid = child.pid;
    state.stdin_fd = child.stdin_fd;
    return std::nullopt;
}

void stop(DictationState& state, std::chrono::milliseconds grace) {
    std::lock_guard lock(state.lock);
    stop_locked(state, grace);
}

// The lock is released before the wait, so other callers are not held up for the grace period.
// Reaping happens on this thread because a detached one would die with the process.
void stop_and_wait(DictationState& state, std::chrono::milliseconds grace) {
    std::optional<Taken> taken;
    {
        std::lock_guard lock(state.lock);
        taken = take_running(state);
    }
    if (!taken) return;
    ask_to_stop(*taken);
    reap(taken->pid, Clock::now() + grace);
}

}  // namespace shell::dictation
