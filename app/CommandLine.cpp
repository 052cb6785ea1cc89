#include "CommandLine.h"

#include <string_view>

CommandLine parseCommandLine(int argc, char** argv)
{
    constexpr std::string_view cameraFlag = "--camera";
    CommandLine line;
    const auto refuse = [&line](std::string problem) {
        line.action = CommandLine::Action::Refuse;
        line.problem = std::move(problem);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
        } else if (arg == "--version") {
            if (line.action == CommandLine::Action::Run)
                line.action = CommandLine::Action::Version;
        } else if (arg == cameraFlag) {
            if (i + 1 == argc)
                return refuse("option --camera needs a SOURCE");
            line.cameraSource = argv[++i];
        } else if (arg.starts_with(cameraFlag) && arg[cameraFlag.size()] == '=') {
            line.cameraSource = std::string(arg.substr(cameraFlag.size() + 1));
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
    return "Usage: tevrona [--camera SOURCE]\n"
           "Hands-free mouse: a webcam watches your face, head motion moves the pointer,\n"
           "holding still or smiling clicks.\n"
           "\n"
           "  --camera SOURCE  take the frames from SOURCE: a camera number, a video file or an\n"
           "                   image sequence such as frames/%04d.png (default: the first webcam)\n"
           "  --help           show this text and exit\n"
           "  --version        show the version and exit\n";
}
