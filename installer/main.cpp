// voldrane-installeur / desinstaller: installs VOLDRANE for the current user,
// replaces an installed version in place, or removes it.
//   voldrane-installeur [--silencieux|/S|/P] [--relancer|/R] [--dossier <folder>]
//   desinstaller --desinstaller [/S]
#include "installer/launch.h"
#include "installer/modes.h"

namespace installer {

int installer_main(int argc, char** argv) {
    const auto args = collect_args(argc, argv);
    const Switches switches = read_switches(args);
    switch (mode_of(switches)) {
        case Mode::uninstall:
            return uninstall(switches);
        case Mode::silent_install: {
            auto self = own_path();
            return silent_install(switches, self ? read_payload(*self) : Payload{});
        }
        case Mode::windowed_install:
            break;
    }
    auto self = own_path();
    return windowed_install(switches, self ? read_payload(*self) : Payload{});
}

}  // namespace installer

int main(int argc, char** argv) {
    return installer::installer_main(argc, argv);
}
