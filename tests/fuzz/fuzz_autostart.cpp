// SPDX-License-Identifier: GPL-3.0-or-later
// The autostart entry: Tevrona.desktop read back by IsAutostartRegistered, and the Exec=
// quoting, which must give back exactly the path it quoted.
#include "settings/Autostart.h"
#include "FuzzFiles.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("XDG_CONFIG_HOME", fuzzFolder().c_str(), 1);
    std::filesystem::create_directories(fuzzFolder() + "autostart");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeFuzzFile("autostart/Tevrona.desktop", data, size);
    IsAutostartRegistered();

    const std::string path(reinterpret_cast<const char*>(data), size);
    if (const auto exec = execValueFor(path)) {
        const auto arguments = parseExecValue(*exec);
        if (!arguments || *arguments != std::vector<std::string>{path})
            std::abort();
    }
    return 0;
}
