/*
 * Applies edits of the image settings to the working copy behind Profile() and builds the texts
 * and pictures that show them. Load runs first and replaces unusable values with defaults;
 * afterwards the setters, Leave and Browse each write the option their tag selects. Folder() is
 * the common root for storing, showing and opening the grab folder, so its short form resolves the
 * same way in all three. Clock() dates both the time stamp examples and the caption preview.
 */
#include "camera/options/ImageOptions.h"

#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/FormUtils.h"
#include "camera/profiles/ImagXUtils.h"
#include "platform/Prompter.h"

namespace cam {

TRange TImageOptions::RangeOf(int tag)
{
    // Left and top share one range. Tags of text edits, such as eCaption, end in the default and
    // get {0, 0}.
    switch (tag) {
    case eLeft:
    case eTop: return ranges::Place;
    case ePreviewRate: return ranges::PreviewFps;
    case eTimeLimit: return ranges::Seconds;
    case eFrameRate: return ranges::Fps;
    case eIndex: return ranges::Index;
    case eCount: return ranges::Count;
    default: return {0, 0};
    }
}

std::string TImageOptions::Folder() const
{
    return ProgramFolderPath.empty() ? ProgramFolder() : ProgramFolderPath;
}

void TImageOptions::Load()
{
    TUserProfile &p = Profile();
    // A factor below 1 counts as unset: 0 becomes 36, while 1 is kept.
    if (p.SaveJPGChromFactor < 1)
        p.SaveJPGChromFactor = kDefaultChromFactor;
    if (p.SaveJPGLumFactor < 1)
        p.SaveJPGLumFactor = kDefaultLumFactor;
    if (p.GrabFolder.empty())
        p.GrabFolder = "Grabs";
    if (p.GrabFileName.empty())
        p.GrabFileName = DefaultImageName();
    // 0 is a valid index, so just negative values are replaced.
    if (p.IncrementIndex < 0)
        p.IncrementIndex = 0;
    if (p.StreamFile.empty())
        p.StreamFile = ChangeFileExt(DefaultImageName(), ".avi");
    // Comes last, so the base page loads with the defaults already in place.
    TOptionPage::Load();
}

std::vector<std::string> TImageOptions::TimeStampItems() const
{
    // One clock reading serves both examples, so they cannot fall on different days around
    // midnight. The position in the list is also the style number: 1 long, 2 short.
    const plat::DateTime now = Clock();
    return {"&None", "L&ong Date (Eg: " + CaptionTimeStampText(1, now) + ")",
            "S&hort Date (Eg: " + CaptionTimeStampText(2, now) + ")"};
}

std::string TImageOptions::GrabFolderShown() const
{
    return MakeProgramRelative(Profile().GrabFolder, Folder());
}

void TImageOptions::SetBox(int tag, bool on)
{
    TUserProfile &p = Profile();
    // Box tags and edit tags are separate number series that overlap: 5 is bAlert here but
    // eCaption in Leave.
    switch (tag) {
    case bProgressive: StoreFlag(p.SaveJPGProgressive, on); break;
    case bUseCaption: StoreFlag(p.UseCaption, on); break;
    case bAlert: StoreFlag(p.CaptureAlert, on); break;
    case bStatus: StoreFlag(p.CaptureStatus, on); break;
    case bAudio: StoreFlag(p.CaptureAudio, on); break;
    case bTransparent: StoreFlag(p.CaptionTransparent, on); break;
    case bNetworkDrive: StoreFlag(p.NetworkDrive, on); break;
    default: break;
    }
}

std::string TImageOptions::SetTrack(int tag, int position)
{
    // Every tag but 0 selects the luminance factor. The position is stored as given, so the caller
    // keeps it within FactorRange.
    TUserProfile &p = Profile();
    (tag == 0 ? p.SaveJPGChromFactor : p.SaveJPGLumFactor) = position;
    Modified = true;
    return ValueText(position);
}

TLeave TImageOptions::Leave(int tag, const std::string &now)
{
    TUserProfile &p = Profile();
    switch (tag) {
    case eCaption: return LeaveText(now, [&p](const std::string &t) { p.Caption = t; });
    case eLeft: return LeaveNumber(now, RangeOf(tag), p.CaptionLeft);
    case eTop: return LeaveNumber(now, RangeOf(tag), p.CaptionTop);
    case ePreviewRate: return LeaveNumber(now, RangeOf(tag), p.PreviewRate);
    case eTimeLimit: return LeaveNumber(now, RangeOf(tag), p.TimeLimit);
    case eFrameRate: return LeaveNumber(now, RangeOf(tag), p.FrameRate);
    case eIndex: return LeaveNumber(now, RangeOf(tag), p.IncrementIndex);
    case eCount: return LeaveNumber(now, RangeOf(tag), p.IncrementFileCount);
    case eStreamFile: {
        // The name alone is kept (the movie goes to the grab folder); the box shows it.
        const TLeave leave = LeaveFileName(
            now, [&p](const std::string &t) { p.StreamFile = ChangeFileExt(FileNamePart(t), ".avi"); }, true);
        // The stored name can differ from the typed one, "day.mpg" becoming "day.avi", so the box
        // gets the stored name back.
        return leave.Stored ? TLeave{p.StreamFile, false, true} : leave;
    }
    // A typed extension gives way to the profile's DefaultFileExt.
    case eGrabFileName:
        return LeaveFileName(now, [&p](const std::string &t) { p.GrabFileName = ChangeFileExt(t, p.DefaultFileExt); });
    case eGrabFolder: return LeaveText(now, [&p](const std::string &t) { p.GrabFolder = t; });
    case eNetworkFolder: return LeaveText(now, [&p](const std::string &t) { p.NetworkDriveFolder = t; });
    default: return {now};
    }
}

void TImageOptions::Reset()
{
    TUserProfile &p = Profile();
    // Changes the working copy alone; the page moves its own sliders, labels and box.
    p.SaveJPGChromFactor = kDefaultChromFactor;
    p.SaveJPGLumFactor = kDefaultLumFactor;
    p.SaveJPGProgressive = false;
    Modified = true;
}

void TImageOptions::SetFont(const TProfileFont &font)
{
    Profile().CaptionFont = font;
    Modified = true;
}

bool TImageOptions::SetColor(TColor color)
{
    // Choosing the same colour again leaves Modified as it was.
    if (Profile().CaptionBgColor == color)
        return false;
    Profile().CaptionBgColor = color;
    Modified = true;
    return true;
}

std::optional<std::string> TImageOptions::Browse(int tag)
{
    TUserProfile &p = Profile();
    const bool network = tag == 1;
    const auto chosen = plat::prompter().folder(
        {std::string("Select a folder for the ") + (network ? "Network Drive Folder" : "Gallery/Grabs"),
         network ? p.NetworkDriveFolder : ResolveFolder(p.GrabFolder, Folder())});
    if (!chosen)
        return std::nullopt;
    // Set for any confirmed choice, even of the folder already stored; Cancel has returned before
    // this.
    Modified = true;
    if (network) {
        p.NetworkDriveFolder = *chosen;
        return p.NetworkDriveFolder;
    }
    // With the program folder "/app/", the choice "/app/Grabs" is kept as "Grabs". The network
    // folder above is kept in full.
    p.GrabFolder = MakeProgramRelative(*chosen, Folder());
    return p.GrabFolder;
}

void TImageOptions::DeviceDialog(int kind, const std::function<bool(int)> &show,
                                 const std::function<void(const std::string &)> &log)
{
    // An unset show counts as a dialog that could not open.
    if (show && show(kind))
        return;
    plat::prompter().message({"", kDeviceNotConnected, plat::MsgIcon::Warning, plat::MsgButtons::Ok});
    if (log)
        log(kDeviceNotConnected);
}

QImage TImageOptions::PreviewPicture(const QImage &grabbed) const
{
    // QImage shares its pixels until one copy is written to, so drawing the caption leaves the
    // caller's frame unchanged.
    QImage picture = grabbed;
    if (picture.isNull()) {
        picture = QImage(176, 144, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 255));
    }
    ApplyCaption(picture, Profile(), Clock());
    return picture;
}

TViewerTexts ViewerTexts(const std::string &fileName, long long fileSize, int width, int height)
{
    // Height comes first: a 176 x 144 picture reads "144h x 176w".
    return {FileNamePart(fileName), std::to_string(fileSize) + " bytes",
            std::to_string(height) + "h x " + std::to_string(width) + "w"};
}

std::string CopiedText(bool copied, const std::string &fileName)
{
    return copied ? "Successfully copied \"" + FileNamePart(fileName) + "\" to the clipboard."
                  : "Unable to copy the image to the clipboard.";
}

} // namespace cam
