#include <cstdio>

#include "installer/folders.h"
#include "installer/launch.h"
#include "installer/modes.h"
#include "installer/texts.h"
#include "installer/worker.h"

namespace installer {

namespace {

void progress_to_stdout(const std::string& key, int percent, const std::vector<std::string>&) {
    std::printf("%3d %% %s\n", percent, key.c_str());
    std::fflush(stdout);
}

}  // namespace

int silent_install(const Switches& switches, const Payload& payload) {
    const auto env = platform::process_env();
    std::optional<std::filesystem::path> folder;
    if (switches.folder) folder = std::filesystem::path(*switches.folder);
    // The folder whose shell stays in place when the install fails.
    const auto kept = ensure_product_folder(folder ? *folder : default_install_folder(env));
    InstallSetup setup;
    setup.payload = &payload;
    setup.env = env;
    auto result = run_install(folder, progress_to_stdout, setup);
    if (result.program) {
        if (switches.start_shell) {
            if (auto error = start_detached(*result.program, {})) {
                append_log("démarrage de VOLDRANE impossible : " + *error, env);
            }
        }
        return 0;
    }
    // A failed update must not look like a success, nor leave the user without
    // the workstation they had.
    const std::string line = "échec : " + fill(result.failure->key, result.failure->args);
    std::fprintf(stderr, "%s\n", line.c_str());
    append_log(line, env);
    std::error_code ec;
    if (switches.start_shell && std::filesystem::is_regular_file(kept / kShellName, ec)) {
        start_detached(kept / kShellName, {});
    }
    return 1;
}

}  // namespace installer
