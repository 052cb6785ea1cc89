#include "CTevronaMFCApp.h"

#include <X11/Xlib.h>

int main(int argc, char** argv)
{
    XInitThreads();  // the cursor mover thread and the user-interface thread both talk to X
    return CTevronaMFCApp::run(argc, argv);
}
