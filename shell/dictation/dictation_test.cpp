// The dictation commands through the real dispatcher, with a stub dictation
// program written by the test that follows the contract or misbehaves on cue
// (its mode is read from a file beside it).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

#include "shell/dictation/dictation.h"
#include "shell/dispatcher.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

// The stub: "--verifier" answers by mode; a dictation writes its arguments and
// pid, prints the mode's lines, then waits for "stop".
constexpr const char* kStub = R"(#!/bin/sh
here=$(dirname "$0")
mode=$(cat "$here/mode")
echo $$ > "$here/pid"
if [ "$1" = "--verifier" ]; then
  case "$mode" in
    ready) printf ' {"etat":"pret"}\r\n'; exit 0 ;;
    ready-exit-1) printf ' {"etat":"pret"}\r\n'; exit 1 ;;
    blank) printf '{"etat": "pret"}\n'; exit 0 ;;
    hangs) while :; do sleep 1; done ;;
  esac
  exit 0
fi
printf '%s\n' "$@" > "$here/args"
case "$mode" in
  lines) printf '{"etat":"ecoute"}\r\n{"texte":"bonjour","final":false}\n' ;;
  bad-utf8) printf '{"texte":"un"}\n\377\376\n{"texte":"deux"}\n' ;;
  deaf) trap '' TERM; printf '{"etat":"ecoute"}\n'; exec 0<&-; while :; do sleep 1; done ;;
  exits) printf '{"erreur":"autorisation"}\n'; exit 1 ;;
esac
read line
printf '{"lu":"%s"}\n' "$line"
)";

// Collects what the shell emits. The lock and condition variable let a thread that emits and the
// test thread that waits share `seen`.
struct Events {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> seen;

    // Each entry is the event name, a space and the payload's text, so expected values can be
    // written as raw lines. The payload must be a JSON string: `get<std::string>()` throws on any
    // other type.
    void add(const std::string& event, const json& payload) {
        std::lock_guard guard(lock);
        seen.push_back(event + " " + payload.get<std::string>());
        changed.notify_all();
    }
    // Waits until `count` end markers arrived.
    std::vector<std::string> until_ends(std::size_t count) {
        std::unique_lock guard(lock);
        // Gives up after 10 s and returns whatever has arrived, so a missing end marker shows up
        // as a failed comparison in the test instead of a hang.
        changed.wait_for(guard, 10s, [&] {
            return static_cast<std::size_t>(std::count(seen.begin(), seen.end(),
                                                       R"(voldrane://dictation {"etat":"fin"})")) >=
                   count;
        });
        return seen;
    }
};

// Signal 0 delivers nothing and only asks whether the pid exists. The answer is polled every 20
// ms, and false means the process was still there when `within` ran out.
bool process_gone(pid_t pid, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        // A zombie still answers here; only a reaped process is gone.
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The processes whose command line names the program (a shell running the
// stub names it as its first argument).
std::vector<pid_t> processes_running(const fs::path& program) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit entries of /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The kernel separates the arguments with NUL bytes. A zombie has an empty command line
        // and so never matches here, which is why the deadline test also asks `waitid` about
        // unreaped children.
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(program.string()) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
}

// Gives each test its own folder, stub and context. `context_.emit` captures the fixture and
// writes to `events_`, so a run must be over before the fixture is destroyed.
class Dictation : public ::testing::Test {
  protected:
    void SetUp() override {
        // `mkdtemp` replaces the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/voldrane-dictation-XXXXXX";
        folder_ = mkdtemp(name);
        program_ = shell::dictation::program_path(folder_);
        fs::create_directories(program_.parent_path());
        // The temporary stream closes at the end of this statement. The script is thus complete
        // and no longer open for writing when it is launched; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream(program_) << kStub;
        fs::permissions(program_, fs::perms::owner_all);
        mode("lines");
        context_.dictation = std::make_shared<shell::dictation::DictationState>();
        context_.dictation_program = program_;
        context_.emit = [this](const std::string& event, const json& payload) {
            events_.add(event, payload);
        };
    }
    void TearDown() override {
        // Must come before the folder is removed and the members go away, because a running stub
        // uses the folder and its relayed lines land in `events_`.
        shell::dictation::stop_and_wait(*context_.dictation, 2s);
        fs::remove_all(folder_);
    }

    // The stub reads this file once, as it starts, so the mode has to be set before the command
    // that launches it.
    void mode(const std::string& name) { std::ofstream(program_.parent_path() / "mode") << name; }
    // A file that does not exist yet reads as an empty string; the loops that wait for "args" rely
    // on that.
    std::string read(const std::string& file) {
        std::ifstream in(program_.parent_path() / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // `std::stoi` throws on an empty file, so call this only after something the stub does later
    // has been seen. The script writes its pid before its arguments and before its first line.
    pid_t stub_pid() { return static_cast<pid_t>(std::stoi(read("pid"))); }

    // Returns true with the resolved value, or false with the rejection. The callbacks write to
    // the local `out`, which works because `spawn_task` is left unset and task bodies therefore
    // run inside `invoke_handler`.
    std::pair<bool, json> run(const std::string& name, json args = json::object()) {
        platform::CommandRequest request;
        request.name = name;
        request.json = std::move(args);
        std::pair<bool, json> out{false, "sans réponse"};
        shell::Reply reply{[&](const json& v) {
                               out = {true, v};
                           },
                           [&](const json& v) {
                               out = {false, v};
                           }};
        EXPECT_TRUE(shell::invoke_handler(std::move(request), reply, context_));
        return out;
    }

    fs::path folder_, program_;
    shell::ShellContext context_;
    Events events_;
};

TEST_F(Dictation, TheProbeWantsExactlyReadyAndExitZero) {
    struct Case {
        const char* mode;
        bool ready;
    };
    // "ready" has a leading space and a CRLF around the expected text and still passes.
    // "ready-exit-1" prints the same but exits 1, "blank" has a space inside the JSON, and "lines"
    // prints nothing for the verifier and exits 0.
    for (const Case& c : {Case{"ready", true}, Case{"ready-exit-1", false}, Case{"blank", false},
                          Case{"lines", false}}) {
        mode(c.mode);
        EXPECT_EQ(run("dictation_available"), std::make_pair(true, json(c.ready))) << c.mode;
    }
    // A missing program is an ordinary false answer, not a rejection.
    fs::remove(program_);
    EXPECT_EQ(run("dictation_available"), std::make_pair(true, json(false)));
}

TEST_F(Dictation, AProbeThatNeverEndsIsKilledAtItsDeadline) {
    mode("hangs");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(shell::dictation::probe(program_, 500ms));
    // The stub would loop for ever, so returning at all shows the deadline worked; 5 s leaves a
    // wide margin over the 500 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    // On a loaded machine the deadline may come before the stub has written
    // its pid, so what is checked is that nothing runs the stub any more and
    // that no child of ours waits to be reaped.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!processes_running(program_).empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(processes_running(program_), std::vector<pid_t>{});
    // `WNOWAIT` looks without reaping. The call fails when there are no children at all, and
    // succeeds with `si_pid` left at 0 when children exist but none has ended; both count as
    // nothing left to reap.
    siginfo_t waiting{};
    const bool none_unreaped =
        ::waitid(P_ALL, 0, &waiting, WEXITED | WNOHANG | WNOWAIT) != 0 || waiting.si_pid == 0;
    EXPECT_TRUE(none_unreaped) << waiting.si_pid;
}

TEST_F(Dictation, LinesAreRelayedWithoutLineEndsThenTheEndOnce) {
    EXPECT_EQ(run("dictation_start", {{"language", "fr-FR"}}), std::make_pair(true, json(nullptr)));
    // The language is the one argument.
    for (int i = 0; i < 100 && read("args").empty(); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(read("args"), "fr-FR\n");
    const pid_t pid = stub_pid();
    EXPECT_EQ(run("dictation_stop"), std::make_pair(true, json(nullptr)));
    // A repeated stop gets the same null answer and must not add a second end marker.
    EXPECT_EQ(run("dictation_stop"), std::make_pair(true, json(nullptr)));
    const auto seen = events_.until_ends(1);
    // The stub ends its first line with CRLF and its second with LF, and neither ending may show.
    // The "lu" line is the stub echoing what it read on its input, which proves that stop sends
    // the word as a line.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"(voldrane://dictation {"etat":"ecoute"})",
                        R"(voldrane://dictation {"texte":"bonjour","final":false})",
                        R"(voldrane://dictation {"lu":"stop"})",
                        R"(voldrane://dictation {"etat":"fin"})",
                    }));
    EXPECT_TRUE(process_gone(pid, 6s));
}

TEST_F(Dictation, InvalidUtf8EndsTheRun) {
    mode("bad-utf8");
    EXPECT_EQ(run("dictation_start", {{"language", "en"}}).first, true);
    // The bytes 377 376 (octal) can never occur in UTF-8. The stub prints "deux" after them, and
    // that line must not be relayed.
    const auto seen = events_.until_ends(1);
    EXPECT_EQ(seen, (std::vector<std::string>{R"(voldrane://dictation {"texte":"un"})",
                                              R"(voldrane://dictation {"etat":"fin"})"}));
}

TEST_F(Dictation, AProgramThatEndsByItselfIsReapedAtTheNextStop) {
    mode("exits");
    EXPECT_EQ(run("dictation_start", {{"language", "fr"}}).first, true);
    EXPECT_EQ(events_.until_ends(1),
              (std::vector<std::string>{R"(voldrane://dictation {"erreur":"autorisation"})",
                                        R"(voldrane://dictation {"etat":"fin"})"}));
    const pid_t pid = stub_pid();
    EXPECT_FALSE(process_gone(pid, 100ms));  // ended, not yet reaped
    // The program has already ended, so this stop has no one to address; its effect here is to
    // collect the zombie.
    EXPECT_EQ(run("dictation_stop").first, true);
    EXPECT_TRUE(process_gone(pid, 2s));
}

TEST_F(Dictation, AProgramThatIgnoresStopIsKilledAfterTheGrace) {
    mode("deaf");
    EXPECT_EQ(run("dictation_start", {{"language", "fr-FR"}}).first, true);
    for (int i = 0; i < 100 && read("args").empty(); ++i) std::this_thread::sleep_for(20ms);
    const pid_t pid = stub_pid();
    // Called directly, not through the dispatcher, to choose a short grace. The stub ignores TERM
    // and has closed its input, so only a forced kill ends it: still present during the next 100
    // ms, gone within 3 s.
    shell::dictation::stop(*context_.dictation, 300ms);
    EXPECT_FALSE(process_gone(pid, 100ms));
    EXPECT_TRUE(process_gone(pid, 3s));
    EXPECT_EQ(events_.until_ends(1).back(), R"(voldrane://dictation {"etat":"fin"})");
}

TEST_F(Dictation, ABadLanguageStopsTheRunningProgramAndAnswersLangue) {
    EXPECT_EQ(run("dictation_start", {{"language", "fr-FR"}}).first, true);
    // An empty text, 13 letters, an underscore and a non-ASCII letter. The first refusal ends the
    // running program; the other three find nothing to stop, so one end marker is expected so far.
    for (const char* language : {"", "abcdefghijklm", "fr_FR", "fré"}) {
        EXPECT_EQ(run("dictation_start", {{"language", language}}),
                  std::make_pair(false, json("langue")))
            << language;
    }
    EXPECT_EQ(events_.until_ends(1).back(), R"(voldrane://dictation {"etat":"fin"})");
    // A second start stops the first: each run ends once.
    EXPECT_EQ(run("dictation_start", {{"language", "en-GB"}}).first, true);
    EXPECT_EQ(run("dictation_start", {{"language", "en-GB"}}).first, true);
    run("dictation_stop");
    // Three ends: the first fr-FR run, the en-GB run replaced by the second start, and the one
    // stopped explicitly.
    const auto seen = events_.until_ends(3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), R"(voldrane://dictation {"etat":"fin"})"), 3);
    // With a valid language but no program file, the refusal changes from "langue" to
    // "indisponible".
    fs::remove(program_);
    EXPECT_EQ(run("dictation_start", {{"language", "fr-FR"}}),
              std::make_pair(false, json("indisponible")));
}

}  // namespace
