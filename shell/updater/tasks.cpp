// The two loops of the update manager and their orderly end.

#include <cstdio>

#include "shell/updater/internal.h"
#include "shell/updater/updater.h"

namespace shell::updater {

void spawn_task(UpdateServices& services, std::function<void()> body) {
    std::lock_guard lock(services.tasks_lock);
    if (services.stopping) return;
    services.tasks.emplace_back(std::move(body));
}

bool sleep_or_stop(UpdateServices& services, std::chrono::milliseconds wait) {
    std::unique_lock lock(services.tasks_lock);
    return !services.wake.wait_for(lock, wait, [&] { return services.stopping; });
}

void hold_for_install(UpdateServices& services, PendingUpdate update) {
    store_pending(services.pending, std::move(update));
    // Taken and let go so the loop is either waiting already or sees the update.
    { std::lock_guard lock(services.tasks_lock); }
    services.wake.notify_all();
}

namespace {

// Sleeps until an update is pending; false when the tasks are being stopped.
bool wait_for_pending(UpdateServices& services) {
    std::unique_lock lock(services.tasks_lock);
    services.wake.wait(
        lock, [&] { return services.stopping || pending_version(services.pending).has_value(); });
    return !services.stopping;
}

void check_loop(UpdateServices& services) {
    std::chrono::milliseconds wait = services.settings.first_check_delay;
    for (;;) {
        const auto planned = std::chrono::system_clock::now() +
                             std::chrono::duration_cast<std::chrono::system_clock::duration>(wait);
        if (!sleep_or_stop(services, wait)) return;
        const auto done = std::chrono::system_clock::now();
        const std::string outcome = check_pass(services);
        const auto next = next_check_wait(services);
        wait = next.wait;
        append_log_line(
            services.settings.log_path,
            log_check_schedule(planned, done, outcome, next.wait.count() / 1000, next.source));
    }
}

// Each pass asks the agent whether the user is away enough to install; with
// nothing pending the loop does not wake at all.
void install_loop(UpdateServices& services) {
    while (wait_for_pending(services) && sleep_or_stop(services, services.settings.install_every)) {
        install_pass(services);
    }
}

}  // namespace

void start_update_tasks(UpdateServices& services) {
    if (services.settings.managed_by) {
        const std::string line = "[coque] mise à jour : gérée par " +
                                 *services.settings.managed_by +
                                 " — l'updater intégré ne cherche, ne télécharge ni n'installe";
        std::fprintf(stderr, "%s\n", line.c_str());
        append_log_line(services.settings.log_path, line);
        return;
    }
    spawn_task(services, [&services] { install_loop(services); });
    spawn_task(services, [&services] { check_loop(services); });
}

void stop_update_tasks(UpdateServices& services) {
    std::vector<std::thread> tasks;
    {
        std::lock_guard lock(services.tasks_lock);
        services.stopping = true;
        tasks.swap(services.tasks);
    }
    services.wake.notify_all();
    for (auto& task : tasks) {
        if (task.get_id() == std::this_thread::get_id()) {
            task.detach();
        } else if (task.joinable()) {
            task.join();
        }
    }
}

}  // namespace shell::updater
