// voldrane-desktop: one window on the workstation's web interface, served
// from the files carried inside the program, with the local agent as its
// child. The order of the start-up matters: the agent starts before the
// window so it is already starting while the interface loads.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/bridge_script.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "platform/idle_time.h"
#include "platform/known_folders.h"
#include "platform/menu_bar.h"
#include "platform/single_instance.h"
#include "platform/web_window.h"
#include "platform/window_state.h"
#include "platform/worker_types.h"
#include "shell/activity.h"
#include "shell/agent.h"
#include "shell/app_identity.h"
#include "shell/context/context.h"
#include "shell/default_mail.h"
#include "shell/diagnostic_log.h"
#include "shell/dispatcher.h"
#include "shell/heartbeat.h"
#include "shell/startup.h"
#include "shell/updater/updater.h"

const platform::EmbeddedTable& voldrane_interface_files();

namespace {

int start_failure(const std::string& description) {
    std::fprintf(stderr, "erreur au démarrage de VOLDRANE: %s\n", description.c_str());
    return 101;
}

// Builds the context on a thread of its own with an 8 MiB stack.
std::optional<shell::context::Context> build_context() {
    struct Job {
        std::optional<shell::context::Context> context;
    } job;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024);
    pthread_t thread;
    int failed = pthread_create(
        &thread, &attributes,
        [](void* data) -> void* {
            static_cast<Job*>(data)->context =
                shell::context::generate_context(voldrane_interface_files());
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (failed != 0 || pthread_join(thread, nullptr) != 0) return std::nullopt;
    return std::move(job.context);
}

// Agent events may arrive before the window exists; they have no listener
// then and are dropped, as the page would not have heard them either.
struct EventTarget {
    std::mutex lock;
    platform::WebWindow* window = nullptr;
    void emit(const std::string& event, const nlohmann::json& payload) {
        std::lock_guard guard(lock);
        if (window) window->emit(event, payload);
    }
    // From any thread: the window, once it exists, comes to the front.
    void present() {
        platform::run_on_main_loop([this] {
            std::lock_guard guard(lock);
            if (window) window->present();
        });
    }
};

std::vector<platform::Submenu> to_submenus(const std::vector<shell::MenuSection>& sections) {
    std::vector<platform::Submenu> out;
    for (const auto& section : sections) {
        platform::Submenu submenu{section.label, {}};
        for (const auto& entry : section.items) {
            if (const auto* c = std::get_if<shell::MenuCommand>(&entry)) {
                submenu.items.push_back(platform::MenuCommandItem{c->id, c->label, c->accelerator});
            } else if (const auto* p = std::get_if<shell::MenuPredefined>(&entry)) {
                submenu.items.push_back(platform::MenuStandardItem{p->item, p->label});
            } else {
                submenu.items.push_back(platform::MenuSeparatorItem{});
            }
        }
        out.push_back(std::move(submenu));
    }
    return out;
}

// The running agent, replaced only when the update path has to start it again.
struct AgentHolder {
    std::mutex lock;
    std::shared_ptr<shell::AgentState> agent;
    std::shared_ptr<shell::AgentState> get() {
        std::lock_guard guard(lock);
        return agent;
    }
    void set(std::shared_ptr<shell::AgentState> next) {
        std::lock_guard guard(lock);
        agent = std::move(next);
    }
};

std::filesystem::path program_folder() {
    std::error_code ec;
    auto self = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    shell::mark_start_instant();
    // Before any thread of ours starts (see the function).
    platform::register_worker_types();
    // WebDriver starts the program with this flag; nothing else may drive it.
    bool automation = false;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0)
            automation = true;
        else
            arguments.emplace_back(argv[i]);
    }

    // One program per data folder: a later start (the menu entry, a mailto:
    // link) hands its arguments to the running one and ends before it counts
    // as a start or touches anything.
    EventTarget events;
    shell::PendingMailto mailto;
    shell::receive_mailto_links(mailto, shell::mailto_arguments(arguments),
                                [](const std::string&) {});
    auto folders = platform::known_folders(shell::context::identity().app_id);
    if (!folders.folders) return start_failure(folders.error);
    // Stores, keys, logs and caches are the user's alone, whatever the session's umask.
    platform::keep_private(*folders.folders);
    auto instance = platform::claim_instance(
        folders.folders->local, arguments,
        [&events, &mailto](const std::vector<std::string>& later) {
            shell::receive_mailto_links(mailto, shell::mailto_arguments(later),
                                        [&events](const std::string& link) {
                                            events.emit("voldrane-mailto://open", link);
                                        });
            events.present();
        });
    if (instance.handed_over) return 0;
    if (!instance.owner) return start_failure(instance.error);

    // Counted before anything that can fail, so a version that dies early is
    // still rolled back after repeated failed starts.
    static auto* updates = new shell::updater::UpdateServices;
    {
        const auto origins = shell::context::remote_origins();
        updates->settings = shell::updater::installed_settings(
            shell::context::identity().version, origins.update_server,
            shell::context::updater_settings(origins).public_key,
            shell::updater::detect_update_manager("/", VOLDRANE_PACKAGE_MANAGER));
    }
    const auto boot = shell::updater::record_boot_attempt(updates->settings);

    shell::AppActivity activity;
    activity.input_idle = platform::session_input_idle;
    shell::record_milestone("construction");

    auto context = build_context();
    if (!context) {
        std::fprintf(stderr, "VOLDRANE : le contexte de l'application n'a pas pu être construit\n");
        return 101;
    }
    if (!gtk_init_check(&argc, &argv)) return start_failure("pas d'affichage utilisable");
    const auto& roaming = folders.folders->roaming;
    const auto& local = folders.folders->local;
    shell::LogPath log_path = local / "logs" / "agent.log";

    // The early plug-in: the agent starts before the window exists.
    shell::record_milestone("greffons");
    auto launch = shell::resolve_agent_launch(
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        program_folder(), local, context->identity.version);
    launch.update_origin = updates->settings.update_origin;
    launch.identity_issuer = context->origins.identity_service;
    auto agent_events = [&events](const nlohmann::json& event) {
        events.emit("voldrane-agent://event", event);
    };
    AgentHolder agents;
    agents.set(shell::start_agent(launch, agent_events));
    auto agent = agents.get();

    platform::LocalOrigin origin;
    origin.files = context->interface_files;
    origin.content_security_policy = context->content_security_policy;
    origin.permissions = context->permissions;
    platform::WebViewOptions options;
    options.data_folder = local / "webview";
    options.cache_folder = local / "webview-cache";
    options.automation = automation;
    options.app_id = context->identity.app_id;
    options.app_name = context->identity.product_name;
    options.desktop_entry = shell::kDesktopEntry;
    options.app_version = context->identity.version;
    auto created = platform::WebWindow::create(context->main_window, origin, options);
    if (!created.window) {
        shell::stop_agent(*agent);
        return start_failure(created.error);
    }
    platform::WebWindow& window = *created.window;
    {
        std::lock_guard guard(events.lock);
        events.window = &window;
    }
    // The frame script: frames other than the top window get no bridge.
    window.add_frame_script(platform::bridge_hiding_script());
    platform::follow_desktop_color_scheme();
    platform::keep_window_state(window, roaming / ".window-state.json");
    window.on_focus_changed([&activity](bool focused) { shell::set_focused(activity, focused); });

    shell::ShellContext commands;
    commands.agent = agent;
    commands.activity = &activity;
    commands.mailto = &mailto;
    commands.updates = updates;
    commands.log_path = log_path;
    commands.roaming_folder = roaming;
    commands.spawn_task = [](std::function<void()> body) { std::thread(std::move(body)).detach(); };
    commands.save_dialog = [&window](const std::string& proposed) {
        return platform::save_file_dialog_wait(window.gtk_window(), proposed);
    };
    commands.install_menu = [&window](const std::vector<shell::MenuSection>& sections) {
        platform::set_menu_bar(window, to_submenus(sections), [&window](const std::string& id) {
            window.emit(std::string(shell::kMenuEvent), id);
        });
        return std::string();
    };
    auto dictation = std::make_shared<shell::dictation::DictationState>();
    commands.emit = [&events](const std::string& event, const nlohmann::json& payload) {
        events.emit(event, payload);
    };
    commands.dictation = dictation;
    commands.dictation_program = shell::dictation::program_path(program_folder());
    commands.dictation_models = shell::dictation::build_model_settings(
        local, updates->settings.update_origin, updates->settings.ca_file);
    updates->activity = &activity;
    updates->hooks.call_agent = [&agents](const std::string& method, const nlohmann::json& params) {
        auto current = agents.get();
        auto answer = shell::call_agent(*current, method, params);
        return shell::updater::AgentReply{answer.ok, answer.result, answer.error_message()};
    };
    updates->hooks.emit = [&events](const std::string& event, const std::string& payload) {
        events.emit(event, nlohmann::json::parse(payload, nullptr, false));
    };
    updates->hooks.stop_agent = [&agents] { shell::stop_agent(*agents.get()); };
    updates->hooks.restart_agent = [&agents, &commands, launch, agent_events] {
        auto again = shell::start_agent(launch, agent_events);
        const bool alive = again->alive.load();
        agents.set(again);
        // Commands read the agent on the main thread only.
        platform::run_on_main_loop([&commands, again] { commands.agent = again; });
        return alive;
    };

    window.set_command_handler(
        [&commands](platform::CommandRequest&& request, platform::Responder responder) {
            shell::Reply reply{[responder](const nlohmann::json& v) { responder.resolve(v); },
                               [responder](const nlohmann::json& v) { responder.reject(v); }};
            return shell::invoke_handler(std::move(request), reply, commands);
        });
    // From the close on, a later start no longer hands its arguments to this
    // one (whose window is going while the page keeps its draft).
    window.on_closing([&instance] { instance.owner->closing(); });
    window.on_closed([] { gtk_main_quit(); });
    // A session that ends asks politely; the window closes as by its button.
    g_unix_signal_add(
        SIGTERM,
        [](gpointer data) -> gboolean {
            static_cast<platform::WebWindow*>(data)->close();
            return G_SOURCE_REMOVE;
        },
        &window);
    window.load_start_page();
    window.show();

    // The set-up step, once the event loop runs.
    struct Setup {
        std::filesystem::path roaming;
        platform::WebWindow* window;
        shell::updater::BootCount boot;
        shell::LogPath log_path;
    } setup{roaming, &window, boot, log_path};
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* s = static_cast<Setup*>(data);
            platform::WebWindow* window = s->window;
            shell::start_heartbeat([window](std::function<void(shell::WindowVisibility)> answer) {
                platform::run_on_main_loop([window, answer] {
                    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window->gtk_window()));
                    bool shown = gdk && gdk_window_is_viewable(gdk) &&
                                 !(gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
                    answer(shown ? shell::WindowVisibility::Visible
                                 : shell::WindowVisibility::Covered);
                });
            });
            shell::updater::check_boot_health(*updates, s->boot);
            shell::propose_default_mail_app(s->roaming, std::cerr);
            shell::updater::start_update_tasks(*updates);
            // The set-up step is the start's last: its mark says the program is at work.
            shell::record_milestone("setup");
            shell::append_log_line(s->log_path, "[coque] mise en place à " +
                                                    std::to_string(shell::elapsed_since_start()) +
                                                    " ms du lancement de la coque");
            return G_SOURCE_REMOVE;
        },
        &setup);

    gtk_main();
    // A start from now on waits for this one to end and opens its own window.
    instance.owner->closing();

    // At exit a ready update is installed if the agent allows it.
    shell::updater::install_at_exit(*updates);
    shell::updater::stop_update_tasks(*updates);
    {
        std::lock_guard guard(events.lock);
        events.window = nullptr;
    }
    shell::stop_agent(*agents.get());
    // A dictation still running is stopped and reaped before the shell goes.
    shell::dictation::stop_and_wait(*dictation, std::chrono::seconds(1));
    return 0;
}
