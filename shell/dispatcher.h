#pragma once

// The one entry for the shell's own commands: it finds the name in its
// table, reads the arguments by name, runs the body at once or as a task, and
// answers exactly once with a JSON value or an error text.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge_protocol.h"
#include "shell/activity.h"
#include "shell/agent.h"
#include "shell/app_menu.h"
#include "shell/default_mail.h"
#include "shell/diagnostic_log.h"
#include "shell/dictation/dictation.h"
#include "shell/dictation/dictation_models.h"
#include "shell/updater/updater.h"

namespace shell {

// Answers one command, once.
struct Reply {
    std::function<void(const nlohmann::json&)> resolve;
    std::function<void(const nlohmann::json&)> reject;
};

// What the commands reach beyond their arguments: the managed states and the
// application's facilities.
struct ShellContext {
    std::shared_ptr<AgentState> agent;
    AppActivity* activity = nullptr;
    PendingMailto* mailto = nullptr;
    // The update manager; without it no update is ever pending or checked.
    updater::UpdateServices* updates = nullptr;
    LogPath log_path;
    std::optional<std::filesystem::path> roaming_folder;
    // Runs a body off the main thread (the asynchronous run time).
    std::function<void(std::function<void()>)> spawn_task;
    // Shows the save dialog from a task and waits for the choice.
    std::function<std::optional<std::filesystem::path>(const std::string&)> save_dialog;
    // Installs the menu bar; an error text, empty on success.
    std::function<std::string(const std::vector<MenuSection>&)> install_menu;
    // Sends an event to the page, from any thread.
    dictation::Emit emit;
    // The running dictation program, the program and its models; without a
    // state no dictation is offered.
    std::shared_ptr<dictation::DictationState> dictation;
    std::filesystem::path dictation_program;
    dictation::ModelSettings dictation_models;
};

// False for a name that is not a shell command (the request is then
// left untouched); true once the request is answered or its task started.
bool invoke_handler(platform::CommandRequest&& request, Reply reply, ShellContext& shell);

}  // namespace shell
