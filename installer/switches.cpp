/*
 * Turns the argument list into a Switches value and derives the mode from it. read_switches scans
 * the whole list once per option, so the order of different switches does not matter; mode_of then
 * ranks the results.
 */
#include "installer/switches.h"

#include <algorithm>

namespace installer {

namespace {

// Works on plain byte values, so the locale has no say and the bytes of an accented letter stay as
// they are.
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool has_any(const std::vector<std::string>& args, std::initializer_list<std::string_view> names) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
        return std::any_of(names.begin(), names.end(),
                           [&](std::string_view name) { return ascii_iequals(arg, name); });
    });
}

// The first occurrence counts; its value is the next argument, whatever it is.
std::optional<std::string> value_after(const std::vector<std::string>& args,
                                       std::string_view name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Exact comparison, unlike has_any. The value may look like a switch: in "--dossier /S"
        // the folder is "/S", and has_any still counts it.
        if (args[i] == name) {
            if (i + 1 < args.size()) return args[i + 1];
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

bool ascii_iequals(std::string_view left, std::string_view right) {
    // The sizes must be compared first, because std::equal reads as many bytes from `right` as
    // `left` has.
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

std::vector<std::string> collect_args(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

Switches read_switches(const std::vector<std::string>& args) {
    Switches switches;
    switches.uninstall = has_any(args, {"--desinstaller"});
    switches.uninstall_from = value_after(args, "--desinstaller-depuis");
    switches.quiet_uninstall = has_any(args, {"--silencieux", "/S"});
    switches.silent = switches.quiet_uninstall || has_any(args, {"/P"});
    switches.start_shell = has_any(args, {"--relancer", "/R"});
    switches.folder = value_after(args, "--dossier");
    switches.relaunched = std::find(args.begin(), args.end(), "--relance") != args.end();
    switches.args = args;
    return switches;
}

Mode mode_of(const Switches& switches) {
    // Uninstalling wins over silent, so "--desinstaller /P" does not install.
    if (switches.uninstall || switches.uninstall_from) return Mode::uninstall;
    if (switches.silent) return Mode::silent_install;
    return Mode::windowed_install;
}

}  // namespace installer
