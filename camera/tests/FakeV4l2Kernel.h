// A kernel with cameras made up by the test: nodes with their capabilities, formats, sizes, settings and a queue
// of frames, calls that fail with a chosen errno, and a camera that can vanish. It counts open descriptors and
// mappings so a test sees what a device leaves behind.
#pragma once

#include "camera/capture/V4l2Device.h"

#include <QSize>
#include <cerrno>
#include <cstring>
#include <deque>
#include <linux/videodev2.h>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Simulates the V4L2 system calls a capture device makes, with errors returned as negative errno
// values. FakeCamera holds what the test scripts and what the driver remembers; FakeV4l2Kernel
// keeps a Session for each open descriptor and finds its camera by path on each call. A capture
// runs in order: VIDIOC_S_FMT fixes the image size, VIDIOC_REQBUFS makes buffers of that size,
// VIDIOC_QUERYBUF gives the offsets that Mmap takes, then buffers are queued, streaming starts and
// VIDIOC_DQBUF copies a scripted frame into the oldest queued buffer.
struct FakeCamera {
    std::string Path, Card;
    std::uint32_t Caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::vector<std::uint32_t> Formats{V4L2_PIX_FMT_YUYV};
    std::vector<QSize> Sizes{{640, 480}};
    // The size the driver holds (what VIDIOC_G_FMT tells; empty: the first of Sizes), and every size a
    // VIDIOC_S_FMT asked for, in order. A driver that says one thing and does another answers every
    // VIDIOC_S_FMT with Answers when it is set, whatever it enumerates.
    QSize Held;
    std::vector<QSize> Asked;
    QSize Answers;
    int RowPadding = 0; // bytes after each YUYV row
    // The most buffers VIDIOC_REQBUFS grants; a caller asking for 8 is told 4 and has to work with
    // that.
    std::uint32_t BufferCount = 4;
    // A positive errno, or 0 for none; Open negates it.
    int OpenError = 0;
    std::map<unsigned long, int> Failing; // request -> errno
    std::deque<std::string> Frames;       // sent in order, one per dequeue
    std::uint32_t FrameFlags = 0;
    std::vector<cam::TSourceControl> Controls;
    // Makes Open answer -ENOENT and Poll and Ioctl -ENODEV. Close and Munmap go on working, so a
    // test can check that a device lets go of everything after its camera vanished.
    bool Gone = false;
};

class FakeV4l2Kernel : public cam::V4l2Kernel {
public:
    // The test keeps a pointer to the kernel it hands to the device and changes its cameras as it goes.
    std::vector<FakeCamera> Cameras;
    int OpenFds() const { return static_cast<int>(Sessions.size()); }
    int Mappings = 0;

    std::vector<std::string> DeviceNodes() override
    {
        std::vector<std::string> nodes;
        for (const FakeCamera &c : Cameras)
            nodes.push_back(c.Path);
        return nodes;
    }
    int Open(const std::string &path) override
    {
        FakeCamera *c = Find(path);
        if (!c || c->Gone)
            return -ENOENT;
        if (c->OpenError)
            return -c->OpenError;
        // Numbers go up and are not reused, so a descriptor used after Close is not mistaken for a
        // newer one.
        Sessions[NextFd].Path = path;
        return NextFd++;
    }
    void Close(int fd) override { Sessions.erase(fd); }
    void *Mmap(std::size_t length, int fd, std::int64_t offset) override
    {
        // Turns the offset from VIDIOC_QUERYBUF back into a buffer number: 8192 / 4096 is buffer
        // 2. The length has to match the buffer's size exactly, or the mapping is refused.
        auto it = Sessions.find(fd);
        const auto index = static_cast<std::size_t>(offset / kPage);
        if (it == Sessions.end() || index >= it->second.Buffers.size() || length != it->second.Buffers[index].size())
            return nullptr;
        ++Mappings;
        // The caller gets the buffer's own bytes, so what VIDIOC_DQBUF copies later shows through
        // the mapping. The pointer holds until the next VIDIOC_REQBUFS or Close destroys the
        // buffer.
        return it->second.Buffers[index].data();
    }
    // Only the count is kept, since the memory belongs to the session; a test looks for Mappings
    // back at 0.
    void Munmap(void *, std::size_t) override { --Mappings; }
    int Poll(int fd, int) override
    {
        // at() throws std::out_of_range for a descriptor that was closed or never opened, so such
        // a call shows up in the test.
        Session &s = Sessions.at(fd);
        // Needs the camera to be still listed: a test sets Gone rather than erasing it from
        // Cameras while a descriptor is open.
        FakeCamera &c = *Find(s.Path);
        if (c.Gone)
            return -ENODEV;
        // Does not wait and ignores the timeout: 1 when a frame and a queued buffer are both
        // there, otherwise 0 at once, as if the time had run out.
        return c.Frames.empty() || s.Queued.empty() ? 0 : 1;
    }
    int Ioctl(int fd, unsigned long request, void *arg) override
    {
        Session &s = Sessions.at(fd);
        FakeCamera &c = *Find(s.Path);
        if (c.Gone)
            return -ENODEV;
        // Comes before the switch, so a scripted errno wins over the normal answer to that
        // request, and the camera's state stays as it was. Gone wins over both.
        if (auto f = c.Failing.find(request); f != c.Failing.end())
            return -f->second;
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto *caps = static_cast<v4l2_capability *>(arg);
            CopyName(caps->card, c.Card);
            // V4L2_CAP_DEVICE_CAPS tells the caller that device_caps is filled in as well.
            caps->capabilities = c.Caps | V4L2_CAP_DEVICE_CAPS;
            caps->device_caps = c.Caps;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto *desc = static_cast<v4l2_fmtdesc *>(arg);
            // -EINVAL past the last index is how V4L2 ends an enumeration; callers count up until
            // they get it.
            if (desc->index >= c.Formats.size())
                return -EINVAL;
            desc->pixelformat = c.Formats[desc->index];
            return 0;
        }
        case VIDIOC_G_FMT: {
            auto &pix = static_cast<v4l2_format *>(arg)->fmt.pix;
            // A default QSize is empty, so until a format is set or the test gives Held, the first
            // of Sizes is told.
            const QSize held = c.Held.isEmpty() ? c.Sizes.front() : c.Held;
            pix.width = static_cast<std::uint32_t>(held.width());
            pix.height = static_cast<std::uint32_t>(held.height());
            pix.pixelformat = c.Formats.front();
            return 0;
        }
        case VIDIOC_S_FMT: {
            auto &pix = static_cast<v4l2_format *>(arg)->fmt.pix;
            const QSize asked(static_cast<int>(pix.width), static_cast<int>(pix.height));
            c.Asked.push_back(asked);
            // A size that is not offered falls back to the first: with only 640x480 listed, a
            // request for 800x600 gets 640x480. Answers, when set, overrides even a match.
            QSize size = c.Sizes.front();
            for (QSize offered : c.Sizes)
                if (offered == asked)
                    size = offered;
            if (!c.Answers.isEmpty())
                size = c.Answers;
            c.Held = size;
            // As a V4L2 driver may, it swaps an unknown pixel format for one it has instead of
            // failing, so the caller must read the answer back.
            if (std::find(c.Formats.begin(), c.Formats.end(), pix.pixelformat) == c.Formats.end())
                pix.pixelformat = c.Formats.front();
            pix.width = static_cast<std::uint32_t>(size.width());
            pix.height = static_cast<std::uint32_t>(size.height());
            const bool yuyv = pix.pixelformat == V4L2_PIX_FMT_YUYV;
            // YUYV takes 2 bytes a pixel: 640 wide with a RowPadding of 16 gives 1296 bytes a row
            // and 622080 for 480 rows. Other formats tell no row length and get room for 3 bytes a
            // pixel plus 4096, so 925696 at 640x480.
            pix.bytesperline = yuyv ? pix.width * 2 + static_cast<std::uint32_t>(c.RowPadding) : 0;
            pix.sizeimage = yuyv ? pix.bytesperline * pix.height : pix.width * pix.height * 3 + 4096;
            // VIDIOC_REQBUFS sizes the buffers by this, so the format has to be set first; before
            // that it is 0.
            s.ImageSize = pix.sizeimage;
            return 0;
        }
        case VIDIOC_S_PARM: return 0;
        case VIDIOC_REQBUFS: {
            auto *req = static_cast<v4l2_requestbuffers *>(arg);
            req->count = std::min(req->count, c.BufferCount);
            // Replaces earlier buffers, and a count of 0 frees them. The queue is emptied with
            // them because its indexes referred to the old set.
            s.Buffers.assign(req->count, std::string(s.ImageSize, '\0'));
            s.Queued.clear();
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto *b = static_cast<v4l2_buffer *>(arg);
            if (b->index >= s.Buffers.size())
                return -EINVAL;
            b->length = static_cast<std::uint32_t>(s.Buffers[b->index].size());
            // The offset is a key for Mmap, not a distance in memory: buffers 0, 1 and 2 get 0,
            // 4096 and 8192 however large they are.
            b->m.offset = b->index * kPage;
            return 0;
        }
        case VIDIOC_QBUF: {
            auto *b = static_cast<v4l2_buffer *>(arg);
            if (b->index >= s.Buffers.size())
                return -EINVAL;
            s.Queued.push_back(b->index);
            return 0;
        }
        case VIDIOC_DQBUF: {
            auto *b = static_cast<v4l2_buffer *>(arg);
            if (!s.Streaming)
                return -EINVAL;
            // The answer of a non-blocking descriptor with nothing ready; no buffer is taken from
            // the queue.
            if (s.Queued.empty() || c.Frames.empty())
                return -EAGAIN;
            b->index = s.Queued.front();
            s.Queued.pop_front();
            const std::string frame = c.Frames.front();
            c.Frames.pop_front();
            std::string &buffer = s.Buffers[b->index];
            // A frame shorter than the buffer leaves the old bytes behind it, so the reader has to
            // go by bytesused.
            std::memcpy(buffer.data(), frame.data(), std::min(frame.size(), buffer.size()));
            b->bytesused = static_cast<std::uint32_t>(frame.size());
            b->flags = c.FrameFlags;
            return 0;
        }
        case VIDIOC_STREAMON: s.Streaming = true; return 0;
        case VIDIOC_STREAMOFF: s.Streaming = false; return 0;
        case VIDIOC_ENUM_FRAMESIZES: {
            auto *size = static_cast<v4l2_frmsizeenum *>(arg);
            if (size->index >= c.Sizes.size())
                return -EINVAL;
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete = {static_cast<std::uint32_t>(c.Sizes[size->index].width()),
                              static_cast<std::uint32_t>(c.Sizes[size->index].height())};
            return 0;
        }
        case VIDIOC_QUERYCTRL: {
            auto *q = static_cast<v4l2_queryctrl *>(arg);
            // The caller passes the last id it got with the next-control flag set; without the
            // flag the number is the id to continue after. The first entry with a larger Id is the
            // answer, so Controls must be in ascending order: listed as 20, 10, the walk gets 20
            // and never reaches 10.
            const std::uint32_t after = q->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
            for (const cam::TSourceControl &k : c.Controls)
                if (k.Id > after) {
                    q->id = k.Id;
                    CopyName(q->name, k.Name);
                    q->type = k.IsBoolean ? V4L2_CTRL_TYPE_BOOLEAN : V4L2_CTRL_TYPE_INTEGER;
                    q->minimum = k.Minimum;
                    q->maximum = k.Maximum;
                    q->step = k.Step;
                    q->default_value = k.Default;
                    q->flags = 0;
                    return 0;
                }
            return -EINVAL;
        }
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL: {
            auto *v = static_cast<v4l2_control *>(arg);
            for (cam::TSourceControl &k : c.Controls)
                if (k.Id == v->id) {
                    // Reading and writing share the look-up. A value outside Minimum to Maximum
                    // gives -ERANGE and leaves the stored one unchanged.
                    if (request == VIDIOC_G_CTRL)
                        v->value = k.Value;
                    else if (v->value < k.Minimum || v->value > k.Maximum)
                        return -ERANGE;
                    else
                        k.Value = v->value;
                    return 0;
                }
            return -EINVAL;
        }
        // ENOTTY is the usual errno for a request a device does not know.
        default: return -ENOTTY;
        }
    }

private:
    static constexpr std::uint32_t kPage = 4096;
    // As the kernel fills names: a name as long as the field has no terminating zero.
    template <std::size_t N, typename Char> static void CopyName(Char (&field)[N], const std::string &name)
    {
        // Zeroed first so a short name is terminated and nothing of an older one remains. A
        // 40-character name in the 32-byte card field is cut to 32 with no zero.
        std::memset(field, 0, N);
        std::memcpy(field, name.data(), std::min(N, name.size()));
    }
    // Buffers, queue and streaming belong to one descriptor, while the held size and waiting
    // frames sit in FakeCamera and are shared by its descriptors.
    struct Session {
        std::string Path;
        std::uint32_t ImageSize = 0;
        std::vector<std::string> Buffers;
        std::deque<std::uint32_t> Queued;
        bool Streaming = false;
    };
    FakeCamera *Find(const std::string &path)
    {
        for (FakeCamera &c : Cameras)
            if (c.Path == path)
                return &c;
        return nullptr;
    }
    std::map<int, Session> Sessions;
    int NextFd = 3;
};

} // namespace testing_support
