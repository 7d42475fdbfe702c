/*
 * Turns the update and progress records into JSON text, and reads the update health record back
 * from disk. Writing relies on ordered_json, which keeps insertion order, so the order of the
 * assignments is the order in the text. Reading parses twice, first to check syntax and repeated
 * keys, then to take the values, and one wrong member rejects the whole record. The file functions
 * build on these two: a failed read gives the default record, and a write goes through a temporary
 * file.
 */
#include "shell/shared_records.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

namespace shell {

using ordered = nlohmann::ordered_json;

namespace {

// An absent text is written as an explicit null, so the member is present in every output.
ordered optional_text(const std::optional<std::string>& value) {
    return value ? ordered(*value) : ordered(nullptr);
}

// Used both for the record alone and for the one nested in the health record, so the two forms
// cannot drift apart.
ordered exit_refusals_json(const ExitRefusals& r) {
    ordered json;
    json["consecutive"] = r.consecutive;
    json["version"] = r.version;
    json["cause"] = r.cause;
    json["at"] = r.at;
    json["alert"] = r.alert;
    return json;
}

// nlohmann keeps the last of two equal keys; the records refuse them instead.
bool has_duplicate_keys(std::string_view text) {
    // One set of keys per object still open, the innermost last. In {"a":1,"b":{"a":2}} the inner
    // "a" goes into its own set and is no duplicate.
    std::vector<std::set<std::string>> open;
    bool duplicate = false;
    auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using event_t = nlohmann::json::parse_event_t;
        if (event == event_t::object_start) {
            open.emplace_back();
        } else if (event == event_t::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == event_t::key && !open.empty()) {
            if (!open.back().insert(parsed.get<std::string>()).second) duplicate = true;
        }
        // Returning false would make the parser drop the value; keeping everything means a
        // discarded result can only come from a syntax error.
        return true;
    };
    // The last argument turns exceptions off: empty text or trailing characters give a discarded
    // value, reported here like a duplicate.
    const auto parsed = nlohmann::json::parse(text.begin(), text.end(), callback, false);
    return parsed.is_discarded() || duplicate;
}

// Accepts only numbers the parser stored as unsigned integers, so -1 and 3.0 are refused. The
// bound is checked on 64 bits, before callers narrow: 4294967296 is refused for a 32-bit member
// instead of wrapping to 0.
std::optional<std::uint64_t> unsigned_member(const nlohmann::json& value, std::uint64_t max) {
    if (!value.is_number_unsigned()) return std::nullopt;
    const auto number = value.get<std::uint64_t>();
    if (number > max) return std::nullopt;
    return number;
}

// Absent or null: none; a text: the text; anything else: invalid.
bool optional_text_member(const nlohmann::json& object, const char* key,
                          std::optional<std::string>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

std::optional<ExitRefusals> parse_exit_refusals(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    // Checked before any json[key] below, because reading a missing key of a const object that way
    // is undefined behaviour.
    for (const char* key : {"consecutive", "version", "cause", "at", "alert"}) {
        if (!json.contains(key)) return std::nullopt;
    }
    ExitRefusals r;
    const auto consecutive =
        unsigned_member(json["consecutive"], std::numeric_limits<std::uint32_t>::max());
    const auto at = unsigned_member(json["at"], std::numeric_limits<std::uint64_t>::max());
    if (!consecutive || !at || !json["version"].is_string() || !json["cause"].is_string() ||
        !json["alert"].is_boolean()) {
        return std::nullopt;
    }
    r.consecutive = static_cast<std::uint32_t>(*consecutive);
    r.at = *at;
    r.version = json["version"].get<std::string>();
    r.cause = json["cause"].get<std::string>();
    r.alert = json["alert"].get<bool>();
    return r;
}

}  // namespace

std::string to_json(const ExitRefusals& record) {
    return exit_refusals_json(record).dump();
}

std::string to_json(const UpdateStatus& record) {
    ordered json;
    json["status"] = record.status;
    json["version"] = optional_text(record.version);
    json["reason"] = optional_text(record.reason);
    return json.dump();
}

std::string to_json(const UpdateInfo& record) {
    ordered json;
    json["version"] = record.version;
    json["notes"] = record.notes;
    return json.dump();
}

std::string to_json(const ModelProgress& record) {
    ordered json;
    json["recus"] = record.recus;
    json["total"] = record.total;
    return json.dump();
}

std::string to_pretty_json(const UpdateHealth& record) {
    ordered json;
    json["installed_version"] = optional_text(record.installed_version);
    json["confirmed_healthy"] = record.confirmed_healthy;
    json["boot_attempts"] = record.boot_attempts;
    json["exit_refusals"] =
        record.exit_refusals ? exit_refusals_json(*record.exit_refusals) : ordered(nullptr);
    json["rolled_back_from"] = optional_text(record.rolled_back_from);
    return json.dump(2);
}

std::optional<UpdateHealth> parse_update_health(std::string_view text) {
    // Must come first: the second parse would silently keep the last of two equal keys.
    if (has_duplicate_keys(text)) return std::nullopt;
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    UpdateHealth record;
    if (!optional_text_member(json, "installed_version", record.installed_version) ||
        !optional_text_member(json, "rolled_back_from", record.rolled_back_from)) {
        return std::nullopt;
    }
    // Unlike the texts above, this member and boot_attempts are required, and null is refused for
    // both. Members with other names are ignored.
    const auto healthy = json.find("confirmed_healthy");
    if (healthy == json.end() || !healthy->is_boolean()) return std::nullopt;
    record.confirmed_healthy = healthy->get<bool>();
    const auto attempts = json.find("boot_attempts");
    if (attempts == json.end()) return std::nullopt;
    const auto count = unsigned_member(*attempts, std::numeric_limits<std::uint32_t>::max());
    if (!count) return std::nullopt;
    record.boot_attempts = static_cast<std::uint32_t>(*count);
    if (const auto refusals = json.find("exit_refusals");
        refusals != json.end() && !refusals->is_null()) {
        record.exit_refusals = parse_exit_refusals(*refusals);
        // A damaged nested record rejects everything, rather than passing for a record without
        // refusals.
        if (!record.exit_refusals) return std::nullopt;
    }
    return record;
}

UpdateHealth read_update_health(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return parse_update_health(text.str()).value_or(UpdateHealth{});
}

void write_update_health(const std::filesystem::path& file, const UpdateHealth& record) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // In the same folder as the target, so the rename stays within one file system.
    const auto temporary = std::filesystem::path(file.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << to_pretty_json(record);
        // Pushes the buffered bytes out now, so that a write error such as a full disk shows
        // before the rename and the old file stays.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ignored);
            return;
        }
    }
    // Reached after the block has closed the stream. If the rename fails, the previous record
    // stays in place.
    std::filesystem::rename(temporary, file, ignored);
}

}  // namespace shell
