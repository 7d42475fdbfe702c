#include "shell/dispatcher.h"

#include <array>
#include <variant>

#include "shell/cps.h"
#include "shell/device_key.h"
#include "shell/save_file.h"
#include "shell/shared_records.h"
#include "shell/system_colours.h"

#ifndef VOLDRANE_PACKAGE_MANAGER
#define VOLDRANE_PACKAGE_MANAGER ""
#endif

namespace shell {

namespace {

using json = nlohmann::json;
using Request = platform::CommandRequest;

// The names, grouped by length so a name is compared only with its peers.
constexpr std::array<std::string_view, 26> kCommands = {
    "agent_call",
    "restart_now",
    "device_seal",
    "device_open",
    "set_app_menu",
    "save_file_as",
    "set_composing",
    "cps_read_card",
    "accent_couleur",
    "fonds_couleurs",
    "dictation_stop",
    "dictation_start",
    "check_update_now",
    "device_key_reset",
    "update_managed_by",
    "device_key_public",
    "read_diagnostic_log",
    "take_pending_mailto",
    "is_default_mail_app",
    "dictation_available",
    "update_exit_refusals",
    "make_default_mail_app",
    "confirm_update_healthy",
    "pending_update_version",
    "dictation_models_missing",
    "dictation_install_models",
};

bool known_command(std::string_view name) {
    if (name.size() < 10 || name.size() > 24) return false;
    for (auto command : kCommands) {
        if (command.size() == name.size() && command == name) return true;
    }
    return false;
}

std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case json::value_t::number_float:
            return "floating point `" + value.dump() + "`";
        case json::value_t::string:
            return "string " + value.dump();
        case json::value_t::array:
            return "sequence";
        default:
            return "map";
    }
}

// A failed argument: the text the request is rejected with.
struct ArgError {
    std::string text;
};

std::string arg_prefix(std::string_view key, std::string_view command) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}

// The member, or the framework's argument error.
std::variant<const json*, ArgError> member(const Request& request, std::string_view key,
                                           bool optional) {
    const std::string& command = request.name;
    if (request.raw) {
        return ArgError{arg_prefix(key, command) + "command " + command +
                        " expected a value for key " + std::string(key) +
                        " but the IPC call used a bytes payload"};
    }
    if (!request.json.is_object() || !request.json.contains(key)) {
        if (optional) return static_cast<const json*>(nullptr);
        return ArgError{arg_prefix(key, command) + "command " + command + " missing required key " +
                        std::string(key)};
    }
    return &request.json.at(std::string(key));
}

std::variant<std::string, ArgError> text_arg(const Request& request, std::string_view key) {
    auto m = member(request, key, false);
    if (auto* e = std::get_if<ArgError>(&m)) return *e;
    const json& value = *std::get<const json*>(m);
    if (!value.is_string()) {
        return ArgError{arg_prefix(key, request.name) + "invalid type: " + describe(value) +
                        ", expected a string"};
    }
    return value.get<std::string>();
}

std::variant<std::optional<std::string>, ArgError> optional_text_arg(const Request& request,
                                                                     std::string_view key) {
    auto m = member(request, key, true);
    if (auto* e = std::get_if<ArgError>(&m)) return *e;
    const json* value = std::get<const json*>(m);
    if (value == nullptr || value->is_null()) return std::optional<std::string>{};
    if (!value->is_string()) {
        return ArgError{arg_prefix(key, request.name) + "invalid type: " + describe(*value) +
                        ", expected a string"};
    }
    return std::optional<std::string>(value->get<std::string>());
}

std::variant<bool, ArgError> bool_arg(const Request& request, std::string_view key) {
    auto m = member(request, key, false);
    if (auto* e = std::get_if<ArgError>(&m)) return *e;
    const json& value = *std::get<const json*>(m);
    if (!value.is_boolean()) {
        return ArgError{arg_prefix(key, request.name) + "invalid type: " + describe(value) +
                        ", expected a boolean"};
    }
    return value.get<bool>();
}

std::variant<json, ArgError> any_arg(const Request& request, std::string_view key) {
    auto m = member(request, key, false);
    if (auto* e = std::get_if<ArgError>(&m)) return *e;
    return *std::get<const json*>(m);
}

// Reads one argument or answers its error; true when the body may run.
template <typename T>
bool take(std::variant<T, ArgError>&& read, T& out, const Reply& reply) {
    if (auto* e = std::get_if<ArgError>(&read)) {
        reply.reject(e->text);
        return false;
    }
    out = std::move(std::get<T>(read));
    return true;
}

void answer_device(const device_key::CommandAnswer& answer, const Reply& reply) {
    if (!answer.ok()) return reply.reject(*answer.error);
    if (answer.value) return reply.resolve(*answer.value);
    reply.resolve(nullptr);
}

bool valid_language(std::string_view tag) {
    if (tag.empty() || tag.size() > 12) return false;
    for (char c : tag) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '-') return false;
    }
    return true;
}

// A body that throws (it should not) still answers, and never ends a thread
// of the run time.
void guarded(const std::function<void()>& body, const Reply& reply) {
    try {
        body();
    } catch (const std::exception& error) {
        reply.reject(std::string("erreur interne de la coque : ") + error.what());
    }
}

void run_task(ShellContext& shell, std::function<void()> body, const Reply& reply) {
    auto task = [body = std::move(body), reply] { guarded(body, reply); };
    if (shell.spawn_task) {
        shell.spawn_task(std::move(task));
    } else {
        task();
    }
}

}  // namespace

namespace {
void run_command(platform::CommandRequest&& request, const Reply& reply, ShellContext& shell);
}  // namespace

bool invoke_handler(platform::CommandRequest&& request, Reply reply, ShellContext& shell) {
    if (!known_command(request.name)) return false;
    guarded([&] { run_command(std::move(request), reply, shell); }, reply);
    return true;
}

namespace {

void run_command(platform::CommandRequest&& request, const Reply& reply, ShellContext& shell) {
    const std::string name = request.name;

    if (name == "agent_call") {
        run_task(
            shell,
            [request = std::move(request), reply, agent = shell.agent] {
                std::string method;
                json params;
                if (!take(text_arg(request, "method"), method, reply)) return;
                if (!take(any_arg(request, "params"), params, reply)) return;
                if (!agent) return reply.reject("agent local indisponible : agent non démarré");
                auto answer = call_agent(*agent, method, params);
                if (answer.ok) return reply.resolve(answer.result);
                reply.reject(answer.error);
            },
            reply);
    } else if (name == "save_file_as") {
        auto dialog = shell.save_dialog;
        run_task(
            shell,
            [request = std::move(request), reply, dialog] {
                SaveRequest save;
                save.raw_body = request.raw;
                save.body.assign(request.bytes.begin(), request.bytes.end());
                save.x_filename = request.header("x-filename");
                SaveDialog ask = [&](const std::string& proposed) {
                    return dialog ? dialog(proposed) : std::nullopt;
                };
                auto result = save_file_as(save, ask);
                if (result.saved) return reply.resolve(*result.saved);
                reply.reject(result.error);
            },
            reply);
    } else if (name == "cps_read_card") {
        run_task(
            shell,
            [request = std::move(request), reply] {
                std::optional<std::string> pin;
                if (!take(optional_text_arg(request, "pin"), pin, reply)) return;
                auto result = cps_read_card(std::move(pin));
                if (!result.card_json) return reply.reject(result.error);
                reply.resolve(json::parse(*result.card_json, nullptr, false));
            },
            reply);
    } else if (name == "check_update_now") {
        run_task(
            shell,
            [reply, updates = shell.updates] {
                if (!updates) return reply.reject("vérification des mises à jour indisponible");
                auto checked = updater::check_update_now(*updates);
                if (!checked.status) return reply.reject(checked.error);
                reply.resolve(json::parse(to_json(*checked.status)));
            },
            reply);
    } else if (name == "dictation_available") {
        run_task(
            shell, [reply] { reply.resolve(false); }, reply);
    } else if (name == "dictation_models_missing") {
        run_task(
            shell, [reply] { reply.resolve(nullptr); }, reply);
    } else if (name == "dictation_install_models") {
        run_task(
            shell, [reply] { reply.reject("indisponible"); }, reply);
    } else if (name == "restart_now") {
        if (!shell.updates) return reply.reject("Aucune mise à jour prête à être installée.");
        if (auto failure = updater::restart_now(*shell.updates)) return reply.reject(*failure);
        reply.resolve(nullptr);
    } else if (name == "device_seal") {
        std::string key, recipient;
        if (!take(text_arg(request, "envelopeKeyB64"), key, reply)) return;
        if (!take(text_arg(request, "recipientPublicKeyB64"), recipient, reply)) return;
        answer_device(device_key::device_seal(key, recipient), reply);
    } else if (name == "device_open") {
        std::string sealed;
        if (!take(text_arg(request, "sealedB64"), sealed, reply)) return;
        answer_device(device_key::device_open(device_key::application_host(), sealed), reply);
    } else if (name == "device_key_public") {
        answer_device(device_key::device_key_public(device_key::application_host()), reply);
    } else if (name == "device_key_reset") {
        answer_device(device_key::device_key_reset(device_key::application_host()), reply);
    } else if (name == "set_app_menu") {
        json sections;
        if (!take(any_arg(request, "sections"), sections, reply)) return;
        auto decoded = decode_menu_sections(sections);
        if (!decoded.error.empty()) {
            return reply.reject(arg_prefix("sections", name) + decoded.error);
        }
        std::string error =
            shell.install_menu ? shell.install_menu(menu_to_show(decoded.sections)) : "";
        if (!error.empty()) return reply.reject(error);
        reply.resolve(nullptr);
    } else if (name == "set_composing") {
        bool composing = false;
        if (!take(bool_arg(request, "composing"), composing, reply)) return;
        if (shell.activity) set_composing(*shell.activity, composing);
        reply.resolve(nullptr);
    } else if (name == "accent_couleur") {
        reply.resolve(json::parse(accent_colours_json(accent_couleur()), nullptr, false));
    } else if (name == "fonds_couleurs" || name == "dictation_stop" ||
               name == "pending_update_version") {
        std::optional<std::string> version;
        if (name == "pending_update_version" && shell.updates) {
            version = updater::pending_version(shell.updates->pending);
        }
        if (version) return reply.resolve(*version);
        reply.resolve(nullptr);
    } else if (name == "dictation_start") {
        std::string language;
        if (!take(text_arg(request, "language"), language, reply)) return;
        reply.reject(valid_language(language) ? "indisponible" : "langue");
    } else if (name == "update_managed_by") {
        if (shell.updates && shell.updates->settings.managed_by) {
            return reply.resolve(*shell.updates->settings.managed_by);
        }
        reply.resolve(nullptr);
    } else if (name == "read_diagnostic_log") {
        reply.resolve(read_diagnostic_log(shell.log_path));
    } else if (name == "take_pending_mailto") {
        std::vector<std::string> links;
        if (shell.mailto) {
            std::lock_guard lock(shell.mailto->lock);
            links.swap(shell.mailto->links);
        }
        reply.resolve(links);
    } else if (name == "is_default_mail_app" || name == "make_default_mail_app") {
        reply.resolve(false);
    } else if (name == "update_exit_refusals") {
        auto refusals =
            shell.updates ? updater::update_exit_refusals(shell.updates->settings) : std::nullopt;
        if (!refusals) return reply.resolve(nullptr);
        reply.resolve(json::parse(to_json(*refusals)));
    } else if (name == "confirm_update_healthy") {
        if (shell.updates) updater::confirm_update_healthy(shell.updates->settings);
        reply.resolve(nullptr);
    }
}

}  // namespace

}  // namespace shell
