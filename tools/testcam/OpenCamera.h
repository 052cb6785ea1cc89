// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open file of a test camera node: the V4L2 requests a capture program makes (formats,
// frame rate, memory-mapped buffers, queueing, streaming) and a thread that fills the queued
// buffers at the stream's frame rate, dropping frames when none is queued, as a webcam does.
//
// The descriptor the program holds is the read end of a pipe that is readable while a filled
// buffer waits, so poll, select and epoll work on it unchanged; when the camera is unplugged
// the write end closes and the program sees a hang-up. The buffers live in a memfd that mmap
// maps in place of the device.

#include "CameraNode.h"

#include <linux/videodev2.h>

#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class OpenCamera {
public:
    // programFd and signalFd: the read and write ends of the pipe; the camera owns signalFd.
    OpenCamera(const CameraNode& node, int programFd, int signalFd);
    ~OpenCamera();
    OpenCamera(const OpenCamera&) = delete;
    OpenCamera& operator=(const OpenCamera&) = delete;

    // The ioctl's result: 0, or -1 with errno set.
    int ioctl(unsigned long request, void* arg);
    // Maps the buffer at this offset; MAP_FAILED with errno set when there is none.
    void* mmap(void* addr, size_t length, int prot, int flags, long offset);

private:
    enum class BufferState { Dequeued, Queued, Done };
    struct Buffer {
        BufferState state = BufferState::Dequeued;
        v4l2_buffer info{};
    };

    int serve(unsigned long request, void* arg);
    int queryControl(v4l2_queryctrl& query) const;
    int control(v4l2_control& c, bool set);
    int queryCap(v4l2_capability& cap) const;
    int enumFormat(v4l2_fmtdesc& desc) const;
    // G_FMT, TRY_FMT (adjust) or S_FMT (adjust and set).
    int format(v4l2_format& f, bool adjust, bool set);
    int enumFrameSizes(v4l2_frmsizeenum& size) const;
    int enumFrameIntervals(v4l2_frmivalenum& interval) const;
    int parm(v4l2_streamparm& parm) const;
    int requestBuffers(v4l2_requestbuffers& request);
    int queryBuffer(v4l2_buffer& buffer);
    int queueBuffer(v4l2_buffer& buffer);
    int dequeueBuffer(v4l2_buffer& buffer);
    int streamOn();
    int streamOff();
    void freeBuffers();
    void produce();
    // The node was unplugged: every request fails from now on and the pipe hangs up.
    bool goneLocked();

    const CameraNode& node;
    const int programFd;  // the read end of the pipe, the program's descriptor
    int signalFd;         // the write end; -1 once unplugged
    bool isCapture;
    uint32_t pixelFormat;
    size_t imageSize;

    std::mutex lock;
    std::condition_variable changed;
    int memFd = -1;
    uint8_t* memory = nullptr;
    size_t stride = 0;  // bytes between buffers, whole pages
    std::vector<Buffer> buffers;
    std::deque<int> queued, done;
    int32_t controlValues[3] = {128, 128, 128};
    bool streaming = false;
    bool gone = false;
    std::thread producer;
};
