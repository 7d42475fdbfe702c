/*
 * Finds the handler for a named command in a fixed table and turns the request into an answer
 * through `Reply`. `invoke_handler` looks up the name and runs the handler under `guarded`, which
 * changes an exception into a rejection. Handlers read their arguments with `take`, which rejects
 * and stops at the first bad one. Some then answer on the calling thread, while others hand their
 * body to `run_task`, which passes it to `spawn_task` when the context has one. Such a body may
 * outlive the call, so it owns what it uses. Services absent from the context get a fallback
 * answer or a rejection.
 */
#include "shell/dispatcher.h"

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

// Words the received value for a type error: 5 gives "integer `5`", 1.5 gives "floating point
// `1.5`", and a string appears in its quoted JSON form. Arrays and objects are named by kind only,
// without their content.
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
    // A bytes payload has no keys to look up, so it is refused even for an optional argument.
    // `cps_read_card` called that way is rejected, although "pin" may be left out of a JSON
    // request.
    if (request.raw) {
        return ArgError{arg_prefix(key, command) + "command " + command +
                        " expected a value for key " + std::string(key) +
                        " but the IPC call used a bytes payload"};
    }
    // JSON that is not an object, such as null or an array, counts as lacking the key. For
    // `agent_call` without "method" the text is "invalid args `method` for command `agent_call`:
    // command agent_call missing required key method".
    if (!request.json.is_object() || !request.json.contains(key)) {
        if (optional) return static_cast<const json*>(nullptr);
        return ArgError{arg_prefix(key, command) + "command " + command + " missing required key " +
                        std::string(key)};
    }
    // The pointer leads into `request.json`, so it is valid only while the request lives
    // unchanged. The readers below copy the value out before they return.
    return &request.json.at(std::string(key));
}

// A key that is present with a null value is not missing: it fails with "invalid type: null,
// expected a string".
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
    // An absent key and an explicit null both mean "not given". Any other value that is not a
    // string is still an error.
    if (value == nullptr || value->is_null()) return std::optional<std::string>{};
    if (!value->is_string()) {
        return ArgError{arg_prefix(key, request.name) + "invalid type: " + describe(*value) +
                        ", expected a string"};
    }
    return std::optional<std::string>(value->get<std::string>());
}

// Nothing is converted: 0, 1 and "true" are all refused.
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

// Accepts any JSON value, null included, and copies it whole. Only a missing key or a bytes
// payload fails, so checking the shape is left to the caller.
std::variant<json, ArgError> any_arg(const Request& request, std::string_view key) {
    auto m = member(request, key, false);
    if (auto* e = std::get_if<ArgError>(&m)) return *e;
    return *std::get<const json*>(m);
}

// Reads one argument or answers its error; true when the body may run.
template <typename T>
bool take(std::variant<T, ArgError>&& read, T& out, const Reply& reply) {
    // On failure the rejection has been sent and `out` is untouched. The caller must return at
    // once, or the request would be answered twice.
    if (auto* e = std::get_if<ArgError>(&read)) {
        reply.reject(e->text);
        return false;
    }
    out = std::move(std::get<T>(read));
    return true;
}

// An error takes precedence over a value. Success without a value resolves to null, so the page
// still gets an answer.
void answer_device(const device_key::CommandAnswer& answer, const Reply& reply) {
    if (!answer.ok()) return reply.reject(*answer.error);
    if (answer.value) return reply.resolve(*answer.value);
    reply.resolve(nullptr);
}

// A body that throws (it should not) still answers, and never ends a thread
// of the run time.
void guarded(const std::function<void()>& body, const Reply& reply) {
    try {
        body();
    } catch (const std::exception& error) {
        // An exception thrown after the body has already answered would send a second answer, so
        // bodies should answer as their last step.
        reply.reject(std::string("erreur interne de la coque : ") + error.what());
    }
}

void run_task(ShellContext& shell, std::function<void()> body, const Reply& reply) {
    // The body gets its own `guarded` because the one in `invoke_handler` may have returned before
    // the task runs. `reply` is captured by value for the same reason: the reference belongs to
    // the caller's frame.
    auto task = [body = std::move(body), reply] { guarded(body, reply); };
    // Without `spawn_task` the body runs right here, and the answer is given before `run_task`
    // returns.
    if (shell.spawn_task) {
        shell.spawn_task(std::move(task));
    } else {
        task();
    }
}

// Answers one command; the arguments are read inside, by name.
using Handler = void (*)(Request&& request, const Reply& reply, ShellContext& shell);

// `run` is a plain function pointer, so the lambdas in the table cannot capture anything; what
// they need comes in through their three parameters.
struct Command {
    std::string_view name;
    Handler run;
};

// The shell's commands: adding one is one entry here.
const Command kCommands[] = {
    {"agent_call",
     [](Request&& request, const Reply& reply, ShellContext& shell) {
         run_task(
             shell,
             [request = std::move(request), reply, agent = shell.agent] {
                 std::string method;
                 json params;
                 if (!take(text_arg(request, "method"), method, reply)) return;
                 if (!take(any_arg(request, "params"), params, reply)) return;
                 // Checked after the arguments, so a malformed call is reported as such even when
                 // no agent is running.
                 if (!agent)
                     return reply.reject(agent_error(
                         "agent-unavailable", "agent local indisponible : agent non démarré"));
                 auto answer = call_agent(*agent, method, params);
                 if (answer.ok) return reply.resolve(answer.result);
                 reply.reject(answer.error);
             },
             reply);
     }},
    {"save_file_as",
     [](Request&& request, const Reply& reply, ShellContext& shell) {
         run_task(
             shell,
             [request = std::move(request), reply, dialog = shell.save_dialog] {
                 SaveRequest save;
                 save.raw_body = request.raw;
                 save.body.assign(request.bytes.begin(), request.bytes.end());
                 // The file's content is the request body itself, which leaves no key for a name;
                 // the proposed name therefore travels in a header.
                 save.x_filename = request.header("x-filename");
                 // With no dialog in the context, this gives the same empty result as a dialog
                 // that returns no choice.
                 SaveDialog ask = [&](const std::string& proposed) {
                     return dialog ? dialog(proposed) : std::nullopt;
                 };
                 auto result = save_file_as(save, ask);
                 if (result.saved) return reply.resolve(*result.saved);
                 reply.reject(result.error);
             },
             reply);
     }},
    {"cps_read_card",
     [](Request&& request, const Reply& reply, ShellContext& shell) {
         run_task(
             shell,
             [request = std::move(request), reply] {
                 std::optional<std::string> pin;
                 if (!take(optional_text_arg(request, "pin"), pin, reply)) return;
                 auto result = cps_read_card(std::move(pin));
                 if (!result.card_json) return reply.reject(result.error);
                 // The last argument turns off parse exceptions, so text that is not JSON becomes
                 // a discarded value instead of a throw.
                 reply.resolve(json::parse(*result.card_json, nullptr, false));
             },
             reply);
     }},
    {"check_update_now",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         run_task(
             shell,
             [reply, updates = shell.updates] {
                 if (!updates) return reply.reject("vérification des mises à jour indisponible");
                 auto checked = updater::check_update_now(*updates);
                 if (!checked.status) return reply.reject(checked.error);
                 // Parsing throws here on malformed text, and the task's `guarded` turns that into
                 // a rejection.
                 reply.resolve(json::parse(to_json(*checked.status)));
             },
             reply);
     }},
    {"restart_now",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         if (!shell.updates) return reply.reject("Aucune mise à jour prête à être installée.");
         // A returned text is the reason for failure; an empty optional leads to the null answer
         // below.
         if (auto failure = updater::restart_now(*shell.updates)) return reply.reject(*failure);
         reply.resolve(nullptr);
     }},
    {"pending_update_version",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         std::optional<std::string> version;
         if (shell.updates) version = updater::pending_version(shell.updates->pending);
         if (version) return reply.resolve(*version);
         reply.resolve(nullptr);
     }},
    // Whether updates can be checked and verified here, and why not.
    {"update_setup",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         // Holds only when there is no updater; otherwise it is overwritten, possibly with
         // nothing. No updater gives {"configured":false,"reason":"no-address"}, and an updater
         // with no objection gives {"configured":true,"reason":null}.
         std::optional<std::string> reason = "no-address";
         if (shell.updates) reason = updater::update_setup_reason(*shell.updates);
         reply.resolve(
             json{{"configured", !reason}, {"reason", reason ? json(*reason) : json(nullptr)}});
     }},
    {"update_managed_by",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         if (shell.updates && shell.updates->settings.managed_by) {
             return reply.resolve(*shell.updates->settings.managed_by);
         }
         reply.resolve(nullptr);
     }},
    // The update server the page fetches translation models from (its connect-src allows it).
    {"update_origin",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         if (shell.updates) return reply.resolve(shell.updates->settings.update_origin);
         reply.resolve(nullptr);
     }},
    {"update_exit_refusals",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         auto refusals =
             shell.updates ? updater::update_exit_refusals(shell.updates->settings) : std::nullopt;
         // Null covers both the lack of an updater and an updater with no refusals to report.
         if (!refusals) return reply.resolve(nullptr);
         reply.resolve(json::parse(to_json(*refusals)));
     }},
    {"confirm_update_healthy",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         // The page gets null whether or not there was an updater to tell, so it cannot
         // distinguish the two.
         if (shell.updates) updater::confirm_update_healthy(shell.updates->settings);
         reply.resolve(nullptr);
     }},
    {"device_seal",
     [](Request&& request, const Reply& reply, ShellContext&) {
         std::string key, recipient;
         // Both texts are read before anything is sealed. If the first is bad the second is not
         // looked at, which keeps it to one rejection.
         if (!take(text_arg(request, "envelopeKeyB64"), key, reply)) return;
         if (!take(text_arg(request, "recipientPublicKeyB64"), recipient, reply)) return;
         answer_device(device_key::device_seal(key, recipient), reply);
     }},
    {"device_open",
     [](Request&& request, const Reply& reply, ShellContext&) {
         std::string sealed;
         if (!take(text_arg(request, "sealedB64"), sealed, reply)) return;
         answer_device(device_key::device_open(device_key::application_host(), sealed), reply);
     }},
    {"device_key_public",
     [](Request&&, const Reply& reply, ShellContext&) {
         answer_device(device_key::device_key_public(device_key::application_host()), reply);
     }},
    {"device_key_reset",
     [](Request&&, const Reply& reply, ShellContext&) {
         answer_device(device_key::device_key_reset(device_key::application_host()), reply);
     }},
    {"set_app_menu",
     [](Request&& request, const Reply& reply, ShellContext& shell) {
         json sections;
         if (!take(any_arg(request, "sections"), sections, reply)) return;
         auto decoded = decode_menu_sections(sections);
         if (!decoded.error.empty()) {
             // Decoding errors carry the same prefix as argument errors, so a badly shaped menu
             // reads like any other invalid "sections" argument.
             return reply.reject(arg_prefix("sections", request.name) + decoded.error);
         }
         // An empty string means success. A context without `install_menu` counts as success too,
         // but only after the sections have been decoded and checked.
         std::string error =
             shell.install_menu ? shell.install_menu(menu_to_show(decoded.sections)) : "";
         if (!error.empty()) return reply.reject(error);
         reply.resolve(nullptr);
     }},
    {"set_composing",
     [](Request&& request, const Reply& reply, ShellContext& shell) {
         bool composing = false;
         if (!take(bool_arg(request, "composing"), composing, reply)) return;
         // The argument is checked even when there is no activity state to update, so a wrong type
         // is rejected in both cases.
         if (shell.activity) set_composing(*shell.activity, composing);
         reply.resolve(nullptr);
     }},
    {"accent_couleur",
     [](Request&&, const Reply& reply, ShellContext&) {
         reply.resolve(json::parse(accent_colours_json(accent_couleur()), nullptr, false));
     }},
    {"fonds_couleurs",
     [](Request&&, const Reply& reply, ShellContext&) { reply.resolve(nullptr); }},
    {"read_diagnostic_log",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         reply.resolve(read_diagnostic_log(shell.log_path));
     }},
    {"take_pending_mailto",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         // Without a mailto store the answer is an empty list, not null, so the page can treat
         // both cases alike.
         reply.resolve(shell.mailto ? take_mailto_links(*shell.mailto)
                                    : std::vector<std::string>());
     }},
    {"is_default_mail_app",
     [](Request&&, const Reply& reply, ShellContext&) { reply.resolve(false); }},
    {"make_default_mail_app",
     [](Request&&, const Reply& reply, ShellContext&) { reply.resolve(false); }},
    {"dictation_available",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         // Probing runs the program and waits for it up to a deadline, so it goes through
         // `run_task` instead of holding up the caller.
         run_task(
             shell,
             [reply,
              program = shell.dictation ? shell.dictation_program : std::filesystem::path()] {
                 reply.resolve(!program.empty() && dictation::probe(program));
             },
             reply);
     }},
    {"dictation_start",
     [](Request&& request, const Reply& reply, ShellContext& shell) {
         std::string language;
         if (!take(text_arg(request, "language"), language, reply)) return;
         if (!shell.dictation) {
             // Keeps the two refusals apart even without dictation state: "fr_FR" gives "langue",
             // while the well-formed "fr-FR" gives "indisponible".
             return reply.reject(dictation::valid_language(language) ? "indisponible" : "langue");
         }
         // Runs on the calling thread and returns a refusal text or nothing. The null answer means
         // only that the start was accepted; the program's lines arrive later through
         // `shell.emit`.
         auto refused =
             dictation::start(*shell.dictation, shell.dictation_program, language, shell.emit);
         if (refused) return reply.reject(*refused);
         reply.resolve(nullptr);
     }},
    {"dictation_stop",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         // Stopping when nothing runs is not an error, so the page may send this command at any
         // time.
         if (shell.dictation) dictation::stop(*shell.dictation);
         reply.resolve(nullptr);
     }},
    {"dictation_models_missing",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         run_task(
             shell,
             [reply, models = shell.dictation_models] {
                 auto missing = dictation::models_missing(models);
                 // Missing models are a normal answer, not a rejection; null says that none are
                 // missing.
                 if (missing) return reply.resolve(*missing);
                 reply.resolve(nullptr);
             },
             reply);
     }},
    {"dictation_install_models",
     [](Request&&, const Reply& reply, ShellContext& shell) {
         run_task(
             shell,
             [reply, models = shell.dictation_models, emit = shell.emit,
              program = shell.dictation_program] {
                 // The callback tells the installer whether the program passes its probe. It may
                 // refer to `program` because that copy belongs to the task and lasts as long as
                 // the body runs.
                 auto failure = dictation::install_models(models, emit, [&program] {
                     return !program.empty() && dictation::probe(program);
                 });
                 if (failure) return reply.reject(*failure);
                 reply.resolve(nullptr);
             },
             reply);
     }},
};

const Command* find_command(std::string_view name) {
    // The first match wins, so names in the table must be unique: a second entry with the same
    // name would never be reached.
    for (const auto& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

}  // namespace

// False means the name is unknown and `reply` was not used, so the caller has to answer. True
// means a handler took the request, though its answer may still be on its way from a task.
bool invoke_handler(platform::CommandRequest&& request, Reply reply, ShellContext& shell) {
    const Command* command = find_command(request.name);
    if (command == nullptr) return false;
    // The lookup above has to come first, because the request, name included, is moved away here.
    // `command` stays valid since it points into the constant table.
    guarded([&] { command->run(std::move(request), reply, shell); }, reply);
    return true;
}

}  // namespace shell
