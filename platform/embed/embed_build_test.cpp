/*
 * Checks the build step on small inputs: script hashing, file collection, compression and a full
 * generate run. Folder gives a test its own directory under /tmp, removed when the object goes, so
 * the file-based tests write their own input and share no state. The round-trip test unpacks with
 * the run-time brotli_decompress, which ties the build-time writer to the reader in the program.
 */
#include "platform/embed/embed_build.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/embedded_files.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::embed;

struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable
        // array.
        char name[] = "/tmp/voldrane-embed-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { fs::remove_all(path); }
    void write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }
};

TEST(EmbedBuild, HashesAreBase64Sha256Sources) {
    // SHA-256 of the empty string and of "abc", in standard base64.
    EXPECT_EQ(sha256_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
    EXPECT_EQ(sha256_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

TEST(EmbedBuild, InlineScriptsOnlyAreHashed) {
    // Upper-case tags count as script elements, data-src does not count as src, and "scripts" is a
    // different element, which leaves two sources.
    std::string html =
        "<script src=\"a.js\"></script><SCRIPT>abc</SCRIPT>"
        "<script type=\"module\" data-src=\"x\"></script><scripts>no</scripts>";
    auto sources = inline_script_sources(html);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], sha256_source("abc"));
    EXPECT_EQ(sources[1], sha256_source(""));
}

TEST(EmbedBuild, FilesAreKeyedAndSortedByPath) {
    Folder f;
    f.write("index.html", "x");
    f.write("dist/b.js", "x");
    f.write("dist/a.mjs", "x");
    f.write("Z.css", "x");
    auto files = collect_files(f.path);
    std::vector<std::string> keys;
    for (const auto& file : files) keys.push_back(file.key);
    // Byte order puts "Z" (0x5A) before "d" (0x64); the run-time binary search relies on this
    // order.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"/Z.css", "/dist/a.mjs", "/dist/b.js", "/index.html"}));
}

TEST(EmbedBuild, CompressedStreamsRoundTrip) {
    std::string text(100000, 'a');
    for (std::size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
    auto packed = brotli_compress(text, 9);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), text.size());
    auto plain = platform::brotli_decompress(packed);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), text);
}

TEST(EmbedBuild, TheFirstFolderThatExistsIsEmbeddedAndRegeneratedOnlyOnChange) {
    // The output goes to a folder of its own, so writing it does not alter the source folder whose
    // changes are tracked.
    Folder src, out;
    src.write("index.html", "<script>abc</script>");
    src.write("app.js", "abc");
    Options options;
    options.symbol = "test_table";
    options.from = {src.path / "missing", src.path};
    options.cpp_out = out.path / "t.cpp";
    options.blob_out = out.path / "t.bin";
    options.quality = 5;
    auto first = generate(options);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.folder, src.path);
    EXPECT_TRUE(first.regenerated);
    EXPECT_EQ(first.files, 2u);
    std::ifstream cpp(options.cpp_out);
    std::string text((std::istreambuf_iterator<char>(cpp)), {});
    EXPECT_NE(text.find("\"/app.js\"sv"), std::string::npos);
    EXPECT_NE(text.find(sha256_source("abc")), std::string::npos);
    EXPECT_NE(text.find("test_table()"), std::string::npos);

    EXPECT_FALSE(generate(options).regenerated);
    // A new name is enough to count as a change, while the call just before shows that an
    // untouched folder is left alone.
    src.write("more.js", "1");
    EXPECT_TRUE(generate(options).regenerated);

    options.from = {out.path / "none"};
    EXPECT_NE(generate(options).error, "");
}

}  // namespace
