/*
 * Takes a picture or movie from the camera and brings it to its destination: the grab folder, a
 * network folder or the FTP upload. CaptureAndDeliver connects, asks, and settles folder and name,
 * then GrabFrameAndSave runs the device command and SaveImage adds caption and filter and writes
 * the file. The steps share Imaging, which holds the picture and the last file name, and
 * LastSavedFile, so their order matters. Folders the user picks and default names are written back
 * into the profile, while the naming counters live in the pipeline.
 */
#include "camera/capture/CapturePipeline.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/capture/SaveFilters.h"
#include "camera/profiles/uEventsList.h"
#include "camera/upload/FtpRequestHandler.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace cam {

namespace {

constexpr int kStatusPanel = 4;
constexpr int kCodeInfo = 13;
constexpr int kJpegFileType = 8;

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

std::string FillPattern(const std::string &text)
{
    return "webcam" + text + ".jpg";
}

// Trailing spaces are dropped before the slash is added: "shots  " becomes "shots/", and "shots/"
// stays as it is. Callers append a file name directly to the result.
std::string WithSlash(std::string folder)
{
    while (!folder.empty() && folder.back() == ' ')
        folder.pop_back();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool IsFolder(const std::string &path)
{
    return !path.empty() && QFileInfo(Q(path)).isDir();
}

// Cleaning the paths first makes "Pics/" and "./pics" equal; letter case does not count.
bool SameFolder(const std::string &a, const std::string &b)
{
    return QDir::cleanPath(Q(a)).compare(QDir::cleanPath(Q(b)), Qt::CaseInsensitive) == 0;
}

void Status(const std::string &text)
{
    SetStatusText(text, kStatusPanel, kCodeInfo);
}

// Replaces Target by Source in one rename; a missing source is nothing to do.
bool MoveOver(const QString &source, const QString &target)
{
    if (!QFile::exists(source))
        return true;
    try {
        plat::moveFileOver(source.toStdString(), target.toStdString(), false); // a cache: made again when lost
        return true;
    } catch (const plat::ReplaceError &) {
        return false;
    }
}

} // namespace

std::string CaptureTypeText(int type)
{
    switch (type) {
    case ctGrab: return "Capturing frame";
    case ctUpload: return "Capturing frame for upload";
    case ctVideo: return "Capturing video";
    default: return {};
    }
}

std::string DefaultImageName()
{
    return FillPattern("");
}

std::string TempImageName()
{
    return FillPattern("_tmp");
}

std::string ThumbImageName()
{
    return FillPattern("_thumb");
}

// Picture 3 is "webcam_3.jpg" and its thumbnail "webcam_thumb_3.jpg", so the two series never
// share a name.
std::string CacheImageName(int n, bool thumbnail)
{
    return FillPattern(std::string(thumbnail ? "_thumb" : "") + "_" + std::to_string(n));
}

// Puts a stamp between the name and its extension: "/app/pics/webcam.jpg" with an increment of 7
// becomes "/app/pics/webcam7.jpg". A counter below 0 means not started, and is then loaded from
// the profile.
std::string NextFileName(const std::string &baseName, const TUserProfile &profile, TNamingCounters &counters,
                         const plat::DateTime &now)
{
    std::string stamp;
    // Only the low byte picks the method, so 0x102 works like 2. Other methods keep the name
    // unchanged.
    switch (profile.IncrementMethod & 0xFF) {
    case 0: stamp = plat::FormatDateTime("mmddyy-hhmm-s", now); break;
    case 1:
        if (counters.Increment < 0)
            counters.Increment = profile.IncrementIndex;
        stamp = std::to_string(counters.Increment++);
        break;
    case 2: {
        const int count = profile.IncrementFileCount;
        if (counters.Rolling < 0)
            counters.Rolling = count - 1;
        // Rolling counts down while the stamp counts up: with 5 files it runs 4, 3, 2, 1, 0 and
        // the stamps 1 to 5. It then falls to -1, which reloads it, and stamp 1 comes round again.
        stamp = std::to_string(count - counters.Rolling);
        --counters.Rolling;
        break;
    }
    default: return baseName;
    }
    const std::size_t slash = baseName.find_last_of('/');
    const std::size_t dot = baseName.find_last_of('.');
    // A dot before the last slash belongs to a folder, as in "/my.pics/cam". A name without an
    // extension stays unstamped, though its counter has already moved on.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return baseName;
    return baseName.substr(0, dot) + stamp + baseName.substr(dot);
}

// A plain text comparison without regard to case, so programFolder needs its closing slash: "/app"
// would also match "/apple/x".
bool IsInProgramFolder(const std::string &path, const std::string &programFolder)
{
    return !programFolder.empty() && Q(path).startsWith(Q(programFolder), Qt::CaseInsensitive);
}

std::string MakeProgramRelative(const std::string &path, const std::string &programFolder)
{
    // The program folder itself is returned whole, since cutting it off would leave an empty path.
    if (IsInProgramFolder(path, programFolder) && path.size() > programFolder.size())
        return path.substr(programFolder.size());
    return path;
}

// A relative folder is taken from the program folder: "pics/" becomes "/app/pics/". When the
// result does not exist the program folder itself is used, so a save always has a folder to go to.
std::string ResolveFolder(const std::string &folder, const std::string &programFolder)
{
    std::string result = folder;
    if (!IsInProgramFolder(folder, programFolder) && QDir::isRelativePath(Q(folder)))
        result = programFolder + folder;
    return IsFolder(result) ? result : programFolder;
}

// Shifts the kept pictures one place: number 5 is deleted, 4 becomes 5 and so on to 1, then the
// current picture becomes 1. The current name is free afterwards for the new copy. Thumbnails
// follow in a second pass when wanted.
bool RotateNetworkCache(const std::string &folder, bool thumbnail)
{
    const QDir dir(Q(folder));
    bool ok = true;
    for (const bool thumb : {false, true}) {
        if (thumb && !thumbnail)
            continue;
        const QString oldest = dir.filePath(Q(CacheImageName(5, thumb)));
        if (QFile::exists(oldest) && !QFile::remove(oldest))
            ok = false;
        // Runs from the oldest down, so each target has already been vacated; counting upwards
        // would push picture 1 over all the others. The move stands before "&& ok" so that it is
        // still tried after an earlier failure.
        for (int n = 4; n >= 1; --n)
            ok = MoveOver(dir.filePath(Q(CacheImageName(n, thumb))), dir.filePath(Q(CacheImageName(n + 1, thumb)))) &&
                 ok;
        ok = MoveOver(dir.filePath(Q(thumb ? ThumbImageName() : DefaultImageName())),
                      dir.filePath(Q(CacheImageName(1, thumb)))) &&
             ok;
    }
    return ok;
}

// Profile and Upload are kept by reference and must outlive the pipeline. The temporary folder is
// removed with it, so an upload still reading from there needs the pipeline alive.
TCapturePipeline::TCapturePipeline(TUserProfile &profile, TFtpRequestHandler &upload)
    : ProgramFolderPath(cam::ProgramFolder()), Profile(profile), Upload(upload)
{
    temp_.setAutoRemove(true);
}

std::string TCapturePipeline::TempFolder() const
{
    return temp_.path().toStdString() + "/";
}

plat::DateTime TCapturePipeline::Now() const
{
    // The hook replaces the clock for name stamps and captions alike.
    return Hooks.Now ? Hooks.Now() : plat::DateTime::now();
}

std::string TCapturePipeline::NextFileName(const std::string &baseName)
{
    // The qualified name reaches the free function; without it the lookup would stop at this
    // one-argument method.
    return cam::NextFileName(baseName, Profile, Counters, Now());
}

void TCapturePipeline::Cancelled(const std::string &typeText)
{
    Status(typeText + " cancelled");
    AddToEventsList({"Camera Info:" + typeText + " cancelled"});
    plat::prompter().beep();
}

// The folder passed in is where browsing starts. It is overwritten only by a choice and keeps its
// value on cancel.
bool TCapturePipeline::BrowseForFolder(std::string &folder, const std::string &prompt)
{
    const std::optional<std::string> chosen = plat::prompter().folder({prompt, folder});
    if (!chosen)
        return false;
    folder = *chosen;
    return true;
}

// Gives the grab folder with a closing slash, asking the user when it does not exist and storing
// the answer in the profile. The result may still be relative, which is why callers pass it
// through ResolveFolder.
bool TCapturePipeline::EnsureGrabFolder(const std::string &typeText, std::string &folder)
{
    folder = WithSlash(Profile.GrabFolder);
    if (IsFolder(QDir::isRelativePath(Q(folder)) ? ProgramFolderPath + folder : folder))
        return true;
    std::string chosen = ProgramFolderPath;
    if (!BrowseForFolder(chosen, "Please select a folder to save the image")) {
        Cancelled(typeText);
        return false;
    }
    Profile.GrabFolder = chosen;
    folder = WithSlash(chosen);
    return true;
}

void TCapturePipeline::Fail(const std::string &text)
{
    LastFailure = text;
    ReportError("Camera Error:", text);
}

// False means a failure or a cancelled folder choice. An unknown capture type does nothing further
// and gives True.
bool TCapturePipeline::CaptureAndDeliver(int captureType)
{
    // Cleared first, so that a text found here afterwards belongs to this capture.
    LastFailure.clear();
    ConnectDefaultCamera();
    const std::string typeText = CaptureTypeText(captureType);
    if (Profile.DeviceName.empty()) {
        Fail("Could not perform " + typeText + ". Please make sure a camera is connected to the computer.");
        return false;
    }
    if (Profile.CaptureAlert) {
        const int answer = plat::prompter().message(
            {"", typeText + ". Would you like to continue?", plat::MsgIcon::Question, plat::MsgButtons::YesNo});
        // Declining the question ends the capture with True, unlike cancelling a folder choice,
        // which gives False.
        if (answer != plat::IdYes) {
            Status(typeText + " cancelled.");
            AddToEventsList({"Camera Info:" + typeText + " cancelled."});
            return true;
        }
    }
    if (Profile.CaptureStatus)
        Status(typeText);
    AddToEventsList({"Camera Info:" + typeText});

    std::string folder;
    switch (captureType) {
    case ctGrab: {
        if (Profile.GrabFileName.empty())
            Profile.GrabFileName = DefaultImageName();
        if (!EnsureGrabFolder(typeText, folder))
            return false;
        const bool result =
            GrabFrameAndSave(NextFileName(WithSlash(ResolveFolder(folder, ProgramFolderPath)) + Profile.GrabFileName));
        if (result && Profile.CaptureStatus)
            Status(typeText + " successful");
        return result;
    }
    case ctUpload: {
        if (Profile.FTPFileName().empty())
            Profile.SetFTPFileName(DefaultImageName());
        std::string localName;
        if (Profile.LocalSaveOnUpload) {
            if (!EnsureGrabFolder(typeText, folder))
                return false;
            localName = NextFileName(WithSlash(ResolveFolder(folder, ProgramFolderPath)) + Profile.GrabFileName);
        } else {
            if (!temp_.isValid()) {
                AddToEventsList(
                    {"Camera Error:No private folder for the upload file: " + temp_.errorString().toStdString()});
                return false;
            }
            // Every upload reuses this one name. Its "_tmp" part matters: CopyOne renames such a
            // file to the public name, and AddToGallery leaves it out.
            localName = TempFolder() + TempImageName();
        }
        // A picture that could not be written is not sent: the upload would carry the previous one.
        if (!GrabFrameAndSave(localName))
            return false;
        LastSavedFile = Imaging.SaveFileName;
        if (Profile.FTPThumbnail) {
            // The thumbnail is made from the file just written, so this has to follow the save. If
            // it fails, the event is logged and the full picture is still delivered.
            Imaging.FileName = localName;
            if (MakeThumbnail(Imaging, Profile.FTPThumbnailWidth, Profile.FTPThumbnailHeight, true)) {
                if (Profile.LocalSaveOnUpload)
                    AddToGallery(Imaging.SaveFileName);
            } else {
                AddToEventsList({"Camera Error:Could not make the thumbnail - " + Imaging.LastError});
            }
            LastSavedFile = Imaging.SaveFileName;
        }
        // A network folder takes the place of the FTP upload; the picture does not go to both.
        if (Profile.NetworkDrive)
            return DeliverToNetwork(typeText, localName);
        // With FTPRename on, "webcam.jpg" is sent under the name "t_webcam.jpg".
        const std::string remoteName = (Profile.FTPRename() ? "t_" : "") + Profile.FTPFileName();
        Upload.StartCaptureUpload(remoteName, localName);
        // True says that the file was handed to the upload, not that the transfer has finished.
        return true;
    }
    case ctVideo: {
        // The default becomes "webcam.avi", the default picture's base name with another
        // extension. Movie names get no stamp from NextFileName.
        if (Profile.StreamFile.empty())
            Profile.StreamFile = QFileInfo(Q(DefaultImageName())).completeBaseName().toStdString() + ".avi";
        if (!EnsureGrabFolder(typeText, folder))
            return false;
        // The device reads StreamFile when the recording starts, so it has to be set before the
        // command.
        Capture().Properties.StreamFile = WithSlash(ResolveFolder(folder, ProgramFolderPath)) + Profile.StreamFile;
        const bool result = RunCaptureCommand(ccCaptureVideo, Capture().DeviceIndex());
        // The command returns once recording has begun, so the hook announces a movie still being
        // written, by its name in the profile without the folder.
        if (result)
            plat::CallSlot("TPipelineHooks::OnCapture", Hooks.OnCapture, Profile.StreamFile, 2);
        return result;
    }
    default: return true;
    }
}

// The order is folder, cache, copy. Copying before the rotation would overwrite the previous
// picture before it could move into the cache.
bool TCapturePipeline::DeliverToNetwork(const std::string &typeText, const std::string &localName)
{
    if (!IsFolder(Profile.NetworkDriveFolder)) {
        std::string chosen = ProgramFolderPath;
        if (!BrowseForFolder(chosen, "Please select a Network folder to save the image")) {
            Cancelled(typeText);
            return false;
        }
        Profile.NetworkDriveFolder = chosen;
    }
    // A rotation that fails stops the delivery, so the copy does not replace a picture that may
    // not have been moved.
    if (Profile.FTPSaveCache && !RotateNetworkCache(WithSlash(Profile.NetworkDriveFolder), Profile.FTPThumbnail)) {
        const std::string text = "Could not shift the last five images in " + Profile.NetworkDriveFolder;
        Status(text);
        AddToEventsList({"Camera Error:" + text});
        return false;
    }
    if (!CopyToNetworkDrive(localName)) {
        const std::string text = "Could not save image to network drive " + Profile.NetworkDriveFolder;
        Status(text);
        AddToEventsList({"Camera Error:" + text});
        return false;
    }
    Status("Saved image to network drive");
    AddToEventsList({"Camera Info:Saved image to network drive"});
    return true;
}

bool TCapturePipeline::CopyOne(const std::string &file, const std::string &folder, const std::string &mainName)
{
    const QFileInfo source(Q(file));
    // A file with "_tmp" in its name arrives under mainName, so "webcam_tmp.jpg" becomes
    // "webcam.jpg"; others keep their own name.
    const bool temporary = source.fileName().contains("_tmp");
    const QDir dir(Q(folder));
    const QString target = dir.filePath(temporary ? Q(mainName) : source.fileName());
    // Written beside the target first and moved over it, so the folder never shows half a picture.
    try {
        plat::replaceFileWithCopyOf(target.toStdString(), source.filePath().toStdString(), {.createMode = 0666});
        return true;
    } catch (const plat::StreamError &) {
        return false;
    }
}

bool TCapturePipeline::CopyToNetworkDrive(const std::string &localName)
{
    const std::string folder = WithSlash(Profile.NetworkDriveFolder);
    if (!CopyOne(localName, folder, DefaultImageName()))
        return false;
    // LastSavedFile equal to the picture's own name means there is no separate thumbnail to copy,
    // and the picture alone is enough.
    return !Profile.FTPThumbnail || LastSavedFile == localName || CopyOne(LastSavedFile, folder, ThumbImageName());
}

// With a name the frame is saved, offered to the gallery and announced. With an empty name it is
// only loaded into Imaging for the background hook, and the result is True even when the camera
// gave no picture.
bool TCapturePipeline::GrabFrameAndSave(const std::string &fileName)
{
    if (!RunCaptureCommand(ccGrabFrame, Capture().DeviceIndex())) {
        // Set directly instead of through Fail, because RunCaptureCommand has already reported the
        // device's failure.
        LastFailure = "Could not grab a frame from the camera";
        return false;
    }
    if (!fileName.empty()) {
        if (!SaveImage(true, fileName, Profile.SaveFileType)) {
            Fail("Could not save " + fileName + " - " + Imaging.LastError);
            return false;
        }
        AddToGallery(fileName);
        plat::CallSlot("TPipelineHooks::OnCapture", Hooks.OnCapture, fileName, 0);
    } else if (LoadFrameIntoImage()) {
        plat::CallSlot("TPipelineHooks::OnBackgroundCapture", Hooks.OnBackgroundCapture, 0);
    }
    return true;
}

// Starts again from the device's frame each time, so captions do not pile up: drawing on this copy
// leaves the QImage held by the device unchanged.
bool TCapturePipeline::LoadFrameIntoImage()
{
    Imaging.Picture = Capture().Frame();
    const bool result = !Imaging.Picture.isNull();
    if (result)
        ApplyCaption(Imaging.Picture, Profile, Now());
    return result;
}

bool TCapturePipeline::SaveImage(bool apply, const std::string &fileName, int fileType)
{
    if (!LoadFrameIntoImage()) {
        Imaging.LastError = "the camera gave no picture";
        return false;
    }
    // Without apply the picture is only loaded and captioned; the filter and the file are left
    // out.
    if (!apply)
        return true;
    // The filter runs after the caption has been drawn, so it works on the caption too.
    ApplyFilter(Imaging.Picture, Profile.FilterIndex);
    if (fileType == kJpegFileType)
        Imaging.Jpeg = JpegOptionsFromProfile(Profile);
    // The name is set before the save, which gets it through Imaging, and cleared on failure so
    // that it does not name a file that was not written.
    Imaging.SaveFileName = fileName;
    if (!SavePicture(Imaging)) {
        Imaging.SaveFileName.clear();
        return false;
    }
    return true;
}

// Uses the picture still held in Imaging, so it must be called before another frame is loaded
// there.
void TCapturePipeline::AddToGallery(const std::string &fileName)
{
    if (!Profile.UpdateGallery)
        return;
    if (Imaging.Picture.isNull()) {
        plat::prompter().message({"", "Could not update gallery image with \"" + fileName + "\"",
                                  plat::MsgIcon::Information, plat::MsgButtons::Ok});
        return;
    }
    const QFileInfo file(Q(fileName));
    // The gallery shows the grab folder only, resolved as it is for saving. The temporary upload
    // picture and files saved elsewhere are passed over silently.
    if (file.fileName().contains(Q(TempImageName())) ||
        !SameFolder(file.path().toStdString(), ResolveFolder(Profile.GrabFolder, ProgramFolderPath)))
        return;
    AddGalleryThumbnail(Gallery, fileName, Imaging.Picture, QColor(240, 240, 240));
    plat::CallSlot("TPipelineHooks::GalleryChanged", Hooks.GalleryChanged);
}

} // namespace cam
