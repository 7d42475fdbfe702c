/*
 * Runs both address rules over tables of addresses against one fixed origin, naming the address
 * when a case fails.
 */
#include "platform/navigation.h"

#include <gtest/gtest.h>

namespace {

TEST(Navigation, TheTopFrameShowsOnlyTheLocalOrigin) {
    const std::string_view origin = "voldrane-app://localhost";
    struct Case {
        const char* uri;
        bool allowed;
    };
    // The refused addresses that begin with the full origin matter most: ".exemple.fr", ":8080"
    // and "@exemple.fr" pass the prefix comparison and fail only on the character that follows it.
    const Case cases[] = {
        {"voldrane-app://localhost/", true},
        {"voldrane-app://localhost", true},
        {"voldrane-app://localhost/index.html?x=1#mail", true},
        {"VOLDRANE-APP://LocalHost/index.html", true},
        {"voldrane-app://localhost#top", true},
        {"https://exemple.fr/", false},
        {"http://127.0.0.1:7845/", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<p>x</p>", false},
        {"about:blank", false},
        {"voldrane-app://localhost.exemple.fr/", false},
        {"voldrane-app://localhost:8080/", false},
        {"voldrane-app://localhost@exemple.fr/", false},
        {"voldrane-app://other/", false},
        {"voldrane-app:", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::top_frame_may_show(c.uri, origin), c.allowed) << c.uri;
    }
    // Without the check for an empty origin, the prefix comparison would succeed and the leading
    // "v" alone would decide.
    EXPECT_FALSE(platform::top_frame_may_show("voldrane-app://localhost/", ""));
}

TEST(Navigation, OnlyTheInterfaceStartsDownloads) {
    const std::string_view origin = "voldrane-app://localhost";
    struct Case {
        const char* uri;
        bool allowed;
    };
    const Case cases[] = {
        {"blob:voldrane-app://localhost/0b7c2f1e-6a1d-4f43-9d9b-3c7c1f6f2a10", true},
        {"voldrane-app://localhost/files/rapport.pdf", true},
        {"http://127.0.0.1:7845/api/export", false},
        {"blob:http://127.0.0.1:7845/6a1d4f43", false},
        {"data:application/octet-stream;base64,AAAA", false},
        {"blob:", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::download_may_start(c.uri, origin), c.allowed) << c.uri;
    }
}

}  // namespace
