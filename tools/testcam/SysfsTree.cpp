// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysfsTree.h"

#include "CameraNode.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Serves sysfs lookups for the test camera nodes from a folder of ordinary files. isSysfsPath()
// decides whether a path belongs here; sysfsPath() then brings the folder in line with the nodes
// present and returns the matching path inside it.
constexpr std::string_view classFolder = "/sys/class/video4linux";
constexpr std::string_view charFolder = "/sys/dev/char/81:";

// Removed with the process.
struct Mirror {
    fs::path root;
    Mirror()
    {
        std::error_code error;
        // The process id keeps programs running at the same time from sharing a folder.
        root = fs::temp_directory_path(error) / ("testcam-sysfs-" + std::to_string(getpid()));
    }
    ~Mirror()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

Mirror& mirror()
{
    static Mirror instance;
    return instance;
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

void update()
{
    // Threads may look up paths at once; the lock keeps one from removing folders another is
    // writing.
    static std::mutex lock;
    std::lock_guard guard(lock);
    const fs::path& root = mirror().root;
    std::error_code error;
    fs::create_directories(root / "class/video4linux", error);
    fs::create_directories(root / "dev/char", error);
    for (int index = 0; index < maxCameraNodes; ++index) {
        const std::string name = "video" + std::to_string(index);
        const fs::path node = root / "class/video4linux" / name;
        const fs::path device = root / "dev/char" / ("81:" + std::to_string(index));
        if (!nodePresent(index)) {
            fs::remove_all(node, error);
            fs::remove_all(device, error);
            continue;
        }
        // The contents depend only on the index, so an existing folder needs no rewriting.
        if (fs::exists(node, error))
            continue;
        const std::string uevent = "MAJOR=81\nMINOR=" + std::to_string(index) + "\nDEVNAME=" + name + "\n";
        for (const fs::path& folder : {node, device}) {
            fs::create_directories(folder, error);
            writeFile(folder / "uevent", uevent);
        }
        writeFile(node / "name", "Test Camera " + std::to_string(index) + "\n");
        writeFile(node / "index", "0\n");
        writeFile(node / "dev", "81:" + std::to_string(index) + "\n");
    }
}

}  // namespace

bool isSysfsPath(const char* path)
{
    const std::string_view p(path);
    // The next character must be a slash or the end, so /sys/class/video4linux2 does not match.
    const bool underClass =
        p.starts_with(classFolder) && (p.size() == classFolder.size() || p[classFolder.size()] == '/');
    return (underClass || p.starts_with(charFolder)) && anyNodeConfigured();
}

std::string sysfsPath(const char* path)
{
    update();
    // Drops "/sys/" so the rest is relative; a leading slash would make the join discard the root.
    // /sys/dev/char/81:0 becomes dev/char/81:0 under the root.
    return (mirror().root / std::string_view(path).substr(5)).string();
}
