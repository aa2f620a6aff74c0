// The settings behind the capture device's four video dialogs (format, display, source, compression): read from
// the device when a dialog opens, edited within their ranges, and given back to the device on OK. The dialogs
// themselves are thin views over this model.
#pragma once

#include "camera/capture/CaptureDevice.h"
#include "camera/profiles/ProfileRanges.h"

#include <QSize>
#include <string>
#include <vector>

namespace cam {

// The kinds the capture pop-up and ShowVideoDialog use.
enum TVideoDialogKind { vdFormat = 0, vdDisplay = 1, vdSource = 2, vdCompression = 3 };

struct TVideoSettings {
    // The settings of Kind as the device holds them now.
    TVideoSettings(const CaptureDevice &device, int kind);

    int Kind;
    std::string Title() const;

    // Format: the frame sizes offered (the size the camera gives first when the device names none or not it) and
    // the rate.
    std::vector<QSize> Sizes;
    int SizeIndex = 0;
    // The size the camera gives now (when it names none, the size asked of it); the size chosen (empty when none).
    static QSize CurrentSize(const CaptureDevice &device);
    QSize ChosenSize() const;
    int FrameRate = 15;
    // Display.
    bool Preview = false;
    int PreviewRate = 15;
    int ScalePercent = 100;
    bool AutoStretch = false;
    // Source: the device's own settings.
    std::vector<TSourceControl> Controls;
    // Compression: the JPEG factors (a larger factor, a smaller file) and progressive saving.
    int SaveJPGLumFactor = 10;
    int SaveJPGChromFactor = 10;
    bool SaveJPGProgressive = false;

    // A source setting within its range, on its step from the minimum.
    void SetControl(std::size_t index, int value);
    void ResetControls();

    // Gives the settings to the device. True when the running capture must be started again for them to take
    // effect (a new frame size or rate while connected). A source setting the device refuses throws its
    // TCaptureError; the settings before it have been applied.
    bool Apply(CaptureDevice &device) const;
};

inline constexpr int kMinRate = 1, kMaxRate = 60, kMinScale = ranges::Scale.Low, kMaxScale = ranges::Scale.High,
                     kMinFactor = ranges::Factor.Low, kMaxFactor = ranges::Factor.High;

} // namespace cam
