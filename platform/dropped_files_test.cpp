/*
 * Checks how a drag's addresses become local paths, how those paths become the JSON entries the
 * page takes, and how long a drop can be taken. The tests on files write real ones in a temporary
 * folder and pass small limits to read_dropped_files, so refusals need a few kilobytes at most.
 * Entries are checked by position, as they follow the order of the paths. The keeper test passes
 * its own times in microseconds and waits for no clock.
 */
#include "platform/dropped_files.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::DropKeeper;
using platform::kDropKeptMicros;
using platform::local_paths;
using platform::read_dropped_files;

struct Folder {
    std::filesystem::path path;
    Folder() {
        // An array and not a literal, because g_mkdtemp writes the chosen name over the X's in
        // place.
        char pattern[] = "/tmp/voldrane-dropped-XXXXXX";
        path = g_mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned.
        std::ofstream(path / name, std::ios::binary) << bytes;
        return (path / name).string();
    }
};

TEST(DroppedFiles, OnlyLocalFileAddressesArePaths) {
    // The escapes %C3%A9 are the two UTF-8 bytes of é. The repeated address gives one path, and a
    // file address naming a host other than localhost gives none.
    EXPECT_EQ(
        local_paths({"file:///tmp/ordonnance%20sign%C3%A9e.pdf", "https://hopital.example/cr.pdf",
                     "file:///tmp/ordonnance%20sign%C3%A9e.pdf", "file://autre-poste/partage/x",
                     "mailto:dr@example.org", "file:///home/a/b.txt",
                     "file://localhost/home/a/c.txt"}),
        (std::vector<std::string>{"/tmp/ordonnance signée.pdf", "/home/a/b.txt", "/home/a/c.txt"}));
}

TEST(DroppedFiles, RegularFilesComeWithTheirBytesOthersAreRefusedByName) {
    Folder folder;
    std::string pdf = folder.write("ordonnance.pdf", "%PDF-1.4\n% essai\n");
    std::string empty = folder.write("vide.txt", "");
    std::string large = folder.write("imagerie.bin", std::string(2048, 'x'));
    std::filesystem::create_directory(folder.path / "dossier");
    // The limit of 1024 bytes refuses the 2048-byte file; the total keeps its default.
    auto read = read_dropped_files(
        {pdf, empty, large, (folder.path / "dossier").string(), (folder.path / "absent").string()},
        1024);
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0]["name"], "ordonnance.pdf");
    EXPECT_EQ(read[0]["type"], "application/pdf");
    gsize length = 0;
    guchar* bytes = g_base64_decode(read[0]["dataBase64"].get<std::string>().c_str(), &length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), "%PDF-1.4\n% essai\n");
    g_free(bytes);
    // An empty file is still handed over, with empty data and no refusal.
    EXPECT_EQ(read[1]["dataBase64"], "");
    EXPECT_EQ(read[2], (nlohmann::json{{"name", "imagerie.bin"}, {"refused", "too-large"}}));
    EXPECT_EQ(read[3], (nlohmann::json{{"name", "dossier"}, {"refused", "not-a-file"}}));
    EXPECT_EQ(read[4], (nlohmann::json{{"name", "absent"}, {"refused", "unreadable"}}));
}

TEST(DroppedFiles, ADropHandsOverABoundedTotalTheRestRefusedByName) {
    Folder folder;
    std::vector<std::string> paths{
        folder.write("scanner-1.pdf", std::string(600, 'a')),
        folder.write("scanner-2.pdf", std::string(600, 'b')),
        folder.write("lettre.txt", std::string(300, 'c')),
        folder.write("scanner-3.pdf", std::string(200, 'd')),
    };
    // Each file is under 1024 bytes, so the total of 1000 decides: 600 fits, 600 + 600 does not,
    // 600 + 300 = 900 fits, 900 + 200 does not. A refused file adds nothing to the sum.
    auto read = read_dropped_files(paths, 1024, 1000);
    ASSERT_EQ(read.size(), 4u);
    // The second scan would take the drop past its total: refused, and the letter after it
    // still fits, the last scan no more.
    std::vector<std::string> kept;
    for (const auto& entry : read)
        kept.push_back(entry.contains("dataBase64") ? entry["name"].get<std::string>()
                                                    : entry["refused"].get<std::string>());
    EXPECT_EQ(kept,
              (std::vector<std::string>{"scanner-1.pdf", "too-much", "lettre.txt", "too-much"}));
    EXPECT_EQ(read[1], (nlohmann::json{{"name", "scanner-2.pdf"}, {"refused", "too-much"}}));
}

TEST(DroppedFiles, ADropIsTakenOnceOnlyWhileFreshAndOnlyWhatThatDragOffered) {
    DropKeeper keeper;
    // Their addresses stand for two drags; the keeper compares the pointers and does not read
    // through them.
    int first = 0;
    int second = 0;
    keeper.offer(&first, {"/tmp/a.pdf"});
    // Offered while dragged over, not dropped: nothing to take.
    EXPECT_TRUE(keeper.take(1'000).empty());
    keeper.drop(&first, 2'000);
    EXPECT_EQ(keeper.take(3'000), std::vector<std::string>{"/tmp/a.pdf"});
    EXPECT_TRUE(keeper.take(3'001).empty());
    // A drag that passed over without a drop leaves nothing to a later drop of another.
    keeper.offer(&first, {"/tmp/b.pdf"});
    keeper.drop(&second, 4'000);
    EXPECT_TRUE(keeper.take(4'001).empty());
    keeper.offer(&second, {"/tmp/c.pdf"});
    keeper.drop(&second, 10'000);
    // One microsecond past the limit; at exactly kDropKeptMicros the paths would still be given.
    EXPECT_TRUE(keeper.take(10'000 + kDropKeptMicros + 1).empty());
}

}  // namespace
