// Looking for a new version: the periodic loop with its schedule line, and
// the check the user asks for.

#include <cmath>

#include "shell/updater/internal.h"
#include "shell/updater/updater.h"

namespace shell::updater {

namespace {

// Six hours by default; an agent's answer is held between one minute and 24 hours.
constexpr std::chrono::milliseconds kDefaultWait{21'600'000};
constexpr std::int64_t kMinWaitMs = 60'000;
constexpr std::int64_t kMaxWaitMs = 86'400'000;
constexpr std::string_view kLatest = "/desktop/latest.json";

// Without a health file this is empty, and an empty optional never equals a version string, so the
// comparisons below then exclude nothing.
std::optional<std::string> rolled_back_from(const UpdaterSettings& settings) {
    if (!settings.health_file) return std::nullopt;
    return read_update_health(*settings.health_file).rolled_back_from;
}

PendingUpdate downloaded(const Update& update, std::string bytes) {
    return PendingUpdate{update, std::move(bytes)};
}

std::string update_info(const Update& update) {
    return to_json(UpdateInfo{update.version, update.notes});
}

}  // namespace

std::string describe_check_failure(const UpdateError& error) {
    switch (error.kind) {
        case UpdateErrorKind::no_usable_manifest:
            return "échec : requête émise, réponse sans version (statut HTTP non réussi)";
        case UpdateErrorKind::http:
            if (error.http) {
                switch (error.http->kind) {
                    case HttpFailureKind::connect:
                        return "échec : aucune requête aboutie (connexion impossible) — " +
                               error.text;
                    case HttpFailureKind::timeout:
                        return "échec : requête émise, délai dépassé — " + error.text;
                    case HttpFailureKind::status:
                        return "échec : requête émise, HTTP " + std::to_string(error.http->status);
                    case HttpFailureKind::other:
                        // Leaves the inner switch only, so this kind gets the same general network
                        // text as an error without HTTP details.
                        break;
                }
            }
            return "échec réseau — " + error.text;
        case UpdateErrorKind::signature:
        case UpdateErrorKind::other:
            break;
    }
    return "échec : " + error.text;
}

std::string log_check_schedule(std::chrono::system_clock::time_point planned,
                               std::chrono::system_clock::time_point done, std::string_view outcome,
                               std::int64_t next_seconds, std::string_view source) {
    // Both instants are cut to whole seconds before subtracting. Planned at 10.9 s and done at
    // 12.1 s, the delay reads 2 s, where cutting the difference itself would give 1 s.
    const auto delay = std::chrono::floor<std::chrono::seconds>(done) -
                       std::chrono::floor<std::chrono::seconds>(planned);
    std::string line = "[coque] mise à jour : recherche prévue " + utc_timestamp(planned) +
                       " faite " + utc_timestamp(done) + " (retard " +
                       std::to_string(delay.count()) + " s) — ";
    line.append(outcome);
    line += " ; prochaine dans " + std::to_string(next_seconds) + " s (";
    line.append(source);
    line += ")";
    return line;
}

// One periodic search, from manifest to held package. Each way out returns a text; events go out
// only once a download begins, so a failed manifest check shows only in the returned text.
std::string check_pass(UpdateServices& services) {
    const auto config = facility_config(services.settings, kLatest);
    // check_for_update makes the same check itself; doing it first lets the text say that no
    // request was sent.
    if (auto broken = check_facility(config)) {
        return "échec : aucune requête émise, service indisponible — " + broken->text;
    }
    auto found = check_for_update(config);
    if (found.error) return describe_check_failure(*found.error);
    if (!found.update) return "à jour";
    const auto& update = *found.update;
    const auto& version = update.version;
    if (rolled_back_from(services.settings) == version) {
        return version +
               " trouvée, écartée : la coque s'en est repliée après des démarrages ratés — une "
               "version plus récente la remplacera";
    }
    // The package already held is the same version, so a second download is spared. A different
    // version is downloaded and passed to hold_for_install.
    if (pending_version(services.pending) == version) {
        return version + " trouvée, déjà téléchargée et en attente — pas de nouveau téléchargement";
    }
    emit(services, "voldrane://update-downloading", nlohmann::json(version).dump());
    log_update(services, version + " trouvée, téléchargement commencé");
    auto package = download_update(config, update);
    if (package.error) {
        emit(services, "voldrane://update-error", nlohmann::json(package.error->text).dump());
        return version + " trouvée, téléchargement " + describe_check_failure(*package.error);
    }
    // The package is held before the event goes out, so that whoever reacts to the ready event can
    // already find it.
    hold_for_install(services, downloaded(update, std::move(package.bytes)));
    emit(services, "voldrane://update-ready", update_info(update));
    return version + " trouvée, téléchargée et vérifiée";
}

// Asks the agent for the wait before the next check. No agent, a failed call or an unusable value
// gives the default, and the second field says which source decided.
NextCheck next_check_wait(UpdateServices& services) {
    if (!services.hooks.call_agent) return {kDefaultWait, "défaut, agent injoignable"};
    auto answer = services.hooks.call_agent(
        "updateCheckEveryMs", {{"currentVersion", services.settings.current_version}});
    if (!answer.ok) return {kDefaultWait, "défaut, agent injoignable"};
    const auto& value = answer.result;
    std::optional<std::int64_t> ms;
    // Tested first because is_number_integer is also true for unsigned values. Capping at the
    // maximum before the cast keeps a value above the int64 range from turning negative.
    if (value.is_number_unsigned()) {
        ms = static_cast<std::int64_t>(
            std::min<std::uint64_t>(value.get<std::uint64_t>(), kMaxWaitMs));
    } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        ms = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // JSON has one kind of number: 900000.0 is an integer, 900000.5 is not.
        const double number = value.get<double>();
        // Infinity equals its own floor, so isfinite has to rule it out. The cap below comes
        // before the cast because converting a double outside the int64 range is undefined.
        if (number >= 0 && std::isfinite(number) && std::floor(number) == number) {
            ms = static_cast<std::int64_t>(std::min<double>(number, kMaxWaitMs));
        }
    }
    if (!ms) return {kDefaultWait, "défaut, réponse hors forme"};
    // An answer of 0 or 10 is well formed and becomes 60000 ms; 900000 passes unchanged.
    return {std::chrono::milliseconds(std::clamp(*ms, kMinWaitMs, kMaxWaitMs)), "agent"};
}

std::optional<std::string> update_setup_reason(const UpdateServices& services) {
    return unconfigured_reason(facility_config(services.settings, kLatest));
}

// Follows the steps of check_pass but reports through its result: a status with an empty text, or
// no status and an error text. A failed download therefore sends no update-error event.
CheckNow check_update_now(UpdateServices& services) {
    if (services.settings.managed_by)
        return {UpdateStatus{"managed", std::nullopt, std::nullopt}, ""};
    // A held package answers at once, without a request, even if a newer version has been
    // published since.
    if (auto version = pending_version(services.pending)) {
        return {UpdateStatus{"ready", *version, std::nullopt}, ""};
    }
    const auto config = facility_config(services.settings, kLatest);
    // A missing or unreadable setting is a status with a reason here, so it has to be caught
    // before check_for_update turns it into an error.
    if (auto reason = unconfigured_reason(config)) {
        return {UpdateStatus{"unconfigured", std::nullopt, *reason}, ""};
    }
    auto found = check_for_update(config);
    if (found.error) return {std::nullopt, found.error->text};
    if (!found.update) return {UpdateStatus{"up-to-date", std::nullopt, std::nullopt}, ""};
    const auto& update = *found.update;
    const auto& version = update.version;
    if (rolled_back_from(services.settings) == version) {
        // The version this shell fell back from stays away until a newer one.
        log_update(services, version +
                                 " trouvée (recherche demandée), écartée : la coque s'en est "
                                 "repliée après des démarrages ratés");
        return {UpdateStatus{"up-to-date", std::nullopt, std::nullopt}, ""};
    }
    emit(services, "voldrane://update-downloading", nlohmann::json(version).dump());
    log_update(services, version + " trouvée (recherche demandée), téléchargement commencé");
    auto package = download_update(config, update);
    if (package.error) {
        log_update(services, version + " : téléchargement ÉCHOUÉ (recherche demandée) — " +
                                 package.error->text);
        return {std::nullopt, package.error->text};
    }
    hold_for_install(services, downloaded(update, std::move(package.bytes)));
    emit(services, "voldrane://update-ready", update_info(update));
    return {UpdateStatus{"ready", version, std::nullopt}, ""};
}

}  // namespace shell::updater
