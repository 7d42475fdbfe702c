// Installing: the one install step every path goes through, the install
// loop's question, the exit path and its refusal count, and `restart_now`.

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string_view>

#include "shell/updater/internal.h"
#include "shell/updater/updater.h"

namespace shell::updater {

FacilityConfig facility_config(const UpdaterSettings& settings, std::string_view manifest_path) {
    FacilityConfig config;
    // Only an https origin is an update address: anything else leaves none,
    // which the page names rather than offering a check bound to fail.
    if (settings.update_origin.starts_with("https://") &&
        settings.update_origin.size() > std::string_view("https://").size()) {
        config.endpoints = {settings.update_origin + std::string(manifest_path)};
    }
    config.public_key = settings.public_key;
    config.current_version = settings.current_version;
    config.platform = settings.platform;
    config.ca_file = settings.ca_file;
    config.temp_root = settings.temp_root;
    return config;
}

void emit(UpdateServices& services, const std::string& event, const std::string& payload) {
    if (services.hooks.emit) services.hooks.emit(event, payload);
}

// Without a hook this does not come back. A hook may return, so callers must still leave in good
// order: launch_installer goes on to return its error.
void end_process(UpdateServices& services, int code) {
    if (services.hooks.end_process) {
        services.hooks.end_process(code);
    } else {
        // Other threads still run: no static destructors under their feet.
        std::fflush(nullptr);
        // _Exit does not flush the C streams, which is why fflush(nullptr) writes out every open
        // output stream first.
        std::_Exit(code);
    }
}

// Does not end the process itself: launch_installer gives install_update this hook and the process
// end as two separate steps, so a failure in between can still be handled.
void exit_after_installer_launch(UpdateServices& services) {
    log_update(services, "installeur lancé, arrêt de l'agent puis sortie de la coque");
    if (services.hooks.framework_cleanup) services.hooks.framework_cleanup();
    if (services.hooks.stop_agent) services.hooks.stop_agent();
}

// A failure before the exit hook leaves the agent running, and the error is simply returned. A
// failure after it means the agent is already stopped, so it has to be restarted or the shell
// closes with code 1.
std::optional<std::string> launch_installer(UpdateServices& services, const FacilityConfig& config,
                                            const Update& update, const std::string& bytes) {
    bool hook_ran = false;
    InstallSteps steps;
    steps.exit_hook = [&] {
        hook_ran = true;
        exit_after_installer_launch(services);
    };
    steps.end_process = [&services](int code) { end_process(services, code); };
    auto error = install_update(config, update, bytes, steps);
    if (error && hook_ran) {
        // The agent was stopped for an installer that never started: the
        // shell does not run on without it.
        const bool restarted = services.hooks.restart_agent && services.hooks.restart_agent();
        if (!restarted) {
            log_update(services, update.version + " : " + *error +
                                     " ; agent local non relancé, fermeture de la coque");
            end_process(services, 1);
        }
    }
    return error;
}

// Takes the update by value and uses it up. After a failure neither this function nor its callers
// put it back as pending, so the same bytes are not tried again from there.
std::optional<std::string> install_pending_update(UpdateServices& services, PendingUpdate update,
                                                  std::string_view reason) {
    const std::string version = update.update.version;
    const std::string why(reason);
    log_update(services, version + " : installation demandée (" + why +
                             "), écriture et lancement de l'installeur");
    auto error =
        launch_installer(services, facility_config(services.settings, "/desktop/latest.json"),
                         update.update, update.bytes);
    if (error) {
        log_update(services, version + " : installation ÉCHOUÉE (" + why + ") — " + *error +
                                 " ; la coque reste ouverte");
    }
    return error;
}

// One round of the install question. The version is only looked at first and the update taken
// after the agent agrees, so a refusal, a failed call or a missing agent hook leaves it pending
// for a later round.
void install_pass(UpdateServices& services) {
    auto version = pending_version(services.pending);
    if (!version) return;
    std::int64_t idle_ms = 0;
    bool composing = false;
    if (services.activity) {
        idle_ms = idle_duration(*services.activity).count();
        composing = services.activity->composing.load();
    }
    if (!services.hooks.call_agent) return;
    auto answer = services.hooks.call_agent("updateShouldInstall",
                                            {{"currentVersion", services.settings.current_version},
                                             {"version", *version},
                                             {"idleMs", idle_ms},
                                             {"composing", composing}});
    // Only a successful call whose result is exactly true goes further; any other result is
    // treated as a no.
    if (!answer.ok || answer.result != true) return;
    auto taken = take_pending(services.pending);
    // The pending slot is not held during the agent's answer, so another path, such as
    // restart_now, may have taken the update meanwhile.
    if (!taken) return;
    if (taken->update.version != *version) {
        // A newer download replaced the one the agent was asked about.
        store_pending(services.pending, std::move(*taken));
        return;
    }
    if (auto error = install_pending_update(services, std::move(*taken), "au repos")) {
        // Dumping the text as JSON quotes and escapes it, so the event's payload is a valid JSON
        // string.
        emit(services, "voldrane://update-error", nlohmann::json(*error).dump());
    }
}

namespace {

// Returns a reply that is not ok when there is no agent hook or the deadline passes, so
// install_at_exit handles both as an unreachable agent.
AgentReply ask_install_at_exit(UpdateServices& services, const nlohmann::json& params) {
    if (!services.hooks.call_agent) return {false, nullptr, "agent local arrêté"};
    // The question runs on a thread of its own; the exit waits for it at
    // most the deadline, and a late answer is dropped.
    auto answer = std::make_shared<std::promise<AgentReply>>();
    auto future = answer->get_future();
    // The thread is detached and may outlive this call, even the services. It therefore holds
    // copies of the hook and the parameters, and a share of the promise, so a late answer still
    // has somewhere to go.
    std::thread([call = services.hooks.call_agent, params, answer] {
        answer->set_value(call("updateMayInstallAtExit", params));
    }).detach();
    if (future.wait_for(services.settings.exit_question_deadline) != std::future_status::ready) {
        return {false, nullptr, "délai dépassé"};
    }
    return future.get();
}

std::uint64_t now_seconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // A clock set before 1970 gives 0; the bare cast would turn -1 into a huge unsigned number.
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

}  // namespace

// Takes the update before asking, unlike install_pass, so the version asked about is the one
// installed and no second comparison is needed. Without the agent's agreement nothing is
// installed, and the outcome goes into the health record and the log.
void install_at_exit(UpdateServices& services) {
    auto taken = take_pending(services.pending);
    if (!taken) return;
    const std::string version = taken->update.version;
    auto answer = ask_install_at_exit(
        services, {{"currentVersion", services.settings.current_version}, {"version", version}});
    if (answer.ok && answer.result == true) {
        if (auto error = install_pending_update(services, std::move(*taken), "à la fermeture")) {
            emit(services, "voldrane://update-error", nlohmann::json(*error).dump());
        }
        // An agreed install ends here even when it failed: the count below is only for exits where
        // the agent's agreement was missing.
        return;
    }
    std::string cause, reason;
    if (!answer.ok) {
        cause = "unreachable";
        reason = "agent injoignable (" + answer.error + ")";
    } else if (answer.result == false) {
        cause = "refused";
        reason = "refusée par l'agent (arrêtée, révoquée ou hors palier dans le flux signé)";
    } else {
        cause = "malformed";
        reason = "réponse de l'agent hors forme";
    }
    const auto& settings = services.settings;
    // The whole record is read so that its other fields survive the write below. Without a health
    // file each exit starts from an empty record, and the count is 1 every time.
    UpdateHealth record =
        settings.health_file ? read_update_health(*settings.health_file) : UpdateHealth{};
    // Counts up from the stored value: no record gives 1, and 2 gives 3, which raises the alert.
    // At UINT32_MAX it stays put, since wrapping to 0 would clear the alert.
    const std::uint32_t consecutive = !record.exit_refusals ? 1
                                      : record.exit_refusals->consecutive == UINT32_MAX
                                          ? UINT32_MAX
                                          : record.exit_refusals->consecutive + 1;
    record.exit_refusals =
        ExitRefusals{consecutive, version, cause, now_seconds(), consecutive >= 3};
    std::string line =
        "[coque] mise à jour : " + version + " NON installée à la fermeture — " + reason;
    if (consecutive >= 3) {
        line +=
            " — ALERTE : " + std::to_string(consecutive) + " fermetures de suite sans installer";
    }
    if (settings.health_file) write_update_health(*settings.health_file, record);
    append_log_line(settings.log_path, line);
}

// Asks the agent nothing. The error is returned to the caller instead of being emitted as an
// event, as the other two paths do.
std::optional<std::string> restart_now(UpdateServices& services) {
    auto taken = take_pending(services.pending);
    if (!taken) return "Aucune mise à jour prête à être installée.";
    return install_pending_update(services, std::move(*taken), "redémarrer maintenant");
}

}  // namespace shell::updater
