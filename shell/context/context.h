#pragma once

// The application's build-time context: who it is, the one window it opens,
// the security policy of that window's pages, and the interface files and
// permission tables it carries. Everything here is fixed at build time.

#include <string>
#include <string_view>
#include <vector>

#include "platform/embedded_files.h"
#include "platform/permissions.h"
#include "platform/web_window.h"

namespace shell::context {

struct Identity {
    std::string app_id;        // names the folders and the credential-store service
    std::string product_name;  // also the window title
    std::string version;
    std::string package_name;
    std::string description;
};

// Origins the page may fetch from besides its own files; build settings.
struct RemoteOrigins {
    std::string update_server;     // https origin of the update server
    std::string identity_service;  // the identity service's issuer; empty: none
};

// The update facility's settings; the update manager drives it.
struct UpdaterSettings {
    std::vector<std::string> endpoints;  // release manifests, https
    std::string public_key;              // minisign public key file, base64; empty: none set
    std::string windows_install_mode;    // kept for the record: "passive"
};

// The PRAVELON interface, on the loopback interface, is the only frame source.
inline constexpr std::string_view kPravelonFrameOrigin = "http://127.0.0.1:7845";

struct Context {
    Identity identity;
    RemoteOrigins origins;
    UpdaterSettings updater;
    platform::WindowSettings main_window;
    std::string content_security_policy;  // before the framework adds script hashes
    const platform::EmbeddedTable* interface_files = nullptr;
    const platform::PermissionTables* permissions = nullptr;
};

Identity identity();
RemoteOrigins remote_origins();  // the build's settings (see shell/CMakeLists.txt)
UpdaterSettings updater_settings(const RemoteOrigins& origins);
platform::WindowSettings main_window_settings();
std::string content_security_policy(const RemoteOrigins& origins);

// Builds the whole context around the embedded interface files; cannot fail.
Context generate_context(const platform::EmbeddedTable& interface_files);

}  // namespace shell::context
