// The image page without its widgets: caption, capture prompts and preview rate, local save names, movie
// settings, JPEG factors and the device's own dialogs, on the options dialog's working copy; and what the
// picture viewer shows of a picture.
#pragma once

#include "camera/options/OptionsDialog.h"
#include "platform/DelphiMath.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace cam {

inline constexpr char kDeviceNotConnected[] =
    "Unable to display to dialog. The default device is currently not connected.";
inline constexpr int kDefaultChromFactor = 36;
inline constexpr int kDefaultLumFactor = 30;

class TImageOptions : public TOptionPage {
public:
    // Boxes and edits by their tag.
    enum Box {
        bProgressive = 3,
        bUseCaption = 4,
        bAlert = 5,
        bStatus = 6,
        bAudio = 8,
        bTransparent = 9,
        bNetworkDrive = 10
    };
    enum Edit {
        eCaption = 5,
        eLeft = 6,
        eTop = 7,
        ePreviewRate = 10,
        eTimeLimit = 11,
        eStreamFile = 12,
        eGrabFolder = 13,
        eGrabFileName = 14,
        eFrameRate = 15,
        eIndex = 16,
        eCount = 17,
        eNetworkFolder = 18
    };
    static TRange RangeOf(int tag);
    // The two JPG factors' track bars.
    static constexpr TRange FactorRange = ranges::Factor;

    // The clock of the time stamp examples; unset: the system's.
    std::function<plat::DateTime()> Now;
    // Folders inside it are kept relative (with its trailing "/"); ProgramFolder() unless a test sets it.
    std::string ProgramFolderPath;

    void Load() override;
    // The time stamp choices with their examples of now.
    std::vector<std::string> TimeStampItems() const;
    std::string GrabFolderShown() const;

    void SetBox(int tag, bool on);
    void SetMethod(int method) { StoreInt(Profile().IncrementMethod, method); }
    void SetTimeStamp(int item) { StoreInt(Profile().CaptionTimeStamp, item); }
    // A track bar moved (0 chrominance, 1 luminance); the value label's text.
    std::string SetTrack(int tag, int position);
    static std::string ValueText(int position) { return "Value: " + std::to_string(position); }
    TLeave Leave(int tag, const std::string &now);
    // "Reset": the JPEG factors back and progressive off.
    void Reset();
    void SetFont(const TProfileFont &font);
    // False when the colour is the one already set.
    bool SetColor(TColor color);
    // "Browse" of the local folder (Tag 0) or the network folder (Tag 1); the folder shown, nothing on Cancel.
    std::optional<std::string> Browse(int tag);

    // A device button: Show opens the dialog of Kind when it can. When it cannot, the warning box, and Log
    // gets the same text for the events list and the log.
    static void DeviceDialog(int kind, const std::function<bool(int)> &show,
                             const std::function<void(const std::string &)> &log);
    // The caption preview's picture: the grabbed frame, or without one a blue 176 x 144 picture; the working
    // copy's caption drawn on it.
    QImage PreviewPicture(const QImage &grabbed) const;

private:
    std::string Folder() const;
    plat::DateTime Clock() const { return Now ? Now() : plat::DateTime::now(); }
};

// What the picture viewer's labels say.
struct TViewerTexts {
    std::string FileName, FileSize, Dimensions;
};
TViewerTexts ViewerTexts(const std::string &fileName, long long fileSize, int width, int height);
// The box after "Copy To Clipboard".
std::string CopiedText(bool copied, const std::string &fileName);

} // namespace cam
