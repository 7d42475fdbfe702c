/*
 * Checks which bridge requests are accepted, how their bodies are decoded and what the generated
 * script text looks like. Requests are built by two small helpers, one for the request and one for
 * headers that pass the trust check, so each test changes only what it is about. The trust values
 * are fixed, and refusals are judged by status and error text as well as by the absent command.
 */
#include "platform/bridge_protocol.h"

#include <gtest/gtest.h>

#include "platform/bridge_script.h"

namespace {

const platform::BridgeTrust kTrust{"voldrane-app://localhost", "secret-token"};

// The body is copied by iterator range, so zero bytes inside it are kept.
platform::BridgeHttpRequest request(std::string path, platform::Headers headers, std::string body) {
    return {"POST", std::move(path), std::move(headers), {body.begin(), body.end()}};
}

// The header names are in mixed case on purpose: decoding must find them without regard to case.
platform::Headers trusted(std::string content_type) {
    return {{"Origin", "voldrane-app://localhost"},
            {"X-Voldrane-Bridge", "secret-token"},
            {"Content-Type", std::move(content_type)}};
}

TEST(BridgeProtocol, DecodesJsonArguments) {
    auto decoded = platform::decode_bridge_request(
        request("/__bridge__/agent_call", trusted("application/json"),
                R"({"method":"listFolders","params":{"accountId":"a"}})"),
        kTrust);
    // The optional is dereferenced below, so the test has to stop here if decoding failed; the
    // error text says why.
    ASSERT_TRUE(decoded.request) << decoded.error;
    EXPECT_EQ(decoded.request->name, "agent_call");
    EXPECT_FALSE(decoded.request->raw);
    EXPECT_EQ(decoded.request->json["method"], "listFolders");
    EXPECT_EQ(decoded.request->json["params"]["accountId"], "a");
    // The token never reaches a handler.
    EXPECT_FALSE(decoded.request->header("x-voldrane-bridge"));
}

TEST(BridgeProtocol, DecodesRawBytesWithTheirHeaders) {
    auto headers = trusted("application/octet-stream");
    headers.emplace_back("X-Filename", "compte%20rendu%20%C3%A9t%C3%A9.pdf");
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    std::string body("\0\1\2\xff", 4);
    auto decoded =
        platform::decode_bridge_request(request("/__bridge__/save_file_as", headers, body), kTrust);
    ASSERT_TRUE(decoded.request) << decoded.error;
    EXPECT_TRUE(decoded.request->raw);
    EXPECT_EQ(decoded.request->bytes, (std::vector<std::uint8_t>{0, 1, 2, 0xff}));
    // Only command names are percent-decoded. Header values reach the handler as sent, and the
    // handler has to decode them.
    EXPECT_EQ(decoded.request->header("x-filename"), "compte%20rendu%20%C3%A9t%C3%A9.pdf");
    // Stored names are lower case, yet a lookup in upper case must succeed as well.
    EXPECT_EQ(decoded.request->header("X-FILENAME"), "compte%20rendu%20%C3%A9t%C3%A9.pdf");
}

TEST(BridgeProtocol, ASameOriginRequestWithoutOriginIsKnownByItsReferrer) {
    // No Origin header is given, so acceptance rests on the referrer starting with the origin and
    // a slash.
    auto decoded =
        platform::decode_bridge_request(request("/__bridge__/echo",
                                                {{"referer", "voldrane-app://localhost/index.html"},
                                                 {"x-voldrane-bridge", "secret-token"},
                                                 {"content-type", "application/json"}},
                                                "[1]"),
                                        kTrust);
    ASSERT_TRUE(decoded.request) << decoded.error;
    EXPECT_EQ(decoded.request->json, nlohmann::json::array({1}));
}

TEST(BridgeProtocol, CommandNamesArePercentDecoded) {
    auto decoded = platform::decode_bridge_request(
        request("/__bridge__/window.set_size", trusted("application/json"), "{}"), kTrust);
    ASSERT_TRUE(decoded.request);
    // A dot is an ordinary character in a command name and passes through unchanged.
    EXPECT_EQ(decoded.request->name, "window.set_size");
    decoded = platform::decode_bridge_request(
        request("/__bridge__/a%20b", trusted("application/json"), "{}"), kTrust);
    ASSERT_TRUE(decoded.request);
    EXPECT_EQ(decoded.request->name, "a b");
}

TEST(BridgeProtocol, RefusesAnythingButTheTopFrameOfTheLocalOrigin) {
    struct Case {
        const char* what;
        platform::Headers headers;
    };
    // Apart from the last three, these cases carry the right token, so only the origin or referrer
    // can cause the refusal. The last three have the right origin and fail on the token: wrong
    // text, one character too many, or none. "null" is what browsers send for an opaque origin,
    // and it must not be taken for a missing header.
    const Case cases[] = {
        {"another origin",
         {{"origin", "http://127.0.0.1:7845"}, {"x-voldrane-bridge", "secret-token"}}},
        {"an opaque origin", {{"origin", "null"}, {"x-voldrane-bridge", "secret-token"}}},
        {"no origin nor referrer", {{"x-voldrane-bridge", "secret-token"}}},
        {"no origin, another referrer",
         {{"referer", "http://127.0.0.1:7845/"}, {"x-voldrane-bridge", "secret-token"}}},
        {"no origin, a look-alike referrer",
         {{"referer", "voldrane-app://localhost.evil/"}, {"x-voldrane-bridge", "secret-token"}}},
        {"a wrong token", {{"origin", "voldrane-app://localhost"}, {"x-voldrane-bridge", "guess"}}},
        {"a longer token",
         {{"origin", "voldrane-app://localhost"}, {"x-voldrane-bridge", "secret-token!"}}},
        {"no token", {{"origin", "voldrane-app://localhost"}}},
    };
    for (const auto& c : cases) {
        auto decoded = platform::decode_bridge_request(
            request("/__bridge__/agent_call", c.headers, "{}"), kTrust);
        EXPECT_FALSE(decoded.request) << c.what;
        EXPECT_EQ(decoded.status, 403) << c.what;
        // The refusal names the command, so the page's author can tell which call failed.
        EXPECT_NE(decoded.error.find("agent_call"), std::string::npos) << c.what;
    }
    // A view without a token of its own accepts nothing.
    auto decoded = platform::decode_bridge_request(
        request("/__bridge__/agent_call",
                {{"origin", "voldrane-app://localhost"}, {"x-voldrane-bridge", ""}}, "{}"),
        platform::BridgeTrust{"voldrane-app://localhost", ""});
    // Here the header and the expected token are both empty and would compare equal; the separate
    // test for an empty expected token is what refuses the request.
    EXPECT_EQ(decoded.status, 403);
}

TEST(BridgeProtocol, MalformedJsonIsAnErrorNotACrash) {
    // The sender is trusted here, so the request gets past the 403 checks and the 400 comes from
    // the unfinished JSON text.
    auto decoded = platform::decode_bridge_request(
        request("/__bridge__/agent_call", trusted("application/json"), "{\"method\":"), kTrust);
    EXPECT_FALSE(decoded.request);
    EXPECT_EQ(decoded.status, 400);
    EXPECT_NE(decoded.error.find("JSON"), std::string::npos);
}

TEST(BridgeProtocol, ScriptJsonSurvivesAnyBytes) {
    nlohmann::json value = {{"text", std::string("a\xff</script>\u2028", 17)}};
    std::string text = platform::json_for_script(value);
    // The byte 0xff is not valid UTF-8. It is replaced by U+FFFD, which the ASCII-only output
    // writes as an escape, so the raw byte cannot appear.
    EXPECT_EQ(text.find('\xff'), std::string::npos);
    EXPECT_TRUE(nlohmann::json::accept(text));
    // The event name contains a quote, which would end the string literal early if it were pasted
    // in unescaped.
    std::string script = platform::event_dispatch_script("voldrane://x\"y", text);
    EXPECT_NE(script.find(R"("voldrane://x\"y")"), std::string::npos);
}

TEST(BridgeProtocol, TokensAreFreshAndLong) {
    auto a = platform::new_bridge_token();
    auto b = platform::new_bridge_token();
    // 32 random bytes written as two hexadecimal digits each give 64 characters.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
}

}  // namespace
