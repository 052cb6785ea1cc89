// SPDX-License-Identifier: GPL-3.0-or-later
// The C library entry points the test camera takes over. Calls on anything that is not a
// test camera node or descriptor go on to the C library unchanged; the camera's own file
// reading (videos, the control file) passes through here too.
//
// Programs reach a camera through open/openat (and their fortified and 64-bit names), ioctl,
// mmap, close, stat/access on the node, a listing of /dev, and sysfs. libv4l2 and libv4lconvert make
// their device calls through syscall(), which is taken over for the same operations.
#include "CameraNode.h"
#include "OpenCamera.h"
#include "SysfsTree.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Defines C library functions under their own names, so that a program's calls arrive here first,
// and answers those that concern test cameras. Paths are matched by nodeOf and descriptors by the
// cameras table, which openCamera fills and closing empties; ioctl and mmap are handed to the
// OpenCamera found there. Other calls go to the next definition in the library search order, which
// this template finds through dlsym. Listings of /dev keep their own state per DIR pointer, under
// a lock.
template <class Function> Function next(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

// Descriptors of open test cameras, looked up without a lock on every call.
constexpr int maxDescriptors = 4096;
// Indexed by descriptor number; null means the descriptor is not a test camera's. The table owns
// its objects: openCamera creates them and forgetCamera deletes them.
std::array<std::atomic<OpenCamera*>, maxDescriptors> cameras{};

// Takes a long because syscall passes its raw arguments. The range check comes first, so -1 and
// large descriptors never index the table.
OpenCamera* cameraOf(long fd) { return fd >= 0 && fd < maxDescriptors ? cameras[fd].load() : nullptr; }

// The node a path names, when it is a test camera's.
const CameraNode* nodeOf(const char* path) { return configuredNode(videoNodeIndex(path)); }

int fail(int error)
{
    errno = error;
    return -1;
}

int openCamera(const CameraNode& node, int flags)
{
    // Presence is checked before the faults, so an unplugged node gives ENOENT even when it is set
    // up as busy or denied.
    if (!nodePresent(node.index))
        return fail(ENOENT);
    if (node.fault == NodeFault::Busy)
        return fail(EBUSY);
    if (node.fault == NodeFault::Denied)
        return fail(EACCES);
    int ends[2];
    // A pipe provides a descriptor the kernel knows, so its number cannot be given to another file
    // while it is open, and calls not taken over here still accept it. The program gets the read
    // end.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    // The descriptor must fit the cameras table, or later calls could not find the camera.
    if (ends[0] >= maxDescriptors) {
        close(ends[0]);
        close(ends[1]);
        return fail(EMFILE);
    }
    // A write to a full pipe now fails at once instead of blocking the camera. The read end below
    // blocks or not as the program asked.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    if (flags & O_NONBLOCK)
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
    // pipe2 set close-on-exec on both ends; the program's end keeps it only if the program asked
    // for it, as with a real open.
    if (!(flags & O_CLOEXEC))
        fcntl(ends[0], F_SETFD, 0);
    // The entry is stored before the number is returned, so the program's first ioctl on it
    // already finds the camera.
    cameras[ends[0]] = new OpenCamera(node, ends[0], ends[1]);
    return ends[0];
}

// The slot is emptied in one atomic step, so of two threads closing the same number only one gets
// the pointer; deleting null does nothing.
void forgetCamera(int fd) { delete cameras[fd].exchange(nullptr); }

void fillStat(const CameraNode& node, struct stat& st)
{
    st = {};
    st.st_mode = S_IFCHR | 0660;
    // Major 81 with the node's number matches the /sys/dev/char/81:N names that programs build
    // from st_rdev.
    st.st_rdev = makedev(81, node.index);
    st.st_nlink = 1;
    st.st_blksize = 4096;
}

// stat on a node: 1 answered (result in *result), 0 not a test camera's.
int statNode(const char* path, struct stat* st, int* result)
{
    const CameraNode* node = nodeOf(path);
    if (node == nullptr)
        return 0;
    // An unplugged node still counts as answered, with ENOENT, so the question does not go on to a
    // real device of the same name.
    if (!nodePresent(node->index))
        *result = fail(ENOENT);
    else {
        fillStat(*node, *st);
        *result = 0;
    }
    return 1;
}

// Where a path is served from: programs that find webcams through sysfs
// (/sys/class/video4linux/videoN/name, /sys/dev/char/81:N/uevent) read a tree of the
// camera nodes' own instead.
const char* routed(const char* path, std::string& storage)
{
    // The result may point into storage, so the caller's string must outlive the call that uses
    // it. Null and ordinary paths come back as they are.
    if (path == nullptr || !isSysfsPath(path))
        return path;
    storage = sysfsPath(path);
    return storage.c_str();
}

mode_t modeArgument(int flags, va_list args)
{
    // The mode is read only when the flags say one was passed. O_TMPFILE contains the O_DIRECTORY
    // bit, so all its bits are compared; a plain O_DIRECTORY open would otherwise count as having
    // a mode.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// Listings of /dev gain the test camera nodes after the real entries.
struct DevListing {
    // The next node number to try, kept between readdir calls.
    int nextNode = 0;
    // The storage readdir returns a pointer to; the next added node overwrites it and closedir
    // frees it.
    dirent entry{};
};
std::mutex listingsLock;
std::map<DIR*, std::unique_ptr<DevListing>> listings;

// Starts adding the nodes to this listing if it is one of /dev, however it was named.
void watchListing(DIR* dir)
{
    // The C library's own functions are used here, so the comparison sees the real /dev.
    static const auto realStat = next<int (*)(const char*, struct stat*)>("stat");
    static const auto realFstat = next<int (*)(int, struct stat*)>("fstat");
    struct stat dev, listed;
    // Device and inode together identify the directory, so "/dev", "/dev/" and a descriptor opened
    // on it all match. The null check must precede dirfd.
    if (dir == nullptr || realStat("/dev", &dev) != 0 || realFstat(dirfd(dir), &listed) != 0
        || dev.st_dev != listed.st_dev || dev.st_ino != listed.st_ino)
        return;
    std::lock_guard guard(listingsLock);
    // Assignment replaces an entry left under the same address, so a new listing starts at node 0.
    listings[dir] = std::make_unique<DevListing>();
}

dirent* nextNodeEntry(DIR* dir)
{
    std::lock_guard guard(listingsLock);
    const auto found = listings.find(dir);
    if (found == listings.end())
        return nullptr;
    DevListing& listing = *found->second;
    static const auto realLstat = next<int (*)(const char*, struct stat*)>("lstat");
    while (listing.nextNode < maxCameraNodes) {
        // Advanced before the checks, so a skipped node is not tried again and the loop ends.
        const int index = listing.nextNode++;
        const std::string name = "video" + std::to_string(index);
        struct stat st;
        // The C library's lstat is needed: the one defined below would answer for the test node
        // itself, and every node would seem to be listed already.
        if (!nodePresent(index) || realLstat(("/dev/" + name).c_str(), &st) == 0)
            continue;  // absent, or a real node of that name listed already
        listing.entry = {};
        // Adding the index gives each node an inode number different from the other nodes'.
        listing.entry.d_ino = 0x7e57ca00 + index;
        listing.entry.d_type = DT_CHR;
        listing.entry.d_reclen = sizeof(dirent);
        // The entry was zeroed above, so leaving the last byte untouched keeps the name
        // terminated.
        std::strncpy(listing.entry.d_name, name.c_str(), sizeof listing.entry.d_name - 1);
        return &listing.entry;
    }
    return nullptr;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    // Checked before the variable arguments are touched, since opening a camera uses no mode.
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    // Looked up on the first call that gets this far, then kept.
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    std::string storage;
    return real(routed(path, storage), flags, mode);
}

int open64(const char* path, int flags, ...)
{
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    std::string storage;
    return real(routed(path, storage), flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    // The directory descriptor plays no part for a node, because nodeOf matches only absolute
    // names starting with "/dev/video".
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    std::string storage;
    return real(dirfd, routed(path, storage), flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    std::string storage;
    return real(dirfd, routed(path, storage), flags, mode);
}

// The names _FORTIFY_SOURCE builds call.
int __open_2(const char* path, int flags)
{
    // This form takes no mode, so there are no variable arguments to read.
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    static const auto real = next<int (*)(const char*, int)>("__open_2");
    std::string storage;
    return real(routed(path, storage), flags);
}

int __open64_2(const char* path, int flags)
{
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    static const auto real = next<int (*)(const char*, int)>("__open64_2");
    std::string storage;
    return real(routed(path, storage), flags);
}

int __openat_2(int dirfd, const char* path, int flags)
{
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    static const auto real = next<int (*)(int, const char*, int)>("__openat_2");
    std::string storage;
    return real(dirfd, routed(path, storage), flags);
}

int __openat64_2(int dirfd, const char* path, int flags)
{
    if (const CameraNode* node = nodeOf(path))
        return openCamera(*node, flags);
    static const auto real = next<int (*)(int, const char*, int)>("__openat64_2");
    std::string storage;
    return real(dirfd, routed(path, storage), flags);
}

int close(int fd)
{
    // The camera is dropped while the number is still taken. After the real close another thread
    // could be given the same number for a new camera, and that one would be deleted instead.
    if (cameraOf(fd) != nullptr)
        forgetCamera(fd);
    static const auto real = next<int (*)(int)>("close");
    return real(fd);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (OpenCamera* camera = cameraOf(fd))
        return camera->ioctl(request, arg);
    static const auto real = next<int (*)(int, unsigned long, ...)>("ioctl");
    return real(fd, request, arg);
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    // Anonymous mappings usually pass -1 as descriptor, which cameraOf rejects, so they go on to
    // the C library.
    if (OpenCamera* camera = cameraOf(fd))
        return camera->mmap(addr, length, prot, flags, offset);
    static const auto real = next<void* (*)(void*, size_t, int, int, int, off_t)>("mmap");
    return real(addr, length, prot, flags, fd, offset);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off64_t offset)
{
    if (OpenCamera* camera = cameraOf(fd))
        return camera->mmap(addr, length, prot, flags, offset);
    static const auto real = next<void* (*)(void*, size_t, int, int, int, off64_t)>("mmap64");
    return real(addr, length, prot, flags, fd, offset);
}

long syscall(long number, ...)
{
    va_list args;
    va_start(args, number);
    // A Linux system call has at most six arguments; all six are fetched before it is known how
    // many the call uses.
    long a[6];
    for (long& value : a)
        value = va_arg(args, long);
    va_end(args);
    switch (number) {
    case SYS_openat:
        if (const CameraNode* node = nodeOf(reinterpret_cast<const char*>(a[1])))
            return openCamera(*node, static_cast<int>(a[2]));
        if (isSysfsPath(reinterpret_cast<const char*>(a[1]))) {
            // The string has to live until the call returns, so the call is made here with the new
            // path instead of falling through with a[1].
            const std::string path = sysfsPath(reinterpret_cast<const char*>(a[1]));
            static const auto real = next<long (*)(long, ...)>("syscall");
            return real(number, a[0], path.c_str(), a[2], a[3]);
        }
        break;
    case SYS_open:
        if (const CameraNode* node = nodeOf(reinterpret_cast<const char*>(a[0])))
            return openCamera(*node, static_cast<int>(a[1]));
        break;
    case SYS_close:
        // This breaks rather than returns, as the kernel's descriptor must still be closed by the
        // real call below. The order is the same as in close.
        if (cameraOf(a[0]) != nullptr)
            forgetCamera(static_cast<int>(a[0]));
        break;
    case SYS_ioctl:
        if (OpenCamera* camera = cameraOf(a[0]))
            return camera->ioctl(static_cast<unsigned long>(a[1]), reinterpret_cast<void*>(a[2]));
        break;
    case SYS_mmap:
        if (OpenCamera* camera = cameraOf(a[4])) {
            void* mapped = camera->mmap(reinterpret_cast<void*>(a[0]), static_cast<size_t>(a[1]),
                                        static_cast<int>(a[2]), static_cast<int>(a[3]), a[5]);
            // syscall returns a long, so the address is converted and a failure becomes -1.
            return mapped == MAP_FAILED ? -1 : reinterpret_cast<long>(mapped);
        }
        break;
    default: break;
    }
    static const auto real = next<long (*)(long, ...)>("syscall");
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

int stat(const char* path, struct stat* st)
{
    int result;
    // The result is set only when statNode returns 1; otherwise the C library answers.
    if (statNode(path, st, &result))
        return result;
    static const auto real = next<int (*)(const char*, struct stat*)>("stat");
    std::string storage;
    return real(routed(path, storage), st);
}

int stat64(const char* path, struct stat64* st)
{
    int result;
    // The cast relies on stat64 having the layout of stat, as in 64-bit glibc.
    if (statNode(path, reinterpret_cast<struct stat*>(st), &result))
        return result;
    static const auto real = next<int (*)(const char*, struct stat64*)>("stat64");
    std::string storage;
    return real(routed(path, storage), st);
}

int lstat(const char* path, struct stat* st)
{
    int result;
    // A test node is never a symbolic link, so lstat gives the same answer as stat.
    if (statNode(path, st, &result))
        return result;
    static const auto real = next<int (*)(const char*, struct stat*)>("lstat");
    std::string storage;
    return real(routed(path, storage), st);
}

int lstat64(const char* path, struct stat64* st)
{
    int result;
    if (statNode(path, reinterpret_cast<struct stat*>(st), &result))
        return result;
    static const auto real = next<int (*)(const char*, struct stat64*)>("lstat64");
    std::string storage;
    return real(routed(path, storage), st);
}

int fstatat(int dirfd, const char* path, struct stat* st, int flags)
{
    int result;
    if (statNode(path, st, &result))
        return result;
    static const auto real = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    std::string storage;
    return real(dirfd, routed(path, storage), st, flags);
}

int fstatat64(int dirfd, const char* path, struct stat64* st, int flags)
{
    int result;
    if (statNode(path, reinterpret_cast<struct stat*>(st), &result))
        return result;
    static const auto real = next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    std::string storage;
    return real(dirfd, routed(path, storage), st, flags);
}

int fstat(int fd, struct stat* st)
{
    static const auto real = next<int (*)(int, struct stat*)>("fstat");
    const int result = real(fd, st);
    // The descriptor is really a pipe and the kernel says so; the mode is rewritten so that a
    // program testing for a character device accepts it.
    if (result == 0 && cameraOf(fd) != nullptr)
        st->st_mode = S_IFCHR | 0660;
    return result;
}

int fstat64(int fd, struct stat64* st)
{
    static const auto real = next<int (*)(int, struct stat64*)>("fstat64");
    const int result = real(fd, st);
    if (result == 0 && cameraOf(fd) != nullptr)
        st->st_mode = S_IFCHR | 0660;
    return result;
}

int access(const char* path, int mode)
{
    // Presence alone decides, whatever mode is asked for; the busy and denied faults appear at
    // open.
    if (const CameraNode* node = nodeOf(path))
        return nodePresent(node->index) ? 0 : fail(ENOENT);
    static const auto real = next<int (*)(const char*, int)>("access");
    std::string storage;
    return real(routed(path, storage), mode);
}

DIR* opendir(const char* name)
{
    static const auto real = next<DIR* (*)(const char*)>("opendir");
    std::string storage;
    DIR* dir = real(routed(name, storage));
    // The opened directory is examined rather than the name, so any spelling of /dev is noticed.
    watchListing(dir);
    return dir;
}

DIR* fdopendir(int fd)
{
    static const auto real = next<DIR* (*)(int)>("fdopendir");
    DIR* dir = real(fd);
    watchListing(dir);
    return dir;
}

dirent* readdir(DIR* dir)
{
    static const auto real = next<dirent* (*)(DIR*)>("readdir");
    // Real entries come first. Once the C library returns null, each further call gives one node,
    // until nextNodeEntry returns null too; for other directories it does so at once.
    if (dirent* entry = real(dir))
        return entry;
    return nextNodeEntry(dir);
}

dirent64* readdir64(DIR* dir)
{
    static const auto real = next<dirent64* (*)(DIR*)>("readdir64");
    if (dirent64* entry = real(dir))
        return entry;
    // Guards the cast below: the entry is filled as a dirent but read as a dirent64.
    static_assert(sizeof(dirent) == sizeof(dirent64));
    return reinterpret_cast<dirent64*>(nextNodeEntry(dir));
}

int closedir(DIR* dir)
{
    {
        // Erased before the real closedir, which frees the address: another thread's opendir could
        // reuse it, and its new listing would be lost. The inner block releases the lock before
        // that call.
        std::lock_guard guard(listingsLock);
        listings.erase(dir);
    }
    static const auto real = next<int (*)(DIR*)>("closedir");
    return real(dir);
}

}  // extern "C"
