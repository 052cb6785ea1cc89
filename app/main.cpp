// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CTevronaMFCApp.h"
#include "app/CommandLine.h"
#include "platform/XDisplay.h"

#include <cstdio>

// Handles the command line before touching the display, so help and version work without X. Exit
// status is 0 for those two, 2 for refused arguments and 1 without a display; otherwise it is what
// the application's run returns.
int main(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Help: std::fputs(usageText().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::puts("tevrona " TEVRONA_VERSION); return 0;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "tevrona: %s\n%s", line.problem.c_str(), usageText().c_str());
        return 2;
    case CommandLine::Action::Run: break;
    }
    // Xlib needs its thread support switched on before other Xlib calls.
    enableXlibThreads();
    // Without X the toolkit would abort with a long message about its plugins.
    if (const auto missing = missingXDisplay()) {
        std::fprintf(stderr, "tevrona: %s; Tevrona needs an X11 session.\n", missing->c_str());
        return 1;
    }
    return CTevronaMFCApp::run(argc, argv, line);
}
