/*
 * These tests send command requests through the dispatcher and compare the answers with exact JSON
 * values and error texts. A fixture supplies the context, with its files in a fresh temporary
 * folder, and turns each request into an outcome that can be inspected as soon as the call
 * returns. The tables cover rejected names, bad arguments and short commands, while the later
 * tests replace a hook of the context or prepare a file and then look at the side effects.
 */
#include "shell/dispatcher.h"

#include <gtest/gtest.h>

#include <fstream>

#include "shell/shared_records.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Keeps "not a command" apart from "answered with an error": handled is what the dispatcher
// returned, answered and ok come from the reply callbacks. The value holds the result or the
// error, so read it together with ok.
struct Outcome {
    bool handled = false;
    bool answered = false;
    bool ok = false;
    json value;
};

// The context holds plain pointers to the activity, mailto and updates members beside it, so a
// fixture must stay where it was built; a copy would still point into the original. No dictation
// state, menu hook, save dialog or task runner is set, and a test that needs one fills it in.
struct Fixture {
    shell::AppActivity activity;
    shell::PendingMailto mailto;
    shell::updater::UpdateServices updates;
    shell::ShellContext context;
    fs::path dir;

    Fixture() {
        // mkdtemp replaces the X characters in place, which is why this is a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/voldrane-dispatch-XXXXXX";
        dir = mkdtemp(name);
        context.agent = std::make_shared<shell::AgentState>();
        // The agent_call case below expects this text again, word for word, behind the prefix
        // "agent local indisponible : ".
        context.agent->start_error = "lancement de l'agent local impossible (x via y) : z";
        context.activity = &activity;
        context.mailto = &mailto;
        updates.settings.health_file = dir / "update-health.json";
        context.updates = &updates;
        context.roaming_folder = dir;
        context.log_path = dir / "logs" / "agent.log";
    }
    ~Fixture() { fs::remove_all(dir); }

    Outcome run(const std::string& name, json args = json::object()) {
        platform::CommandRequest request;
        request.name = name;
        request.json = std::move(args);
        return send(std::move(request));
    }
    // The raw flag marks the body as bytes, so the request has no JSON keys from which arguments
    // could be read.
    Outcome run_bytes(const std::string& name, std::string bytes) {
        platform::CommandRequest request;
        request.name = name;
        request.raw = true;
        request.bytes.assign(bytes.begin(), bytes.end());
        return send(std::move(request));
    }
    // Both callbacks capture the local outcome by reference, so the answer must arrive before this
    // function returns. A command that answered later from another thread would write to a dead
    // object.
    Outcome send(platform::CommandRequest&& request) {
        Outcome out;
        shell::Reply reply{
            [&](const json& v) { out.answered = true, out.ok = true, out.value = v; },
            [&](const json& v) { out.answered = true, out.ok = false, out.value = v; }};
        out.handled = shell::invoke_handler(std::move(request), reply, context);
        return out;
    }
};

// The names are near misses: a capital, a trailing space, a hyphen for an underscore, a missing
// last letter, an empty name, a dotted name and a trailing underscore. Each must come back
// unhandled and also unanswered, because the caller still has the request to deal with.
TEST(Dispatcher, OnlyTheExactNamesAreCommands) {
    Fixture f;
    for (const char* name : {"Agent_call", "agent_call ", "agent-call", "set_composin", "",
                             "window.minimize", "dictation_install_models_"}) {
        auto out = f.run(name);
        EXPECT_FALSE(out.handled) << name;
        EXPECT_FALSE(out.answered) << name;
    }
}

TEST(Dispatcher, ArgumentErrorsNameTheKeyAndTheCommand) {
    Fixture f;
    struct Case {
        const char* command;
        json args;
        const char* error;
    };
    // The two device_seal rows fix the order of reading: with no arguments the envelope key is
    // reported, and once it is present the recipient key is. The other rows separate a missing key
    // from a value of the wrong type, whose text quotes the value found, such as integer `1234`.
    const Case cases[] = {
        {"device_seal",
         {{"envelopeKeyB64", "AA=="}},
         "invalid args `recipientPublicKeyB64` for command `device_seal`: command device_seal "
         "missing required key recipientPublicKeyB64"},
        {"device_seal", json::object(),
         "invalid args `envelopeKeyB64` for command `device_seal`: command device_seal missing "
         "required key envelopeKeyB64"},
        {"set_composing",
         {{"composing", "true"}},
         "invalid args `composing` for command `set_composing`: invalid type: string \"true\", "
         "expected a boolean"},
        {"cps_read_card",
         {{"pin", 1234}},
         "invalid args `pin` for command `cps_read_card`: invalid type: integer `1234`, expected "
         "a string"},
        {"agent_call",
         {{"method", "x"}},
         "invalid args `params` for command `agent_call`: command agent_call missing required key "
         "params"},
        {"dictation_start",
         {{"language", nullptr}},
         "invalid args `language` for command `dictation_start`: invalid type: null, expected a "
         "string"},
    };
    for (const auto& c : cases) {
        // An argument error still counts as handled: the name was recognised, so the dispatcher
        // answers with a rejection instead of passing the request on.
        auto out = f.run(c.command, c.args);
        EXPECT_TRUE(out.handled && out.answered && !out.ok) << c.command;
        EXPECT_EQ(out.value, c.error) << c.command;
    }
    // With a bytes payload the complaint concerns the first key read, method, and has its own
    // wording instead of "missing required key".
    auto bytes = f.run_bytes("agent_call", "\x01\x02");
    EXPECT_EQ(bytes.value,
              "invalid args `method` for command `agent_call`: command agent_call expected a "
              "value for key method but the IPC call used a bytes payload");
    // The string "true" sent to set_composing above was refused, and it must not have changed the
    // flag on the way.
    EXPECT_FALSE(f.activity.composing);
}

TEST(Dispatcher, SmallBodiesAnswerAtOnce) {
    Fixture f;
    EXPECT_EQ(f.run("set_composing", {{"composing", true}}).value, nullptr);
    EXPECT_TRUE(f.activity.composing);
    struct Case {
        const char* command;
        json args;
        bool ok;
        json value;
    };
    // The dictation_start rows show that the language is checked before availability: "fr-FR"
    // passes and meets "indisponible", as the fixture has no dictation state, while "fr_FR" and a
    // word of thirteen letters stop at "langue". A null pin is treated like an absent one, unlike
    // the integer refused in the previous test. The agent_call error is an object with a kind and
    // a message, where the other errors here are plain strings.
    const Case cases[] = {
        {"take_pending_mailto", json::object(), true, json::array()},
        {"is_default_mail_app", json::object(), true, false},
        {"make_default_mail_app", json::object(), true, false},
        {"fonds_couleurs", json::object(), true, nullptr},
        {"dictation_stop", json::object(), true, nullptr},
        {"pending_update_version", json::object(), true, nullptr},
        {"update_exit_refusals", json::object(), true, nullptr},
        {"update_origin", json::object(), true, ""},
        {"restart_now", json::object(), false, "Aucune mise à jour prête à être installée."},
        {"dictation_start", {{"language", "fr-FR"}}, false, "indisponible"},
        {"dictation_start", {{"language", "fr_FR"}}, false, "langue"},
        {"dictation_start", {{"language", "abcdefghijklm"}}, false, "langue"},
        {"dictation_available", json::object(), true, false},
        {"dictation_models_missing", json::object(), true, nullptr},
        {"dictation_install_models", json::object(), false, "indisponible"},
        {"cps_read_card", json::object(), false, "cryptolib-absente"},
        {"cps_read_card", {{"pin", nullptr}}, false, "cryptolib-absente"},
        {"read_diagnostic_log", json::object(), true, ""},
        {"agent_call",
         {{"method", "listFolders"}, {"params", {{"accountId", "a"}}}},
         false,
         {{"kind", "agent-unavailable"},
          {"message",
           "agent local indisponible : lancement de l'agent local impossible (x via y) : z"}}},
    };
    for (const auto& c : cases) {
        auto out = f.run(c.command, c.args);
        EXPECT_TRUE(out.handled && out.answered) << c.command;
        EXPECT_EQ(out.ok, c.ok) << c.command << " " << out.value;
        EXPECT_EQ(out.value, c.value) << c.command;
    }
    // Taking the links leaves the list empty.
    f.mailto.links = {"mailto:ana@exemple.fr"};
    EXPECT_EQ(f.run("take_pending_mailto").value, json::array({"mailto:ana@exemple.fr"}));
    EXPECT_EQ(f.run("take_pending_mailto").value, json::array());
}

TEST(Dispatcher, UpdateHealthIsReadAndConfirmed) {
    Fixture f;
    shell::UpdateHealth record;
    record.installed_version = "0.1.205";
    record.boot_attempts = 2;
    // The values are positional and come back below as consecutive, version, cause, at and alert,
    // so reordering the fields of the struct would break this line.
    record.exit_refusals = shell::ExitRefusals{3, "0.1.206", "refused", 1700000000, true};
    shell::write_update_health(f.dir / "update-health.json", record);
    auto refusals = f.run("update_exit_refusals").value;
    EXPECT_EQ(refusals, json::parse(R"({"consecutive":3,"version":"0.1.206","cause":"refused",)"
                                    R"("at":1700000000,"alert":true})"));
    EXPECT_EQ(f.run("confirm_update_healthy").value, nullptr);
    // Reading the file again proves that the confirmation reached the disk and not just the state
    // in memory.
    EXPECT_TRUE(shell::read_update_health(f.dir / "update-health.json").confirmed_healthy);
}

TEST(Dispatcher, TheMenuIsDecodedBeforeItIsInstalled) {
    Fixture f;
    std::vector<shell::MenuSection> installed;
    // The stub keeps a copy of the decoded sections, and its empty string reports success; any
    // other text would be an installation error.
    f.context.install_menu = [&](const std::vector<shell::MenuSection>& sections) {
        installed = sections;
        return std::string();
    };
    json sections = json::array(
        {{{"label", "Fichier"},
          {"items",
           json::array({{{"kind", "command"}, {"id", "compose.new"}, {"label", "Nouveau"}}})}}});
    EXPECT_EQ(f.run("set_app_menu", {{"sections", sections}}).value, nullptr);
    ASSERT_EQ(installed.size(), 1u);
    auto bad = f.run("set_app_menu", {{"sections", json::array({{{"label", "x"}}})}});
    EXPECT_FALSE(bad.ok);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The decoder's own wording after the prefix is left open.
    EXPECT_EQ(bad.value.get<std::string>().rfind(
                  "invalid args `sections` for command `set_app_menu`: ", 0),
              0u);
    EXPECT_EQ(installed.size(), 1u);
}

TEST(Dispatcher, SavingAsksTheDialogAndWritesTheBytes) {
    Fixture f;
    std::string proposed;
    f.context.save_dialog = [&](const std::string& name) -> std::optional<fs::path> {
        proposed = name;
        return f.dir / "enregistré.pdf";
    };
    // Built by hand because run_bytes sets no headers, and the proposed name travels in one. Its
    // %20 must reach the dialog as a space.
    platform::CommandRequest request;
    request.name = "save_file_as";
    request.raw = true;
    request.bytes = {'%', 'P', 'D', 'F'};
    request.headers = {{"x-filename", "compte%20rendu.pdf"}};
    auto out = f.send(std::move(request));
    EXPECT_EQ(out.value, true);
    EXPECT_EQ(proposed, "compte rendu.pdf");
    std::ifstream in(f.dir / "enregistré.pdf");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "%PDF");
    // An empty choice stands for a cancelled dialog. The command then answers false, which differs
    // from the error given when writing fails.
    f.context.save_dialog = [](const std::string&) -> std::optional<fs::path> { return {}; };
    EXPECT_EQ(f.run_bytes("save_file_as", "x").value, false);
}

}  // namespace
