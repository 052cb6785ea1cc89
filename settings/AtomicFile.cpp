// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AtomicFile.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Past the file-size limit (ulimit -f) the kernel sends SIGXFSZ, whose default action ends
// the process and loses the run's changes without a word. Held back on this thread while
// writing, it leaves write() failing with EFBIG instead, and the one it left pending is
// taken before the mask is restored.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&fileSize);
        sigaddset(&fileSize, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &fileSize, &previous);
    }
    ~FileSizeSignalHeld()
    {
        const timespec now{};
        while (sigtimedwait(&fileSize, nullptr, &now) == SIGXFSZ) {}
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t fileSize{};
    sigset_t previous{};
};

bool writeAll(int fd, const std::string& contents)
{
    const FileSizeSignalHeld held;
    std::size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string followLinks(const std::string& path)
{
    std::filesystem::path file = path;
    std::error_code error;
    // The kernel's own limit of links in a chain; a loop then fails to write as it should.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(file, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error)
            break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file.string();
}

bool writeFileAtomically(const std::string& linkOrPath, const std::string& contents)
{
    const std::string path = followLinks(linkOrPath);
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // fsync before rename: after a crash the name points at either the old or the new text.
    bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}
