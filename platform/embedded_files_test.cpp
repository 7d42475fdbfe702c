/*
 * Tests lookup, decompression, media types and policies against a table compressed in memory by
 * the build step's own brotli_compress. TestTable owns the bytes and strings that the table's
 * views point into, so it must outlive each use of its table. Most tests build a fresh sample()
 * and go through resolve_asset, checking which key answered and with what headers; the
 * damaged-stream test alters its own copy first.
 */
#include "platform/embedded_files.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/embed/embed_build.h"

namespace {

using platform::embed::brotli_compress;

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// A table built the way the build step builds it, kept alive by the fixture.
struct TestTable {
    // Owns the compressed bytes. The views in files point at these keys and vectors, which stay
    // put because map nodes do not move; map order also gives the byte-sorted keys that the lookup
    // needs.
    std::map<std::string, std::vector<std::uint8_t>> streams;
    std::vector<platform::EmbeddedFile> files;
    std::vector<std::string_view> script_hashes;
    std::vector<std::string_view> index_inline;
    std::vector<platform::EmbeddedHtmlHashes> html;
    platform::EmbeddedTable table;

    // The order is fixed by the views: streams must be filled before files, index_inline before
    // html, and the vectors before the table's spans are taken.
    explicit TestTable(const std::map<std::string, std::string>& plain) {
        for (const auto& [key, text] : plain) streams[key] = brotli_compress(text, 5);
        for (const auto& [key, stream] : streams) files.push_back({key, stream});
        script_hashes = {"'sha256-AAA='", "'sha256-BBB='"};
        index_inline = {"'sha256-INLINE='"};
        html = {{"/index.html", index_inline}};
        table = {files, script_hashes, html};
    }
    // The key must already be present, since operator[] would otherwise add an empty stream. The
    // rebuild is needed because the span in files still holds the old length.
    void cut_short(const std::string& key) {
        auto& s = streams[key];
        s.resize(s.size() / 2);
        rebuild();
    }
    void rebuild() {
        files.clear();
        for (const auto& [key, stream] : streams) files.push_back({key, stream});
        table.files = files;
    }
};

// script-src sits between two other directives, so the tests can see that both neighbours stay as
// they were.
const std::string kPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'";

TestTable sample() {
    // The length is given because the text contains NUL bytes, at which a plain literal would
    // stop.
    std::string wasm("\0asm\1\0\0\0", 8);
    std::string big(20000, 'x');  // several 4 KiB windows
    return TestTable({
        {"/index.html", "<!doctype html><p>start</p>"},
        {"/about.html", "<p>about</p>"},
        {"/docs/index.html", "<p>docs</p>"},
        {"/dist/host.js", "export {};" + big},
        {"/dist/pdf.worker.mjs", "self.x = 1;"},
        {"/dist/addon-worker.js", "self.y = 1;"},
        {"/dist/host.css", "p{}"},
        {"/vendor/engine.wasm", wasm},
        {"/vendor/LISEZMOI.md", "# note"},
        {"/data.json", "{}"},
        {"/icon.svg", "<svg/>"},
        {"/LICENSE", "text"},
    });
}

TEST(EmbeddedFiles, RequestPathsFindTheirKeysAndFallBackToTheStartPage) {
    auto t = sample();
    struct Case {
        std::string path;
        std::string key;
        std::string type;
    };
    // Some rows show one rule each: "%6F" is decoded, "%5C" becomes a separator, ".md" falls to
    // the default text/html, and a name without a dot is octet-stream. "/%FF%FE" is not valid
    // UTF-8, so its key holds replacement characters and matches nothing.
    const Case cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/about", "/about.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"/dist/host.js", "/dist/host.js", "text/javascript"},
        {"/dist/h%6Fst.js", "/dist/host.js", "text/javascript"},
        {"/dist%5Chost.js", "/dist/host.js", "text/javascript"},
        {"/dist/pdf.worker.mjs", "/dist/pdf.worker.mjs", "text/javascript"},
        {"/dist/host.css", "/dist/host.css", "text/css"},
        {"/vendor/engine.wasm", "/vendor/engine.wasm", "application/wasm"},
        {"/vendor/LISEZMOI.md", "/vendor/LISEZMOI.md", "text/html"},
        {"/data.json", "/data.json", "application/json"},
        {"/icon.svg", "/icon.svg", "image/svg+xml"},
        {"/LICENSE", "/LICENSE", "application/octet-stream"},
        // Unknown and differently-cased paths answer the start page.
        {"/dist/missing.js", "/index.html", "text/html"},
        {"/DIST/HOST.JS", "/index.html", "text/html"},
        {"/%FF%FE", "/index.html", "text/html"},
    };
    for (const auto& c : cases) {
        auto answer = platform::resolve_asset(t.table, c.path, kPolicy);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->key, c.key) << c.path;
        EXPECT_EQ(answer->media_type, c.type) << c.path;
        // Holds because no row asks for the add-on worker, the one file outside HTML that has a
        // policy.
        EXPECT_EQ(answer->content_security_policy.has_value(), c.key.ends_with(".html")) << c.path;
    }
}

TEST(EmbeddedFiles, TheAddonWorkerCarriesItsOwnPolicy) {
    auto t = sample();
    auto worker = platform::resolve_asset(t.table, "/dist/addon-worker.js", kPolicy);
    ASSERT_TRUE(worker && worker->content_security_policy);
    EXPECT_EQ(worker->media_type, "text/javascript");
    // The base policy and the script hashes play no part here; the fixed policy replaces them.
    EXPECT_EQ(*worker->content_security_policy,
              "default-src 'none'; script-src 'self' 'unsafe-eval'");
}

TEST(EmbeddedFiles, DecompressesAcrossManyWindows) {
    auto t = sample();
    auto body = platform::embedded_get(t.table, "/dist/host.js");
    ASSERT_TRUE(body);
    // 10 bytes of "export {};" plus 20000 of filler, which takes at least five output windows of
    // 4096 bytes.
    EXPECT_EQ(body->size(), 20010u);
    EXPECT_EQ(std::string(body->begin(), body->begin() + 10), "export {};");
    EXPECT_FALSE(platform::embedded_get(t.table, "/nothing"));
}

TEST(EmbeddedFiles, HtmlCarriesThePolicyWithTheScriptHashes) {
    auto t = sample();
    auto start = platform::resolve_asset(t.table, "/", kPolicy);
    ASSERT_TRUE(start && start->content_security_policy);
    // The hashes go at the end of script-src, before its ";", global ones first and the page's own
    // last.
    EXPECT_EQ(*start->content_security_policy,
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-AAA=' "
              "'sha256-BBB=' 'sha256-INLINE='; style-src 'self' 'unsafe-inline'");
    // Another HTML file has no inline hashes of its own.
    auto about = platform::resolve_asset(t.table, "/about", kPolicy);
    ASSERT_TRUE(about && about->content_security_policy);
    EXPECT_EQ(*about->content_security_policy,
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-AAA=' "
              "'sha256-BBB='; style-src 'self' 'unsafe-inline'");
}

TEST(EmbeddedFiles, ADamagedStreamCountsAsMissing) {
    auto t = sample();
    t.cut_short("/dist/host.js");
    EXPECT_FALSE(platform::embedded_get(t.table, "/dist/host.js"));
    auto answer = platform::resolve_asset(t.table, "/dist/host.js", kPolicy);
    ASSERT_TRUE(answer);
    // With the exact key unreadable and no ".html" or "/index.html" variant of it in the table,
    // the start page is the last candidate.
    EXPECT_EQ(answer->key, "/index.html");
    EXPECT_EQ(std::string(answer->body.begin(), answer->body.end()), "<!doctype html><p>start</p>");

    auto garbage = bytes_of("not brotli at all, surely");
    EXPECT_FALSE(platform::brotli_decompress(garbage));
    // With no input at all the decoder asks for more, which counts as a stream cut short.
    EXPECT_FALSE(platform::brotli_decompress({}));
}

TEST(EmbeddedFiles, WithoutAStartPageNothingAnswers) {
    TestTable t(std::map<std::string, std::string>{{"/a.js", "1"}});
    // All four candidates are absent, including "/index.html".
    EXPECT_FALSE(platform::resolve_asset(t.table, "/missing", kPolicy));
}

TEST(EmbeddedFiles, SignaturesWinOverExtensionsExceptForSvg) {
    std::string png = "\x89PNG\r\n\x1a\n....";
    auto png_bytes = bytes_of(png);
    EXPECT_EQ(platform::media_type_for("/picture.html", png_bytes), "image/png");
    // The same PNG bytes give a different type here, because an svg extension skips the signature
    // check.
    EXPECT_EQ(platform::media_type_for("/picture.svg", png_bytes), "image/svg+xml");
    EXPECT_EQ(platform::media_type_for("/dir.v2/file", bytes_of("x")), "application/octet-stream");
}

}  // namespace
