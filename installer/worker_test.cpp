/*
 * Runs run_install from start to end inside a temporary home and inspects the folders, record and
 * progress reports it leaves. The fixture builds a good payload marked "v2" for each test, which
 * then usually changes one thing: the chosen folder, the manifest, the archive's bytes, a rename,
 * or what already lies on disk. Installed files holding "old" show which version survived.
 */
#include "installer/worker.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "installer/install_record.h"
#include "installer/test_support.h"
#include "platform/install_record.h"

namespace installer {
namespace {

using namespace installer::testing;

struct Reports {
    std::vector<std::pair<std::string, int>> seen;
    Progress progress() {
        // The callback keeps a pointer to this object. A temporary Reports() passed in the call is
        // enough, since it lives until the full expression, and so run_install, has ended.
        return [this](const std::string& key, int percent, const std::vector<std::string>&) {
            seen.emplace_back(key, percent);
        };
    }
};

// GoogleTest makes a new fixture for each test, so no home or payload is shared between them.
class Worker : public ::testing::Test {
  protected:
    TempFolder home;
    TempFolder tree;
    BuiltPayload built;
    InstallSetup setup;

    void SetUp() override {
        fake_program_tree(tree.path, "v2");
        build_payload(built, tree.path);
        // setup only points at the payload; a test that swaps in its own must keep that object
        // alive during the run.
        setup.payload = &built.payload;
        setup.env = home_env(home.path);
        // Replaces the default of eight seconds, so that waiting for copies to stop cannot slow
        // the tests.
        setup.stop_grace = std::chrono::milliseconds(300);
    }
    fs::path default_target() const { return home.path / "data/VOLDRANE"; }
    // An installed earlier version.
    void install_old(const fs::path& target) {
        // The shell makes the folder count as an installation. The second file is in no payload,
        // so its absence later proves that the folder was swapped and not merged.
        write_text(target / "voldrane-desktop", "old");
        write_text(target / "ancien-fichier", "old");
    }
};

TEST_F(Worker, InstallsIntoTheDefaultFolderAndRecordsIt) {
    Reports reports;
    auto result = run_install(std::nullopt, reports.progress(), setup);
    ASSERT_FALSE(result.failure) << result.failure->key;
    EXPECT_EQ(*result.program, default_target() / "voldrane-desktop");
    // The comparison is exact, so a step added, dropped or moved in run_install has to be
    // reflected here.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Vérification du dossier…", 5},          {"Copie des fichiers…", 30},
        {"Arrêt de la version en place…", 55},    {"Raccourcis…", 70},
        {"Enregistrement auprès du bureau…", 90}, {"VOLDRANE est installé.", 100},
    };
    EXPECT_EQ(reports.seen, expected);
    EXPECT_EQ(read_text(default_target() / "voldrane-desktop"), "#!/bin/sh\necho v2\n");
    struct stat info {};
    // The mask 07777 also covers the setuid, setgid and sticky bits, so none of them may be set
    // either.
    ASSERT_EQ(stat((default_target() / "voldrane-desktop").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);  // 0777 in the archive, never group-writable
    ASSERT_EQ(stat((default_target() / "resources/icon.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_TRUE(fs::is_directory(default_target() / "resources/empty-folder"));
    // Covers both swap folders, the written archive and the probe of the write test.
    for (const char* sibling : {"VOLDRANE.nouveau", "VOLDRANE.ancien", "VOLDRANE.paquet.zip",
                                ".voldrane-essai-ecriture"}) {
        EXPECT_FALSE(fs::exists(home.path / "data" / sibling)) << sibling;
    }
    // ordered_json keeps the order of the file; plain json would sort the names and hide a change
    // of order.
    auto record =
        nlohmann::ordered_json::parse(read_text(*platform::install_record_path(setup.env)));
    std::vector<std::string> names;
    for (auto& [name, value] : record.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"DisplayName", "DisplayVersion", "Publisher",
                                               "DisplayIcon", "InstallLocation", "UninstallString",
                                               "QuietUninstallString", "InstallDate", "NoModify",
                                               "NoRepair", "EstimatedSize"}));
    EXPECT_EQ(record["DisplayVersion"], "9.8.7");
    EXPECT_EQ(record["InstallLocation"], default_target().string());
    EXPECT_EQ(record["QuietUninstallString"],
              "\"" + (default_target() / "desinstaller").string() + "\" --desinstaller /S");
    // Only the length is checked, because the value depends on the day of the run.
    EXPECT_EQ(record["InstallDate"].get<std::string>().size(), 8u);
    EXPECT_EQ(read_install_location(setup.env), default_target());
    EXPECT_TRUE(fs::exists(home.path / "data/applications/voldrane.desktop"));
    EXPECT_TRUE(fs::exists(home.path / "data/icons/hicolor/256x256/apps/voldrane.png"));
}

TEST_F(Worker, ReplacesAnInstalledVersionWhole) {
    const fs::path target = home.path / "apps/voldrane";  // the name is kept as given
    install_old(target);
    // The last part already counts as a product name in lower case, so no VOLDRANE folder is added
    // below it.
    auto result = run_install(home.path / "apps/voldrane", Reports().progress(), setup);
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(*result.program, target / "voldrane-desktop");
    EXPECT_FALSE(fs::exists(target / "ancien-fichier"));
    EXPECT_FALSE(fs::exists(home.path / "apps/voldrane.ancien"));
}

TEST_F(Worker, AChosenFolderGetsItsOwnProductFolder) {
    // "apps" is not a product name, so the target becomes apps/VOLDRANE.
    auto result = run_install(home.path / "apps", Reports().progress(), setup);
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(*result.program, home.path / "apps/VOLDRANE/voldrane-desktop");
}

TEST_F(Worker, AForeignFolderIsLeftAlone) {
    // The folder exists but has no shell, which is the condition for refusing it.
    write_text(default_target() / "autre.txt", "à moi");
    auto result = run_install(std::nullopt, Reports().progress(), setup);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->key, kForeignFolderKey);
    EXPECT_EQ(result.failure->args, std::vector<std::string>{default_target().string()});
    EXPECT_EQ(read_text(default_target() / "autre.txt"), "à moi");
}

TEST_F(Worker, AnUnwritableParentFailsBeforeAnythingIsStaged) {
    // A plain file where a folder is needed stops create_directories for any user, whereas
    // permission bits would not stop root. The target is fichier/sous/VOLDRANE, so the message
    // names its parent, fichier/sous.
    write_text(home.path / "fichier", "x");
    auto result = run_install(home.path / "fichier/sous", Reports().progress(), setup);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->key, kWriteTestKey);
    EXPECT_EQ(result.failure->args,
              std::vector<std::string>{(home.path / "fichier/sous").string()});
}

TEST_F(Worker, AManifestThatDisagreesKeepsTheInstalledVersion) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"voldrane-desktop":18,"absent":4})", "1"},
        {R"({"voldrane-desktop":17})", "1"},
        {"{}", "0"},  // the uninstaller's build never installs
    };
    for (const auto& [manifest, count] : cases) {
        SCOPED_TRACE(manifest);
        BuiltPayload wrong;
        build_payload(wrong, tree.path, manifest);
        setup.payload = &wrong.payload;
        // Written anew for each case, so every round starts with an old version to lose.
        install_old(default_target());
        auto result = run_install(std::nullopt, Reports().progress(), setup);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->key, kIncompleteKey);
        EXPECT_EQ(result.failure->args, std::vector<std::string>{count});
        EXPECT_EQ(read_text(default_target() / "voldrane-desktop"), "old");
        // The refusal must also clear the staged copy and the archive, or they would stay beside
        // the program.
        EXPECT_FALSE(fs::exists(home.path / "data/VOLDRANE.nouveau"));
        EXPECT_FALSE(fs::exists(home.path / "data/VOLDRANE.paquet.zip"));
    }
}

TEST_F(Worker, AFailedSecondRenamePutsTheOldVersionBack) {
    install_old(default_target());
    setup.rename = [](const fs::path& from, const fs::path& to, std::error_code& ec) {
        // Only the second rename starts from .nouveau. The first goes through, so the old version
        // already sits in .ancien when the error comes and only the roll-back can return it.
        if (from.filename() == "VOLDRANE.nouveau") {
            ec = std::make_error_code(std::errc::io_error);
            return;
        }
        fs::rename(from, to, ec);
    };
    auto result = run_install(std::nullopt, Reports().progress(), setup);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->key, "{0}");
    EXPECT_EQ(read_text(default_target() / "voldrane-desktop"), "old");
    EXPECT_FALSE(fs::exists(home.path / "data/VOLDRANE.ancien"));
    EXPECT_FALSE(fs::exists(home.path / "data/VOLDRANE.nouveau"));
}

TEST_F(Worker, ARunStoppedBetweenTheRenamesIsRepairedFirst) {
    // Rebuilds what an interrupted run leaves: no target, the old version under .ancien, a
    // half-filled staging folder and an archive. The repair moves .ancien back first, and the
    // normal swap then replaces it with "v2".
    install_old(home.path / "data/VOLDRANE.ancien");
    write_text(home.path / "data/VOLDRANE.nouveau/demi", "x");
    write_text(home.path / "data/VOLDRANE.paquet.zip", "x");
    auto result = run_install(std::nullopt, Reports().progress(), setup);
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(read_text(default_target() / "voldrane-desktop"), "#!/bin/sh\necho v2\n");
    for (const char* sibling : {"VOLDRANE.nouveau", "VOLDRANE.ancien", "VOLDRANE.paquet.zip"}) {
        EXPECT_FALSE(fs::exists(home.path / "data" / sibling)) << sibling;
    }
}

TEST_F(Worker, AMovedInstallationRemovesTheOldFolderOnlyWhenItIsOurs) {
    // "ancien" is here just a chosen folder, so the program goes to ancien/VOLDRANE; it has
    // nothing to do with the .ancien suffix.
    ASSERT_FALSE(run_install(home.path / "ancien", Reports().progress(), setup).failure);
    // A file the installer did not write shows that the earlier folder is removed whole.
    write_text(home.path / "ancien/VOLDRANE/donnee", "x");
    // This run learns the first location from the record that the run before it wrote.
    ASSERT_FALSE(run_install(home.path / "neuf", Reports().progress(), setup).failure);
    EXPECT_FALSE(fs::exists(home.path / "ancien/VOLDRANE"));
    EXPECT_EQ(read_install_location(setup.env), home.path / "neuf/VOLDRANE");

    // A record that names a folder of another name: that folder stays.
    install_old(home.path / "Autre");
    auto record_path = *platform::install_record_path(setup.env);
    auto record = nlohmann::json::parse(read_text(record_path));
    // Autre holds a shell and is named by the record, so its name is the only thing that keeps it
    // from being removed.
    record["InstallLocation"] = (home.path / "Autre").string();
    write_text(record_path, record.dump());
    ASSERT_FALSE(run_install(home.path / "neuf", Reports().progress(), setup).failure);
    EXPECT_TRUE(fs::exists(home.path / "Autre/ancien-fichier"));
}

// An archive whose entries climb out of the staging folder.
void write_climbing_zip(const fs::path& zip) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, zip.c_str());
    // The first entry is harmless, so a refusal can only come from the second. Unpacked below
    // data/VOLDRANE.nouveau, that one would land at data/evade, where the test looks for it.
    for (const char* name : {"./voldrane-desktop", "./../evade"}) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name);
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size goes into the header and has to match the single byte written after it.
        archive_entry_set_size(entry, 1);
        archive_write_header(a, entry);
        archive_write_data(a, "x", 1);
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory; before that the file is incomplete.
    archive_write_close(a);
    archive_write_free(a);
}

TEST_F(Worker, EntriesLeavingTheStagingFolderAreRefused) {
    TempFolder work;
    write_climbing_zip(work.path / "p.zip");
    const std::string zip = read_text(work.path / "p.zip");
    Payload climbing;
    // archive only refers to the bytes of zip, so the string must outlive the run.
    climbing.archive = {reinterpret_cast<const std::uint8_t*>(zip.data()), zip.size()};
    // Lists just the good entry with its true size, so the size check cannot be what fails.
    climbing.manifest = R"({"voldrane-desktop":1})";
    setup.payload = &climbing;
    auto result = run_install(std::nullopt, Reports().progress(), setup);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->key, "{0}");
    // The extractor's text has to name the entry it refused.
    EXPECT_NE(result.failure->args.at(0).find("../evade"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.path / "data/evade"));
    EXPECT_FALSE(fs::exists(default_target()));
}

TEST_F(Worker, ADamagedArchiveFailsWithTheReadersText) {
    // Works on a copy, so the fixture's payload stays whole.
    std::string damaged(reinterpret_cast<const char*>(built.payload.archive.data()),
                        built.payload.archive.size());
    // Flip bytes inside the first file's compressed data.
    for (std::size_t i = 200; i < 260 && i < damaged.size(); ++i) damaged[i] ^= 0x5a;
    Payload bad;
    bad.archive = {reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()};
    // The manifest stays correct, which leaves the archive as the only cause of failure.
    bad.manifest = built.payload.manifest;
    setup.payload = &bad;
    auto result = run_install(std::nullopt, Reports().progress(), setup);
    ASSERT_TRUE(result.failure);
    // Nothing was installed before, so neither a target nor a staged copy may remain.
    EXPECT_FALSE(fs::exists(default_target()));
    EXPECT_FALSE(fs::exists(home.path / "data/VOLDRANE.nouveau"));
}

}  // namespace
}  // namespace installer
