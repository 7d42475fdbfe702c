/*
 * Checks the security policy text and the assembled context against literal values, so a change to
 * a directive, the window or the version must be made here too. The policy tests pass made-up
 * origins and so do not depend on the build's update server. The last test runs the whole assembly
 * and compares its parts with each other where the build may change them.
 */
#include "shell/context/context.h"

#include <gtest/gtest.h>

namespace {

TEST(Context, ThePolicyListsItsDirectivesInOrder) {
    auto policy = shell::context::content_security_policy(
        {"https://maj.example.org", "https://id.example.org"});
    EXPECT_EQ(policy,
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
              "img-src 'self' data: https:; style-src 'self' 'unsafe-inline'; "
              "connect-src 'self' https://maj.example.org https://id.example.org; "
              "frame-src http://127.0.0.1:7845; object-src 'none'; base-uri 'none'");
}

TEST(Context, WithoutAnIdentityServiceThePolicyNamesOnlyTheUpdateServer) {
    auto policy = shell::context::content_security_policy({"https://maj.example.org", ""});
    // The closing semicolon in the searched text proves that no other source follows the update
    // server.
    EXPECT_NE(policy.find("connect-src 'self' https://maj.example.org; "), std::string::npos);
    // The default build names none.
    EXPECT_EQ(shell::context::remote_origins().identity_service, "");
}

TEST(Context, TheMainWindowIsFramelessOnTheStartPage) {
    platform::EmbeddedTable empty{};
    auto context = shell::context::generate_context(empty);
    EXPECT_EQ(context.identity.app_id, "eu.voldrane.desktop");
    EXPECT_EQ(context.identity.version, "0.1.205");
    const auto& w = context.main_window;
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.title, "VOLDRANE");
    EXPECT_EQ(w.start_page, "index.html");
    EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1200, 800));
    EXPECT_EQ(std::make_pair(w.min_width, w.min_height), std::make_pair(800, 600));
    EXPECT_FALSE(w.decorations);
    EXPECT_EQ(w.background.red, 0x0d);
    EXPECT_EQ(w.background.green, 0x10);
    EXPECT_EQ(w.background.blue, 0x16);
    EXPECT_EQ(w.background.alpha, 0xff);
    // Comparing addresses shows that the context points at the caller's table.
    EXPECT_EQ(context.interface_files, &empty);
    // Built from the context's own origin, so the check holds for another update server too.
    EXPECT_EQ(context.updater.endpoints,
              std::vector<std::string>{context.origins.update_server + "/desktop/latest.json"});
    EXPECT_EQ(context.updater.windows_install_mode, "passive");
    EXPECT_EQ(context.content_security_policy.find("connect-src 'self' https://"),
              context.content_security_policy.find("connect-src"));
}

}  // namespace
