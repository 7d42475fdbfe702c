/*
 * Checks the minisign reader against keys and signatures produced by the real command-line tool,
 * which must be on the path. Each test gets two fresh key pairs and a small package in a temporary
 * directory, signs the package as needed, and passes the resulting text to the functions under
 * test. Refusals are provoked by changing one thing at a time: the data, the key or the trusted
 * comment. Version fields are also checked on plain strings, without the tool.
 */
#include "shell/updater/minisign.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mervask/base64.h"

namespace {

namespace fs = std::filesystem;
using shell::updater::parse_minisign_public_key;
using shell::updater::verify_minisign;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string base64_of(const std::string& bytes) {
    return mervask::base64_encode(mervask::as_bytes(bytes));
}

// Key pairs and signatures made by the minisign tool itself.
class Minisign : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("minisign-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        for (const char* name : {"a", "b"})
            run("minisign -G -W -f -p " + pub(name) + " -s " + sec(name));
        data_ = "#!/bin/sh\necho installeur\n";
        // The stream is a temporary, closed at the end of this statement, so the package is fully
        // written before the tool signs it.
        std::ofstream(dir_ / "paquet", std::ios::binary) << data_;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string pub(const std::string& name) { return (dir_ / (name + ".pub")).string(); }
    std::string sec(const std::string& name) { return (dir_ / (name + ".sec")).string(); }
    // An ASSERT leaves only the function it stands in, so after a failed command the test is
    // marked as failed but its body goes on.
    void run(const std::string& command) {
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
    // `extra` goes into a shell command as it stands, so a caller has to quote values with blanks
    // or tabs. Each call writes over the same signature file, which is why the text is returned.
    std::string sign(const std::string& key, const std::string& extra) {
        const auto sig = (dir_ / "paquet.minisig").string();
        run("minisign -S " + extra + " -s " + sec(key) + " -m " + (dir_ / "paquet").string() +
            " -x " + sig);
        return read_file(sig);
    }
    shell::updater::MinisignPublicKey key(const std::string& name) {
        auto parsed = parse_minisign_public_key(base64_of(read_file(pub(name))));
        EXPECT_TRUE(parsed.key) << parsed.error;
        // An all-zero key stands in when parsing failed, so the test can go on without reading an
        // empty optional; the line above has already recorded the failure.
        return parsed.key.value_or(shell::updater::MinisignPublicKey{});
    }

    fs::path dir_;
    std::string data_;
};

TEST_F(Minisign, PrehashedAndLegacySignaturesVerify) {
    EXPECT_EQ(verify_minisign(key("a"), data_, sign("a", "")), "");
    // `-l` signs the bytes themselves instead of their hash, so the two lines take the two
    // branches of verify_minisign.
    EXPECT_EQ(verify_minisign(key("a"), data_, sign("a", "-l")), "");
}

TEST_F(Minisign, TamperedDataWrongKeyAndAlteredCommentAreRefused) {
    for (const char* mode : {"", "-l"}) {
        const auto signature = sign("a", std::string(mode) + " -t version-0.2.0");
        auto tampered = data_;
        // Flips the lowest bit of one byte, turning the "b" of "/bin" into "c": the length stays
        // the same, and only the content can give it away. The shortened copy below covers the
        // other case.
        tampered[3] ^= 1;
        EXPECT_NE(verify_minisign(key("a"), tampered, signature), "") << mode;
        EXPECT_NE(verify_minisign(key("a"), data_.substr(0, data_.size() - 1), signature), "");
        EXPECT_EQ(verify_minisign(key("b"), data_, signature),
                  "signature faite par une autre clé que la clé de mise à jour");
        // Same key id, another key: the signature itself fails.
        auto impostor = key("b");
        impostor.key_id = key("a").key_id;
        EXPECT_NE(verify_minisign(impostor, data_, signature), "");
        auto altered = signature;
        // Both texts are 13 characters long, so the file keeps its form. The data's signature
        // still holds and only the second one fails, hence the exact message expected.
        altered.replace(altered.find("version-0.2.0"), 13, "version-9.9.9");
        EXPECT_EQ(verify_minisign(key("a"), data_, altered),
                  "commentaire de confiance de la signature altéré");
    }
    EXPECT_NE(verify_minisign(key("a"), data_, "pas une signature"), "");
}

TEST_F(Minisign, TheSignedVersionIsReadFromTheTrustedComment) {
    // The single quotes keep the tab inside one shell argument, so it reaches the comment as the
    // separator between the two fields.
    const auto signature = sign("a", "-t 'file:paquet\tversion:0.2.0'");
    EXPECT_EQ(verify_minisign(key("a"), data_, signature), "");
    EXPECT_EQ(shell::updater::minisign_trusted_comment(signature), "file:paquet\tversion:0.2.0");
    // minisign's own comment names no version.
    const auto plain = shell::updater::minisign_trusted_comment(sign("a", ""));
    ASSERT_TRUE(plain);
    EXPECT_EQ(shell::updater::signed_version(*plain), std::nullopt) << *plain;
    EXPECT_EQ(shell::updater::minisign_trusted_comment("pas une signature"), std::nullopt);

    struct Case {
        const char* comment;
        std::optional<std::string> version;
    };
    // The cases with "versions:" and "file:version:" show that the name must match from the start
    // of a field, not just appear in it.
    const Case cases[] = {
        {"version:0.2.0", "0.2.0"},
        {"timestamp:1765700000\tfile:voldrane-installeur\tversion:1.4.0-beta.2", "1.4.0-beta.2"},
        {"file:x version:0.3.1 hashed", "0.3.1"},
        {"version:", std::nullopt},
        {"version:0.2.0\tversion:0.1.0", std::nullopt},
        {"versions:0.2.0", std::nullopt},
        {"file:version:0.2.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::updater::signed_version(c.comment), c.version) << c.comment;
    }
}

TEST_F(Minisign, OnlyAMinisignPublicKeyFileReads) {
    // Base64 turns each group of 3 bytes into 4 characters, so 152 characters stand for a file of
    // 112 to 114 bytes, comment line included.
    EXPECT_EQ(base64_of(read_file(pub("a"))).size(), 152u);
    // The last entry has the right two lines, but "AAAA" decodes to 3 bytes where 42 are needed;
    // "une ligne" already fails on the number of lines.
    const std::string bad[] = {"", "pas du base64!", base64_of("une ligne\n"),
                               base64_of("untrusted comment: x\nAAAA\n")};
    for (const auto& text : bad) EXPECT_FALSE(parse_minisign_public_key(text).key) << text;
}

}  // namespace
