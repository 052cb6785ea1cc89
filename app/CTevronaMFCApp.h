// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandLine.h"

// The application object: creates the three long-lived objects, runs the main window
// and tears everything down in the reverse order.
class CTevronaMFCApp {
public:
    static int run(int argc, char** argv, const CommandLine& line);
};
