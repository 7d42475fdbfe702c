/*
 * A detached thread wakes once per period, asks for the window's visibility through a callback,
 * and appends one line to the diagnostic log. A promise carries the answer back to the thread, and
 * a bounded wait keeps a silent window from stopping the heartbeat. Whatever is not known is
 * written as "?".
 */
#include "shell/heartbeat.h"

#include <future>
#include <memory>
#include <thread>

#include "shell/diagnostic_log.h"

namespace shell {

namespace {

std::string memory_text(std::optional<std::uint64_t> mb) {
    return mb ? std::to_string(*mb) + " Mo" : "?";
}

// There is no default label, so a compiler that checks enum switches can point out a newly added
// state.
const char* session_text(SessionState state) {
    switch (state) {
        case SessionState::Active:
            return "active";
        case SessionState::Locked:
            return "verrouillée";
        case SessionState::Unknown:
            break;
    }
    return "?";
}

const char* window_text(WindowVisibility state) {
    switch (state) {
        case WindowVisibility::Covered:
            return "recouverte";
        case WindowVisibility::Visible:
            return "visible";
        case WindowVisibility::Unknown:
            break;
    }
    return "?";
}

}  // namespace

std::string heartbeat_memory_line(std::optional<std::uint64_t> shell_mb,
                                  std::optional<std::uint64_t> page_mb, SessionState session,
                                  WindowVisibility window) {
    return "[coque] mémoire : coque " + memory_text(shell_mb) + ", page " + memory_text(page_mb) +
           " — session " + session_text(session) + ", fenêtre " + window_text(window);
}

// The loop has no exit, so whatever the query captures must stay valid as long as the process may
// call it.
void start_heartbeat(WindowQuery query, std::chrono::seconds period) {
    std::thread([query = std::move(query), period] {
        for (;;) {
            std::this_thread::sleep_for(period);
            // Shared with the callback, because an answer may come after the wait has ended and
            // must still find a live promise.
            auto answer = std::make_shared<std::promise<WindowVisibility>>();
            auto future = answer->get_future();
            if (query) {
                query([answer](WindowVisibility state) {
                    try {
                        answer->set_value(state);
                    } catch (const std::future_error&) {
                        // answered twice: the first answer counts
                    }
                });
            }
            auto state = WindowVisibility::Unknown;
            // The get below runs only when a value is ready; otherwise it would block with no
            // limit.
            if (future.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
                state = future.get();
            }
            append_log_line(
                diagnostic_log_path(),
                heartbeat_memory_line(std::nullopt, std::nullopt, SessionState::Unknown, state));
        }
    }).detach();
}

}  // namespace shell
