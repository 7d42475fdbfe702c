/*
 * Exercises write_window_state and read_window_state on real files in a temporary folder: labels
 * are merged, and damaged content reads as no state. No window or display is involved.
 */
#include "platform/window_state.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Owns a fresh folder and removes it with its contents at the end of the test. "sub" is
// deliberately not created, so the first write has to make the parent folder.
struct TempFile {
    fs::path dir;
    fs::path file;
    TempFile() {
        char name[] = "/tmp/voldrane-state-XXXXXX";
        dir = mkdtemp(name);
        file = dir / "sub" / ".window-state.json";
    }
    ~TempFile() { fs::remove_all(dir); }
};

TEST(WindowState, RoundTripsPerLabelAndKeepsOtherLabels) {
    TempFile t;
    platform::WindowState main{10, 20, 1300, 900, true, false, true};
    platform::WindowState other{0, 0, 400, 300, false, true, false};
    EXPECT_EQ(platform::write_window_state(t.file, "main", main), "");
    EXPECT_EQ(platform::write_window_state(t.file, "other", other), "");
    // The second write under "main" must change its width and leave "other" alone.
    main.width = 1400;
    EXPECT_EQ(platform::write_window_state(t.file, "main", main), "");
    auto read_main = platform::read_window_state(t.file, "main");
    auto read_other = platform::read_window_state(t.file, "other");
    ASSERT_TRUE(read_main && read_other);
    EXPECT_EQ(read_main->width, 1400);
    EXPECT_EQ(read_main->x, 10);
    EXPECT_TRUE(read_main->maximized);
    EXPECT_TRUE(read_other->fullscreen);
    EXPECT_FALSE(read_other->visible);
    // A leftover temporary file would mean the rename didn't take place.
    EXPECT_FALSE(fs::exists(t.file.string() + ".tmp"));
}

TEST(WindowState, MissingOrDamagedFilesRestoreNothing) {
    TempFile t;
    EXPECT_FALSE(platform::read_window_state(t.file, "main"));
    // An ofstream doesn't create folders, and nothing has been written yet.
    fs::create_directories(t.file.parent_path());
    // Each text trips a different check: parsing, the top-level object, missing members, a zero
    // width, a string for x, a flag that isn't a boolean.
    const char* bad[] = {
        "{not json",
        "[]",
        R"({"main": {"x": 1}})",
        R"({"main": {"x": 1, "y": 2, "width": 0, "height": 5}})",
        R"({"main": {"x": "1", "y": 2, "width": 3, "height": 5}})",
        R"({"main": {"x": 1, "y": 2, "width": 3, "height": 5, "maximized": "oui"}})"};
    for (const char* text : bad) {
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before it is read.
        std::ofstream(t.file) << text;
        EXPECT_FALSE(platform::read_window_state(t.file, "main")) << text;
    }
    // A damaged file is replaced by a sound one on the next save.
    EXPECT_EQ(platform::write_window_state(t.file, "main", {1, 2, 3, 4}), "");
    EXPECT_TRUE(platform::read_window_state(t.file, "main"));
}

}  // namespace
