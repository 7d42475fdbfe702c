#pragma once

// The local agent: one Node.js child process for the shell's whole life,
// spoken to in newline-delimited JSON on its standard input and output. Its
// replies are matched to requests by number; its events are handed on; its
// standard error is copied, time-stamped and masked, into the diagnostic log.

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "shell/diagnostic_log.h"

namespace shell {

// An agent error as the page receives it: {kind, message, details?}. The
// page decides on the kind; the message is the agent's text, for the logs.
nlohmann::json agent_error(std::string_view kind, std::string message);

struct AgentAnswer {
    bool ok = false;
    nlohmann::json result;  // when ok
    nlohmann::json error;   // when not: an agent_error value

    // The error's text, for the shell's own logs.
    std::string error_message() const;
};

struct ReplySlot {
    std::mutex lock;
    std::condition_variable ready;
    std::optional<AgentAnswer> answer;
};

struct AgentState {
    std::string start_error;
    std::atomic<bool> alive{false};
    std::mutex pending_lock;
    std::map<std::uint64_t, std::shared_ptr<ReplySlot>> pending;
    std::mutex stdin_lock;
    int stdin_fd = -1;
    // While the key may still come (under stdin_lock): it must be the agent's
    // first line, so requests wait for it.
    bool key_pending = false;
    std::condition_variable key_settled;
    std::mutex child_lock;
    int child = -1;  // the process id, also the id of its process group
    std::atomic<std::uint64_t> next_id{1};
    // Ready once the reply reader and the error copier have finished, so the
    // program does not end under them.
    std::shared_future<void> reader_done, copier_done;
    std::chrono::milliseconds reply_deadline{std::chrono::seconds(300)};
};

// The agent's runtime keeps its young generation this small (MiB per half). Left to
// itself it grows it to 64 MiB a half during a large synchronisation, which then
// makes up most of the agent's peak memory; its work is mostly short-lived
// records, collected as well in a small young generation.
inline constexpr const char* kAgentYoungGeneration = "--max-semi-space-size=8";

// How far the agent's runtime lets its heap grow past what the last full
// collection left before it collects again (percent). Left to itself it grows
// it up to four times during a large synchronisation, whose batches live long
// enough to reach the old generation: most of that is garbage, and it made
// the agent's peak memory. Its marking runs beside the work, so collecting
// sooner costs little time.
inline constexpr const char* kAgentHeapGrowth = "--heap-growing-percent=25";

// The C allocator's arenas the agent may use (MALLOC_ARENA_MAX). By default each
// of its runtime's threads that allocates gets an arena of its own, and freed
// memory stays in each: after a large synchronisation that is a good share of
// the agent's resident memory. Its threads seldom allocate at once, so two do.
inline constexpr const char* kAgentMallocArenas = "2";

// Everything the start needs, resolved beforehand.
struct AgentLaunch {
    std::string program;  // the Node.js runtime
    std::string entry;    // the agent's script
    std::filesystem::path data_folder;
    LogPath log_path;
    std::string app_version;
    // The update server, handed on to the PRAVELON companion (translation models).
    std::string update_origin;
    // The identity service this build names, if any; without one the agent closes the maker
    // account.
    std::string identity_issuer;
    // Reads the store key (32 bytes), or nothing; the bytes are zeroed by the caller.
    std::function<std::optional<std::string>()> read_key;
    // How long the agent's start waits for that key. A keyring that prompts
    // or hangs must not hold the window: past this the agent asks the keyring
    // itself (with its own, longer limit) and the page says what it found.
    // Below the agent's own wait for the key line.
    std::chrono::milliseconds key_wait{std::chrono::seconds(4)};
};

// Reads an environment variable; nothing when unset.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// `VOLDRANE_NODE_BIN`, else `resources/agent/node/bin/node` beside the
// program when it exists, else "node"; `VOLDRANE_AGENT_ENTRY`, else
// `resources/agent/voldrane-agent.mjs` beside the program.
AgentLaunch resolve_agent_launch(const EnvLookup& env, const std::filesystem::path& program_folder,
                                 const std::filesystem::path& local_data_folder,
                                 std::string app_version);

// The store key the agent keeps in the Secret Service (service
// "eu.voldrane.agent.masterkey", account "agent", base64 of 32 bytes).
std::optional<std::string> read_agent_key_from_keyring();

// Decodes the stored text (trimmed standard base64) into the 32-byte key.
std::optional<std::string> decode_store_key(std::string_view text);

std::string hex_string(std::string_view bytes);

// Delivers one agent event object ({event, payload}) to the interface.
using AgentEventSink = std::function<void(const nlohmann::json& event)>;

// Starts the agent at once, the key read beside it; never fails to its
// caller: a failed start is kept in `start_error` and every call then fails
// with it. The agent's first line is the key, or an empty line when the shell
// has none within `key_wait`.
std::shared_ptr<AgentState> start_agent(const AgentLaunch& launch, AgentEventSink events);

// Sends one request and waits for its answer (at most `reply_deadline`).
AgentAnswer call_agent(AgentState& agent, std::string_view method, const nlohmann::json& params);

// Closes the agent's input, waits up to 2 s (polling every 50 ms), then
// ends its whole process group, so nothing it started outlives it.
void stop_agent(AgentState& agent);

// How one line from the agent is read: a reply to request `id`, an event,
// or nothing (dropped).
struct AgentLine {
    std::optional<std::uint64_t> reply_id;
    AgentAnswer answer;                   // for a reply
    std::optional<nlohmann::json> event;  // the whole object, for an event
};
AgentLine read_agent_line(std::string_view line);

}  // namespace shell
