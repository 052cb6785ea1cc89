// SPDX-License-Identifier: GPL-3.0-or-later
#include "Xvfb.h"

#include <poll.h>
#include <unistd.h>

#include <stdexcept>

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& options)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    // -displayfd: Xvfb takes the first free display and writes its number when it is ready.
    // -noreset: it would reset whenever its last client leaves.
    ProcessCommand command;
    command.argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen, "-nolisten",
                    "tcp",           "-noreset"};
    command.argv.insert(command.argv.end(), options.begin(), options.end());
    command.keepFd = pipeFds[1];
    server = std::make_unique<ChildProcess>(command);
    close(pipeFds[1]);

    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0) {
        char c = 0;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    name = ":" + number;
}
