// The windowed install: a small frameless window whose page draws everything;
// the program owns the folder choice, the worker and the window.
#include <gtk/gtk.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "installer/folders.h"
#include "installer/launch.h"
#include "installer/message_box.h"
#include "installer/modes.h"
#include "installer/page_files.h"
#include "installer/page_messages.h"
#include "installer/texts.h"
#include "installer/worker.h"
#include "platform/color_scheme.h"
#include "platform/web_window.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace installer {

namespace {

// Shared by the main loop, the install thread and the watchdog. Each path that changes while
// threads run has its own lock, and the two flags are atomic. The payload and window pointers are
// set before any of those threads starts and then stay as they are. The payload is borrowed, so
// the caller must keep it alive as long as the process runs.
struct WindowedState {
    std::mutex folder_lock;
    fs::path folder;
    std::mutex program_lock;
    std::optional<fs::path> installed_program;
    std::atomic<bool> ready{false};
    std::atomic<bool> working{false};
    const Payload* payload = nullptr;
    platform::WebWindow* window = nullptr;
    fs::path web_data;  // private, removed at exit
};

WindowedState* state = nullptr;

// _exit runs no static destructors, so detached threads never see `state` destroyed under them. It
// runs no other cleanup either, which is why the web folder is deleted first.
[[noreturn]] void leave(int code) {
    if (state && !state->web_data.empty()) remove_quietly(state->web_data);
    _exit(code);
}

// Page calls run on the main loop in the order they were posted.
void post_page_call(std::string text) {
    // GTK and WebKit belong to the main loop's thread, so the install thread may only queue work
    // for it. The text moves into the closure because the caller is gone by the time it runs.
    platform::run_on_main_loop([text = std::move(text)] {
        if (!state || !state->window) return;
        webkit_web_view_evaluate_javascript(state->window->web_view(), text.c_str(), -1, nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    });
}

void progress_to_page(const std::string& key, int percent, const std::vector<std::string>& args) {
    // The key and the percentage come first, then the key's values: "k", 30 and one value "v"
    // become progres("k", 30, "v").
    json values = json::array({key, percent});
    for (const auto& arg : args) values.push_back(arg);
    post_page_call(page_call("progres", values));
}

// Runs on its own thread and reaches the page only through queued calls. The failure is read
// without a test, so run_install must fill it whenever it gives no program.
void install_thread_main(fs::path folder) {
    InstallSetup setup;
    setup.payload = state->payload;
    auto result = run_install(folder, progress_to_page, setup);
    if (result.program) {
        {
            // Stored before "termine" is posted, so an "ouvrir" sent in answer finds the program.
            std::lock_guard guard(state->program_lock);
            state->installed_program = result.program;
        }
        post_page_call(page_call("termine", json::array()));
    } else {
        json values = json::array({result.failure->key});
        for (const auto& arg : result.failure->args) values.push_back(arg);
        post_page_call(page_call("echec", values));
    }
    // Cleared last, after the outcome is queued; from here a new "lancer" can start another
    // attempt.
    state->working = false;
}

// Gives a copy, so the lock is not held while a caller works with the path or a dialog is open.
fs::path current_folder() {
    std::lock_guard guard(state->folder_lock);
    return state->folder;
}

void choose_folder() {
    const fs::path folder = current_folder();
    GtkFileChooserNative* picker =
        gtk_file_chooser_native_new(nullptr, state->window->gtk_window(),
                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    // On a first install the program folder need not exist yet, so the picker opens at its parent.
    if (folder.has_parent_path()) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(picker), folder.parent_path().c_str());
    }
    std::optional<fs::path> picked;
    // The dialog runs a nested main loop, so queued page calls still go out while this function
    // waits.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(picker)) == GTK_RESPONSE_ACCEPT) {
        if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(picker))) {
            picked = fs::path(name);
            g_free(name);
        }
    }
    g_object_unref(picker);
    if (!picked) return;
    // Picking /home/ada/Apps gives /home/ada/Apps/VOLDRANE, so the files do not spread among
    // others in the picked folder.
    const fs::path chosen = ensure_product_folder(*picked);
    {
        std::lock_guard guard(state->folder_lock);
        state->folder = chosen;
    }
    post_page_call(page_call("afficherDossier", json::array({chosen.string()})));
    // The sentence keeps its {0} and the folder travels as a separate value, so the page gets the
    // unfilled text together with what belongs in it.
    post_page_call(page_call(
        "progres",
        json::array({"VOLDRANE sera installé dans son propre dossier : {0}", 0, chosen.string()})));
}

// Bodies that cannot be read and unknown commands do nothing. Leaving, minimizing and dragging are
// queued on the main loop, not done inside the page's request.
void handle_page_message(const std::string& body) {
    auto message = read_page_message(body);
    if (!message) return;
    const std::string& command = message->command;
    if (command == "pret") {
        // This message is what keeps the watchdog from acting.
        state->ready = true;
        post_page_call(page_call("afficherDossier", json::array({current_folder().string()})));
    } else if (command == "choisir") {
        choose_folder();
    } else if (command == "lancer") {
        // One worker at a time, whatever the page sends.
        bool idle = false;
        // Test and set are one step, so two quick "lancer" messages cannot both find the installer
        // idle.
        if (!state->working.compare_exchange_strong(idle, true)) return;
        // The thread gets its own copy of the folder; a later choice does not move a running
        // install.
        std::thread(install_thread_main, current_folder()).detach();
    } else if (command == "ouvrir") {
        std::optional<fs::path> program;
        {
            std::lock_guard guard(state->program_lock);
            program = state->installed_program;
        }
        // Empty until an install has succeeded; then nothing is started and the installer only
        // closes.
        if (program) start_detached(*program, {});
        platform::run_on_main_loop([] { leave(0); });
    } else if (command == "close") {
        platform::run_on_main_loop([] { leave(0); });
    } else if (command == "minimize") {
        platform::run_on_main_loop([] { state->window->minimize(); });
    } else if (command == "glisser") {
        platform::run_on_main_loop([] { state->window->start_dragging(); });
    } else if (command == "erreur") {
        append_log("page : " + message->text, platform::process_env());
    }
}

// Gives the page 30 seconds to send "pret". A first run then starts the installer again with
// --relance added and leaves; a run already marked as relaunched shows a message instead, so the
// restarts do not go on forever.
void watchdog_thread_main(std::vector<std::string> args, bool relaunched) {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    if (state->ready) return;
    if (relaunched) {
        // The box is a GTK window, so it has to be opened on the main loop, not on this thread.
        platform::run_on_main_loop([] {
            const Translations texts = load_translations(ui_language());
            message_box(translate(texts,
                                  "La fenêtre d'installation ne s'affiche pas. Fermez les autres "
                                  "fenêtres de VOLDRANE, puis relancez l'installation (ou "
                                  "redémarrez l'ordinateur)."),
                        false);
            leave(0);
        });
        return;
    }
    if (auto self = own_path()) {
        args.emplace_back("--relance");
        start_detached(*self, args);
    }
    leave(0);
}

platform::Rgba theme_background(const BuildConfig& config) {
    const bool dark = platform::desktop_prefers_dark().value_or(false);
    const std::string& text = dark ? config.background_dark : config.background_light;
    platform::Rgba colour{255, 255, 255, 255};
    // Reads two hex digits as one channel, past the leading sign: "#1a2b3c" gives 26, 43 and 60 at
    // positions 1, 3 and 5. Missing or unreadable digits give 255, so an empty text yields white.
    auto pair = [&](std::size_t at) -> std::uint8_t {
        if (text.size() < at + 2) return 255;
        int high = g_ascii_xdigit_value(text[at]);
        int low = g_ascii_xdigit_value(text[at + 1]);
        if (high < 0 || low < 0) return 255;
        return static_cast<std::uint8_t>(high * 16 + low);
    };
    colour.red = pair(1);
    colour.green = pair(3);
    colour.blue = pair(5);
    return colour;
}

fs::path private_web_folder() {
    std::string base = (fs::temp_directory_path() / "voldrane-installeur-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place and creates the folder for this user
    // only. An empty result tells leave() there is nothing to delete.
    if (mkdtemp(base.data()) == nullptr) return {};
    return base;
}

}  // namespace

int windowed_install(const Switches& switches, const Payload& payload) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "fenêtre de l'installeur : aucun affichage disponible\n");
        return 1;
    }
    const auto env = platform::process_env();
    const std::string language = ui_language(env);
    const Translations texts = load_translations(language);
    // Static, because detached threads and queued closures reach it through the global pointer.
    static WindowedState shared;
    state = &shared;
    shared.payload = &payload;
    shared.folder = ensure_product_folder(default_install_folder(env));
    shared.web_data = private_web_folder();
    // WebDriver starts the program with this flag; nothing else may drive it.
    const bool automation = std::find(switches.args.begin(), switches.args.end(), "--automation") !=
                            switches.args.end();

    platform::WindowSettings settings;
    settings.label = "installeur";
    settings.title = translate(texts, "Installation de VOLDRANE");
    settings.width = 640;
    settings.height = 470;
    settings.resizable = false;
    settings.decorations = false;
    settings.background = theme_background(build_config(payload.record));
    platform::LocalOrigin origin;
    origin.scheme = "voldrane-installeur";
    origin.files = &installer_page();
    origin.content_security_policy =
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
        "data:";
    platform::WebViewOptions options;
    options.data_folder = shared.web_data / "donnees";
    options.cache_folder = shared.web_data / "cache";
    options.automation = automation;
    options.app_id = "eu.voldrane.installeur";
    options.app_name = "voldrane-installeur";
    options.app_version = build_config(payload.record).version;
    auto created = platform::WebWindow::create(settings, origin, options);
    if (!created.window) {
        std::fprintf(stderr, "fenêtre de l'installeur : %s\n", created.error.c_str());
        leave(1);
    }
    static std::unique_ptr<platform::WebWindow> window = std::move(created.window);
    shared.window = window.get();
    // Added before the page loads, so its scripts find window.LANGUE and window.ipc from the
    // start.
    window->add_frame_script(language_script(language) + ipc_script());
    window->set_command_handler(
        [](platform::CommandRequest&& request, platform::Responder responder) {
            // False marks the command as not handled here.
            if (request.name != "ipc") return false;
            if (!request.raw && request.json.is_object() && request.json.contains("body") &&
                request.json["body"].is_string()) {
                handle_page_message(request.json["body"].get<std::string>());
            }
            // A request with an unusable body is resolved too, so the page's promise does not stay
            // pending.
            responder.resolve(nullptr);
            return true;
        });
    window->on_closed([] { leave(0); });
    if (!automation) window->load_start_page();
    window->show();
    // Under automation the driver opens the page and keeps the window.
    if (!automation) {
        // The watchdog would end a driver's session if the driver took over 30 seconds to open the
        // page, so it runs only without automation.
        std::thread(watchdog_thread_main, switches.args, switches.relaunched).detach();
    }
    gtk_main();
    leave(0);
}

}  // namespace installer
