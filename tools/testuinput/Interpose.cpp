// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the kernel's /dev/uinput, loaded with LD_PRELOAD, for machines without the
// uinput module. With TEVRONA_TEST_UINPUT naming a log file, opening /dev/uinput opens that
// file instead, and every ioctl and event written on it is checked as the kernel checks it
// and written to it as one line:
//   open | close
//   ioctl UI_SET_EVBIT|UI_SET_KEYBIT|UI_SET_ABSBIT|UI_SET_PROPBIT CODE
//   ioctl UI_ABS_SETUP CODE MINIMUM MAXIMUM
//   ioctl UI_DEV_SETUP BUSTYPE NAME
//   ioctl UI_DEV_CREATE | ioctl UI_DEV_DESTROY
//   event TYPE CODE VALUE
// TEVRONA_TEST_UINPUT_FAULT=missing or denied makes the open fail as without the module or
// without the udev rule. Any other path or descriptor goes on to the C library unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class Function> Function next(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

enum class DeviceState : int { Closed, Open, Created };
constexpr int maxDescriptors = 4096;
std::array<std::atomic<DeviceState>, maxDescriptors> devices{};

DeviceState stateOf(int fd) { return fd >= 0 && fd < maxDescriptors ? devices[fd].load() : DeviceState::Closed; }

int fail(int error)
{
    errno = error;
    return -1;
}

void note(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
    [[maybe_unused]] const ssize_t written = realWrite(fd, text.data(), text.size());
}

bool isDevice(const char* path)
{
    return path && std::strcmp(path, "/dev/uinput") == 0 && std::getenv("TEVRONA_TEST_UINPUT");
}

int openDevice(int flags)
{
    const char* fault = std::getenv("TEVRONA_TEST_UINPUT_FAULT");
    if (fault && std::strcmp(fault, "missing") == 0)
        return fail(ENOENT);
    if (fault && std::strcmp(fault, "denied") == 0)
        return fail(EACCES);
    if ((flags & O_ACCMODE) == O_RDONLY)
        return fail(EINVAL);  // events are written to the device
    static const auto realOpen = next<int (*)(const char*, int, ...)>("open");
    const int fd =
        realOpen(std::getenv("TEVRONA_TEST_UINPUT"), O_WRONLY | O_APPEND | O_CREAT | (flags & O_CLOEXEC), 0644);
    if (fd < 0 || fd >= maxDescriptors)
        return fd < 0 ? -1 : (close(fd), fail(EMFILE));
    devices[fd] = DeviceState::Open;
    note(fd, "open");
    return fd;
}

const char* setBitName(unsigned long request)
{
    switch (request) {
    case UI_SET_EVBIT: return "UI_SET_EVBIT";
    case UI_SET_KEYBIT: return "UI_SET_KEYBIT";
    case UI_SET_ABSBIT: return "UI_SET_ABSBIT";
    case UI_SET_RELBIT: return "UI_SET_RELBIT";
    case UI_SET_PROPBIT: return "UI_SET_PROPBIT";
    default: return nullptr;
    }
}

// The device's make-up is set before it is created, and only then.
int deviceIoctl(int fd, unsigned long request, void* argument)
{
    const DeviceState state = stateOf(fd);
    if (const char* name = setBitName(request)) {
        if (state == DeviceState::Created)
            return fail(EINVAL);
        note(fd, std::string("ioctl ") + name + " " + std::to_string(reinterpret_cast<unsigned long>(argument)));
        return 0;
    }
    switch (request) {
    case UI_ABS_SETUP: {
        const auto* abs = static_cast<const uinput_abs_setup*>(argument);
        if (state == DeviceState::Created || abs->code > ABS_MAX || abs->absinfo.minimum > abs->absinfo.maximum)
            return fail(EINVAL);
        note(fd, "ioctl UI_ABS_SETUP " + std::to_string(abs->code) + " " + std::to_string(abs->absinfo.minimum) + " "
                     + std::to_string(abs->absinfo.maximum));
        return 0;
    }
    case UI_DEV_SETUP: {
        const auto* setup = static_cast<const uinput_setup*>(argument);
        if (state == DeviceState::Created || strnlen(setup->name, UINPUT_MAX_NAME_SIZE) == UINPUT_MAX_NAME_SIZE)
            return fail(EINVAL);
        note(fd, "ioctl UI_DEV_SETUP " + std::to_string(setup->id.bustype) + " " + setup->name);
        return 0;
    }
    case UI_DEV_CREATE:
        if (state == DeviceState::Created)
            return fail(EINVAL);
        devices[fd] = DeviceState::Created;
        note(fd, "ioctl UI_DEV_CREATE");
        return 0;
    case UI_DEV_DESTROY:
        devices[fd] = DeviceState::Open;
        note(fd, "ioctl UI_DEV_DESTROY");
        return 0;
    default: return fail(EINVAL);
    }
}

// Whole events only, and only to a created device.
ssize_t deviceWrite(int fd, const void* data, size_t size)
{
    if (stateOf(fd) != DeviceState::Created || size % sizeof(input_event) != 0)
        return fail(EINVAL);
    const auto* events = static_cast<const input_event*>(data);
    for (size_t i = 0; i < size / sizeof(input_event); ++i)
        note(fd, "event " + std::to_string(events[i].type) + " " + std::to_string(events[i].code) + " "
                     + std::to_string(events[i].value));
    return static_cast<ssize_t>(size);
}

mode_t modeArgument(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (isDevice(path))
        return openDevice(flags);
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (isDevice(path))
        return openDevice(flags);
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (isDevice(path))
        return openDevice(flags);
    return next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (stateOf(fd) != DeviceState::Closed)
        return deviceIoctl(fd, request, argument);
    return next<int (*)(int, unsigned long, ...)>("ioctl")(fd, request, argument);
}

ssize_t write(int fd, const void* data, size_t size)
{
    if (stateOf(fd) != DeviceState::Closed)
        return deviceWrite(fd, data, size);
    return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

int close(int fd)
{
    if (stateOf(fd) != DeviceState::Closed) {
        note(fd, "close");
        devices[fd] = DeviceState::Closed;
    }
    return next<int (*)(int)>("close")(fd);
}
}
