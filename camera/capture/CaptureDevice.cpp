/*
 * Gives the device interface its recording code and implements the device that draws its own
 * pictures, plus the YUYV conversion. Commands enter through Run; the synthetic device keeps its
 * connection in Index and its newest picture in LastFrame, which Frame hands out. Starting a
 * recording goes back through Run for a first picture, then lets the recorder pull the later ones
 * through FrameSource. A connection and Properties.StreamFile must be in place before that.
 */
#include "camera/capture/CaptureDevice.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace cam {

void CaptureDevice::SetSourceControl(std::uint32_t id, int)
{
    throw TCaptureError("The device has no setting " + std::to_string(id), 22);
}

// Made at first use and then kept, so limits and hooks set before a recording reach the same
// object that StartVideoCapture starts.
TMovieRecorder &CaptureDevice::Recorder()
{
    if (!recorder_)
        recorder_ = std::make_unique<TMovieRecorder>();
    return *recorder_;
}

void CaptureDevice::StartVideoCapture()
{
    if (DeviceIndex() < 0)
        throw TCaptureError("No device connected", 1000 + ccCaptureVideo);
    if (Properties.StreamFile.empty())
        throw TCaptureError("No movie file is set", 1000 + ccCaptureVideo);
    // The first picture is taken before the file is made: its real size becomes the movie's,
    // whatever size Properties asks for, and a camera that fails here leaves no movie started.
    Run(ccGrabFrame, -1);
    const QImage first = Frame();
    if (first.isNull())
        throw TCaptureError("The camera gives no picture to record", 1000 + ccCaptureVideo);
    TMovieRecorder &recorder = Recorder();
    recorder.FrameSource = [this] {
        try {
            Run(ccGrabFrame, -1);
        } catch (const TCaptureError &) {
            // A frame the camera missed: the last one stands in, the movie keeps its pace.
        }
        return Frame();
    };
    try {
        // The rate is held to 1 to 60, so 0 records at 1 and 120 at 60.
        recorder.Start(Properties.StreamFile, first.size(), std::clamp(Properties.FrameRate, 1, 60));
    } catch (const TAviError &e) {
        // Turned into the device's own error type, the one Run promises its callers.
        throw TCaptureError(e.what(), 1000 + ccCaptureVideo);
    }
    recorder.AddFrame(first);
}

void CaptureDevice::EndVideoCapture()
{
    // Tests the pointer instead of calling Recorder(), which would create a recorder only to stop
    // it.
    if (recorder_)
        recorder_->Stop();
}

QSize CaptureDevice::AskedFrameSize() const
{
    return Properties.ResX > 0 && Properties.ResY > 0 ? QSize(Properties.ResX, Properties.ResY) : QSize();
}

namespace {

// The offered size closest in area to Asked (the first of equals), or Asked when none is offered.
QSize NearestSize(const std::vector<QSize> &offered, QSize asked)
{
    QSize best = asked;
    long long bestDistance = -1;
    // Widened before multiplying so that large sizes do not overflow int. Asked 400 x 300 is
    // 120000; 320 x 240 is 43200 away, 160 x 120 is 100800 and 640 x 480 is 187200, so 320 x 240
    // wins.
    const long long area = static_cast<long long>(asked.width()) * asked.height();
    for (QSize s : offered) {
        const long long distance = std::llabs(static_cast<long long>(s.width()) * s.height() - area);
        if (s == asked)
            return s;
        if (bestDistance < 0 || distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

TSyntheticDevice::TSyntheticDevice() = default;

std::vector<QSize> TSyntheticDevice::FrameSizes() const
{
    return {{160, 120}, {320, 240}, {640, 480}};
}

std::string TSyntheticDevice::DeviceName(int index) const
{
    // An index below Count but past Names gets a made-up name: with Count 3 and one name, index 1
    // is "Synthetic camera 2".
    if (index < 0 || index >= Count)
        return {};
    return static_cast<std::size_t>(index) < Names.size() ? Names[static_cast<std::size_t>(index)]
                                                          : "Synthetic camera " + std::to_string(index + 1);
}

void TSyntheticDevice::Run(CaptureCommand command, int deviceIndex)
{
    // Checked before the switch, so a scripted failure changes neither the connection nor the last
    // frame.
    if (Failing.count(command))
        throw TCaptureError("Synthetic device refused command " + std::to_string(command), 1000 + command);
    switch (command) {
    case ccConnect:
        // A refused index throws before Index is set, which leaves an earlier connection as it
        // was.
        if (deviceIndex < 0 || deviceIndex >= Count)
            throw TCaptureError("No such device", 1000 + command);
        Index = deviceIndex;
        if (const QSize asked = AskedFrameSize(); !asked.isEmpty()) {
            const QSize size = NearestSize(FrameSizes(), asked);
            Width = size.width();
            Height = size.height();
        }
        break;
    case ccDisconnect:
        // The recording is closed while the device is still connected, since its frame source
        // needs Index to grab.
        EndVideoCapture();
        Index = -1;
        break;
    case ccCaptureVideo: StartVideoCapture(); break;
    case ccEndCapture: EndVideoCapture(); break;
    case ccCaptureFrame:
    case ccGrabFrame: {
        if (Index < 0)
            throw TCaptureError("No device connected", 1000 + command);
        ++FramesGrabbed;
        QImage frame(Width, Height, QImage::Format_RGB32);
        frame.fill(QColor(0x20, 0x40, 0x80));
        QPainter p(&frame);
        // The bar wraps at the right edge: at 4 pixels a frame and width 320, frame 79 draws it at
        // 316 and frame 80 at 0 again.
        const int x = (FramesGrabbed * MotionPerFrame) % std::max(1, Width);
        p.fillRect(x, Height / 4, Width / 8, Height / 2, Qt::yellow);
        p.setPen(Qt::white);
        p.drawText(frame.rect(), Qt::AlignLeft | Qt::AlignTop, QString::number(FramesGrabbed));
        p.end();
        LastFrame = frame;
        break;
    }
    default:
        if (Index < 0)
            throw TCaptureError("No device connected", 1000 + command);
        break;
    }
}

QImage YuyvToImage(const std::string &bytes, int width, int height)
{
    // Two pixels share four bytes, so an odd width has no whole last group. Bytes beyond width *
    // height * 2 are ignored.
    if (width <= 0 || height <= 0 || width % 2 != 0 ||
        bytes.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2)
        return {};
    QImage out(width, height, QImage::Format_RGB32);
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    // ITU-R BT.601, studio range.
    auto rgb = [&](int y, int u, int v) {
        // Fixed-point arithmetic scaled by 256, with 128 added for rounding. With u and v at 128,
        // y 16 gives 0 and y 235 gives 65390 >> 8 = 255; values outside are clamped.
        const int c = y - 16, d = u - 128, e = v - 128;
        return qRgb(clamp((298 * c + 409 * e + 128) >> 8), clamp((298 * c - 100 * d - 208 * e + 128) >> 8),
                    clamp((298 * c + 516 * d + 128) >> 8));
    };
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (int row = 0; row < height; ++row) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(row));
        // Each group is Y0 U Y1 V: both pixels take the same U and V and their own Y.
        for (int x = 0; x < width; x += 2, p += 4) {
            line[x] = rgb(p[0], p[1], p[3]);
            line[x + 1] = rgb(p[2], p[1], p[3]);
        }
    }
    return out;
}

} // namespace cam
