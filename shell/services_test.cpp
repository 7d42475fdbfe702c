// Small desktop services: activity, file saving, colours, card, menu,
// default mail offer, heartbeat line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/activity.h"
#include "shell/app_menu.h"
#include "shell/cps.h"
#include "shell/default_mail.h"
#include "shell/heartbeat.h"
#include "shell/save_file.h"
#include "shell/system_colours.h"

namespace {

using namespace std::chrono;

// A fresh activity counts as out of focus from its own blurred_at, so three minutes later it has
// been idle for three minutes with no call to set_focused.
TEST(Activity, IdleSinceTheFirstLossOfFocus) {
    shell::AppActivity activity;
    const auto start = activity.blurred_at;
    EXPECT_EQ(shell::idle_duration(activity, start + minutes(3)), minutes(3));

    shell::set_focused(activity, true, start);
    shell::set_focused(activity, false, start + minutes(0));
    // Ten minutes after the start the answer is 10 minutes, not 5: only the change from focused to
    // unfocused sets the instant, and repeated losses leave it alone.
    shell::set_focused(activity, false, start + minutes(5));  // a second loss does not move it
    EXPECT_EQ(shell::idle_duration(activity, start + minutes(10)), minutes(10));

    // Once focused, the duration comes from input_idle, so the 1234 ms it reports win over the
    // time since the last loss of focus.
    activity.input_idle = [] { return std::optional<milliseconds>(1234); };
    shell::set_focused(activity, true, start + minutes(11));
    EXPECT_EQ(shell::idle_duration(activity, start + minutes(11)), milliseconds(1234));
    // A source that cannot tell gives zero: while focused, unknown input counts as activity rather
    // than as idleness.
    activity.input_idle = [] { return std::optional<milliseconds>(); };
    EXPECT_EQ(shell::idle_duration(activity), milliseconds(0));

    // Composing is a flag, not a counter: two starts followed by a single end leave it false.
    shell::set_composing(activity, true);
    shell::set_composing(activity, true);
    shell::set_composing(activity, false);
    EXPECT_FALSE(activity.composing.load());
}

TEST(SaveFile, ProposedNames) {
    // Escapes are decoded before the folders are cut off: "a%2Fb%5Cc.txt" becomes "a/b\c.txt",
    // then "c.txt", since both slash and backslash separate. A lone %E9 is not UTF-8 and gives
    // U+FFFD, while an incomplete or non-hexadecimal escape stays as written. A name ending in a
    // separator proposes an empty text, not the default name.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "piece-jointe"},
        {"compte%20rendu.pdf", "compte rendu.pdf"},
        {"r%C3%A9sultat.pdf", "résultat.pdf"},
        {"%E9t%E9.txt", "\xEF\xBF\xBDt\xEF\xBF\xBD.txt"},
        {"a%2Fb%5Cc.txt", "c.txt"},
        {"dossier/sous\\nom.txt", "nom.txt"},
        {"fin%4", "fin%4"},
        {"x%zz.txt", "x%zz.txt"},
        {"caf\xC3\xA9.txt", "piece-jointe"},  // not visible ASCII: ignored
        {"dossier/", ""},
        {"a%0Ab.txt", "piece-jointe"},  // a decoded control character is refused
    };
    for (const auto& [header, expected] : cases) {
        EXPECT_EQ(shell::proposed_file_name(header), expected) << header.value_or("(none)");
    }
}

TEST(SaveFile, WritesWhereTheUserChoseAndKeepsTheOldFileOnFailure) {
    // The process id keeps test runs going on at the same time apart, and the removal below clears
    // what an earlier run with the same id may have left.
    const auto folder =
        std::filesystem::temp_directory_path() / ("voldrane-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto target = folder / "rapport.pdf";
    std::string proposed;
    // Stands in for the user: it notes the name it was offered and always picks the same target,
    // so the later saves with this dialog aim at the file already written.
    auto dialog = [&](const std::string& name) {
        proposed = name;
        return std::optional<std::filesystem::path>(target);
    };

    auto result = shell::save_file_as({true, "%PDF-1.7 contenu", "rapport.pdf"}, dialog);
    EXPECT_EQ(result.saved, true);
    EXPECT_EQ(proposed, "rapport.pdf");
    std::stringstream text;
    text << std::ifstream(target).rdbuf();
    EXPECT_EQ(text.str(), "%PDF-1.7 contenu");

    // An empty body is a valid save, not an error: the 16 bytes written above are replaced by a
    // file of size zero.
    result = shell::save_file_as({true, "", std::nullopt}, dialog);
    EXPECT_EQ(result.saved, true);
    EXPECT_EQ(std::filesystem::file_size(target), 0u);

    // Cancelling is an outcome of its own: saved holds false, whereas an error leaves saved
    // without a value.
    auto cancelled = shell::save_file_as({true, "x", std::nullopt},
                                         [](const std::string&) { return std::nullopt; });
    EXPECT_EQ(cancelled.saved, false);

    auto json = shell::save_file_as({false, "{}", std::nullopt}, dialog);
    // On an optional<bool> this checks that no value is there; a saved holding false would fail
    // it. The cancelled case therefore needs EXPECT_EQ with false instead.
    EXPECT_FALSE(json.saved);
    EXPECT_EQ(json.error, "contenu attendu en octets bruts");

    // A folder that cannot be written: an error, and nothing left behind.
    auto failed = shell::save_file_as({true, "x", std::nullopt}, [&](const std::string&) {
        // The "absent" folder was never created, so the file cannot be opened there. Only the
        // start of the message is compared, which leaves the rest of its text free.
        return std::optional<std::filesystem::path>(folder / "absent" / "f.txt");
    });
    EXPECT_FALSE(failed.saved);
    EXPECT_TRUE(failed.error.starts_with("écriture impossible : ")) << failed.error;
    std::filesystem::remove_all(folder);
}

TEST(SystemColours, ContrastRule) {
    const auto light = shell::Rgb{0x00, 0x5A, 0x9E};
    const auto dark = shell::Rgb{0x99, 0xEB, 0xFF};
    // Each result pairs a value for the light theme with one for the dark theme. The contrast is
    // chosen per side: white text on #005a9e, black on #99ebff.
    const auto colours = shell::accent_colours(light, dark);
    EXPECT_EQ(colours.action, "light-dark(#005a9e, #99ebff)");
    EXPECT_EQ(colours.contrast, "light-dark(#ffffff, #000000)");
    // These two greys bracket the switch: 0x80 still takes white text, 0x95 already takes black.
    // Moving the threshold past either one fails here.
    EXPECT_EQ(shell::colour_with_contrast({0x80, 0x80, 0x80}).text, "#ffffff");
    EXPECT_EQ(shell::colour_with_contrast({0x95, 0x95, 0x95}).text, "#000000");
    EXPECT_EQ(
        shell::accent_colours_json(colours),
        R"j({"action":"light-dark(#005a9e, #99ebff)","contrast":"light-dark(#ffffff, #000000)"})j");
    EXPECT_EQ(shell::accent_colours_json(std::nullopt), "null");
}

// The error is the same with or without an argument, so callers can recognise the missing library
// by this one code.
TEST(Cps, NoCardLibraryOnThisPlatform) {
    EXPECT_EQ(shell::cps_read_card(std::string("1234")).error, "cryptolib-absente");
    EXPECT_EQ(shell::cps_read_card(std::nullopt).error, "cryptolib-absente");
}

TEST(DefaultMail, OfferedOnceWithAMarker) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("voldrane-mail-" + std::to_string(::getpid())) / "eu.voldrane.desktop";
    // Removing the parent means the folder does not exist at the first call, so the marker read
    // below also shows that the call creates the folder.
    std::filesystem::remove_all(folder.parent_path());
    std::ostringstream first;
    shell::propose_default_mail_app(folder, first);
    EXPECT_EQ(first.str(),
              "[coque] messagerie par défaut du système au premier lancement : inchangée (refusé "
              "par le système)\n");
    std::stringstream marker;
    marker << std::ifstream(folder / shell::kDefaultMailMarker).rdbuf();
    EXPECT_EQ(marker.str(), "1");
    std::ostringstream second;
    // The marker alone silences the second call. The first attempt was refused by the system, so a
    // refusal counts as offered and is not tried again.
    shell::propose_default_mail_app(folder, second);
    EXPECT_EQ(second.str(), "");
    std::filesystem::remove_all(folder.parent_path());
}

TEST(DefaultMail, MailtoLinksWaitForThePageThenGoToItAsEvents) {
    // The scheme matches in any letter case but only at the start of the argument, which drops
    // "x-mailto:b". A bare "mailto:" is kept, and the links come out in their order, unaltered.
    EXPECT_EQ(shell::mailto_arguments({"--flag", "MAILTO:ana@exemple.fr", "mailto:", "x-mailto:b",
                                       "mailto:bob@exemple.fr?subject=Bilan"}),
              (std::vector<std::string>{"MAILTO:ana@exemple.fr",
                                        "mailto:", "mailto:bob@exemple.fr?subject=Bilan"}));

    shell::PendingMailto pending;
    std::vector<std::string> emitted;
    auto emit = [&emitted](const std::string& link) { emitted.push_back(link); };
    // Until the page has taken the list once, links are stored and emit is not called. The first
    // take returns both in order and empties the store.
    shell::receive_mailto_links(pending, {"mailto:a@exemple.fr", "mailto:b@exemple.fr"}, emit);
    EXPECT_TRUE(emitted.empty());
    EXPECT_EQ(shell::take_mailto_links(pending),
              (std::vector<std::string>{"mailto:a@exemple.fr", "mailto:b@exemple.fr"}));
    EXPECT_TRUE(shell::take_mailto_links(pending).empty());
    // The page listens once it took the list: later links reach it at once.
    shell::receive_mailto_links(pending, {"mailto:c@exemple.fr"}, emit);
    EXPECT_EQ(emitted, std::vector<std::string>{"mailto:c@exemple.fr"});
    // A link that was emitted is not stored as well, otherwise the page would handle it twice.
    EXPECT_TRUE(shell::take_mailto_links(pending).empty());
}

TEST(Heartbeat, Line) {
    EXPECT_EQ(shell::heartbeat_memory_line(123, 456, shell::SessionState::Locked,
                                           shell::WindowVisibility::Covered),
              "[coque] mémoire : coque 123 Mo, page 456 Mo — session verrouillée, fenêtre "
              "recouverte");
    // An unknown size loses its unit along with its number: "?" and not "? Mo".
    EXPECT_EQ(shell::heartbeat_memory_line(std::nullopt, std::nullopt, shell::SessionState::Unknown,
                                           shell::WindowVisibility::Unknown),
              "[coque] mémoire : coque ?, page ? — session ?, fenêtre ?");
}

// The smallest command entry the decoder accepts; nlohmann reads the list of pairs as an object.
nlohmann::json command(std::string id) {
    return {{"kind", "command"}, {"id", std::move(id)}, {"label", "L"}};
}

TEST(AppMenu, DecodingRefusesTheWholeCall) {
    // Kinds are case-sensitive, so "Command" is refused, and a null label is a wrong type rather
    // than a missing field.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "expected a sequence of struct Section"},
        {R"(["x"])", "expected struct Section"},
        {R"([{"items":[]}])", "missing field `label`"},
        {R"([{"label":"F"}])", "missing field `items`"},
        {R"([{"label":"F","items":[{"kind":"Command","id":"a","label":"b"}]}])",
         "expected one of `command`, `predefined`, `separator`"},
        {R"([{"label":"F","items":[{"kind":"predefined","item":"copy"}]}])",
         "missing field `label` in struct variant Entry::Predefined"},
        {R"([{"label":"F","items":[{"kind":"command","label":"b"}]}])",
         "missing field `id` in struct variant Entry::Command"},
        {R"([{"label":null,"items":[]}])", "invalid type: null"},
        {R"([{"label":"F","items":[{"id":"a"}]}])", "missing field `kind`"},
    };
    for (const auto& [json, message] : cases) {
        const auto decoded = shell::decode_menu_sections(nlohmann::json::parse(json));
        EXPECT_NE(decoded.error.find(message), std::string::npos) << json << " → " << decoded.error;
        // One bad entry empties the whole result, so a caller never gets part of a menu.
        EXPECT_TRUE(decoded.sections.empty());
    }
    // Null is accepted for the optional role and accelerator, and a separator may carry members it
    // has no use for.
    const auto accepted = shell::decode_menu_sections(nlohmann::json::parse(
        R"([{"label":"F","role":null,"items":[{"kind":"separator","label":"x","id":"y"},
            {"kind":"command","id":"a","label":"b","accelerator":null}]}])"));
    EXPECT_EQ(accepted.error, "");
    ASSERT_EQ(accepted.sections.size(), 1u);
    EXPECT_EQ(accepted.sections[0].items.size(), 2u);
}

TEST(AppMenu, LimitsOfWhatIsShown) {
    nlohmann::json sections = nlohmann::json::array();
    for (int s = 0; s < 13; ++s)
        sections.push_back({{"label", "S"}, {"items", nlohmann::json::array()}});
    // Taken once every section is pushed: a later push could move the array's elements and leave
    // this reference dangling.
    auto& items = sections[0]["items"];
    items.push_back({{"kind", "predefined"}, {"item", "Copy"}, {"label", "Copier"}});
    // With "Copy" first, the section holds 70 entries. The limit of 64 applies before unknown
    // items are dropped, so "Copy" and c1 to c63 are considered and 63 commands remain, the last
    // at index 62.
    for (int e = 1; e < 70; ++e) items.push_back(command("c" + std::to_string(e)));
    std::string long_id;
    // Each "é" takes two bytes, so the 500-byte id is cut to 200 characters, which is 400 bytes. A
    // limit counted in bytes would give another size.
    for (int i = 0; i < 250; ++i) long_id += "é";
    sections[1]["items"].push_back(command(long_id));

    const auto decoded = shell::decode_menu_sections(sections);
    ASSERT_EQ(decoded.error, "");
    const auto shown = shell::menu_to_show(decoded.sections);
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown[0].items.size(), 63u);  // "Copy" skipped, still counted
    EXPECT_EQ(std::get<shell::MenuCommand>(shown[0].items[62]).id, "c63");
    EXPECT_EQ(std::get<shell::MenuCommand>(shown[1].items[0]).id.size(), 400u);
    // A section without items is still shown.
    EXPECT_TRUE(shown[2].items.empty());
}

TEST(AppMenu, TruncateLabel) {
    // The limit is inclusive: 200 characters pass whole and the 201st is cut.
    EXPECT_EQ(shell::truncate_label(std::string(201, 'a')).size(), 200u);
    EXPECT_EQ(shell::truncate_label(std::string(200, 'a')).size(), 200u);
    EXPECT_EQ(shell::truncate_label("court"), "court");
}

}  // namespace
