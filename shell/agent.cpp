/*
 * Runs the local agent as a child process and exchanges JSON lines with it over pipes. start_agent
 * spawns it and starts detached threads: one matches replies on stdout to waiting calls by id, one
 * copies stderr to the log, and one, when a key reader is given, sends the key as the first stdin
 * line. call_agent registers a slot, waits until that first line is settled, writes its request
 * and blocks on the slot. When stdout ends, the calls still pending are answered with an error.
 * stop_agent closes stdin, then waits for the exit or forces it.
 */
#include "shell/agent.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "mervask/base64.h"
#include "platform/child_process.h"
#include "platform/secret_lookup.h"
#include "shell/startup.h"

namespace shell {

namespace {

using json = nlohmann::json;

constexpr const char* kStopped = "agent local arrêté";

// The volatile writes keep the compiler from dropping the zeroing as dead stores ahead of clear().
void wipe(std::string& text) {
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

// The error_code overload makes a missing or unreachable path false instead of an exception.
bool is_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The map is swapped out under its lock and the slots are answered afterwards, so pending_lock and
// a slot's lock are not held together.
void fail_all_pending(AgentState& agent, const LogPath& log_path) {
    std::map<std::uint64_t, std::shared_ptr<ReplySlot>> waiting;
    {
        std::lock_guard lock(agent.pending_lock);
        waiting.swap(agent.pending);
    }
    append_log_line(log_path, "[coque] l'agent local s'est arrêté (flux de réponses fermé) — " +
                                  std::to_string(waiting.size()) + " appel(s) en attente échouent");
    for (auto& [id, slot] : waiting) {
        std::lock_guard lock(slot->lock);
        slot->answer = AgentAnswer{false, nullptr, agent_error("agent-stopped", kStopped)};
        slot->ready.notify_all();
    }
}

// Runs on its own thread until the stream ends, and owns fd. Whatever ends the loop, the same
// steps follow: close, mark the agent dead, fail the waiting calls, and only then set done, which
// stop_agent waits for.
void read_agent_stdout(std::shared_ptr<AgentState> agent, int fd, AgentEventSink events,
                       LogPath log_path, std::promise<void> done) {
    platform::LineReader reader(fd);
    while (auto line = reader.next()) {
        // A line that is not UTF-8 ends the stream, as a read error would.
        if (utf8_lossy(*line) != *line) break;
        AgentLine read = read_agent_line(*line);
        if (read.reply_id) {
            std::shared_ptr<ReplySlot> slot;
            {
                std::lock_guard lock(agent->pending_lock);
                auto it = agent->pending.find(*read.reply_id);
                if (it != agent->pending.end()) {
                    slot = it->second;
                    // The slot leaves the map before it is answered, so a second reply with the
                    // same id, or one for a call that gave up, finds nothing and is dropped.
                    agent->pending.erase(it);
                }
            }
            if (slot) {
                std::lock_guard lock(slot->lock);
                slot->answer = std::move(read.answer);
                slot->ready.notify_all();
            }
        } else if (read.event && events) {
            // The sink runs on this reader thread. While it works no reply is delivered, so a sink
            // that used call_agent would wait for an answer only this thread can bring.
            events(*read.event);
        }
    }
    ::close(fd);
    // Cleared before the pending calls fail, so that a call checking it from here on is refused up
    // front.
    agent->alive = false;
    fail_all_pending(*agent, log_path);
    done.set_value();
}

void copy_agent_stderr(int fd, LogPath log_path, std::promise<void> done) {
    {
        // The enclosing block ends the copier's life before done is set, so whoever waits on
        // copier_done finds it finished.
        LogCopier log(log_path);
        platform::LineReader reader(fd);
        while (auto line = reader.next()) {
            // Invalid UTF-8 must not stop the copy: the agent would then die on a
            // full pipe. The echo is masked like the file (it lands in the journal).
            std::string text = utf8_lossy(*line);
            std::string echo = sanitize_log_text(text) + "\n";
            platform::write_all(2, echo.data(), echo.size());
            log.write_line(text);
        }
    }
    ::close(fd);
    done.set_value();
}

// The agent's error goes on as it is (kind, message, details); one without a
// kind of its own reads as internal.
AgentAnswer answer_of_reply(const json& object) {
    // An error member wins over a result. An error without a text message is replaced whole by a
    // generic one.
    if (object.contains("error")) {
        const json& error = object["error"];
        if (!error.is_object() || !error.contains("message") || !error["message"].is_string()) {
            return {false, nullptr, agent_error("internal", "erreur de l'agent local")};
        }
        bool has_kind = error.contains("kind") && error["kind"].is_string() &&
                        !error["kind"].get_ref<const std::string&>().empty();
        // The error is rebuilt rather than passed through: only kind, message and an object-valued
        // details survive. {"message": "x"} becomes kind "internal" with message "x".
        json out = agent_error(has_kind ? error["kind"].get<std::string>() : "internal",
                               error["message"].get<std::string>());
        if (error.contains("details") && error["details"].is_object())
            out["details"] = error["details"];
        return {false, nullptr, std::move(out)};
    }
    // A reply with neither error nor result, such as {"id": 7}, is a success with a null result.
    return {true, object.contains("result") ? object["result"] : json(nullptr), nullptr};
}

// Callers get a state even when the start failed; call_agent puts start_error into its
// agent-unavailable answer.
std::shared_ptr<AgentState> failed_start(const std::string& error) {
    auto state = std::make_shared<AgentState>();
    state->start_error = error;
    std::string line = "[voldrane] agent local indisponible : " + error + "\n";
    platform::write_all(2, line.data(), line.size());
    return state;
}

// What the keyring's look-up answered, taken once. A look-up that answers
// after the start stopped waiting finds it abandoned and wipes its key.
struct KeySlot {
    std::mutex lock;
    std::condition_variable ready;
    // At most one of the two becomes true: each side checks the other's flag under the lock before
    // setting its own.
    bool answered = false, abandoned = false;
    std::optional<std::string> key;
};

// Writes the agent's first line: the key when the look-up answers within the
// wait, else an empty line (the agent then asks the keyring itself). Requests
// wait for that line; the look-up itself may go on past the wait.
void hand_over_key(std::shared_ptr<AgentState> state,
                   std::function<std::optional<std::string>()> read_key,
                   std::chrono::milliseconds wait, LogPath log_path) {
    auto started = std::chrono::steady_clock::now();
    // Shared with the look-up thread, which is detached and may outlive this function.
    auto slot = std::make_shared<KeySlot>();
    std::thread([slot, read_key = std::move(read_key)] {
        std::optional<std::string> key = read_key();
        std::lock_guard lock(slot->lock);
        if (slot->abandoned) {
            if (key) wipe(*key);
            return;
        }
        slot->key = std::move(key);
        slot->answered = true;
        slot->ready.notify_all();
    }).detach();
    std::optional<std::string> key;
    bool answered = false;
    {
        std::unique_lock lock(slot->lock);
        // The predicate form returns the predicate's final value, so an answer landing right at
        // the deadline still counts.
        answered = slot->ready.wait_for(lock, wait, [&] { return slot->answered; });
        if (answered)
            key = std::move(slot->key);
        else
            slot->abandoned = true;
    }
    auto key_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
    // A 32-byte key makes 64 hex digits and a newline; without a key the line is the newline
    // alone. The raw key is wiped here, the hex line once it has been written.
    std::string line = key ? hex_string(*key) + "\n" : "\n";
    if (key) wipe(*key);
    bool written = false;
    // Stays 0 when stdin was already closed, which is how the failure branch tells a stopped agent
    // from a failed write.
    int code = 0;
    int child = -1;
    {
        // Held during the write so that stop_agent can't close the descriptor halfway through.
        std::lock_guard lock(state->stdin_lock);
        if (state->stdin_fd >= 0) {
            written = platform::write_all(state->stdin_fd, line.data(), line.size());
            // Read straight after the write, before another call can change errno.
            code = errno;
        }
    }
    wipe(line);
    // Requests go once the line is written and told in the log.
    auto release = [&state] {
        {
            // call_agent tests key_pending under this same lock. Changing it without the lock
            // could slip between that test and its wait, and the wake-up would be lost.
            std::lock_guard lock(state->stdin_lock);
            state->key_pending = false;
        }
        state->key_settled.notify_all();
    };
    if (!written) {
        {
            // stop_agent sets child to -1 when it takes over, so the kill below is skipped once a
            // stop is under way.
            std::lock_guard lock(state->child_lock);
            child = state->child;
        }
        // A half-written line would be read as a request: the agent goes.
        if (child > 0 && code != 0) platform::kill_process_group(child);
        append_log_line(log_path, "[coque] clé maîtresse non transmise à l'agent" +
                                      (code != 0 ? std::string(" : ") + std::strerror(code)
                                                 : std::string(" : agent déjà arrêté")));
        // Requests are released on failure too: their wait for the key line has no deadline, so
        // they would otherwise hang.
        return release();
    }
    std::string note = "[coque] clé maîtresse ";
    if (key) {
        note += "déchiffrée par la coque en " + std::to_string(key_ms) + " ms";
    } else if (answered) {
        // Answered without a key means the look-up returned nothing usable in time; the last
        // branch is the look-up that outlasted the wait.
        note += "non déchiffrée par la coque (" + std::to_string(key_ms) +
                " ms) : l'agent la lira lui-même (secret-tool)";
    } else {
        note += "non déchiffrée par la coque (trousseau sans réponse en " + std::to_string(key_ms) +
                " ms, la fenêtre n'attend pas) : l'agent la lira lui-même (secret-tool)";
    }
    append_log_line(log_path, note);
    release();
}

}  // namespace

json agent_error(std::string_view kind, std::string message) {
    return {{"kind", std::string(kind)}, {"message", std::move(message)}};
}

// Empty when the answer carries no error object, as on success, where error is null.
std::string AgentAnswer::error_message() const {
    if (error.is_object() && error.contains("message") && error["message"].is_string())
        return error["message"].get<std::string>();
    return {};
}

// Two lower-case digits per byte, high half first: 0xAF gives "af". The loop variable must be
// unsigned, since a negative char would index before the table.
std::string hex_string(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

// Accepts base64 text with surrounding blanks, and only if it decodes to exactly 32 bytes.
std::optional<std::string> decode_store_key(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    // For " QUJD\n" first is 1 and the last non-blank is 4, so 4 - 1 + 1 = 4 characters remain.
    // They decode to 3 bytes, which the size check below refuses.
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    auto decoded = mervask::base64_decode(text);
    if (!decoded || decoded.value().size() != 32) return std::nullopt;
    const auto& bytes = decoded.value();
    return std::string(bytes.begin(), bytes.end());
}

// A missing entry and a malformed one both give nothing, and hand_over_key then sends the empty
// line.
std::optional<std::string> read_agent_key_from_keyring() {
    auto lookup =
        platform::lookup_secret({{"service", "eu.voldrane.agent.masterkey"}, {"account", "agent"}});
    if (!lookup.found) return std::nullopt;
    std::string text(lookup.bytes.begin(), lookup.bytes.end());
    auto key = decode_store_key(text);
    wipe(text);
    return key;
}

// For the program, the environment variable wins, then the node carried beside the shell if that
// file exists, then the bare name "node". The entry script has only the first two choices, and its
// existence isn't checked.
AgentLaunch resolve_agent_launch(const EnvLookup& env, const std::filesystem::path& program_folder,
                                 const std::filesystem::path& local_data_folder,
                                 std::string app_version) {
    AgentLaunch launch;
    if (auto node = env("VOLDRANE_NODE_BIN")) {
        launch.program = *node;
    } else if (auto carried = program_folder / "resources/agent/node/bin/node"; is_file(carried)) {
        launch.program = carried.string();
    } else {
        launch.program = "node";
    }
    if (auto entry = env("VOLDRANE_AGENT_ENTRY")) {
        launch.entry = *entry;
    } else {
        launch.entry = (program_folder / "resources/agent/voldrane-agent.mjs").string();
    }
    launch.data_folder = local_data_folder / "agent";
    launch.log_path = local_data_folder / "logs" / "agent.log";
    launch.app_version = std::move(app_version);
    // Having a reader is what makes start_agent announce a key line to the agent and start
    // hand_over_key.
    launch.read_key = read_agent_key_from_keyring;
    return launch;
}

// A non-negative integer id makes the line a reply, even if it also has an event member. An id of
// -1 or "7" doesn't count, and the line is then an event if it has that member. Anything else
// gives an empty result, which the reader skips.
AgentLine read_agent_line(std::string_view line) {
    AgentLine out;
    json object = json::parse(line, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return out;
    if (object.contains("id")) {
        const json& id = object["id"];
        if (id.is_number_unsigned() || (id.is_number_integer() && id.get<std::int64_t>() >= 0)) {
            out.reply_id = id.get<std::uint64_t>();
            out.answer = answer_of_reply(object);
            return out;
        }
    }
    if (object.contains("event")) out.event = std::move(object);
    return out;
}

std::shared_ptr<AgentState> start_agent(const AgentLaunch& launch, AgentEventSink events) {
    platform::SpawnRequest request;
    request.program = launch.program;
    request.args = {kAgentYoungGeneration, kAgentHeapGrowth, launch.entry};
    request.env = {
        {"VOLDRANE_AGENT_DATA_DIR", launch.data_folder.string()},
        {"VOLDRANE_DIAGNOSTIC_LOG", launch.log_path ? launch.log_path->string() : ""},
        {"VOLDRANE_APP_VERSION", launch.app_version},
        {"MALLOC_ARENA_MAX", kAgentMallocArenas},
    };
    if (!launch.update_origin.empty())
        request.env.emplace_back("VOLDRANE_UPDATE_ORIGIN", launch.update_origin);
    if (!launch.identity_issuer.empty())
        request.env.emplace_back("VOLDRANE_IDENTITY_ISSUER", launch.identity_issuer);
    // Must go with key_pending and the hand_over_key thread below: all three depend on read_key,
    // so the agent expects a key line exactly when one is to be sent.
    if (launch.read_key) request.env.emplace_back("VOLDRANE_AGENT_KEY_STDIN", "1");
    auto spawned = platform::spawn_process(request);
    if (!spawned.child) {
        return failed_start("lancement de l'agent local impossible (" + launch.entry + " via " +
                            launch.program + ") : " + spawned.error);
    }
    platform::ChildProcess child = *spawned.child;
    std::string start_line = "[coque] démarrage : ";
    for (const auto& [label, ms] : milestones()) {
        start_line += label + " à " + std::to_string(ms) + " ms, ";
    }
    start_line += "agent lancé à " + std::to_string(elapsed_since_start()) +
                  " ms du lancement de la coque ; clé maîtresse ";

    auto state = std::make_shared<AgentState>();
    state->stdin_fd = child.stdin_fd;
    state->child = child.pid;
    // Set before the state is shared with a thread or returned, so no request can get ahead of the
    // key line.
    state->key_pending = static_cast<bool>(launch.read_key);
    std::promise<void> copier_done, reader_done;
    state->copier_done = copier_done.get_future().share();
    state->reader_done = reader_done.get_future().share();
    std::thread(copy_agent_stderr, child.stderr_fd, launch.log_path, std::move(copier_done))
        .detach();
    // Set before the reader thread starts, because that thread clears it when stdout ends. Set
    // afterwards, it could mark an agent that died at once as alive.
    state->alive = true;
    std::thread(read_agent_stdout, state, child.stdout_fd, std::move(events), launch.log_path,
                std::move(reader_done))
        .detach();
    start_line += launch.read_key ? "lue par la coque à côté" : "non lue par la coque";
    append_log_line(launch.log_path, start_line);
    if (launch.read_key) {
        // On its own thread, so a slow keyring holds back the requests but not the start.
        std::thread(hand_over_key, state, launch.read_key, launch.key_wait, launch.log_path)
            .detach();
    }
    return state;
}

// Blocks the calling thread until the reply, a failure or the deadline. Several threads may call
// at once; the id tells their replies apart.
AgentAnswer call_agent(AgentState& agent, std::string_view method, const nlohmann::json& params) {
    if (!agent.alive) {
        if (agent.start_error.empty())
            return {false, nullptr, agent_error("agent-stopped", kStopped)};
        return {
            false, nullptr,
            agent_error("agent-unavailable", "agent local indisponible : " + agent.start_error)};
    }
    std::uint64_t id = agent.next_id.fetch_add(1);
    auto slot = std::make_shared<ReplySlot>();
    {
        std::lock_guard lock(agent.pending_lock);
        // Registered before the request is written, since the reply can arrive before write_all
        // returns.
        agent.pending[id] = slot;
    }
    auto forget = [&] {
        std::lock_guard lock(agent.pending_lock);
        agent.pending.erase(id);
    };
    {
        json request = {{"id", id}, {"method", std::string(method)}, {"params", params}};
        // An indent of -1 keeps the request on one line, and newlines inside strings are escaped,
        // so one line is one request. Invalid UTF-8 is replaced instead of throwing.
        std::string line = request.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
        std::unique_lock lock(agent.stdin_lock);
        // The wait gives up stdin_lock while it sleeps, which lets hand_over_key take it to write
        // the key. Afterwards the lock is kept through the write, so requests from two threads
        // can't mix within a line.
        agent.key_settled.wait(lock, [&] { return !agent.key_pending; });
        if (agent.stdin_fd < 0) {
            forget();
            return {false, nullptr, agent_error("agent-stopped", kStopped)};
        }
        if (!platform::write_all(agent.stdin_fd, line.data(), line.size())) {
            // Saved before forget(), whose locking and erasing may change errno.
            int code = errno;
            forget();
            return {false, nullptr,
                    agent_error("agent-write-failed",
                                std::string("écriture vers l'agent local impossible : ") +
                                    std::strerror(code))};
        }
    }
    std::unique_lock lock(slot->lock);
    if (!slot->ready.wait_for(lock, agent.reply_deadline,
                              [&] { return slot->answer.has_value(); })) {
        // Dropped before forget() takes pending_lock, so this thread doesn't hold both.
        lock.unlock();
        forget();  // a late reply then finds nobody and is dropped
        std::lock_guard again(slot->lock);
        // The reader may have taken the slot from the map just before forget() ran; an answer
        // stored in the meantime is still returned.
        if (slot->answer) return *slot->answer;
        return {false, nullptr,
                agent_error("agent-timeout", "délai dépassé en attendant l'agent local")};
    }
    return *slot->answer;
}

// The descriptor and the pid are replaced by -1 as they are taken, so a second call returns at the
// pid check and a later request finds stdin closed.
void stop_agent(AgentState& agent) {
    {
        std::lock_guard lock(agent.stdin_lock);
        if (agent.stdin_fd >= 0) ::close(agent.stdin_fd);
        agent.stdin_fd = -1;
    }
    int pid = -1;
    {
        std::lock_guard lock(agent.child_lock);
        pid = agent.child;
        agent.child = -1;
    }
    if (pid <= 0) return;
    // Closing stdin gives the agent its end of input, then up to two seconds to leave by itself,
    // checked every 50 ms.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        if (platform::child_exited(pid)) {
            // What the agent started (the PRAVELON agent) goes with it.
            ::kill(-pid, SIGTERM);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            platform::kill_process_group(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The pipes close with the process; let the reader and the copier finish
    // their last lines (briefly: a leftover writer must not hold the exit).
    for (auto* done : {&agent.reader_done, &agent.copier_done}) {
        // Each wait is capped at one second, so with the two seconds above a stop takes about four
        // seconds at worst in these waits. A future that was never set up is skipped.
        if (done->valid()) done->wait_for(std::chrono::seconds(1));
    }
}

}  // namespace shell
