// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveFrame.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

// Shares the newest picture between a writing and a reading process through one mapped file, with
// this header at the start and the pixels from byte 64. The writer calls create and then publish;
// the reader calls open and then read. The sequence in the header coordinates them without a lock:
// publish makes it odd, copies and makes it even, and read repeats its copy until it saw the same
// even value before and after.
struct LiveFrameFile::Header {
    char magic[8];
    uint32_t width;
    uint32_t height;
    std::atomic<uint64_t> sequence;
};

namespace {

// Seven characters and the terminating zero fill the array exactly.
constexpr char magicText[8] = "tclive1";
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the count is shared between processes");

// For 640x480 this is 64 + 307200 * 3 = 921664 bytes.
size_t bytesFor(cv::Size size) { return 64 + static_cast<size_t>(size.area()) * 3; }

void* mapFile(int fd, size_t length)
{
    // The mapping stays valid after its descriptor is closed, so this function takes over fd and
    // closes it on success and failure alike.
    void* m = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED)
        throw std::runtime_error("cannot map a live frame file");
    return m;
}

}  // namespace

LiveFrameFile LiveFrameFile::create(const std::filesystem::path& path, cv::Size size)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Truncating to nothing and then extending fills the file with zeros, which makes the first
    // picture black.
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytesFor(size))) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot create " + path.string());
    }
    LiveFrameFile file(mapFile(fd, bytesFor(size)), bytesFor(size));
    Header* h = file.header();
    h->width = static_cast<uint32_t>(size.width);
    h->height = static_cast<uint32_t>(size.height);
    h->sequence.store(0);
    // Written after the size, as open refuses a file without it.
    std::memcpy(h->magic, magicText, sizeof magicText);
    return file;
}

LiveFrameFile LiveFrameFile::open(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    Header probe{};
    // The limit of 8192 keeps the area within an int: 8192 * 8192 = 67108864.
    if (fd < 0 || ::pread(fd, &probe, sizeof probe, 0) != static_cast<ssize_t>(sizeof probe)
        || std::memcmp(probe.magic, magicText, sizeof magicText) != 0 || probe.width == 0 || probe.height == 0
        || probe.width > 8192 || probe.height > 8192) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(path.string() + " is not a live frame file");
    }
    const size_t length = bytesFor({static_cast<int>(probe.width), static_cast<int>(probe.height)});
    return LiveFrameFile(mapFile(fd, length), length);
}

LiveFrameFile::LiveFrameFile(void* mapping, size_t length) : mapping(mapping), length(length) {}

LiveFrameFile::LiveFrameFile(LiveFrameFile&& other) noexcept : mapping(other.mapping), length(other.length)
{
    // Leaves the mapping with one owner, so it is unmapped once.
    other.mapping = nullptr;
}

LiveFrameFile::~LiveFrameFile()
{
    if (mapping)
        ::munmap(mapping, length);
}

LiveFrameFile::Header* LiveFrameFile::header() const { return static_cast<Header*>(mapping); }
uint8_t* LiveFrameFile::pixels() const { return static_cast<uint8_t*>(mapping) + 64; }

cv::Size LiveFrameFile::size() const { return {static_cast<int>(header()->width), static_cast<int>(header()->height)}; }

void LiveFrameFile::publish(const cv::Mat& bgr)
{
    if (bgr.type() != CV_8UC3 || bgr.size() != size())
        throw std::invalid_argument("a live frame must be BGR of the file's size");
    std::atomic<uint64_t>& sequence = header()->sequence;
    // The count turns odd before any pixel changes, and the fence keeps the pixel writes from
    // becoming visible ahead of it.
    sequence.fetch_add(1, std::memory_order_acq_rel);
    std::atomic_thread_fence(std::memory_order_release);
    // The target Mat wraps the mapped memory and already has the right size and type, so copyTo
    // writes in place.
    bgr.copyTo(cv::Mat(size(), CV_8UC3, pixels()));
    sequence.fetch_add(1, std::memory_order_release);
}

void LiveFrameFile::read(cv::Mat& bgr) const
{
    const std::atomic<uint64_t>& sequence = header()->sequence;
    bgr.create(size(), CV_8UC3);
    const cv::Mat shared(size(), CV_8UC3, pixels());
    // A writer that died in the middle of a frame leaves it torn, not the camera stuck.
    constexpr int patience = 1000;
    for (int attempt = 0; attempt < patience; ++attempt) {
        const uint64_t before = sequence.load(std::memory_order_acquire);
        if (before % 2 == 0) {
            shared.copyTo(bgr);
            // Keeps the pixel reads ahead of the second look at the count. If it went from 4 to 6
            // meanwhile, the copy may mix two frames and is made again.
            std::atomic_thread_fence(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) == before)
                return;
        }
        std::this_thread::yield();
    }
    shared.copyTo(bgr);
}

std::string liveFramePath(const std::string& video)
{
    constexpr std::string_view prefix = "live:";
    // "live:/tmp/a" gives "/tmp/a"; "live:" alone gives an empty string and so counts as an
    // ordinary video.
    return video.starts_with(prefix) ? video.substr(prefix.size()) : std::string();
}
