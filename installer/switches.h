#pragma once

// The installer's command line: which mode it runs in and with what options.
// Every switch is looked for in the whole list; unknown arguments are ignored.

#include <optional>
#include <string>
#include <vector>

namespace installer {

enum class Mode { uninstall, silent_install, windowed_install };

struct Switches {
    bool uninstall = false;                     // --desinstaller
    std::optional<std::string> uninstall_from;  // --desinstaller-depuis <folder>
    bool silent = false;                        // --silencieux, /S or /P
    bool quiet_uninstall = false;               // --silencieux or /S (not /P)
    bool start_shell = false;                   // --relancer or /R
    std::optional<std::string> folder;          // --dossier <folder>
    bool relaunched = false;                    // --relance, added by the watchdog
    std::vector<std::string> args;              // all of them, for a relaunch
};

// The arguments after the program's own path.
std::vector<std::string> collect_args(int argc, char** argv);

Switches read_switches(const std::vector<std::string>& args);

Mode mode_of(const Switches& switches);

// A to Z equal a to z; every other byte compares as it is.
bool ascii_iequals(std::string_view left, std::string_view right);

}  // namespace installer
