/*
 * Scans the arguments left to right; the first match wins.
 */
#include "CommandLine.h"

std::optional<std::string> optionValue(int argc, char** argv, std::string_view flag)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == flag && i + 1 < argc)
            return std::string(argv[i + 1]);
        // Requiring '=' right after the flag keeps --portable from matching --port; "--port="
        // gives an empty string.
        if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=')
            return std::string(arg.substr(flag.size() + 1));
    }
    return std::nullopt;
}
