/*
 * Pins the exact text of the records and the strictness of reading them back. The first two tests
 * work on strings alone, the third on a real file in a temporary folder. Since the expected texts
 * are compared character by character, changing a member's name, order or indentation fails here.
 */
#include "shell/shared_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(SharedRecords, StrictReading) {
    shell::UpdateHealth expected;
    expected.confirmed_healthy = true;
    expected.boot_attempts = 3;
    // Only the two required members are given. The unknown "other", with its nested object, is
    // ignored, and the absent optional members stay empty.
    const auto valid = R"({"confirmed_healthy":true,"boot_attempts":3,"other":[1,{"x":2}]})";
    EXPECT_EQ(shell::parse_update_health(valid), expected);

    // Each text departs from a valid record in one way. The repeated boot_attempts is refused
    // although both values agree, 4294967296 is one more than 32 bits hold, and the exit_refusals
    // object lacks only "alert".
    const char* invalid[] = {
        R"({"confirmed_healthy":true})",
        R"({"confirmed_healthy":true,"boot_attempts":"3"})",
        R"({"confirmed_healthy":true,"boot_attempts":3.0})",
        R"({"confirmed_healthy":true,"boot_attempts":-1})",
        R"({"confirmed_healthy":true,"boot_attempts":4294967296})",
        R"({"confirmed_healthy":"true","boot_attempts":3})",
        R"({"confirmed_healthy":null,"boot_attempts":3})",
        R"({"confirmed_healthy":true,"boot_attempts":3,"boot_attempts":3})",
        R"({"confirmed_healthy":true,"boot_attempts":3,"exit_refusals":{"consecutive":1,"version":"2.0","cause":"refused","at":5}})",
        R"({"confirmed_healthy":true,"boot_attempts":3,"installed_version":7})",
        "",
        R"({"confirmed_healthy":true,"boot_attempts":3} x)",
        R"([true,3])",
    };
    for (const char* text : invalid) EXPECT_FALSE(shell::parse_update_health(text)) << text;
}

TEST(SharedRecords, WrittenForms) {
    EXPECT_EQ(shell::to_pretty_json({}),
              "{\n  \"installed_version\": null,\n  \"confirmed_healthy\": false,\n  "
              "\"boot_attempts\": 0,\n  \"exit_refusals\": null,\n  \"rolled_back_from\": null\n}");
    // Every optional member is filled, so the round trip below would show any member that is
    // written but not read back.
    shell::UpdateHealth full{"2.1.0", false, 2,
                             shell::ExitRefusals{3, "2.2.0", "refused", 1700000000, true}, "2.0.0"};
    EXPECT_EQ(shell::to_pretty_json(full),
              "{\n  \"installed_version\": \"2.1.0\",\n  \"confirmed_healthy\": false,\n  "
              "\"boot_attempts\": 2,\n  \"exit_refusals\": {\n    \"consecutive\": 3,\n    "
              "\"version\": \"2.2.0\",\n    \"cause\": \"refused\",\n    \"at\": 1700000000,\n    "
              "\"alert\": true\n  },\n  \"rolled_back_from\": \"2.0.0\"\n}");
    EXPECT_EQ(shell::parse_update_health(shell::to_pretty_json(full)), full);
    EXPECT_EQ(shell::to_json(shell::UpdateStatus{"up-to-date", std::nullopt, std::nullopt}),
              R"({"status":"up-to-date","version":null,"reason":null})");
    EXPECT_EQ(shell::to_json(shell::UpdateInfo{"2.2.0", ""}), R"({"version":"2.2.0","notes":""})");
    EXPECT_EQ(shell::to_json(shell::ModelProgress{10, 20}), R"({"recus":10,"total":20})");
}

TEST(SharedRecords, FileRoundTripAndDefaultOnDamage) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("voldrane-health-" + std::to_string(::getpid())) / "update-health.json";
    std::filesystem::remove_all(file.parent_path());
    // Neither the file nor its folder exists yet: reading gives the default record, and the write
    // below has to create the folder.
    EXPECT_EQ(shell::read_update_health(file), shell::UpdateHealth{});
    shell::UpdateHealth record{"3.0.0", true, 1, std::nullopt, std::nullopt};
    shell::write_update_health(file, record);
    EXPECT_EQ(shell::read_update_health(file), record);
    // The temporary file became the record through the rename, so none remains.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    // Cut off in the middle of a value, as an interrupted write would leave it; none of the
    // earlier record is recovered.
    std::ofstream(file, std::ios::trunc) << "{\"confirmed_healthy\": tr";
    EXPECT_EQ(shell::read_update_health(file), shell::UpdateHealth{});
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace
