// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the command line asks for. Read before anything else, so that --help and --version
// answer without an X display, and a mistyped option does not start the whole program.

#include <optional>
#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    std::optional<std::string> cameraSource;    // --camera SOURCE; the webcam sweep when absent
    std::optional<std::string> pointerBackend;  // --pointer NAME; the session's own when absent
    std::string problem;                        // why the line is refused
};

CommandLine parseCommandLine(int argc, char** argv);

// The usage text for --help and for a refused line.
std::string usageText();
