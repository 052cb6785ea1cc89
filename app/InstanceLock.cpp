// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

// An fd of the locked file beside config.xml; -1 when it cannot be made there, and -2 when
// another process holds it.
constexpr int heldByAnother = -2;

int lockFileBeside(const std::string& configFolder)
{
    std::error_code ignored;
    std::filesystem::create_directories(configFolder, ignored);
    const std::string path = configFolder + "tevrona.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder that has the file
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? heldByAnother : -1;  // e.g. a network folder without locks
}

// The socket's name in the abstract namespace: the same for every path of the same folder.
std::string socketName(const std::string& configFolder)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(configFolder), error);
    if (error)
        folder = configFolder;
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : folder.string()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    char name[48];
    std::snprintf(name, sizeof name, "tevrona-%u-%016llx", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(hash));
    return name;
}

int lockSocketFor(const std::string& configFolder)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = socketName(configFolder);
    name.copy(address.sun_path + 1, sizeof address.sun_path - 1);  // sun_path[0] == 0: abstract
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return fd;
    const bool busy = errno == EADDRINUSE;
    ::close(fd);
    return busy ? heldByAnother : -1;
}

}  // namespace

InstanceLock::InstanceLock(const std::string& configFolder)
{
    lockFile = lockFileBeside(configFolder);
    if (lockFile == heldByAnother)
        return;
    lockSocket = lockSocketFor(configFolder);
    held = lockSocket != heldByAnother;
}

InstanceLock::~InstanceLock()
{
    for (const int fd : {lockFile, lockSocket})
        if (fd >= 0)
            ::close(fd);
}
