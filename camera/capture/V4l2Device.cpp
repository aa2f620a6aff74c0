/*
 * Finds the /dev/video* nodes that can stream video, connects to one at a time and turns its
 * mapped buffers into pictures. Run sends each command on: Connect agrees a format, maps and
 * queues the buffers and starts the stream, then Grab waits for a filled buffer, decodes it into
 * LastFrame and queues it again. Fd, Buffers, Streaming and Index together describe the
 * connection, and Release undoes what was reached of it. Kernel errors come back as negative
 * numbers; Check and Fail make them exceptions, while Call leaves them to its caller.
 */
#include "camera/capture/V4l2Device.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace cam {

namespace {

// The number asked for. The driver may grant another, so Connect goes by the count in the answer.
constexpr unsigned kBufferCount = 4;

class SystemKernel : public V4l2Kernel {
public:
    std::vector<std::string> DeviceNodes() override
    {
        // Sorted by number and not by text, so video2 comes before video10.
        std::vector<std::pair<int, std::string>> found;
        const QDir dev("/dev");
        // Device nodes are neither plain files nor directories; without QDir::System they would
        // not be listed.
        for (const QString &name : dev.entryList({"video*"}, QDir::System | QDir::Files)) {
            bool ok = false;
            // Skips the five letters of "video": "video10" gives 10, and a name whose rest is no
            // number is left out.
            const int number = name.mid(5).toInt(&ok);
            if (ok)
                found.emplace_back(number, dev.filePath(name).toStdString());
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> nodes;
        for (auto &[number, path] : found)
            nodes.push_back(std::move(path));
        return nodes;
    }
    int Open(const std::string &path) override
    {
        // Non-blocking, so taking a frame cannot hang; the waiting is done in Poll, with a time
        // limit. O_CLOEXEC keeps the camera from staying open in programs started from this one.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return fd < 0 ? -errno : fd;
    }
    int Ioctl(int fd, unsigned long request, void *argument) override
    {
        // A signal can interrupt the call before it has done its work; that is no failure, so it
        // is made again.
        int r;
        do
            r = ::ioctl(fd, request, argument);
        while (r < 0 && errno == EINTR);
        return r < 0 ? -errno : 0;
    }
    void *Mmap(std::size_t length, int fd, std::int64_t offset) override
    {
        void *p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(offset));
        return p == MAP_FAILED ? nullptr : p;
    }
    void Munmap(void *address, std::size_t length) override { ::munmap(address, length); }
    int Poll(int fd, int timeoutMs) override
    {
        pollfd p{fd, POLLIN, 0};
        int r;
        do
            r = ::poll(&p, 1, timeoutMs);
        while (r < 0 && errno == EINTR);
        if (r < 0)
            return -errno;
        // An error or hang-up with nothing to read counts as a vanished device, which makes Grab's
        // Fail release it. With POLLIN set as well, the waiting frame is still tried first.
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLIN))
            return -ENODEV;
        return r;
    }
    void Close(int fd) override { ::close(fd); }
};

std::string CardName(const v4l2_capability &caps)
{
    const auto *card = reinterpret_cast<const char *>(caps.card);
    // The card name is a fixed array; strnlen stops at its end should the terminator be absent.
    return std::string(card, strnlen(card, sizeof caps.card));
}

v4l2_buffer MappedBuffer(std::uint32_t index)
{
    // Zeroed first, since the kernel also reads the flags and reserved fields that are not set
    // here.
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}

// A count of 0 asks the driver to free its buffers, which is how Release uses it.
v4l2_requestbuffers BufferRequest(std::uint32_t count)
{
    v4l2_requestbuffers request{};
    request.count = count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    return request;
}

// Tells a lost device from a refused call: after these errors the descriptor is of no more use,
// after others the connection can go on.
bool Gone(int error)
{
    return error == ENODEV || error == ENXIO;
}

} // namespace

std::unique_ptr<V4l2Kernel> SystemV4l2Kernel()
{
    return std::make_unique<SystemKernel>();
}

// Device indexes are positions in Nodes, not node numbers: if video0 and video2 capture and video1
// holds metadata, device 1 is video2. A node that cannot be opened is skipped, and each opened one
// is closed again, so no camera is held before Connect.
TV4l2Device::TV4l2Device(std::unique_ptr<V4l2Kernel> kernel) : Kernel(std::move(kernel))
{
    for (const std::string &path : Kernel->DeviceNodes()) {
        const int fd = Kernel->Open(path);
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        if (Kernel->Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
            // The capabilities field covers the whole physical device, device_caps just this node.
            // Without the choice, a camera's metadata node would pass as a capture node.
            const std::uint32_t offered =
                (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
            // Metadata and output nodes of the same camera are no devices of ours.
            if ((offered & V4L2_CAP_VIDEO_CAPTURE) && (offered & V4L2_CAP_STREAMING))
                Nodes.push_back({path, CardName(caps)});
        }
        Kernel->Close(fd);
    }
}

TV4l2Device::~TV4l2Device()
{
    Release();
}

std::string TV4l2Device::DeviceName(int index) const
{
    return index >= 0 && index < DeviceCount() ? Nodes[static_cast<std::size_t>(index)].Name : std::string();
}

// For calls whose failure is an answer and not an error, such as the end of a list or an optional
// setting.
int TV4l2Device::Call(unsigned long request, void *argument) const
{
    return Kernel->Ioctl(Fd, request, argument);
}

void TV4l2Device::Check(unsigned long request, void *argument, const std::string &what)
{
    if (const int r = Call(request, argument); r != 0)
        Fail(what, -r);
}

// A negative Index means Connect has not finished, so its half-made connection is undone whatever
// the error. Once connected, a refused setting (EINVAL, say) keeps the camera running, while
// ENODEV drops it.
void TV4l2Device::Fail(const std::string &what, int error)
{
    if (Gone(error) || Index < 0) {
        Release();
        Index = -1;
    }
    throw TCaptureError(what + ": " + std::strerror(error), error);
}

void TV4l2Device::Run(CaptureCommand command, int deviceIndex)
{
    switch (command) {
    case ccConnect: Connect(deviceIndex); break;
    case ccDisconnect:
        // Video capture is ended while the device is still connected; the release then takes the
        // stream and buffers away.
        EndVideoCapture();
        Release();
        Index = -1;
        break;
    case ccCaptureFrame:
    case ccGrabFrame: Grab(); break;
    case ccCaptureVideo: StartVideoCapture(); break;
    case ccEndCapture: EndVideoCapture(); break;
    // The other commands need nothing from the kernel, but still demand a connection.
    default:
        if (Index < 0)
            throw TCaptureError("No device connected", ENODEV);
        break;
    }
}

void TV4l2Device::Connect(int index)
{
    // Checked before the release, so a wrong index leaves the present connection alone.
    if (index < 0 || index >= DeviceCount())
        throw TCaptureError("No such device", ENODEV);
    // The old connection goes first, as the same node may be asked for again and a driver refuses
    // a new format while buffers exist. From here until the last line Index stays -1, which tells
    // Fail to clean up.
    Release();
    Index = -1;
    const Node &node = Nodes[static_cast<std::size_t>(index)];
    const int fd = Kernel->Open(node.Path);
    if (fd < 0)
        Fail("Cannot open " + node.Path, -fd);
    Fd = fd;

    std::vector<std::uint32_t> formats;
    // The driver lists one format per index and fails past the last, which ends the loop.
    for (std::uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Call(VIDIOC_ENUM_FMT, &desc) != 0)
            break;
        formats.push_back(desc.pixelformat);
    }
    auto offers = [&](std::uint32_t f) { return std::find(formats.begin(), formats.end(), f) != formats.end(); };
    if (offers(V4L2_PIX_FMT_YUYV))
        Format = V4L2_PIX_FMT_YUYV;
    else if (offers(V4L2_PIX_FMT_MJPEG))
        Format = V4L2_PIX_FMT_MJPEG;
    else
        Fail("The camera offers neither YUYV nor MJPEG frames", EINVAL);

    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    QSize asked = AskedFrameSize();
    if (asked.isEmpty()) {
        // No size asked: the one the driver holds (the last program's choice, or its own); a driver that cannot
        // say gets the usual size.
        asked = Call(VIDIOC_G_FMT, &fmt) == 0 && fmt.fmt.pix.width > 0 && fmt.fmt.pix.height > 0
                    ? QSize(static_cast<int>(fmt.fmt.pix.width), static_cast<int>(fmt.fmt.pix.height))
                    : QSize(640, 480);
        // Starts afresh, so that the line length and image size of the driver's old format are not
        // sent back with the new request.
        fmt = {};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    }
    fmt.fmt.pix.width = static_cast<std::uint32_t>(asked.width());
    fmt.fmt.pix.height = static_cast<std::uint32_t>(asked.height());
    fmt.fmt.pix.pixelformat = Format;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    Check(VIDIOC_S_FMT, &fmt, "Cannot set the frame format");
    // The driver answers with what it will really send.
    if (fmt.fmt.pix.pixelformat != Format || fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0 ||
        fmt.fmt.pix.width > 16384 || fmt.fmt.pix.height > 16384)
        Fail("The camera answered with a frame format it cannot be read in", EINVAL);
    Width = static_cast<int>(fmt.fmt.pix.width);
    Height = static_cast<int>(fmt.fmt.pix.height);
    // YUYV takes two bytes a pixel, so a row of 640 needs at least 1280. A driver that reports 0
    // or too little gets that minimum; a larger value means padded rows, which Decode skips.
    BytesPerLine = std::max(static_cast<int>(fmt.fmt.pix.bytesperline), Width * 2);

    if (Properties.FrameRate > 0) {
        // A driver without frame-rate control keeps its own rate; that is no failure.
        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The kernel wants the time per frame as a fraction of a second: 15 frames a second is
        // 1/15.
        parm.parm.capture.timeperframe = {1, static_cast<std::uint32_t>(Properties.FrameRate)};
        Call(VIDIOC_S_PARM, &parm);
    }

    // Comes after the format is set, because the driver sizes the buffers by it.
    v4l2_requestbuffers request = BufferRequest(kBufferCount);
    Check(VIDIOC_REQBUFS, &request, "Cannot get frame buffers");
    if (request.count == 0)
        Fail("The camera gave no frame buffers", ENOMEM);
    for (std::uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer = MappedBuffer(i);
        Check(VIDIOC_QUERYBUF, &buffer, "Cannot look up a frame buffer");
        void *address = Kernel->Mmap(buffer.length, Fd, buffer.m.offset);
        if (!address)
            Fail("Cannot map a frame buffer", ENOMEM);
        // Recorded as soon as it is mapped, so that a failure in a later step still unmaps it. The
        // position in Buffers equals the driver's index, which Grab relies on.
        Buffers.push_back({address, buffer.length});
        // Queued before the stream starts, so the camera has somewhere to write its first frames.
        Check(VIDIOC_QBUF, &buffer, "Cannot queue a frame buffer");
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Check(VIDIOC_STREAMON, &type, "Cannot start the camera");
    Streaming = true;
    // Set last: from now on the device counts as connected.
    Index = index;
}

// LastFrame changes only after a successful decode, so a time-out or a broken frame leaves the
// previous picture in place and the camera connected.
void TV4l2Device::Grab()
{
    if (Index < 0)
        throw TCaptureError("No device connected", ENODEV);
    const int ready = Kernel->Poll(Fd, FrameTimeoutMs);
    if (ready < 0)
        Fail("The camera stopped", -ready);
    if (ready == 0)
        throw TCaptureError("The camera sent no frame in time", ETIMEDOUT);
    // The index 0 is a mere start value; the kernel overwrites it with that of the buffer it hands
    // over.
    v4l2_buffer buffer = MappedBuffer(0);
    Check(VIDIOC_DQBUF, &buffer, "Cannot take a frame");
    QImage frame;
    // The index and length come from the driver and are checked against the mappings before any
    // byte is read.
    const bool known = buffer.index < Buffers.size();
    // Decoded before the buffer is queued again, since the camera may then write over it at once.
    if (known && buffer.bytesused <= Buffers[buffer.index].Length && !(buffer.flags & V4L2_BUF_FLAG_ERROR))
        frame = Decode(static_cast<const unsigned char *>(Buffers[buffer.index].Address), buffer.bytesused);
    // The buffer goes back to the camera whatever it held.
    if (known)
        Check(VIDIOC_QBUF, &buffer, "Cannot queue a frame buffer");
    if (frame.isNull())
        throw TCaptureError("The camera sent a frame that cannot be read", EIO);
    LastFrame = frame;
}

// Gives a null image when the data cannot be read, which Grab reports.
QImage TV4l2Device::Decode(const unsigned char *data, std::size_t size) const
{
    if (Format == V4L2_PIX_FMT_MJPEG)
        return QImage::fromData(data, static_cast<int>(std::min<std::size_t>(size, INT32_MAX)), "JPEG")
            .convertToFormat(QImage::Format_RGB32);
    const std::size_t row = static_cast<std::size_t>(Width) * 2;
    const std::size_t stride = static_cast<std::size_t>(BytesPerLine);
    // The last row may come without its padding. At 640x480 with 1344 bytes a line, 1344 * 479 +
    // 1280 = 645056 bytes are enough.
    if (size < stride * static_cast<std::size_t>(Height - 1) + row)
        return {};
    // YuyvToImage is given no line length, so the rows are first joined without their padding.
    std::string packed;
    packed.reserve(row * static_cast<std::size_t>(Height));
    for (int y = 0; y < Height; ++y)
        packed.append(reinterpret_cast<const char *>(data) + stride * static_cast<std::size_t>(y), row);
    return YuyvToImage(packed, Width, Height);
}

// The order matters: the stream stops before its buffers go, and they are unmapped before the
// driver is asked to free them. Results are ignored, and with Fd at -1 a second call does nothing.
// Index is left to the caller.
void TV4l2Device::Release()
{
    if (Fd < 0)
        return;
    if (Streaming) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Call(VIDIOC_STREAMOFF, &type);
        Streaming = false;
    }
    for (const Buffer &b : Buffers)
        Kernel->Munmap(b.Address, b.Length);
    if (!Buffers.empty()) {
        v4l2_requestbuffers none = BufferRequest(0);
        Call(VIDIOC_REQBUFS, &none);
    }
    Buffers.clear();
    Kernel->Close(Fd);
    Fd = -1;
}

int TV4l2Device::VideoSourceDlg() const
{
    return Index >= 0 ? static_cast<int>(SourceControls().size()) : 0;
}

std::vector<QSize> TV4l2Device::FrameSizes() const
{
    std::vector<QSize> sizes;
    if (Index < 0)
        return sizes;
    for (std::uint32_t i = 0; i < 256; ++i) {
        v4l2_frmsizeenum size{};
        size.index = i;
        size.pixel_format = Format;
        if (Call(VIDIOC_ENUM_FRAMESIZES, &size) != 0)
            break;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.emplace_back(static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height));
            continue;
        }
        // A range: the usual sizes that lie in it.
        const auto &w = size.stepwise;
        // A driver with a range from 320x240 to 1280x720 gives 320x240, 640x480, 800x600 and
        // 1280x720. A range is the list's single entry, hence the break below.
        for (QSize s :
             {QSize(160, 120), QSize(320, 240), QSize(640, 480), QSize(800, 600), QSize(1280, 720), QSize(1920, 1080)})
            if (s.width() >= static_cast<int>(w.min_width) && s.width() <= static_cast<int>(w.max_width) &&
                s.height() >= static_cast<int>(w.min_height) && s.height() <= static_cast<int>(w.max_height))
                sizes.push_back(s);
        break;
    }
    return sizes;
}

std::vector<TSourceControl> TV4l2Device::SourceControls() const
{
    std::vector<TSourceControl> controls;
    if (Index < 0)
        return controls;
    v4l2_queryctrl query{};
    // With this flag the driver answers with the first control above the given id and writes the
    // real id back. The flag must therefore be set again before each further query.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (Call(VIDIOC_QUERYCTRL, &query) == 0 && controls.size() < 256) {
        // Kept are the types whose value is a plain number in a range; buttons and text, for
        // example, are not.
        const bool usable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                            (query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN ||
                             query.type == V4L2_CTRL_TYPE_MENU);
        if (usable) {
            TSourceControl c;
            c.Id = query.id;
            const auto *name = reinterpret_cast<const char *>(query.name);
            c.Name.assign(name, strnlen(name, sizeof query.name));
            c.Minimum = query.minimum;
            c.Maximum = query.maximum;
            // At least 1, because the step is later used as a divisor.
            c.Step = std::max(1, query.step);
            c.Default = query.default_value;
            c.IsBoolean = query.type == V4L2_CTRL_TYPE_BOOLEAN;
            v4l2_control value{query.id, 0};
            // A control whose value cannot be read shows its default and stays in the list.
            c.Value = Call(VIDIOC_G_CTRL, &value) == 0 ? value.value : c.Default;
            controls.push_back(c);
        }
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return controls;
}

// A refused value throws but keeps the connection, unless the error says that the device has gone.
void TV4l2Device::SetSourceControl(std::uint32_t id, int value)
{
    if (Index < 0)
        throw TCaptureError("No device connected", ENODEV);
    v4l2_control control{id, value};
    Check(VIDIOC_S_CTRL, &control, "Cannot change the setting");
}

// Takes over the kernel; when no camera is found it is destroyed together with the unused device
// object.
std::unique_ptr<CaptureDevice> MakeCaptureDevice(std::unique_ptr<V4l2Kernel> kernel)
{
    auto cameras = std::make_unique<TV4l2Device>(std::move(kernel));
    if (cameras->DeviceCount() > 0)
        return cameras;
    return std::make_unique<TSyntheticDevice>();
}

} // namespace cam
