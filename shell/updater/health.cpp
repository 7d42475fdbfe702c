// The health record of the installed version, counted from the first moment
// of each start, and the roll-back to the fallback channel.

#include "shell/updater/updater.h"

#include "shell/updater/internal.h"

namespace shell::updater {

namespace {

UpdateHealth read_health(const UpdaterSettings& settings) {
    if (!settings.health_file) return {};
    return read_update_health(*settings.health_file);
}

void write_health(const UpdaterSettings& settings, const UpdateHealth& record) {
    if (settings.health_file) write_update_health(*settings.health_file, record);
}

}  // namespace

// Counts a start. Another version, or no record yet, begins a new record at 1 and keeps only
// rolled_back_from of the old one; a confirmed version is not counted further. Unconfirmed starts
// two and three raise the count, and the fourth returns a due roll-back.
BootCount record_boot_attempt(const UpdaterSettings& settings) {
    if (settings.managed_by) return {};
    auto record = read_health(settings);
    if (!record.installed_version || *record.installed_version != settings.current_version) {
        write_health(settings, UpdateHealth{settings.current_version, false, 1, std::nullopt,
                                            record.rolled_back_from});
        return {};
    }
    if (record.confirmed_healthy) return {};
    // Stops at the top value, since wrapping to 0 would make the roll-back not due again.
    if (record.boot_attempts < UINT32_MAX) ++record.boot_attempts;
    write_health(settings, record);
    return {record.boot_attempts >= 4};
}

void check_boot_health(UpdateServices& services, const BootCount& count) {
    if (services.settings.managed_by || !count.rollback_due) return;
    // The task holds a reference, so `services` has to outlive it.
    spawn_task(services, [&services] { rollback_to_previous(services); });
}

void rollback_to_previous(UpdateServices& services) {
    const auto& settings = services.settings;
    auto config = facility_config(settings, "/desktop/previous.json");
    // The fallback version may be lower than the running one, which the default rule would report
    // as no update.
    config.accepts = [](const std::string&, const std::string&) { return true; };
    auto emit_error = [&](const std::string& text) {
        emit(services, "voldrane://update-error", nlohmann::json(text).dump());
    };
    if (auto broken = check_facility(config)) return emit_error(broken->text);
    auto found = check_for_update(config);
    // no_usable_manifest goes on to the message about the fallback channel, which also covers a
    // result without an update.
    if (found.error && found.error->kind != UpdateErrorKind::no_usable_manifest) {
        return emit_error(found.error->text);
    }
    if (!found.update) {
        return emit_error(
            "Aucune version de repli publiée sur le canal de secours (previous.json).");
    }
    const auto& update = *found.update;
    emit(services, "voldrane://update-rollback-started", nlohmann::json(update.version).dump());
    log_update(services, "repli vers " + update.version + " : téléchargement puis installation");
    auto downloaded = download_update(config, update);
    if (downloaded.error) return emit_error(downloaded.error->text);

    // The mark is written before the installer takes over, since a
    // successful start ends this process: the check then never fetches the
    // failed version again. An install that comes back restores the record.
    const auto before = read_health(settings);
    // Leaving the installed version empty makes the next start begin a new count; rolled_back_from
    // names the version now running, which check_pass and check_update_now then skip.
    write_health(settings,
                 UpdateHealth{std::nullopt, false, 0, std::nullopt, settings.current_version});
    if (auto error = launch_installer(services, config, update, downloaded.bytes)) {
        write_health(settings, before);
        emit_error(*error);
    }
}

// Once the flag is set, record_boot_attempt stops counting until it sees another version.
void confirm_update_healthy(const UpdaterSettings& settings) {
    auto record = read_health(settings);
    record.confirmed_healthy = true;
    write_health(settings, record);
}

std::optional<ExitRefusals> update_exit_refusals(const UpdaterSettings& settings) {
    return read_health(settings).exit_refusals;
}

}  // namespace shell::updater
