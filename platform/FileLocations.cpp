// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileLocations.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Normalising is textual: "/usr/bin/../share/tevrona" becomes "/usr/share/tevrona/", and no
// symbolic link is followed.
std::string withSlash(const fs::path& folder) { return folder.lexically_normal().string() + "/"; }
}  // namespace

FileLocations locateFiles(const std::string& executablePath)
{
    const fs::path programFolder = fs::path(executablePath).parent_path();
    const fs::path installedData = programFolder / TEVRONA_INSTALLED_DATA_FROM_BIN;
    std::error_code error;
    // With the error_code overload a missing folder or a failed lookup gives false instead of
    // throwing, so the program then counts as not installed and both folders become the program's
    // own.
    const bool installed = fs::is_directory(installedData, error);
    return {
        .dataFolder = withSlash(installed ? installedData : programFolder),
        .cascadeFolder = withSlash(installed ? fs::path(TEVRONA_CASCADE_DIR) : programFolder),
        .configFolder = configHome() + "/tevrona/",
    };
}

std::string configHome()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Reached when HOME is unset or empty: the user database names the home folder then.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "";
    }
    return std::string(home) + "/.config";
}
