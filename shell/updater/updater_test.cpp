/*
 * Exercises the updater's decisions and file effects directly on the test thread, without starting
 * its background tasks. Tests that need files work in a fresh temporary folder deleted at scope
 * exit, and a lambda stands in for the agent. The health tests call the boot and confirmation
 * functions in sequence and reread the record from disk, so their steps depend on order. One test
 * changes XDG_CONFIG_HOME for the whole process and puts it back at its end.
 */
#include "shell/updater/updater.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace shell::updater;
using shell::ExitRefusals;
using shell::UpdateHealth;

// Owns one test's directory; the destructor removes the whole tree even when a fatal assertion
// leaves the test early.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "updater-test-XXXXXX").string();
        // mkdtemp replaces the six trailing X characters in place, hence the writable buffer.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UpdateVersions, SemVerPrecedence) {
    EXPECT_EQ(compare_versions("0.2.0", "0.1.205"), 1);
    EXPECT_EQ(compare_versions("1.0.0-rc.1", "1.0.0"), -1);
    // Numeric identifiers compare as numbers: 11 beats 2, though text order would say the
    // opposite.
    EXPECT_EQ(compare_versions("1.0.0-beta.11", "1.0.0-beta.2"), 1);
    EXPECT_EQ(compare_versions("1.0.0-alpha", "1.0.0-alpha.1"), -1);
    // A numeric identifier ranks below an alphanumeric one.
    EXPECT_EQ(compare_versions("1.0.0-1", "1.0.0-alpha"), -1);
    EXPECT_EQ(compare_versions("1.2.3+abc", "1.2.3"), 0);
    // Malformed input gives no order: here the patch number is absent, and below the pre-release
    // after the hyphen is empty.
    EXPECT_FALSE(compare_versions("1.2", "1.2.0"));
    EXPECT_FALSE(compare_versions("1.2.3-", "1.2.0"));
}

TEST(UpdateManager, FlatpakFirstThenThePackagedKind) {
    TempFolder root;
    EXPECT_EQ(detect_update_manager(root.path, ""), std::nullopt);
    EXPECT_EQ(detect_update_manager(root.path, "deb"), "apt");
    EXPECT_EQ(detect_update_manager(root.path, "rpm"), "rpm");
    EXPECT_EQ(detect_update_manager(root.path, "installeur"), std::nullopt);
    std::ofstream(root.path / ".flatpak-info") << "[Application]\n";
    // The same "deb" gave "apt" above; the marker file now takes precedence over the packaged
    // kind.
    EXPECT_EQ(detect_update_manager(root.path, "deb"), "flatpak");
}

TEST(HealthRecord, StartsAreCountedUntilConfirmedAndTheFourthRollsBack) {
    TempFolder folder;
    UpdaterSettings settings;
    settings.current_version = "0.2.0";
    // The parent folder does not exist yet, so the first record must create it.
    settings.health_file = folder.path / "eu.voldrane.desktop" / "update-health.json";
    // Rereads the file at each call, so the expectations see what reached the disk.
    const auto record = [&] { return shell::read_update_health(*settings.health_file); };

    EXPECT_FALSE(record_boot_attempt(settings).rollback_due);
    EXPECT_EQ(record(), (UpdateHealth{"0.2.0", false, 1, std::nullopt, std::nullopt}));
    EXPECT_FALSE(record_boot_attempt(settings).rollback_due);
    EXPECT_FALSE(record_boot_attempt(settings).rollback_due);
    EXPECT_EQ(record().boot_attempts, 3u);
    // Starts 1 to 3 are tolerated; the fourth unconfirmed one makes the roll-back due, and the
    // fifth still reports it.
    EXPECT_TRUE(record_boot_attempt(settings).rollback_due);
    EXPECT_EQ(record().boot_attempts, 4u);
    EXPECT_TRUE(record_boot_attempt(settings).rollback_due);

    // Confirmation sets the flag but keeps the count. The next start leaves it at 5, so a
    // confirmed version is no longer counted and no roll-back is due despite the high number.
    confirm_update_healthy(settings);
    EXPECT_FALSE(record_boot_attempt(settings).rollback_due);
    EXPECT_EQ(record(), (UpdateHealth{"0.2.0", true, 5, std::nullopt, std::nullopt}));
    // Written whole through a temporary file that does not stay behind.
    EXPECT_FALSE(fs::exists(settings.health_file->string() + ".tmp"));

    // A new version starts afresh, keeping only the roll-back mark.
    shell::write_update_health(
        *settings.health_file,
        UpdateHealth{"0.2.0", true, 5, ExitRefusals{2, "0.3.0", "refused", 9, false}, "0.2.1"});
    // The running version now differs from the recorded 0.2.0: the count restarts at 1, the
    // confirmation and the exit refusals are cleared, and 0.2.1 stays as the version rolled back
    // from.
    settings.current_version = "0.3.0";
    EXPECT_FALSE(record_boot_attempt(settings).rollback_due);
    EXPECT_EQ(record(), (UpdateHealth{"0.3.0", false, 1, std::nullopt, "0.2.1"}));
    EXPECT_EQ(update_exit_refusals(settings), std::nullopt);

    // With an outside manager the start is not counted: the record stays at 1 instead of reaching
    // 2.
    settings.managed_by = "apt";
    EXPECT_FALSE(record_boot_attempt(settings).rollback_due);
    EXPECT_EQ(record().boot_attempts, 1u);
}

TEST(HealthRecord, TheFileLivesInTheRoamingFolderOfTheApplication) {
    TempFolder folder;
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv; afterwards that pointer
    // serves only as a null test.
    const std::string previous = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
    EXPECT_EQ(update_health_path(), folder.path / "eu.voldrane.desktop" / "update-health.json");
    auto settings = installed_settings("0.1.205", "https://maj.example.org", "", std::nullopt);
    EXPECT_EQ(settings.health_file, update_health_path());
    // Compares the last component only, since the parent depends on the local data folder of the
    // machine.
    EXPECT_EQ(settings.temp_root.filename(), "mises-a-jour");
    // No key configured: every check says so without a request.
    FacilityConfig unkeyed;
    unkeyed.endpoints = {"https://maj.example.org/desktop/latest.json"};
    EXPECT_EQ(check_for_update(unkeyed).error->text,
              "aucune clé publique de mise à jour configurée");
    if (saved) {
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    } else {
        // A variable that was absent must be removed, because setting it to an empty value would
        // not restore the same state.
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(HealthRecord, APartialRecordReadsAsNewAndAStaleTemporaryFileIsHarmless) {
    TempFolder folder;
    UpdaterSettings settings;
    settings.current_version = "0.2.0";
    settings.health_file = folder.path / "update-health.json";
    std::ofstream(*settings.health_file) << R"({"installed_version":"0.2.0"})";
    // A torn earlier write left only its temporary file.
    std::ofstream(settings.health_file->string() + ".tmp") << R"({"installed_ver)";
    // A record holding only the version is accepted as a first start, and the missing fields take
    // their initial values.
    EXPECT_FALSE(record_boot_attempt(settings).rollback_due);
    // The exact comparison fixes the key order, the two-space indent, the explicit nulls and the
    // absence of a final newline.
    EXPECT_EQ(read_file(*settings.health_file),
              "{\n  \"installed_version\": \"0.2.0\",\n  \"confirmed_healthy\": false,\n  "
              "\"boot_attempts\": 1,\n  \"exit_refusals\": null,\n  \"rolled_back_from\": null\n}");
    EXPECT_FALSE(fs::exists(settings.health_file->string() + ".tmp"));
}

TEST(CheckFailures, EachFailureHasItsText) {
    // The error kind picks the wording, then the HTTP failure kind refines it. The detail is not
    // always shown: "x" disappears for an unusable manifest, and a status failure prints its code,
    // 503, instead of its text.
    const std::pair<UpdateError, std::string> cases[] = {
        {{UpdateErrorKind::no_usable_manifest, "x", {}},
         "échec : requête émise, réponse sans version (statut HTTP non réussi)"},
        {{UpdateErrorKind::http, "refusé", HttpFailure{HttpFailureKind::connect, "refusé", 0}},
         "échec : aucune requête aboutie (connexion impossible) — refusé"},
        {{UpdateErrorKind::http, "30 s", HttpFailure{HttpFailureKind::timeout, "30 s", 0}},
         "échec : requête émise, délai dépassé — 30 s"},
        {{UpdateErrorKind::http, "HTTP", HttpFailure{HttpFailureKind::status, "HTTP", 503}},
         "échec : requête émise, HTTP 503"},
        {{UpdateErrorKind::http, "coupé", HttpFailure{HttpFailureKind::other, "coupé", 0}},
         "échec réseau — coupé"},
        {{UpdateErrorKind::signature, "signature invalide", {}}, "échec : signature invalide"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(describe_check_failure(error), text);
}

TEST(CheckSchedule, TheLineSaysWhenPlannedDoneAndNext) {
    const auto planned = std::chrono::system_clock::from_time_t(1'797'000'000);
    // The delay drops its fraction: 2,700 ms late is written as 2 s.
    EXPECT_EQ(log_check_schedule(planned, planned + std::chrono::milliseconds(2'700), "à jour", 60,
                                 "agent"),
              "[coque] mise à jour : recherche prévue 2026-12-11T14:40:00Z faite "
              "2026-12-11T14:40:02Z (retard 2 s) — à jour ; prochaine dans 60 s (agent)");
    // A check done before its planned time shows a negative delay.
    EXPECT_NE(log_check_schedule(planned, planned - std::chrono::seconds(5), "à jour", 1, "agent")
                  .find("(retard -5 s)"),
              std::string::npos);
}

TEST(CheckSchedule, TheAgentsIntervalIsClampedAndOutOfFormAnswersFallBack) {
    UpdateServices services;
    nlohmann::json answer;
    bool reachable = true;
    // Captures by reference, so changing answer or reachable between calls changes the next reply
    // without replacing the hook.
    services.hooks.call_agent = [&](const std::string& method, const nlohmann::json& params) {
        EXPECT_EQ(method, "updateCheckEveryMs");
        EXPECT_EQ(params, (nlohmann::json{{"currentVersion", "0.1.205"}}));
        return reachable ? AgentReply{true, answer, ""} : AgentReply{false, nullptr, "arrêté"};
    };
    services.settings.current_version = "0.1.205";
    // Waits are held between one minute and one day: 30000 rises to 60'000 and 172800000 drops to
    // 86'400'000. A float with a whole value passes, while a fraction, a negative number, a
    // string, null or a boolean gives the six-hour default.
    const std::pair<nlohmann::json, std::pair<std::int64_t, std::string>> cases[] = {
        {30000, {60'000, "agent"}},
        {900000, {900'000, "agent"}},
        {900000.0, {900'000, "agent"}},
        {172800000, {86'400'000, "agent"}},
        {900000.5, {21'600'000, "défaut, réponse hors forme"}},
        {-1, {21'600'000, "défaut, réponse hors forme"}},
        {"900000", {21'600'000, "défaut, réponse hors forme"}},
        {nullptr, {21'600'000, "défaut, réponse hors forme"}},
        {true, {21'600'000, "défaut, réponse hors forme"}},
    };
    for (const auto& [value, expected] : cases) {
        answer = value;
        auto next = next_check_wait(services);
        // The streamed value identifies the failing row, as the loop shares one assertion.
        EXPECT_EQ(next.wait.count(), expected.first) << value.dump();
        EXPECT_EQ(next.source, expected.second) << value.dump();
    }
    reachable = false;
    EXPECT_EQ(next_check_wait(services).source, "défaut, agent injoignable");
}

TEST(Pending, TheLastStoreWinsAndATakeEmptiesIt) {
    PendingUpdateState state;
    EXPECT_EQ(pending_version(state), std::nullopt);
    store_pending(state, PendingUpdate{Update{"0.2.0", "", "", ""}, "a"});
    store_pending(state, PendingUpdate{Update{"0.3.0", "", "", ""}, "b"});
    EXPECT_EQ(pending_version(state), "0.3.0");
    auto taken = take_pending(state);
    // Stops the test here on an empty result, before the dereference below.
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->bytes, "b");
    EXPECT_EQ(pending_version(state), std::nullopt);
    // A second take finds nothing, so one stored package cannot be handed out twice.
    EXPECT_FALSE(take_pending(state));
}

}  // namespace
