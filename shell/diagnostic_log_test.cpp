/*
 * Checks the log's text functions on fixed tables and its file functions on real files in a
 * temporary folder. The plain tests compare stamps and masked text with exact expected strings.
 * The LogFolder tests give each case its own folder, write through the log or directly to disk,
 * then compare what comes back, including sizes around the tail and roll-over limits.
 */
#include "shell/diagnostic_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono;

system_clock::time_point at_seconds(long long seconds) {
    return system_clock::time_point(std::chrono::seconds(seconds));
}

TEST(DiagnosticLog, TimeStamps) {
    const std::pair<long long, const char*> cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1970-01-01T00:00:00Z"},  // before the epoch counts as the epoch
        {-86'400LL * 365 * 30, "1970-01-01T00:00:00Z"},
        {951'782'400, "2000-02-29T00:00:00Z"},  // leap day of a 400-year leap year
        {1'796'443'506, "2026-12-05T04:05:06Z"},
        {4'107'542'399, "2100-02-28T23:59:59Z"},
        {4'107'542'400, "2100-03-01T00:00:00Z"},  // 2100 is not a leap year
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(shell::utc_timestamp(at_seconds(seconds)), text) << seconds;
    }
}

TEST(DiagnosticLog, MaskingPasses) {
    const std::pair<const char*, const char*> cases[] = {
        {"GET https://ana:pw@mail.example.fr:993/a/b?token=x#frag suite",
         "GET https://<hôte>/a/b?<…> suite"},
        // Loopback addresses stay, but not their queries: a sign-in code or
        // token handed to a local listener must not reach the log.
        {"http://localhost:8080/x?y=1", "http://localhost:8080/x?<…>"},
        {"http://127.0.0.1:53682/callback?code=4/0Ab-xyz&state=s#f fin",
         "http://127.0.0.1:53682/callback?<…> fin"},
        {"http://127.example.org/x", "http://127.example.org/x"},
        {"http://[::1]:7845/api#jeton", "http://[::1]:7845/api#<…>"},
        {"http://LOCALHOST/x", "http://<hôte>/x"},
        {"http://::1/x", "http://<hôte>/x"},
        {"://host/x", "://host/x"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"voir (https://site.fr/a,b;c) fin", "voir (https://<hôte>/a,b;c) fin"},
        {"https://site.fr/page#section", "https://<hôte>/page#<…>"},
        {"https://site.fr/p?q=1#f x", "https://<hôte>/p?<…> x"},
        {"écrire à ana.b@exemple.fr.", "écrire à <adresse>."},
        {"mailto:ana@exemple.fr", "mailto:<adresse>"},
        {"@exemple.fr", "@exemple.fr"},
        {"ana@localhost", "ana@localhost"},
        {"ana@.exemple.fr", "ana@.exemple.fr"},
        {"«https://a.b/c»", "«https://<hôte>/c»"},
    };
    for (const auto& [input, expected] : cases) {
        const auto masked = shell::sanitize_log_text(input);
        EXPECT_EQ(masked, expected) << input;
        // Lines are masked when written and again when read_diagnostic_log returns them, so a
        // second pass must change nothing.
        EXPECT_EQ(shell::sanitize_log_text(masked), masked) << "masking is idempotent: " << input;
    }
}

TEST(DiagnosticLog, LinesAreMaskedOneByOne) {
    // The dropped query ends at the line feed, which has to survive for the following line to stay
    // separate.
    EXPECT_EQ(shell::sanitize_log_lines("a https://h.fr/x?y\nb ana@h.fr\nc"),
              "a https://<hôte>/x?<…>\nb <adresse>\nc");
    EXPECT_EQ(shell::format_log_line(at_seconds(0), "x ana@h.fr"),
              "1970-01-01T00:00:00Z x <adresse>");
}

class LogFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("voldrane-log-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left. The logs folder is
        // not created here, so the append test can prove that the log makes it.
        std::filesystem::remove_all(folder);
        log = folder / "logs" / "agent.log";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the test reads them.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::filesystem::path folder;
    std::filesystem::path log;
};

TEST_F(LogFolder, AppendCreatesFoldersAndMasks) {
    shell::append_log_line(log, "[coque] connexion à https://imap.h.fr/ pour ana@h.fr");
    const auto text = read(log);
    // The stamp comes from the real clock, so just its length is checked: 20 characters and a
    // space make 21. The text is then compared from offset 20, the space.
    ASSERT_EQ(text.size(),
              21 + std::string("[coque] connexion à https://<hôte>/ pour <adresse>\n").size());
    EXPECT_EQ(text.substr(20), " [coque] connexion à https://<hôte>/ pour <adresse>\n");
    shell::append_log_line(std::nullopt, "lost");  // no path: nothing happens
}

TEST_F(LogFolder, ReadingAnswersTheMaskedTail) {
    EXPECT_EQ(shell::read_diagnostic_log(log), "");
    EXPECT_EQ(shell::read_diagnostic_log(std::nullopt), "");

    // One file of 600 KiB: exactly its last 512 KiB, first line possibly partial.
    std::string big;
    // At least 614'400 bytes, all ASCII, so no replacement changes the length of the tail.
    while (big.size() < 600 * 1024)
        big += "ligne de journal numero " + std::to_string(big.size()) + "\n";
    write(log, big);
    // A single tail of 524'288 bytes equals the bound without exceeding it, so read_diagnostic_log
    // does not trim it to a whole line.
    EXPECT_EQ(shell::read_diagnostic_log(log), big.substr(big.size() - shell::kLogTailBytes));

    // Both files together over the bound: the answer starts at a whole line.
    write(folder / "logs" / "agent.1.log", big);
    // These 13 bytes bring the joined text to 524'301, which forces the cut. Masking adds one
    // byte, 9 for 8, but the partial line dropped at the front makes up for it.
    write(log, "fin ana@h.fr\n");
    const auto tail = shell::read_diagnostic_log(log);
    EXPECT_LE(tail.size(), shell::kLogTailBytes);
    EXPECT_TRUE(tail.starts_with("ligne de journal numero ")) << tail.substr(0, 40);
    EXPECT_TRUE(tail.ends_with("fin <adresse>\n"));
}

TEST_F(LogFolder, InvalidUtf8IsReplacedWhenRead) {
    // E9 announces three bytes, but a space follows, so one U+FFFD replaces it and the space is
    // kept.
    write(log, "caf\xE9 ok\n");
    EXPECT_EQ(shell::read_diagnostic_log(log), "caf\xEF\xBF\xBD ok\n");
}

TEST_F(LogFolder, CopierRollsOverPastTwoMebibytes) {
    shell::LogCopier copier(log);
    const std::string line(1023, 'x');  // with the stamp and line feed: 1045 bytes
    std::uintmax_t written = 0;
    // Stops after 2006 lines, at 2'096'270 bytes; one more line makes 2'097'315, past the limit of
    // 2'097'152.
    while (written + 1045 <= shell::kLogRollBytes) {
        copier.write_line(line, at_seconds(0));
        written += 1045;
    }
    ASSERT_FALSE(std::filesystem::exists(folder / "logs" / "agent.1.log"));
    copier.write_line(line, at_seconds(0));  // now past the bound: rolled over
    EXPECT_TRUE(std::filesystem::exists(folder / "logs" / "agent.1.log"));
    copier.write_line("apres", at_seconds(0));
    // Finding this line alone shows that the copier reopened agent.log instead of writing on into
    // the renamed file.
    EXPECT_EQ(read(log), "1970-01-01T00:00:00Z apres\n");
}

}  // namespace
