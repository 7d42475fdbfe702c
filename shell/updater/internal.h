#pragma once

// What the parts of the update manager share and nobody else needs.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/updater/updater.h"

namespace shell::updater {

// The facility for one manifest path on the update server.
FacilityConfig facility_config(const UpdaterSettings& settings, std::string_view manifest_path);

void emit(UpdateServices& services, const std::string& event, const std::string& payload);
void end_process(UpdateServices& services, int code);

// The exit hook: log line, the framework's clean-up, the agent stopped.
void exit_after_installer_launch(UpdateServices& services);

// Installs through the facility with the exit hook. When the installer does
// not start after the hook has stopped the agent, the agent is started again;
// if that fails too, the shell closes. An error text when it comes back.
std::optional<std::string> launch_installer(UpdateServices& services, const FacilityConfig& config,
                                            const Update& update, const std::string& bytes);

// A background task, joined by `stop_update_tasks`.
void spawn_task(UpdateServices& services, std::function<void()> body);
// Waits; false when the tasks are being stopped.
bool sleep_or_stop(UpdateServices& services, std::chrono::milliseconds wait);
// Keeps the downloaded update as the pending one and wakes the install loop,
// which sleeps while nothing is pending.
void hold_for_install(UpdateServices& services, PendingUpdate update);

}  // namespace shell::updater
