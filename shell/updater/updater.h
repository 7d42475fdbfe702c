#pragma once

// The update manager: the pending update, the periodic and manual checks,
// the install decisions asked of the agent, the exit path, the health record
// of an installed version and the roll-back after failed starts.
//
// The start-up and the command dispatcher reach it through the functions
// below, given one `UpdateServices` that lives as long as the process.

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shell/activity.h"
#include "shell/diagnostic_log.h"
#include "shell/shared_records.h"
#include "shell/updater/facility.h"

namespace shell::updater {

struct PendingUpdate {
    Update update;
    std::string bytes;  // the verified package
};

// The one update waiting to be installed; the lock is held for one
// operation only, never across a wait.
struct PendingUpdateState {
    std::mutex lock;
    std::optional<PendingUpdate> held;
};

void store_pending(PendingUpdateState& state, PendingUpdate update);
std::optional<std::string> pending_version(PendingUpdateState& state);
std::optional<PendingUpdate> take_pending(PendingUpdateState& state);

struct UpdaterSettings {
    std::string current_version;
    // https origin of the update server; the manifests are
    // "/desktop/latest.json" and, for the roll-back, "/desktop/previous.json".
    std::string update_origin;
    std::string public_key;  // base64 of the minisign public-key file
    std::string platform = "linux-x86_64";
    std::optional<std::filesystem::path> ca_file;
    // `update-health.json` in the roaming folder; nothing when unknown.
    std::optional<std::filesystem::path> health_file;
    LogPath log_path;
    std::filesystem::path temp_root = std::filesystem::temp_directory_path();
    // Set when an outside package manager owns updates (`detect_update_manager`).
    std::optional<std::string> managed_by;
    std::chrono::milliseconds first_check_delay{30'000};
    std::chrono::milliseconds install_every{30'000};
    std::chrono::milliseconds exit_question_deadline{15'000};
};

struct AgentReply {
    bool ok = false;
    nlohmann::json result;  // when ok
    std::string error;      // when not
};

struct UpdateHooks {
    // Asks the agent one method (its own deadline applies).
    std::function<AgentReply(const std::string& method, const nlohmann::json& params)> call_agent;
    // Emits an event to the interface; the payload is JSON text.
    std::function<void(const std::string& event, const std::string& payload)> emit;
    // The framework's clean-up before exit, then stopping the agent.
    std::function<void()> framework_cleanup;
    std::function<void()> stop_agent;
    // Starts the agent again after an installer that would not start;
    // false when it could not (the shell then closes).
    std::function<bool()> restart_agent;
    // Ends the process with the code; when empty, standard streams are
    // flushed and the process ends at once (`_Exit`).
    std::function<void(int)> end_process;
};

// Made once per process and never destroyed while its tasks run.
struct UpdateServices {
    UpdaterSettings settings;
    UpdateHooks hooks;
    AppActivity* activity = nullptr;
    PendingUpdateState pending;

    // The background tasks (check loop, install loop, roll-back).
    std::mutex tasks_lock;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<std::thread> tasks;
};

// `update-health.json` in the roaming folder named after the application
// identifier; nothing when that folder cannot be determined.
std::optional<std::filesystem::path> update_health_path();

// The settings of this installation: the health file and the diagnostic log
// in their folders, the build's update server and key.
UpdaterSettings installed_settings(std::string current_version, std::string update_origin,
                                   std::string public_key, std::optional<std::string> managed_by);

// "flatpak" when `<root>/.flatpak-info` exists, else "apt" for a Debian
// package, "rpm" for an RPM package (`packaged` names the kind recorded at
// packaging time), else nothing.
std::optional<std::string> detect_update_manager(const std::filesystem::path& root,
                                                 std::string_view packaged);

// "[coque] mise à jour : <text>" to standard error and the diagnostic log.
void log_update(const UpdateServices& services, std::string_view text);

// --- Health record and roll-back ---------------------------------------

struct BootCount {
    bool rollback_due = false;
};

// Counts this start in the health record. Called first thing at start-up,
// before anything that can fail, so that a version that dies early is still
// rolled back after repeated failed starts.
BootCount record_boot_attempt(const UpdaterSettings& settings);

// The set-up step's health check: starts the roll-back when the count says so.
void check_boot_health(UpdateServices& services, const BootCount& count);

// The roll-back to "/desktop/previous.json"; runs on the caller's thread.
void rollback_to_previous(UpdateServices& services);

void confirm_update_healthy(const UpdaterSettings& settings);
std::optional<ExitRefusals> update_exit_refusals(const UpdaterSettings& settings);

// --- Check and download ------------------------------------------------

std::string describe_check_failure(const UpdateError& error);

std::string log_check_schedule(std::chrono::system_clock::time_point planned,
                               std::chrono::system_clock::time_point done, std::string_view outcome,
                               std::int64_t next_seconds, std::string_view source);

// One pass of the check loop without its wait: check, download, store;
// the outcome text of the schedule line.
std::string check_pass(UpdateServices& services);

struct NextCheck {
    std::chrono::milliseconds wait;
    std::string source;  // "agent", "défaut, agent injoignable", "défaut, réponse hors forme"
};
NextCheck next_check_wait(UpdateServices& services);

struct CheckNow {
    std::optional<UpdateStatus> status;
    std::string error;  // when no status
};
CheckNow check_update_now(UpdateServices& services);

// Why this installation cannot check and verify updates (unconfigured_reason
// of its configuration); nothing when it can.
std::optional<std::string> update_setup_reason(const UpdateServices& services);

// --- Installing --------------------------------------------------------

// Every installer launch: log line, write, exit hook, start, end of process.
// An error text when it comes back.
std::optional<std::string> install_pending_update(UpdateServices& services, PendingUpdate update,
                                                  std::string_view reason);

// One pass of the install loop without its wait.
void install_pass(UpdateServices& services);

// The exit path: asks the agent (at most the exit deadline), installs or
// counts the refusal.
void install_at_exit(UpdateServices& services);

// Installs the pending update now; an error text when it cannot.
std::optional<std::string> restart_now(UpdateServices& services);

// --- Tasks -------------------------------------------------------------

// The check loop and the install loop (nothing when updates are managed
// outside; then only the check loop's log line).
void start_update_tasks(UpdateServices& services);
// Ends the loops at their next wait and joins every task.
void stop_update_tasks(UpdateServices& services);

}  // namespace shell::updater
