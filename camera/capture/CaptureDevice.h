// The capture devices the camera program drives: an interface over the installed cameras, the synthetic device
// that always exists (a numbered test pattern, with scripted device count, failures and motion for tests and for
// machines without a camera), and the conversion of a YUYV frame.
#pragma once

#include "camera/capture/MovieRecorder.h"
#include "camera/profiles/ProfileTables.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cam {

// A device's own failure: a text and a numeric code, as the capture control reports them.
class TCaptureError : public std::runtime_error {
public:
    TCaptureError(const std::string &text, int code) : std::runtime_error(text), Code(code) {}
    int Code;
};

// Capture command codes (see RunCaptureCommand).
enum CaptureCommand {
    ccCaptureFrame = 0,
    ccConnect = 1,
    ccDisconnect = 2,
    ccEndCapture = 3,
    ccGrabFrame = 4,
    ccSaveFrame = 5,
    ccVideoCompressionDlg = 6,
    ccVideoDisplayDlg = 7,
    ccVideoFormatDlg = 8,
    ccVideoSourceDlg = 9,
    ccCaptureVideo = 10,
};

// The settings the program gives the device, by the device's own property names. The device uses what it can
// (its resolution, a V4L2 camera its frame rate too); the rest travel with it for the saving and preview code.
// The FTP password is never kept here.
struct TCaptureProperties {
    int AudioBits = 8, AudioChannels = 1, AudioSampleRate = 11025;
    bool AutoIncrement = false, AutoSave = false;
    int AutoStretch = 0, HAlign = 0, VAlign = 0;
    // The frame size asked for; 0 on either side leaves the size to the camera, as a new profile does.
    int ResX = 0, ResY = 0;
    int ScaleHeight = 0, ScaleWidth = 0, ScalePercent = 100;
    bool Yield = true, CaptureAudio = false;
    int FrameRate = 15;
    std::string StreamFile;
    int TimeLimit = 0;
    int CaptionLeft = 0, CaptionTop = 0, CaptionWidth = 0, CaptionHeight = 0;
    bool ClipCaption = false, ShadowText = false;
    TProfileFont Font;
    TColor ForeColor = clWindowText;
    bool Preview = false;
    int PreviewRate = 15;
    int SaveJPGChromFactor = 10, SaveJPGLumFactor = 10;
    bool SaveJPGProgressive = false;
    std::string FTPUserName;
    bool FTPRename = false;
    std::string ProxyServer;
    int Interval = 0;
    bool BorderVisible = false;
    int BorderWidth = 0;
    bool operator==(const TCaptureProperties &) const = default;
};

// One adjustable setting of a device's video source (brightness, contrast ...), as the source dialog lists it.
struct TSourceControl {
    std::uint32_t Id = 0;
    std::string Name;
    int Minimum = 0, Maximum = 0, Step = 1, Default = 0, Value = 0;
    bool IsBoolean = false;
    bool operator==(const TSourceControl &) const = default;
};

class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    // Below 0 when the devices cannot be counted.
    virtual int DeviceCount() const = 0;
    virtual std::string DeviceName(int index) const = 0;
    // -1 when none is connected.
    virtual int DeviceIndex() const = 0;
    // Carries out a command; throws TCaptureError when the device refuses.
    virtual void Run(CaptureCommand command, int deviceIndex) = 0;
    // The last frame grabbed (null before the first).
    virtual QImage Frame() const = 0;
    // Above 0 when the device offers that dialog.
    virtual int VideoFormatDlg() const = 0;
    virtual int VideoDisplayDlg() const = 0;
    virtual int VideoSourceDlg() const = 0;
    // The frame sizes the connected device offers (the format dialog's choice); empty when it names none.
    virtual std::vector<QSize> FrameSizes() const { return {}; }
    // The size of the frames the connected device gives: what its connection settled on, which need not be the
    // size asked for. Empty when none is connected.
    virtual QSize FrameSize() const = 0;
    // The connected device's source settings, and a change of one (throws TCaptureError when refused).
    virtual std::vector<TSourceControl> SourceControls() const { return {}; }
    virtual void SetSourceControl(std::uint32_t id, int value);
    // Properties that change the running capture (resolution, frame rate) take effect at the next connection.
    TCaptureProperties Properties;
    // The size Properties ask for; empty when the camera keeps its own.
    QSize AskedFrameSize() const;

    // The recording that the video capture command runs and the end command stops (tests and the movie bar set
    // its limits and hooks before starting).
    TMovieRecorder &Recorder();

protected:
    // Records the device's frames into Properties.StreamFile at Properties.FrameRate, frame by frame as the
    // event loop runs. Throws TCaptureError when no device is connected or the file cannot be created.
    void StartVideoCapture();
    // Closes a running recording; nothing without one.
    void EndVideoCapture();

private:
    std::unique_ptr<TMovieRecorder> recorder_;
};

// The device that is always there: frames show a moving pattern and their number. A connection takes the size
// asked for when it is one of FrameSizes(), else the offered size nearest to it, as a camera's driver does; with
// no size asked it keeps its own. Tests script it.
class TSyntheticDevice : public CaptureDevice {
public:
    TSyntheticDevice();
    int DeviceCount() const override { return Count; }
    std::string DeviceName(int index) const override;
    int DeviceIndex() const override { return Index; }
    void Run(CaptureCommand command, int deviceIndex) override;
    QImage Frame() const override { return LastFrame; }
    int VideoFormatDlg() const override { return 1; }
    int VideoDisplayDlg() const override { return 1; }
    int VideoSourceDlg() const override { return 0; }
    std::vector<QSize> FrameSizes() const override;
    QSize FrameSize() const override { return Index >= 0 ? QSize(Width, Height) : QSize(); }

    // The script: how many devices and their names, which commands fail (with code 1000 + command), the
    // frame size (set by a connection, or by a test to a size of its own) and how far the pattern moves per frame.
    int Count = 1;
    std::vector<std::string> Names{"Synthetic camera"};
    std::set<int> Failing;
    int Width = 320, Height = 240, MotionPerFrame = 4;
    int FramesGrabbed = 0;

private:
    int Index = -1;
    QImage LastFrame;
};

// A YUYV (4:2:2) frame of Width x Height as RGB; null when the bytes are too few or the width odd.
QImage YuyvToImage(const std::string &bytes, int width, int height);

} // namespace cam
