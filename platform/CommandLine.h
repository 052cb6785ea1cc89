#pragma once

#include <optional>
#include <string>
#include <string_view>

// The value of "FLAG VALUE" or "FLAG=VALUE" on the command line; nothing when absent.
std::optional<std::string> optionValue(int argc, char** argv, std::string_view flag);
