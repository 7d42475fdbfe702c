// voldrane-desktop: one window on the workstation's web interface, served
// from the files carried inside the program.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "platform/bridge_script.h"
#include "platform/color_scheme.h"
#include "platform/known_folders.h"
#include "platform/web_window.h"
#include "platform/window_state.h"
#include "shell/context/context.h"

const platform::EmbeddedTable& voldrane_interface_files();

namespace {

int start_failure(const std::string& description) {
    std::fprintf(stderr, "erreur au démarrage de VOLDRANE: %s\n", description.c_str());
    return 101;
}

}  // namespace

int main(int argc, char** argv) {
    // WebDriver starts the program with this flag; nothing else may drive it.
    bool automation = false;
    for (int i = 1; i < argc; ++i) automation |= std::strcmp(argv[i], "--automation") == 0;
    if (!gtk_init_check(&argc, &argv)) return start_failure("pas d'affichage");

    auto context = shell::context::generate_context(voldrane_interface_files());
    auto folders = platform::known_folders(context.identity.app_id);
    if (!folders.folders) return start_failure(folders.error);

    platform::LocalOrigin origin;
    origin.files = context.interface_files;
    origin.content_security_policy = context.content_security_policy;
    origin.permissions = context.permissions;
    platform::WebViewOptions options;
    options.data_folder = folders.folders->local / "webview";
    options.cache_folder = folders.folders->local / "webview-cache";
    options.automation = automation;
    options.app_id = context.identity.app_id;
    options.app_name = context.identity.product_name;
    options.app_version = context.identity.version;

    auto created = platform::WebWindow::create(context.main_window, origin, options);
    if (!created.window) return start_failure(created.error);
    platform::WebWindow& window = *created.window;
    // Frames other than the top window get no bridge.
    window.add_frame_script(platform::bridge_hiding_script());
    window.set_command_handler([](platform::CommandRequest&&, platform::Responder) {
        return false;  // the shell's commands come with the dispatcher
    });
    platform::follow_desktop_color_scheme();
    platform::keep_window_state(window, folders.folders->roaming / ".window-state.json");
    window.on_closed([] { gtk_main_quit(); });
    window.load_start_page();
    window.show();
    gtk_main();
    return 0;
}
