/*
 * Copies a capture device's settings into an editable model and writes one dialog's share of them
 * back. The constructor reads the values, brings the numeric ones into range and fetches the
 * source controls just for that dialog; Apply then uses Kind to choose what to store. Nothing
 * reaches the device before Apply, so dropping the model cancels the edits.
 */
#include "camera/capture/VideoDialogs.h"

#include <algorithm>

namespace cam {

TVideoSettings::TVideoSettings(const CaptureDevice &device, int kind) : Kind(kind)
{
    const TCaptureProperties &p = device.Properties;
    Sizes = device.FrameSizes();
    // The size the camera gives, which is not always the one asked of it.
    const QSize current = CurrentSize(device);
    // If the camera gives 640x360 and the list lacks it, it goes in at the front, where SizeIndex,
    // still 0, selects it.
    const auto at = std::find(Sizes.begin(), Sizes.end(), current);
    if (at != Sizes.end())
        SizeIndex = static_cast<int>(at - Sizes.begin());
    else if (!current.isEmpty())
        Sizes.insert(Sizes.begin(), current);
    // A stored rate of 0 becomes 1 here, so accepting the format dialog unedited then counts as a
    // change in Apply.
    FrameRate = std::clamp(p.FrameRate, kMinRate, kMaxRate);
    Preview = p.Preview;
    PreviewRate = std::clamp(p.PreviewRate, kMinRate, kMaxRate);
    ScalePercent = std::clamp(p.ScalePercent, kMinScale, kMaxScale);
    AutoStretch = p.AutoStretch == 1;
    if (kind == vdSource)
        Controls = device.SourceControls();
    SaveJPGLumFactor = std::clamp(p.SaveJPGLumFactor, kMinFactor, kMaxFactor);
    SaveJPGChromFactor = std::clamp(p.SaveJPGChromFactor, kMinFactor, kMaxFactor);
    SaveJPGProgressive = p.SaveJPGProgressive;
}

QSize TVideoSettings::CurrentSize(const CaptureDevice &device)
{
    const QSize given = device.FrameSize();
    return given.isEmpty() ? device.AskedFrameSize() : given;
}

QSize TVideoSettings::ChosenSize() const
{
    return SizeIndex >= 0 && SizeIndex < static_cast<int>(Sizes.size()) ? Sizes[static_cast<std::size_t>(SizeIndex)]
                                                                        : QSize();
}

std::string TVideoSettings::Title() const
{
    switch (Kind) {
    case vdFormat: return "Video Format";
    case vdDisplay: return "Video Display";
    case vdSource: return "Video Source";
    case vdCompression: return "Video Compression";
    default: return {};
    }
}

// With a minimum of 0, a maximum of 255 and a step of 10, 37 becomes 30: the value is rounded down
// to a whole step. The wide type keeps the subtraction from overflowing on extreme ranges, and an
// index past the end is ignored.
void TVideoSettings::SetControl(std::size_t index, int value)
{
    if (index >= Controls.size())
        return;
    TSourceControl &c = Controls[index];
    const int clamped = std::clamp(value, c.Minimum, std::max(c.Minimum, c.Maximum));
    const long long steps = (static_cast<long long>(clamped) - c.Minimum) / std::max(1, c.Step);
    c.Value = static_cast<int>(c.Minimum + steps * std::max(1, c.Step));
}

// Goes through SetControl, so a default off the step grid is rounded like any other value.
void TVideoSettings::ResetControls()
{
    for (std::size_t i = 0; i < Controls.size(); ++i)
        SetControl(i, Controls[i].Default);
}

bool TVideoSettings::Apply(CaptureDevice &device) const
{
    TCaptureProperties &p = device.Properties;
    switch (Kind) {
    case vdFormat: {
        const QSize size = ChosenSize();
        if (size.isEmpty())
            return false;
        // Compared before the properties are written, because CurrentSize may fall back on the
        // size asked for, which the next lines change.
        const bool changed = size != CurrentSize(device) || FrameRate != p.FrameRate;
        p.ResX = size.width();
        p.ResY = size.height();
        p.FrameRate = FrameRate;
        return changed && device.DeviceIndex() >= 0;
    }
    case vdDisplay:
        p.Preview = Preview;
        p.PreviewRate = PreviewRate;
        p.ScalePercent = ScalePercent;
        p.AutoStretch = AutoStretch ? 1 : 0;
        return false;
    case vdSource: {
        // Read anew, so that only settings differing from the device's present state are sent. One
        // it no longer lists is sent too, and a refusal then reaches the caller.
        const std::vector<TSourceControl> now = device.SourceControls();
        for (const TSourceControl &c : Controls) {
            const auto was = std::find_if(now.begin(), now.end(), [&](const auto &n) { return n.Id == c.Id; });
            if (was == now.end() || was->Value != c.Value)
                device.SetSourceControl(c.Id, c.Value);
        }
        return false;
    }
    case vdCompression:
        p.SaveJPGLumFactor = SaveJPGLumFactor;
        p.SaveJPGChromFactor = SaveJPGChromFactor;
        p.SaveJPGProgressive = SaveJPGProgressive;
        return false;
    default: return false;
    }
}

} // namespace cam
