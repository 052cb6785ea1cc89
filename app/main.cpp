// SPDX-License-Identifier: GPL-3.0-or-later
#include "CTevronaMFCApp.h"
#include "XDisplay.h"

#include <cstdio>

int main(int argc, char** argv)
{
    enableXlibThreads();
    // Without X the toolkit would abort with a long message about its plugins.
    if (const auto missing = missingXDisplay()) {
        std::fprintf(stderr, "tevrona: %s; Tevrona needs an X11 session.\n", missing->c_str());
        return 1;
    }
    return CTevronaMFCApp::run(argc, argv);
}
