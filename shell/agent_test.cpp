/*
 * Checks the shell's side of its conversation with the agent, mostly against a live child process
 * running a scripted agent. Line reading and key decoding are tested as plain functions. The other
 * agent tests build a fixture that starts a child with its own temporary folder, send it requests
 * whose method names choose its behaviour, then look at the answers, the relayed events and the
 * log. Whatever a fixture's callbacks use must be declared before the fixture, so that it outlives
 * it. The last test goes to a real keyring and needs a session bus.
 */
#include "shell/agent.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <string_view>
#include <thread>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Collects what the event sink receives. The sink may run on another thread than the test, so both
// methods take the lock.
struct Events {
    std::mutex lock;
    std::vector<json> seen;
    void add(const json& e) {
        std::lock_guard guard(lock);
        seen.push_back(e);
    }
    // Returns a copy, so a test can examine the events without holding the lock while more arrive.
    std::vector<json> all() {
        std::lock_guard guard(lock);
        return seen;
    }
};

// One running scripted agent with its own folder, log and event list. The event sink captures
// `this`, so the object must stay where it was built; the mutex in `Events` already rules out
// copying it.
struct ScriptedAgent {
    fs::path dir;
    Events events;
    std::shared_ptr<shell::AgentState> state;
    shell::AgentLaunch launch;

    // Without a key, `read_key` answers nothing, as an empty keyring would. `program` replaces the
    // runtime, and `adjust` can change any launch setting.
    explicit ScriptedAgent(std::optional<std::string> key = std::nullopt,
                           const char* program = nullptr,
                           const std::function<void(shell::AgentLaunch&)>& adjust = {}) {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array rather than a
        // literal.
        char name[] = "/tmp/voldrane-agent-XXXXXX";
        dir = mkdtemp(name);
        const char* node = std::getenv("VOLDRANE_NODE");
        const char* source = std::getenv("VOLDRANE_SOURCE_DIR");
        // The argument wins, then VOLDRANE_NODE; an empty variable counts as unset and leaves
        // plain "node".
        launch.program = program ? program : (node && *node ? node : "node");
        // Without VOLDRANE_SOURCE_DIR the script is sought from the current folder, so the tests
        // must then run from the source root.
        launch.entry = std::string(source ? source : ".") + "/shell/testdata/scripted-agent.mjs";
        launch.data_folder = dir / "agent";
        launch.log_path = dir / "logs" / "agent.log";
        launch.app_version = "0.1.205";
        launch.update_origin = "https://maj.test";
        launch.identity_issuer = "https://id.test/royaume";
        launch.read_key = [key] { return key; };
        // Runs after the defaults are set and before the start, so its changes win and still reach
        // the child.
        if (adjust) adjust(launch);
        state = shell::start_agent(launch, [this](const json& e) { events.add(e); });
    }
    // The agent is stopped before its folder is removed, since its log lies there. A test that
    // stopped the agent itself causes a second stop here, so stop_agent has to accept being
    // repeated.
    ~ScriptedAgent() {
        shell::stop_agent(*state);
        fs::remove_all(dir);
    }
    shell::AgentAnswer call(const char* method, json params = json::object()) {
        return shell::call_agent(*state, method, params);
    }
    std::vector<json> all_events() { return events.all(); }
    // Reads the file afresh on each call, so it can be polled; a log that does not exist yet gives
    // an empty string.
    std::string log() {
        std::ifstream in(*launch.log_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Running, not merely a zombie waiting for its parent to reap it.
bool process_alive(int pid) {
    // A process that is gone and reaped has no stat file: the text stays empty and the answer is
    // false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The name in parentheses may itself hold spaces or a ")", so the last one is sought. The
    // state letter stands two places on: in "123 (node) S 1" the parenthesis is at 9 and the S at
    // 11.
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Waits up to 5 s for a condition that another thread or process brings about.
template <typename Check>
bool eventually(Check check) {
    // The steady clock keeps the limit right if the system time is changed meanwhile.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tried before the deadline is looked at, so it is tested at least once and
    // again after each pause.
    while (!check()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(AgentLine, RepliesEventsAndDroppedLines) {
    struct Case {
        const char* line;
        // Nothing when the line must not be taken for a reply; the answer is then not compared.
        std::optional<std::uint64_t> id;
        bool ok;
        json result;
        json error;
        bool event;
    };
    // The error expected when the agent gave no usable kind: the kind becomes "internal".
    auto internal = [](const char* message) {
        return json{{"kind", "internal"}, {"message", message}};
    };
    // An `error` member makes the reply a failure even when it is null, so the result beside it is
    // not expected. An empty message is kept, but one that is not text gives way to the default
    // sentence. An empty kind becomes "internal", and details given as a plain phrase are dropped,
    // as are unknown members. Ids "7", -1 and 7.5 do not make a reply, so those lines count as
    // events. For an event the member's presence is enough: `{"event":null}` is one.
    const Case cases[] = {
        {R"({"id":7,"result":{"a":1}})", 7, true, {{"a", 1}}, nullptr, false},
        {R"({"id":7})", 7, true, nullptr, nullptr, false},
        {R"({"id":7,"error":null,"result":1})", 7, false, nullptr,
         internal("erreur de l'agent local"), false},
        {R"({"id":7,"error":{"message":""}})", 7, false, nullptr, internal(""), false},
        {R"({"id":7,"error":{"message":5}})", 7, false, nullptr,
         internal("erreur de l'agent local"), false},
        {R"({"id":7,"error":{"message":"boîte pleine"}})", 7, false, nullptr,
         internal("boîte pleine"), false},
        // The kind and details go on as the agent wrote them, for the page to decide on.
        {R"({"id":7,"error":{"kind":"auth-failed","message":"refusé","details":{"accountId":"a"}}})",
         7, false, nullptr,
         json::parse(R"({"kind":"auth-failed","message":"refusé","details":{"accountId":"a"}})"),
         false},
        {R"({"id":7,"error":{"kind":"","message":"m","details":"une phrase"}})", 7, false, nullptr,
         internal("m"), false},
        {R"({"id":7,"error":{"kind":"timeout","message":"m","other":1}})", 7, false, nullptr,
         json({{"kind", "timeout"}, {"message", "m"}}), false},
        {R"({"id":"7","event":"x","payload":{}})", std::nullopt, false, nullptr, nullptr, true},
        {R"({"id":-1,"event":"x"})", std::nullopt, false, nullptr, nullptr, true},
        {R"({"id":7.5,"event":"x"})", std::nullopt, false, nullptr, nullptr, true},
        {R"({"event":null})", std::nullopt, false, nullptr, nullptr, true},
        {R"({"neither":1})", std::nullopt, false, nullptr, nullptr, false},
        {R"(not json)", std::nullopt, false, nullptr, nullptr, false},
        {R"([1,2])", std::nullopt, false, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        auto read = shell::read_agent_line(c.line);
        EXPECT_EQ(read.reply_id, c.id) << c.line;
        EXPECT_EQ(read.event.has_value(), c.event) << c.line;
        if (c.id) {
            EXPECT_EQ(read.answer.ok, c.ok) << c.line;
            EXPECT_EQ(read.answer.error, c.error) << c.line;
            // The result is compared for successes only; for failures the error says everything.
            if (c.ok) {
                EXPECT_EQ(read.answer.result, c.result) << c.line;
            }
        }
    }
}

TEST(AgentKey, OnlyThirtyTwoBytesOfBase64MakeAKey) {
    std::string key(32, '\x5a');
    // 32 bytes are ten groups of three and a pair, hence 44 characters ending in a single "=".
    std::string b64 = "WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=";
    EXPECT_EQ(shell::decode_store_key(b64), key);
    EXPECT_EQ(shell::decode_store_key("  " + b64 + "\n"), key);
    EXPECT_FALSE(shell::decode_store_key("WlpaWlpaWlpaWlpaWlpaWg=="));  // 16 bytes
    EXPECT_FALSE(shell::decode_store_key(b64 + b64));                   // 64 bytes
    EXPECT_FALSE(shell::decode_store_key("not base64!"));
    EXPECT_FALSE(shell::decode_store_key(""));
    // Each byte gives two lower-case digits, so 0x01 keeps its leading zero.
    EXPECT_EQ(shell::hex_string("\x01\xab"), "01ab");
    EXPECT_EQ(shell::hex_string(""), "");
}

// The slow request goes first and is answered last, so replies matched by order of arrival instead
// of by number would swap the two tags.
TEST(Agent, ConcurrentCallsGetTheirOwnAnswers) {
    ScriptedAgent agent;
    auto slow = std::async(std::launch::async, [&] {
        return agent.call("delay", {{"ms", 300}, {"tag", "lent"}});
    });
    // Gives the slow request time to be sent first; its reply is still about 250 ms away when the
    // quick one is made.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto quick = agent.call("delay", {{"ms", 1}, {"tag", "vite"}});
    EXPECT_EQ(quick.result, "vite");
    EXPECT_EQ(slow.get().result, "lent");
    auto failed = agent.call("fail", {{"message", "compte inconnu"}});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, json({{"kind", "internal"}, {"message", "compte inconnu"}}));
    // A typed error reaches the caller whole: its kind and details are what the page decides on.
    json refused = {{"kind", "token-exchange-refused"},
                    {"message", "L'échange de jeton a échoué (statut 400)."},
                    {"details", {{"status", 400}, {"error", "invalid_grant"}}}};
    EXPECT_EQ(agent.call("fail", {{"error", refused}}).error, refused);
    auto echo = agent.call("echo", {{"texte", "été"}});
    EXPECT_EQ(echo.result, json({{"texte", "été"}}));
}

TEST(Agent, EventsAreRelayedAndStrayLinesDropped) {
    ScriptedAgent agent;
    // The first two lines are dropped. The third is an event, because its id is text. The fourth
    // has a whole-number id, so it counts as a reply, and as no request 99999 is waiting it
    // vanishes in spite of its `event` member.
    auto answer = agent.call(
        "raw", {{"lines",
                 {"not json", R"({"neither":1})", R"({"id":"7","event":"texte","payload":{}})",
                  R"({"id":99999,"event":"orphelin"})"}}});
    EXPECT_EQ(answer.result, "raw");
    agent.call("event", {{"name", "mail-change"}, {"payload", {{"subscriptionId", "s1"}}}});
    // Read without waiting: this relies on events written before a reply reaching the sink before
    // that reply frees its caller. One event comes from the raw lines and one from the second
    // call.
    auto events = agent.all_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "texte");
    EXPECT_EQ(events[0]["id"], "7");
    EXPECT_EQ(events[1], json({{"event", "mail-change"}, {"payload", {{"subscriptionId", "s1"}}}}));
}

TEST(Agent, ADyingAgentFailsWaitingAndLaterCalls) {
    ScriptedAgent agent;
    auto waiting = std::async(std::launch::async, [&] {
        return agent.call("delay", {{"ms", 5000}, {"tag", "x"}});
    });
    // Lets the delayed call get into the waiting list, so that two calls are pending when the
    // agent dies.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto died = agent.call("die");
    json stopped = {{"kind", "agent-stopped"}, {"message", "agent local arrêté"}};
    EXPECT_EQ(died.error, stopped);
    EXPECT_EQ(waiting.get().error, stopped);
    EXPECT_EQ(agent.call("echo").error, stopped);
    // The two calls counted are "delay" and "die" itself, which gets no reply.
    EXPECT_NE(agent.log().find("— 2 appel(s) en attente échouent"), std::string::npos)
        << agent.log();
}

TEST(Agent, TheDeadlineFreesTheSlotAndDropsTheLateReply) {
    ScriptedAgent agent;
    // The deadline is a plain field without a lock, so it is changed only while no call is under
    // way.
    agent.state->reply_deadline = std::chrono::milliseconds(200);
    auto late = agent.call("delay", {{"ms", 600}, {"tag", "tard"}});
    EXPECT_EQ(late.error, json({{"kind", "agent-timeout"},
                                {"message", "délai dépassé en attendant l'agent local"}}));
    {
        // A slot left behind here would stay for good, one for each call that timed out. The block
        // releases the lock before the next call, which needs it.
        std::lock_guard lock(agent.state->pending_lock);
        EXPECT_TRUE(agent.state->pending.empty());
    }
    // With the 200 ms already spent, this passes the 600 ms mark: the late reply has come and
    // found no slot. The echo below then shows that it disturbed nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    agent.state->reply_deadline = std::chrono::seconds(5);
    EXPECT_EQ(agent.call("echo", {{"n", 1}}).result, json({{"n", 1}}));
}

// The scripted agent hands back the key line it was given, in hexadecimal, or null when that line
// was empty. Its "env" answer shows what the launch settings became in the child's environment.
TEST(Agent, TheKeyLineComesFirstOrAnEmptyLineWithoutAKey) {
    {
        ScriptedAgent agent(std::string(32, '\x01'));
        EXPECT_EQ(agent.call("key").result, shell::hex_string(std::string(32, '\x01')));
        auto env = agent.call("env").result;
        EXPECT_EQ(env["keyStdin"], "1");
        EXPECT_EQ(env["version"], "0.1.205");
        EXPECT_EQ(env["updateOrigin"], "https://maj.test");
        EXPECT_EQ(env["identityIssuer"], "https://id.test/royaume");
        EXPECT_EQ(env["data"], (agent.dir / "agent").string());
        EXPECT_EQ(env["log"], (agent.dir / "logs" / "agent.log").string());
        // Few allocator arenas: each keeps the memory freed in it.
        EXPECT_EQ(env["mallocArenas"], "2");
        EXPECT_NE(agent.log().find("clé maîtresse déchiffrée par la coque en"), std::string::npos);
    }
    {
        ScriptedAgent agent;
        EXPECT_EQ(agent.call("key").result, nullptr);
        EXPECT_NE(agent.log().find("clé maîtresse non déchiffrée par la coque ("),
                  std::string::npos);
    }
}

// A look-up held until the test lets it answer, as a keyring that prompts.
struct HeldLookup {
    std::promise<void> release;
    // Made from `release`, so it must be declared after it.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> answered{false};
    // The returned function captures `this`, and the look-up may still be waiting in it after the
    // start has returned; this object must outlive the look-up.
    std::function<std::optional<std::string>()> read_key(std::optional<std::string> key) {
        return [this, key] {
            released.wait();
            answered = true;
            return key;
        };
    }
};

TEST(Agent, AKeyringThatDoesNotAnswerHoldsNeitherTheStartNorTheCalls) {
    // Declared before the agent, so it is destroyed after it.
    HeldLookup held;
    ScriptedAgent agent(std::nullopt, nullptr, [&](shell::AgentLaunch& launch) {
        launch.read_key = held.read_key(std::string(32, '\x02'));
        launch.key_wait = std::chrono::milliseconds(300);
    });
    // Started while the keyring has not answered.
    EXPECT_FALSE(held.answered);
    EXPECT_TRUE(agent.state->alive);
    // Past the wait the agent runs without the shell's key, and is served.
    EXPECT_EQ(agent.call("key").result, nullptr);
    EXPECT_EQ(agent.call("echo", {{"n", 1}}).result, json({{"n", 1}}));
    EXPECT_FALSE(held.answered);
    EXPECT_NE(agent.log().find("non déchiffrée par la coque (trousseau sans réponse en"),
              std::string::npos)
        << agent.log();
    // The late answer is dropped; the agent's input stays as it was.
    held.release.set_value();
    // Waits for the look-up to get past its last use of `held` before the test ends.
    EXPECT_TRUE(eventually([&] { return held.answered.load(); }));
    EXPECT_EQ(agent.call("key").result, nullptr);
}

TEST(Agent, ACallMadeBeforeTheKeyComesWaitsForIt) {
    HeldLookup held;
    ScriptedAgent agent(std::nullopt, nullptr, [&](shell::AgentLaunch& launch) {
        launch.read_key = held.read_key(std::string(32, '\x03'));
        // Far longer than the test, so only the key's arrival can let the call through, not the
        // end of the wait.
        launch.key_wait = std::chrono::minutes(5);
    });
    auto early = std::async(std::launch::async, [&] { return agent.call("key"); });
    held.release.set_value();
    EXPECT_EQ(early.get().result, shell::hex_string(std::string(32, '\x03')));
}

TEST(Agent, ItsRuntimeKeepsTheYoungGenerationSmallUnderManyShortLivedRecords) {
    ScriptedAgent agent;
    auto young = agent.call("young").result;
    // Shows that the whole load was run; a short run would keep the figure low for the wrong
    // reason.
    EXPECT_EQ(young["records"], 10'000'000);
    // Two halves of 8 MiB; left to itself the runtime grows them to 128 MiB.
    EXPECT_LE(young["mib"].get<double>(), 16.0) << young.dump();
}

// The batches live long enough to leave the young generation, so this depends on the heap growth
// setting, not on the young generation's size. The bound lies between what is alive and what the
// heap would otherwise reach.
TEST(Agent, ItsRuntimeCollectsBatchesThatDiedOldBeforeTheHeapGrowsFar) {
    ScriptedAgent agent;
    auto old = agent.call("old").result;
    EXPECT_EQ(old["batches"], 64);
    // About 10 MiB stay alive at a time; left to itself the runtime lets the
    // heap grow to about 95 MiB under them.
    EXPECT_LE(old["mib"].get<double>(), 70.0) << old.dump();
}

TEST(Agent, ErrorOutputIsCopiedMaskedAndSurvivesBadBytes) {
    // Base64 carries the raw bytes through the request, since JSON text cannot hold an invalid
    // one.
    ScriptedAgent agent;
    // "\xff" is not UTF-8; the line after it must still be copied.
    agent.call("stderr", {{"base64", "bWF1dmFpcyBcLyD/Cg=="}});  // "mauvais \/ \xff\n"
    agent.call("stderr",
               {{"base64", "ZWNyaXQgw6AgYW5hQGV4ZW1wbGUuZnIK"}});  // "ecrit à ana@exemple.fr\n"
    // Standard error is copied apart from the replies, so the call may return before its line is
    // in the log.
    EXPECT_TRUE(eventually([&] { return agent.log().find("ecrit à") != std::string::npos; }));
    auto log = agent.log();
    // The bad byte appears as U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_NE(log.find("mauvais \\/ \xEF\xBF\xBD"), std::string::npos) << log;
    EXPECT_NE(log.find("ecrit à <adresse>"), std::string::npos) << log;
    EXPECT_EQ(log.find("ana@exemple.fr"), std::string::npos);
    EXPECT_TRUE(agent.call("echo").ok);
}

TEST(Agent, StoppingEndsTheAgentAndWhatItStarted) {
    ScriptedAgent agent;
    // Taken before the stop, while the state surely still holds it.
    int pid = agent.state->child;
    // This process is the agent's child, not the test's, so closing the agent's input does not
    // reach it; ending the process group does.
    int grandchild = agent.call("spawn").result.get<int>();
    ASSERT_TRUE(process_alive(grandchild));
    shell::stop_agent(*agent.state);
    EXPECT_TRUE(eventually([&] { return !process_alive(pid) && !process_alive(grandchild); }));
    EXPECT_EQ(agent.call("echo").error,
              json({{"kind", "agent-stopped"}, {"message", "agent local arrêté"}}));
}

TEST(Agent, AnAgentIgnoringTheEndOfItsInputIsKilled) {
    // The child takes its environment at its start, so the variable is set before the fixture and
    // removed right after, lest later agents inherit it.
    setenv("SCRIPTED_AGENT_STUBBORN", "1", 1);
    ScriptedAgent agent;
    unsetenv("SCRIPTED_AGENT_STUBBORN");
    int pid = agent.state->child;
    // An answer proves that the script is running before it is told to stop.
    ASSERT_TRUE(agent.call("echo").ok);
    auto started = std::chrono::steady_clock::now();
    shell::stop_agent(*agent.state);
    auto took = std::chrono::steady_clock::now() - started;
    // Slightly under the 2 s of grace, to allow for timer slack; the upper bound leaves room for a
    // loaded machine.
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(6000));
    // Checked once, without polling: the process must have ended by the time stop_agent returns.
    EXPECT_FALSE(process_alive(pid));
}

TEST(Agent, AProgramThatCannotStartLeavesEveryCallFailing) {
    // Building the fixture must succeed all the same; the failed start shows only in the calls.
    ScriptedAgent agent(std::nullopt, "/nonexistent/node");
    auto answer = agent.call("echo");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error["kind"], "agent-unavailable");
    auto message = answer.error_message();
    // rfind from position 0 can match only at the beginning, so 0 means that the message starts
    // with this text.
    EXPECT_EQ(
        message.rfind("agent local indisponible : lancement de l'agent local impossible (", 0), 0u)
        << message;
    EXPECT_NE(message.find(" via /nonexistent/node) : "), std::string::npos);
}

}  // namespace

namespace {

// Against the session's real Secret Service (tools/testkit/session-run).
TEST(AgentKeyring, TheStoreKeyIsReadFromTheItemTheAgentWrites) {
    // Without a session bus there is no keyring to ask, so the test cannot run.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        // Under CI nothing a test needs may be missing: it fails instead of skipping.
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string_view(ci) == "true") {
            FAIL() << "no session bus (required under CI): run under tools/testkit/session-run";
        }
        GTEST_SKIP() << "no session bus: run under tools/testkit/session-run";
    }
    // printf adds no newline, and secret-tool takes the secret from its input. The service and
    // account must be the ones the shell looks up.
    const char* store =
        "printf 'WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=' | secret-tool store "
        "--label='VOLDRANE (eu.voldrane.agent.masterkey)' service eu.voldrane.agent.masterkey "
        "account agent";
    ASSERT_EQ(std::system(store), 0);
    EXPECT_EQ(shell::read_agent_key_from_keyring(), std::string(32, '\x5a'));
    // Leaves nothing in the keyring and makes the last look-up one for an absent item.
    ASSERT_EQ(std::system("secret-tool clear service eu.voldrane.agent.masterkey account agent"),
              0);
    EXPECT_FALSE(shell::read_agent_key_from_keyring());
}

}  // namespace
