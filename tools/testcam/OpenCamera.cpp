// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenCamera.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Answers V4L2 requests for one opened test camera node and plays its video into shared memory
// buffers. serve() first checks that the node is still present, then hands the request to its
// handler. Buffers are requested, queued and then streamed: queueBuffer() feeds the queued list,
// the produce() thread fills buffers and moves them to done, and dequeueBuffer() hands them back.
// One pipe byte accompanies a finished frame so the descriptor can be polled. The mutex guards the
// queues and the streaming and gone flags, and handlers take it themselves.
int fail(int error)
{
    errno = error;
    return -1;
}

// YUYV takes two bytes per pixel, so a 640 pixel line is 1280 bytes. Compressed data has no fixed
// line length, hence 0.
size_t bytesPerLine(uint32_t pixelFormat, int width) { return pixelFormat == V4L2_PIX_FMT_YUYV ? width * 2 : 0; }

// A JPEG of a camera picture stays well under the size of its YUYV form.
size_t imageSizeFor(const CameraNode& node) { return static_cast<size_t>(node.info.width) * node.info.height * 2; }

v4l2_fract framePeriod(double fps)
{
    const double whole = std::round(fps);
    if (std::abs(fps - whole) < 1e-6)
        return {1, static_cast<uint32_t>(whole)};
    return {1000, static_cast<uint32_t>(std::lround(fps * 1000))};
}

// Cuts the text to size - 1 bytes so that the zeroed last byte still ends the string. The size
// must be at least 1, or size - 1 wraps around.
void copyText(uint8_t* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

}  // namespace

// The node is held by reference and must outlive the camera. It needs at least one format, even as
// a metadata node, because the first one becomes the current format.
OpenCamera::OpenCamera(const CameraNode& node, int programFd, int signalFd)
    : node(node), programFd(programFd), signalFd(signalFd), isCapture(node.fault != NodeFault::Metadata),
      pixelFormat(node.formats.front()), imageSize(imageSizeFor(node))
{}

// The order matters: streamOff() joins the producer thread, which writes into the buffers and the
// pipe, before either is taken away.
OpenCamera::~OpenCamera()
{
    streamOff();
    freeBuffers();
    if (signalFd >= 0)
        ::close(signalFd);
}

int OpenCamera::ioctl(unsigned long request, void* arg)
{
    const int result = serve(request, arg);
    // The environment is read once, at the first request of any camera, so a later change has no
    // effect.
    static const bool trace = std::getenv("TESTCAM_TRACE") != nullptr;
    if (trace)
        logLine("video" + std::to_string(node.index) + " ioctl " + std::to_string(_IOC_NR(request)) + " -> "
                + std::to_string(result) + (result < 0 ? " " + std::string(std::strerror(errno)) : ""));
    return result;
}

int OpenCamera::serve(unsigned long request, void* arg)
{
    {
        // The guard ends before the switch because the handlers lock the same mutex, which is not
        // recursive.
        std::lock_guard guard(lock);
        if (!gone && !nodePresent(node.index))
            goneLocked();
        if (gone)
            return fail(ENODEV);
    }
    switch (request) {
    case VIDIOC_QUERYCAP: return queryCap(*static_cast<v4l2_capability*>(arg));
    case VIDIOC_ENUM_FMT: return enumFormat(*static_cast<v4l2_fmtdesc*>(arg));
    case VIDIOC_G_FMT: return format(*static_cast<v4l2_format*>(arg), false, false);
    case VIDIOC_TRY_FMT: return format(*static_cast<v4l2_format*>(arg), true, false);
    case VIDIOC_S_FMT: return format(*static_cast<v4l2_format*>(arg), true, true);
    case VIDIOC_ENUM_FRAMESIZES: return enumFrameSizes(*static_cast<v4l2_frmsizeenum*>(arg));
    case VIDIOC_ENUM_FRAMEINTERVALS: return enumFrameIntervals(*static_cast<v4l2_frmivalenum*>(arg));
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: return parm(*static_cast<v4l2_streamparm*>(arg));
    case VIDIOC_REQBUFS: return requestBuffers(*static_cast<v4l2_requestbuffers*>(arg));
    case VIDIOC_QUERYBUF: return queryBuffer(*static_cast<v4l2_buffer*>(arg));
    case VIDIOC_QBUF: return queueBuffer(*static_cast<v4l2_buffer*>(arg));
    case VIDIOC_DQBUF: return dequeueBuffer(*static_cast<v4l2_buffer*>(arg));
    case VIDIOC_STREAMON: return streamOn();
    case VIDIOC_STREAMOFF: return streamOff();
    case VIDIOC_ENUMINPUT: {
        auto& input = *static_cast<v4l2_input*>(arg);
        if (input.index != 0)
            return fail(EINVAL);
        // The index is saved because the whole structure, which also carries the request, is
        // cleared before it is filled. The other enumerations do the same.
        const uint32_t index = input.index;
        input = {};
        input.index = index;
        copyText(input.name, sizeof input.name, "Camera 1");
        input.type = V4L2_INPUT_TYPE_CAMERA;
        return 0;
    }
    case VIDIOC_G_INPUT: *static_cast<int*>(arg) = 0; return 0;
    case VIDIOC_S_INPUT: return *static_cast<int*>(arg) == 0 ? 0 : fail(EINVAL);
    case VIDIOC_QUERYCTRL: return queryControl(*static_cast<v4l2_queryctrl*>(arg));
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL: return control(*static_cast<v4l2_control*>(arg), request == VIDIOC_S_CTRL);
    // Only the simple control requests: the extended ones find no control.
    case VIDIOC_QUERY_EXT_CTRL:
    case VIDIOC_QUERYMENU:
    case VIDIOC_G_EXT_CTRLS:
    case VIDIOC_S_EXT_CTRLS:
    case VIDIOC_TRY_EXT_CTRLS: return fail(EINVAL);
    default:
        logLine("video" + std::to_string(node.index) + " ioctl-not-served " + std::to_string(_IOC_NR(request)));
        // ENOTTY is the usual answer of a driver that does not know a request, so programs can
        // tell it from a bad argument.
        return fail(ENOTTY);
    }
}

namespace {
// The picture controls every webcam has; they are kept, not applied.
struct ControlRange {
    uint32_t id;
    const char* name;
};
// Keep the ids ascending, since queryControl() walks them in that order, and keep the count equal
// to the size of controlValues, which is indexed by position here.
constexpr ControlRange pictureControls[] = {
    {V4L2_CID_BRIGHTNESS, "Brightness"}, {V4L2_CID_CONTRAST, "Contrast"}, {V4L2_CID_SATURATION, "Saturation"}};
// Must match the initial values of controlValues in the class.
constexpr int32_t controlDefault = 128;
}  // namespace

int OpenCamera::queryControl(v4l2_queryctrl& query) const
{
    // With the next flag set, the answer is the first control whose id is greater than the one
    // given. Starting from 0 this yields brightness, then contrast, then saturation, and EINVAL
    // after that ends the program's walk.
    const bool following = query.id & V4L2_CTRL_FLAG_NEXT_CTRL;
    const uint32_t id = query.id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
    for (const ControlRange& c : pictureControls) {
        if (following ? c.id <= id : c.id != id)
            continue;
        query = {};
        query.id = c.id;
        query.type = V4L2_CTRL_TYPE_INTEGER;
        copyText(query.name, sizeof query.name, c.name);
        query.minimum = 0;
        query.maximum = 255;
        query.step = 1;
        query.default_value = controlDefault;
        return 0;
    }
    return fail(EINVAL);
}

int OpenCamera::control(v4l2_control& c, bool set)
{
    for (size_t i = 0; i < std::size(pictureControls); ++i) {
        if (pictureControls[i].id != c.id)
            continue;
        std::lock_guard guard(lock);
        // The clamped value is stored and also returned to the program: setting 300 stores and
        // reports 255.
        if (set)
            controlValues[i] = std::clamp(c.value, 0, 255);
        c.value = controlValues[i];
        return 0;
    }
    return fail(EINVAL);
}

int OpenCamera::queryCap(v4l2_capability& cap) const
{
    cap = {};
    copyText(cap.driver, sizeof cap.driver, "testcam");
    copyText(cap.card, sizeof cap.card, "Test Camera " + std::to_string(node.index));
    copyText(cap.bus_info, sizeof cap.bus_info, "platform:testcam." + std::to_string(node.index));
    cap.version = (6 << 16) | (1 << 8);
    // device_caps describes this node alone, while capabilities covers the whole device with both
    // its capture and metadata nodes. V4L2_CAP_DEVICE_CAPS tells the program that the first field
    // is filled.
    cap.device_caps =
        (isCapture ? V4L2_CAP_VIDEO_CAPTURE : V4L2_CAP_META_CAPTURE) | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    cap.capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT
                       | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

int OpenCamera::enumFormat(v4l2_fmtdesc& desc) const
{
    // EINVAL past the last format is how a program learns that the list has ended.
    if (!isCapture || desc.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || desc.index >= node.formats.size())
        return fail(EINVAL);
    const uint32_t index = desc.index;
    desc = {};
    desc.index = index;
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    desc.pixelformat = node.formats[index];
    const bool jpeg = desc.pixelformat == V4L2_PIX_FMT_MJPEG;
    desc.flags = jpeg ? V4L2_FMT_FLAG_COMPRESSED : 0;
    copyText(desc.description, sizeof desc.description, jpeg ? "Motion-JPEG" : "YUYV 4:2:2");
    return 0;
}

int OpenCamera::format(v4l2_format& f, bool adjust, bool set)
{
    if (!isCapture || f.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return fail(EINVAL);
    std::lock_guard guard(lock);
    uint32_t chosen = pixelFormat;
    if (adjust) {
        // The format is fixed while buffers exist. produce() relies on this, as it reads
        // pixelFormat without the lock while packing a picture.
        if (set && !buffers.empty())
            return fail(EBUSY);
        // An unknown format is not an error: the program gets the node's first format and must
        // look at the answer.
        chosen = node.formats.front();
        for (uint32_t offered : node.formats)
            if (offered == f.fmt.pix.pixelformat)
                chosen = offered;
    }
    // One frame size: the camera answers any request with it.
    f.fmt.pix = {};
    f.fmt.pix.width = node.info.width;
    f.fmt.pix.height = node.info.height;
    f.fmt.pix.pixelformat = chosen;
    f.fmt.pix.field = V4L2_FIELD_NONE;
    f.fmt.pix.bytesperline = bytesPerLine(chosen, node.info.width);
    // The same size is reported for both formats, so buffers fit whichever is chosen.
    f.fmt.pix.sizeimage = imageSize;
    f.fmt.pix.colorspace = chosen == V4L2_PIX_FMT_MJPEG ? V4L2_COLORSPACE_JPEG : V4L2_COLORSPACE_SRGB;
    if (set)
        pixelFormat = chosen;
    return 0;
}

int OpenCamera::enumFrameSizes(v4l2_frmsizeenum& size) const
{
    bool offered = false;
    for (uint32_t format : node.formats)
        offered = offered || format == size.pixel_format;
    if (!isCapture || !offered || size.index != 0)
        return fail(EINVAL);
    size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
    size.discrete = {static_cast<uint32_t>(node.info.width), static_cast<uint32_t>(node.info.height)};
    return 0;
}

int OpenCamera::enumFrameIntervals(v4l2_frmivalenum& interval) const
{
    bool offered = false;
    for (uint32_t format : node.formats)
        offered = offered || format == interval.pixel_format;
    if (!isCapture || !offered || interval.index != 0 || interval.width != static_cast<uint32_t>(node.info.width)
        || interval.height != static_cast<uint32_t>(node.info.height))
        return fail(EINVAL);
    interval.type = V4L2_FRMIVAL_TYPE_DISCRETE;
    interval.discrete = framePeriod(node.fps);
    return 0;
}

int OpenCamera::parm(v4l2_streamparm& parm) const
{
    if (!isCapture || parm.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return fail(EINVAL);
    // One frame rate: a request for another is answered with it.
    parm.parm.capture = {};
    parm.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parm.parm.capture.timeperframe = framePeriod(node.fps);
    parm.parm.capture.readbuffers = 0;
    return 0;
}

int OpenCamera::requestBuffers(v4l2_requestbuffers& request)
{
    if (!isCapture || request.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request.memory != V4L2_MEMORY_MMAP)
        return fail(EINVAL);
    std::lock_guard guard(lock);
    // The producer may be writing into the buffers, so they cannot be replaced until streaming
    // stops.
    if (streaming)
        return fail(EBUSY);
    // The old buffers go even when the count is 0, which is how a program releases them.
    freeBuffers();
    request.capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
    if (request.count == 0)
        return 0;
    // The granted count is written back and can differ from the one asked for: 1 becomes 2, and
    // 100 becomes 32.
    request.count = std::clamp<uint32_t>(request.count, 2, 32);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages because a mapping must start on a page boundary. A 320x240 picture
    // needs 153600 bytes, which with 4096-byte pages gives a stride of 155648.
    stride = (imageSize + page - 1) / page * page;
    memFd = memfd_create("testcam-buffers", MFD_CLOEXEC);
    if (memFd < 0 || ftruncate(memFd, static_cast<off_t>(stride * request.count)) != 0)
        return freeBuffers(), fail(ENOMEM);
    // This is the producer's view of the buffers. The program maps the same memfd through mmap(),
    // so with MAP_SHARED it sees the frames without a copy.
    void* mapped = ::mmap(nullptr, stride * request.count, PROT_READ | PROT_WRITE, MAP_SHARED, memFd, 0);
    if (mapped == MAP_FAILED)
        return freeBuffers(), fail(ENOMEM);
    memory = static_cast<uint8_t*>(mapped);
    buffers.resize(request.count);
    for (uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer& b = buffers[i].info;
        b.index = i;
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        // The offset is the key the program later passes to mmap(), which divides it by the stride
        // to find the buffer.
        b.m.offset = static_cast<uint32_t>(i * stride);
        b.length = static_cast<uint32_t>(imageSize);
        b.field = V4L2_FIELD_NONE;
    }
    return 0;
}

void OpenCamera::freeBuffers()
{
    // Must come before buffers.clear(), as the mapped length is worked out from the buffer count.
    // Callers hold the lock or, in the destructor, have already joined the producer.
    if (memory != nullptr)
        ::munmap(memory, stride * buffers.size());
    if (memFd >= 0)
        ::close(memFd);
    memory = nullptr;
    memFd = -1;
    buffers.clear();
    queued.clear();
    done.clear();
}

int OpenCamera::queryBuffer(v4l2_buffer& buffer)
{
    std::lock_guard guard(lock);
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.index >= buffers.size())
        return fail(EINVAL);
    const Buffer& b = buffers[buffer.index];
    buffer = b.info;
    buffer.flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC
                   | (b.state == BufferState::Queued ? V4L2_BUF_FLAG_QUEUED : 0)
                   | (b.state == BufferState::Done ? V4L2_BUF_FLAG_DONE : 0);
    return 0;
}

int OpenCamera::queueBuffer(v4l2_buffer& buffer)
{
    std::lock_guard guard(lock);
    // Accepting only dequeued buffers keeps an index from standing in the queue twice. Buffers may
    // be queued before streaming starts and wait there for the producer.
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP
        || buffer.index >= buffers.size() || buffers[buffer.index].state != BufferState::Dequeued)
        return fail(EINVAL);
    buffers[buffer.index].state = BufferState::Queued;
    queued.push_back(static_cast<int>(buffer.index));
    buffer.flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_QUEUED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    return 0;
}

int OpenCamera::dequeueBuffer(v4l2_buffer& buffer)
{
    std::unique_lock guard(lock);
    if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP)
        return fail(EINVAL);
    // Read from the descriptor on each call, so a program that switches O_NONBLOCK later gets the
    // new behaviour.
    const bool nonBlocking = (fcntl(programFd, F_GETFL) & O_NONBLOCK) != 0;
    // Finished frames are handed out before the other states are looked at. The wait releases the
    // lock and is ended by a new frame, by streamOff() or by unplugging, after which the checks
    // run again.
    while (done.empty()) {
        if (gone)
            return fail(ENODEV);
        if (!streaming)
            return fail(EINVAL);
        if (nonBlocking)
            return fail(EAGAIN);
        changed.wait(guard);
    }
    const int index = done.front();
    done.pop_front();
    char byte;
    // Takes the one byte written for this frame, so that the pipe stops being readable once no
    // finished frame is left.
    if (::read(programFd, &byte, 1) != 1)
        return fail(EIO);
    Buffer& b = buffers[index];
    b.state = BufferState::Dequeued;
    buffer = b.info;
    buffer.flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    return 0;
}

int OpenCamera::streamOn()
{
    std::lock_guard guard(lock);
    if (!isCapture || buffers.empty())
        return fail(EINVAL);
    // A second start changes nothing. Assigning over a thread that is still joinable would end the
    // process.
    if (streaming)
        return 0;
    streaming = true;
    producer = std::thread([this] { produce(); });
    return 0;
}

int OpenCamera::streamOff()
{
    {
        // The lock is released before the join, because the producer needs it to notice the stop
        // and return.
        std::lock_guard guard(lock);
        streaming = false;
    }
    changed.notify_all();
    // Not joinable when streaming was not started, which makes this callable at any time,
    // including from the destructor.
    if (producer.joinable())
        producer.join();
    std::lock_guard guard(lock);
    // Every buffer comes back to the program, filled or not.
    for (size_t i = 0; i < done.size(); ++i) {
        char byte;
        // After unplugging, a finished buffer may have no byte; the read then meets the end of the
        // pipe and the loop stops.
        if (::read(programFd, &byte, 1) != 1)
            break;
    }
    queued.clear();
    done.clear();
    // This also recovers a buffer the producer had taken but not finished, which is in neither
    // list.
    for (Buffer& b : buffers)
        b.state = BufferState::Dequeued;
    return 0;
}

bool OpenCamera::goneLocked()
{
    // The caller holds the lock. Setting signalFd to -1 keeps a repeated call and the destructor
    // from closing the descriptor twice.
    gone = true;
    if (signalFd >= 0)
        ::close(signalFd);
    signalFd = -1;
    changed.notify_all();
    return true;
}

void OpenCamera::produce()
{
    // The camera's work shows apart from the program's in per-thread CPU figures.
    pthread_setname_np(pthread_self(), "testcam");
    FrameSource source(node.video, node.info.frameCount);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto period = std::chrono::duration<double>(1.0 / node.fps);
    // k numbers the time slots since the start and selects the video frame. It can jump: at 30
    // fps, waking 250 ms after the start instead of at slot 5 (167 ms) moves k to 7.
    for (long k = 0;; ++k) {
        {
            std::unique_lock guard(lock);
            // Counted from the start rather than from the previous frame, so small delays do not
            // add up.
            const auto due = start + std::chrono::duration_cast<Clock::duration>(period * k);
            changed.wait_until(guard, due, [this] { return !streaming; });
            if (!streaming)
                return;
        }
        // A frame whose time passed while we were late is never taken.
        k = std::max(k, static_cast<long>((Clock::now() - start) / period));
        if (!nodePresent(node.index)) {
            std::lock_guard guard(lock);
            goneLocked();
            return;
        }
        // The loop keeps its pace without filling anything, so it still notices a stop or an
        // unplugged node.
        if (node.fault == NodeFault::NoFrames)
            continue;
        int index = -1;
        {
            std::lock_guard guard(lock);
            if (!queued.empty()) {
                // The buffer leaves the queue but its state stays Queued, so the program cannot
                // queue it again while it is being filled.
                index = queued.front();
                queued.pop_front();
            }
        }
        if (index < 0)
            continue;  // no buffer queued: the frame is dropped
        // Reading and packing run without the lock, so other requests are not held up by them.
        const cv::Mat& picture = source.frame(k);
        const size_t used = picture.empty() ? 0 : packFrame(picture, pixelFormat, memory + index * stride, imageSize);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::lock_guard guard(lock);
        // Streaming may have stopped during packing. The frame is dropped and streamOff() resets
        // the buffer.
        if (!streaming)
            return;
        v4l2_buffer& b = buffers[index].info;
        // Nothing was packed, so the buffer returns to the front and keeps its turn for the next
        // slot.
        if (used == 0) {
            queued.push_front(index);
            continue;
        }
        b.bytesused = static_cast<uint32_t>(used);
        // The slot number leaves gaps for dropped frames: 5 followed by 7 tells the program that
        // one was missed.
        b.sequence = static_cast<uint32_t>(k);
        b.timestamp = {now.tv_sec, now.tv_nsec / 1000};
        buffers[index].state = BufferState::Done;
        // The index and its pipe byte are added under one lock, so dequeueBuffer() does not find a
        // frame whose byte is still to come.
        done.push_back(index);
        const char byte = 1;
        if (signalFd >= 0 && ::write(signalFd, &byte, 1) != 1)
            goneLocked();
        changed.notify_all();
        logLine("video" + std::to_string(node.index) + " frame " + std::to_string(k) + " at "
                + std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec));
    }
}

void* OpenCamera::mmap(void* addr, size_t length, int prot, int flags, long offset)
{
    std::lock_guard guard(lock);
    if (gone) {
        errno = ENODEV;
        return MAP_FAILED;
    }
    // The zero stride test must precede the divisions, and the negative test the modulo, which
    // would turn the offset into a large unsigned number. With a stride of 155648, that offset is
    // buffer 1 and 100000 is refused.
    if (stride == 0 || offset < 0 || offset % stride != 0 || static_cast<size_t>(offset) / stride >= buffers.size()
        || length > stride) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    return ::mmap(addr, length, prot, flags, memFd, offset);
}
