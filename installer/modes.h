#pragma once

// The installer's three modes; each gives the process's exit code.

#include "installer/payload.h"
#include "installer/switches.h"

namespace installer {

int silent_install(const Switches& switches, const Payload& payload);
int uninstall(const Switches& switches);
int windowed_install(const Switches& switches, const Payload& payload);

// The program's entry: reads the switches and runs the mode they choose.
int installer_main(int argc, char** argv);

}  // namespace installer
