/*
 * Checks the payload readers against a payload built from a small program tree, a program without
 * a trailer and damaged JSON. It also runs the packing tool once on a tree that it must refuse.
 * The tests share no state, and those that need a tree on disk make their own temporary folder.
 */
#include "installer/payload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "installer/test_support.h"

namespace installer {
namespace {

using namespace installer::testing;

TEST(Payload, PackedTreeAndManifestComeBackFromTheProgramFile) {
    TempFolder tree;
    fake_program_tree(tree.path, "v1");
    BuiltPayload built;
    build_payload(built, tree.path);
    EXPECT_GT(built.payload.archive.size(), 100u);
    EXPECT_EQ(build_config(built.payload.record).version, "9.8.7");
    auto manifest = parse_manifest(built.payload.manifest);
    const std::map<std::string, std::uint64_t> expected = {
        {"desinstaller", 10},
        {"resources/agent/voldrane-agent.mjs", 6},
        {"resources/icon.png", 3},
        {"voldrane-desktop", 18},
    };
    // Comparing the whole map also catches a missing file, an extra one or a folder listed as a
    // file.
    EXPECT_EQ(manifest, expected);
    // One line, no spaces.
    EXPECT_EQ(std::string(built.payload.manifest).find_first_of(" \n"), std::string::npos);
}

TEST(Payload, AProgramWithoutTrailerCarriesNothing) {
    Payload bare = read_payload(VOLDRANE_INSTALLER_PROGRAM);
    EXPECT_TRUE(bare.archive.empty());
    EXPECT_EQ(bare.manifest, "{}");
    EXPECT_EQ(build_config(bare.record).version, "?");
    EXPECT_TRUE(read_payload("/nonexistent").archive.empty());
}

TEST(Payload, BuildRecordMembersFallBackOneByOne) {
    // The number 7 is not a text, so the version falls back to "?", yet fondSombre from the same
    // record is still taken.
    auto config = build_config(R"({"version":7,"fondSombre":"#0d1016"})");
    EXPECT_EQ(config.version, "?");
    EXPECT_EQ(config.background_light, "#ffffff");
    EXPECT_EQ(config.background_dark, "#0d1016");
    EXPECT_EQ(build_config("not json").version, "?");
}

TEST(Payload, ManifestWithANonNumberIsUnreadable) {
    // One bad value discards the whole map, including the valid "a".
    EXPECT_TRUE(parse_manifest(R"({"a":1,"b":"2"})").empty());
    EXPECT_TRUE(parse_manifest("{").empty());
    // std::map orders by key, so "a" comes first although the JSON names "b" first.
    EXPECT_EQ(parse_manifest(R"({"b":2,"a":1})").begin()->first, "a");
}

TEST(Payload, TheToolRefusesLinksInTheTree) {
    TempFolder tree;
    fake_program_tree(tree.path, "v1");
    fs::create_symlink("/etc/passwd", tree.path / "resources/lien");
    TempFolder out;
    const std::string tool = VOLDRANE_PAYLOAD_TOOL;
    EXPECT_NE(run(tool + " pack " + quoted(tree.path) + " " + quoted(out.path / "p.zip") + " " +
                  quoted(out.path / "m.json") + " 2>/dev/null"),
              0);
}

}  // namespace
}  // namespace installer
