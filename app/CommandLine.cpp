// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {
// One row for each option that takes a value. The member pointer names the CommandLine field the
// parser fills, so a further option of this kind needs a row here and a field there.
struct ValueOption {
    std::string_view flag;
    const char* valueName;
    std::optional<std::string> CommandLine::*value;
};
constexpr ValueOption valueOptions[] = {
    {"--camera", "SOURCE", &CommandLine::cameraSource},
    {"--pointer", "NAME", &CommandLine::pointerBackend},
};
}  // namespace

CommandLine parseCommandLine(int argc, char** argv)
{
    CommandLine line;
    // Returns a copy of line, with values read before the mistake still in it. Refuse replaces an
    // earlier Help or Version, so "--help --bogus" is refused.
    const auto refuse = [&line](std::string problem) {
        line.action = CommandLine::Action::Refuse;
        line.problem = std::move(problem);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // "--camera" and "--camera=2" match, "--cameras" does not and ends as an unknown option.
        // The size is tested before the character after the flag is read.
        const auto option = std::find_if(std::begin(valueOptions), std::end(valueOptions), [arg](const ValueOption& o) {
            return arg == o.flag
                   || (arg.starts_with(o.flag) && arg.size() > o.flag.size() && arg[o.flag.size()] == '=');
        });
        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
        } else if (arg == "--version") {
            // Help wins in either order: "--version --help" and "--help --version" both end as
            // Help.
            if (line.action == CommandLine::Action::Run)
                line.action = CommandLine::Action::Version;
        } else if (option != std::end(valueOptions)) {
            // In "--camera=2" the value starts at index 9, just past the '='. In the separate form
            // the next argument is taken whatever it looks like, so "--camera --help" makes
            // "--help" the source. A repeated option keeps its last value.
            if (arg.size() > option->flag.size())
                line.*option->value = std::string(arg.substr(option->flag.size() + 1));
            else if (i + 1 == argc)
                return refuse("option " + std::string(option->flag) + " needs a " + option->valueName);
            else
                line.*option->value = argv[++i];
        } else if (arg.starts_with("-")) {
            return refuse("unknown option " + std::string(arg));
        } else {
            return refuse("unexpected argument " + std::string(arg));
        }
    }
    return line;
}

std::string usageText()
{
    return "Usage: tevrona [--camera SOURCE] [--pointer NAME]\n"
           "Hands-free mouse: a webcam watches your face, head motion moves the pointer,\n"
           "holding still or smiling clicks.\n"
           "\n"
           "  --camera SOURCE  take the frames from SOURCE: a camera number, a video file or an\n"
           "                   image sequence such as frames/%04d.png (default: the first webcam)\n"
           "  --pointer NAME   move the pointer through x11, wlroots (the virtual pointer of sway\n"
           "                   and other wlroots desktops), uinput or portal (the remote desktop\n"
           "                   portal of GNOME and KDE) (default: what the session offers)\n"
           "  --help           show this text and exit\n"
           "  --version        show the version and exit\n";
}
