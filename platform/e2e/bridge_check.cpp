// voldrane-bridge-check: the real window, local origin and bridge around a
// small test page, with a few commands of its own. The end-to-end tests
// drive it through WebDriver; it is not part of the product.
//   voldrane-bridge-check [--automation] [--policy TEXT] [--start PAGE]
#include <gtk/gtk.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bridge_script.h"
#include "platform/known_folders.h"
#include "platform/web_window.h"

// The origin in main keeps the address of this table, so the table must outlive the window.
const platform::EmbeddedTable& platform_test_page();

namespace {

// Guards seen for both its writer and its reader in handle.
std::mutex seen_lock;
// Command names in order of arrival, repeats and unknown names included.
std::vector<std::string> seen;

// Runs one command of the test page. True means the name is known, even when the command is
// rejected or left unanswered; an unknown name returns false with the responder unused.
bool handle(platform::WebWindow& window, platform::CommandRequest&& request,
            platform::Responder responder) {
    // Asking for the list leaves it unchanged, so a test can ask repeatedly: after echo, fail and
    // seen, the answer is echo and fail.
    if (request.name != "seen") {
        std::lock_guard lock(seen_lock);
        seen.push_back(request.name);
    }
    if (request.name == "echo") {
        if (request.raw) {
            responder.reject("echo wants JSON");
        } else {
            responder.resolve(request.json);
        }
    } else if (request.name == "echo_bytes") {
        if (!request.raw) {
            responder.reject("echo_bytes wants bytes");
            return true;
        }
        // Length and sum together show lost or altered bytes, though not reordered ones: 1, 2, 3
        // gives length 3 and sum 6. The sum wraps at 32 bits.
        std::uint32_t sum = 0;
        for (auto b : request.bytes) sum += b;
        responder.resolve({{"length", request.bytes.size()},
                           {"sum", sum},
                           {"filename", request.header("x-filename").value_or("")}});
    } else if (request.name == "emit_soon") {
        // Answers and emits from another thread, as the shell's tasks do.
        auto event = request.json.value("event", std::string("test://event"));
        auto payload = request.json.value("payload", nlohmann::json(nullptr));
        // The answer goes out after about 50 ms and the event after about 100 ms, so a test can
        // tell the two apart. The window is captured by reference and must still exist at the
        // emit.
        std::thread([&window, responder, event, payload] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            responder.resolve(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            window.emit(event, payload);
        }).detach();
    } else if (request.name == "seen") {
        std::lock_guard lock(seen_lock);
        responder.resolve(seen);
    } else if (request.name == "keep") {
        // What the page keeps on its way out, on the output the tests read.
        const auto& args = request.json;
        // Checked step by step so that a missing or non-string text prints as an empty one instead
        // of throwing.
        std::string text = args.is_object() && args.contains("text") && args["text"].is_string()
                               ? args["text"].get<std::string>()
                               : std::string();
        g_printerr("[bridge-check] gardé : %s\n", text.c_str());
        responder.resolve(nullptr);
    } else if (request.name == "fail") {
        responder.reject("échec voulu");
    } else if (request.name == "never") {
        // The responder is dropped unanswered.
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Reads the options, creates the window, connects its callbacks, then runs GTK until the window
// closes. Returns 1 with a message on standard error when the folders or the window cannot be had.
// gtk_init goes first, as it removes the arguments GTK itself understands before the loop reads
// the rest.
int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    bool automation = false;
    // 'wasm-unsafe-eval' lets the page compile WebAssembly while eval of JavaScript text stays
    // blocked.
    std::string policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
    std::string start_page = "index.html";
    // An unknown argument, or --policy or --start in last place with no value, is ignored. The
    // word after either option is taken as its value even if it begins with dashes.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--automation") {
            automation = true;
        } else if (arg == "--policy" && i + 1 < argc) {
            policy = argv[++i];
        } else if (arg == "--start" && i + 1 < argc) {
            start_page = argv[++i];
        }
    }
    auto folders = platform::known_folders("eu.voldrane.bridge-check");
    if (!folders.folders) {
        g_printerr("%s\n", folders.error.c_str());
        return 1;
    }
    platform::WindowSettings settings;
    settings.title = "Bridge check";
    settings.width = 900;
    settings.height = 700;
    settings.min_width = 400;
    settings.min_height = 300;
    settings.background = {13, 16, 22, 255};
    settings.start_page = start_page;
    platform::LocalOrigin origin;
    origin.files = &platform_test_page();
    origin.content_security_policy = policy;
    platform::WebViewOptions options;
    options.data_folder = folders.folders->local / "webview";
    options.cache_folder = folders.folders->local / "webview-cache";
    options.automation = automation;
    options.app_id = "eu.voldrane.bridge-check";
    options.app_name = "bridge-check";
    options.desktop_entry = "voldrane-bridge-check";
    options.app_version = "0";
    auto created = platform::WebWindow::create(settings, origin, options);
    if (!created.window) {
        g_printerr("bridge-check: %s\n", created.error.c_str());
        return 1;
    }
    platform::WebWindow& window = *created.window;
    // The script and the command handler are set before the start page loads, so its first
    // commands already find them.
    window.add_frame_script(platform::bridge_hiding_script());
    window.set_command_handler(
        [&window](platform::CommandRequest&& request, platform::Responder responder) {
            return handle(window, std::move(request), std::move(responder));
        });
    window.on_focus_changed([&window](bool focused) { window.emit("window://focus", focused); });
    // Ends gtk_main below, which lets main return and only then destroys the window the callbacks
    // refer to.
    window.on_closed([] { gtk_main_quit(); });
    // Under automation no page is loaded here; the driver of the window opens one.
    if (!automation) window.load_start_page();
    window.show();
    gtk_main();
    return 0;
}
