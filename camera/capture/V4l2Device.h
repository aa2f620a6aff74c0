// The Video4Linux cameras of this machine as capture devices: one device per /dev/video* node that captures
// video by streaming, frames taken from memory-mapped buffers in YUYV or MJPEG. Every call into the kernel goes
// through a small seam so that tests can stand in for the kernel.
#pragma once

#include "camera/capture/CaptureDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cam {

// The kernel calls the device makes. Results follow the system's rules, with the error as a negative errno
// instead of the global errno.
class V4l2Kernel {
public:
    virtual ~V4l2Kernel() = default;
    // The video nodes present, in number order.
    virtual std::vector<std::string> DeviceNodes() = 0;
    // A descriptor, or -errno.
    virtual int Open(const std::string &path) = 0;
    // 0, or -errno.
    virtual int Ioctl(int fd, unsigned long request, void *argument) = 0;
    // The mapping, or nullptr.
    virtual void *Mmap(std::size_t length, int fd, std::int64_t offset) = 0;
    virtual void Munmap(void *address, std::size_t length) = 0;
    // Above 0 when a frame is ready, 0 on time-out, -errno on failure (-ENODEV when the device has gone).
    virtual int Poll(int fd, int timeoutMs) = 0;
    virtual void Close(int fd) = 0;
};

// The real kernel, called straight through.
std::unique_ptr<V4l2Kernel> SystemV4l2Kernel();

class TV4l2Device : public CaptureDevice {
public:
    // Looks at every node once: those that capture video by streaming become the devices, named by their card.
    explicit TV4l2Device(std::unique_ptr<V4l2Kernel> kernel);
    ~TV4l2Device() override;
    TV4l2Device(const TV4l2Device &) = delete;
    TV4l2Device &operator=(const TV4l2Device &) = delete;

    int DeviceCount() const override { return static_cast<int>(Nodes.size()); }
    std::string DeviceName(int index) const override;
    int DeviceIndex() const override { return Index; }
    // Connect asks for ResX x ResY (with no size asked, the size the driver holds now), in YUYV when offered, else
    // MJPEG, and FrameRate; the frames then have the size the driver answers. A failure of the kernel is a
    // TCaptureError with the system's text and errno. A device that vanishes is left disconnected.
    void Run(CaptureCommand command, int deviceIndex) override;
    QImage Frame() const override { return LastFrame; }
    int VideoFormatDlg() const override { return Index >= 0 ? 1 : 0; }
    int VideoDisplayDlg() const override { return Index >= 0 ? 1 : 0; }
    int VideoSourceDlg() const override;
    std::vector<QSize> FrameSizes() const override;
    std::vector<TSourceControl> SourceControls() const override;
    void SetSourceControl(std::uint32_t id, int value) override;

    // What the connection settled on (the driver may change the size asked for).
    std::uint32_t PixelFormat() const { return Format; }
    QSize FrameSize() const override { return Index >= 0 ? QSize(Width, Height) : QSize(); }
    // How long a grab waits for the camera.
    int FrameTimeoutMs = 2000;

private:
    struct Node {
        std::string Path, Name;
    };
    struct Buffer {
        void *Address = nullptr;
        std::size_t Length = 0;
    };
    void Connect(int index);
    void Grab();
    // Unmaps, frees the buffers and closes; quiet, since it also runs after the device has gone.
    void Release();
    // Throws the failure of a call; a device that has gone is released first.
    [[noreturn]] void Fail(const std::string &what, int error);
    int Call(unsigned long request, void *argument) const;
    // The call, whose failure is thrown as What.
    void Check(unsigned long request, void *argument, const std::string &what);
    QImage Decode(const unsigned char *data, std::size_t size) const;

    std::unique_ptr<V4l2Kernel> Kernel;
    std::vector<Node> Nodes;
    std::vector<Buffer> Buffers;
    int Index = -1;
    int Fd = -1;
    bool Streaming = false;
    std::uint32_t Format = 0;
    int Width = 0, Height = 0, BytesPerLine = 0;
    QImage LastFrame;
};

// The cameras the kernel shows, or the synthetic device when it shows none (a machine without a camera still
// has pictures to work with).
std::unique_ptr<CaptureDevice> MakeCaptureDevice(std::unique_ptr<V4l2Kernel> kernel);

} // namespace cam
