// Feeds arbitrary bytes to a V4L2 camera as the frames a driver hands over, YUYV with padded rows or MJPEG, at
// a size the input chooses: a grab either gives a picture of the connected size or fails as a capture error, and
// the buffer always goes back so the next frame comes through.
#include "camera/capture/V4l2Device.h"
#include "camera/tests/FakeV4l2Kernel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const bool mjpeg = data[0] & 1;
    const int width = 2 * (data[1] % 32 + 1), height = data[2] % 32 + 1;
    auto kernel = std::make_unique<testing_support::FakeV4l2Kernel>();
    testing_support::FakeCamera camera{.Path = "/dev/video0", .Card = "Fuzz"};
    camera.Formats = {mjpeg ? static_cast<std::uint32_t>(V4L2_PIX_FMT_MJPEG)
                            : static_cast<std::uint32_t>(V4L2_PIX_FMT_YUYV)};
    camera.Sizes = {{width, height}};
    camera.RowPadding = data[3] % 16;
    camera.BufferCount = 1;
    const std::string frame(reinterpret_cast<const char *>(data + 4), size - 4);
    camera.Frames = {frame, frame};
    kernel->Cameras = {camera};
    cam::TV4l2Device device(std::move(kernel));
    device.Properties.ResX = width;
    device.Properties.ResY = height;
    device.Run(cam::ccConnect, 0);
    for (int i = 0; i < 2; ++i) {
        try {
            device.Run(cam::ccGrabFrame, -1);
        } catch (const cam::TCaptureError &e) {
            if (e.Code != EIO)
                std::abort();
            continue;
        }
        if (device.Frame().isNull() || (!mjpeg && device.Frame().size() != QSize(width, height)))
            std::abort();
    }
    if (device.DeviceIndex() != 0)
        std::abort();
    cam::YuyvToImage(frame, width, height);
    return 0;
}
