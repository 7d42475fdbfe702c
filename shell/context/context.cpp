/*
 * Assembles the values the desktop shell starts with, some fixed here and some set by build
 * macros. generate_context is the entry point: it reads the remote origins once and derives both
 * the update endpoint and the page's connect-src from that one copy, so the two name the same
 * server. The other functions each build one part and keep no state, so they can be called alone
 * and in any order.
 */
#include "shell/context/context.h"

#include "shell/app_identity.h"

#ifndef VOLDRANE_UPDATE_ORIGIN
#define VOLDRANE_UPDATE_ORIGIN "https://mises-a-jour.voldrane.eu"
#endif
#ifndef VOLDRANE_IDENTITY_ISSUER
#define VOLDRANE_IDENTITY_ISSUER ""
#endif

#ifndef VOLDRANE_UPDATE_PUBKEY
#define VOLDRANE_UPDATE_PUBKEY ""
#endif

namespace shell::context {

Identity identity() {
    return {
        std::string(kAppIdentifier),
        "VOLDRANE",
        "0.1.205",
        "voldrane-desktop",
        "Poste de messagerie sécurisée de santé : la coque de bureau de VOLDRANE.",
    };
}

RemoteOrigins remote_origins() {
    return {VOLDRANE_UPDATE_ORIGIN, VOLDRANE_IDENTITY_ISSUER};
}

UpdaterSettings updater_settings(const RemoteOrigins& origins) {
    // The path is appended as is, so the origin must come without a trailing slash.
    return {{origins.update_server + "/desktop/latest.json"}, VOLDRANE_UPDATE_PUBKEY, "passive"};
}

platform::WindowSettings main_window_settings() {
    platform::WindowSettings window;
    window.label = "main";
    window.start_page = "index.html";
    window.title = "VOLDRANE";
    window.width = 1200;
    window.height = 800;
    window.min_width = 800;
    window.min_height = 600;
    // The page's own dark background, shown until it paints.
    window.background = {0x0d, 0x10, 0x16, 0xff};
    window.decorations = false;  // the page draws its title bar and buttons
    window.resizable = true;
    return window;
}

std::string content_security_policy(const RemoteOrigins& origins) {
    const std::pair<const char*, std::string> directives[] = {
        {"default-src", "'self'"},
        {"script-src", "'self' 'wasm-unsafe-eval'"},
        {"img-src", "'self' data: https:"},
        {"style-src", "'self' 'unsafe-inline'"},
        {"connect-src",
         "'self' " + origins.update_server +
             (origins.identity_service.empty() ? "" : " " + origins.identity_service)},
        {"frame-src", std::string(kPravelonFrameOrigin)},
        {"object-src", "'none'"},
        {"base-uri", "'none'"},
    };
    std::string policy;
    for (const auto& [name, sources] : directives) {
        // The separator goes in front of each directive but the first, so the policy ends without
        // one.
        if (!policy.empty()) policy += "; ";
        policy += std::string(name) + " " + sources;
    }
    return policy;
}

Context generate_context(const platform::EmbeddedTable& interface_files) {
    Context context;
    context.identity = identity();
    context.origins = remote_origins();
    context.updater = updater_settings(context.origins);
    context.main_window = main_window_settings();
    // The product name replaces the title set above, so identity() decides what the window shows.
    context.main_window.title = context.identity.product_name;
    context.content_security_policy = content_security_policy(context.origins);
    // Only the address is kept, so the table must outlive the context.
    context.interface_files = &interface_files;
    context.permissions = &platform::default_permission_tables();
    return context;
}

}  // namespace shell::context
