// The capture pipeline: one request (grab and keep a frame, grab one for publishing, record a video) turned into
// the device's grab, the caption and save filter, the saved file and its name, the gallery entry, the upload
// thumbnail and the delivery to a network folder or to the FTP upload. Clock, device and prompts are injected, so the
// pipeline runs without a window; a picture for the server goes straight to the upload's handler.
#pragma once

#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/DelphiMath.h"

#include <QTemporaryDir>

#include <functional>
#include <string>

namespace cam {

class TFtpRequestHandler;

// What CaptureAndDeliver is asked to do.
enum TCaptureType { ctGrab = 0, ctUpload = 1, ctVideo = 2 };
// "Capturing frame", "Capturing frame for upload", "Capturing video"; empty for any other type.
std::string CaptureTypeText(int type);

// The fixed picture names: "webcam.jpg", its temporary and thumbnail forms, and the five kept copies of each.
std::string DefaultImageName();
std::string TempImageName();
std::string ThumbImageName();
// "webcam_N.jpg", or "webcam_thumb_N.jpg" for the thumbnail.
std::string CacheImageName(int n, bool thumbnail);

// The two counters of the naming rules. They live for the whole run and start unused (-1); the profile's
// IncrementIndex is read, never written.
struct TNamingCounters {
    int Increment = -1;
    int Rolling = -1;
};

// BaseName with the profile's stamp (IncrementMethod's low byte: 0 the time "mmddyy-hhmm-s", 1 increasing
// numbers from IncrementIndex, 2 numbers rolling 1 .. IncrementFileCount) before the last "." of its file name.
// A file name without "." stays as it is: a "." in a folder is never taken for the extension.
std::string NextFileName(const std::string &baseName, const TUserProfile &profile, TNamingCounters &counters,
                         const plat::DateTime &now);

// Folders below the program folder (ProgramFolder, with its trailing "/") are kept relative in the profile.
// A path is in the program folder when it begins with it, letter case ignored.
bool IsInProgramFolder(const std::string &path, const std::string &programFolder);
std::string MakeProgramRelative(const std::string &path, const std::string &programFolder);
// A relative folder is taken below the program folder; one that does not exist gives the program folder.
std::string ResolveFolder(const std::string &folder, const std::string &programFolder);

// Shifts the kept copies in Folder one place (the fifth dropped, the main name becoming the first), the
// thumbnail's copies with them when Thumbnail. False when a file could not be moved or dropped.
bool RotateNetworkCache(const std::string &folder, bool thumbnail);

// The slots the pipeline calls out through, filled by the program; an empty one is reported when called.
struct TPipelineHooks {
    // The clock of the stamps and captions; unset: the system's.
    std::function<plat::DateTime()> Now;
    // The add-ins' events: a file captured (kind 0 picture, 2 video), a frame taken without a file.
    std::function<void(const std::string &fileName, int kind)> OnCapture;
    std::function<void(int kind)> OnBackgroundCapture;
    // A saved picture joined the gallery (the gallery's list redraws).
    std::function<void()> GalleryChanged;
};

class TCapturePipeline {
public:
    // Profile is normally the live one: the device connection reads and writes its DeviceName. Upload sends the
    // pictures captured for the server.
    TCapturePipeline(TUserProfile &profile, TFtpRequestHandler &upload);

    // The whole request; see the type. False when the frame could not be grabbed, a folder choice was
    // cancelled, or the picture could not be saved or delivered; each of those says why in the events list.
    bool CaptureAndDeliver(int captureType);
    // Grabs a frame; with a name saves it there (gallery and OnCapture follow), without one only takes it into
    // Imaging. False when the grab or the save failed (a failed save is said in the status line and the events).
    bool GrabFrameAndSave(const std::string &fileName);
    // The device's frame into Imaging with the caption; then, with Apply, the save filter and the save.
    bool SaveImage(bool apply, const std::string &fileName, int fileType);
    bool LoadFrameIntoImage();
    void AddToGallery(const std::string &fileName);
    std::string NextFileName(const std::string &baseName);
    // The Prompter's folder dialog; Folder becomes the choice.
    bool BrowseForFolder(std::string &folder, const std::string &prompt);
    // Copies the upload's local file (and with FTPThumbnail the thumbnail, LastSavedFile) into the network
    // folder; a temporary file takes the main name there. False when a copy failed.
    bool CopyToNetworkDrive(const std::string &localName);

    // The program's folder (with its trailing "/"); ProgramFolder() unless a test sets it.
    std::string ProgramFolderPath;
    // The folder of this run's temporary upload files: private to this process (mode 0700).
    std::string TempFolder() const;

    TUserProfile &Profile;
    TFtpRequestHandler &Upload;
    TPipelineHooks Hooks;
    TNamingCounters Counters;
    // The picture between grab and save, as the imaging control holds it.
    TImagingPicture Imaging;
    TGallery Gallery;
    // The file the upload sends: the last upload capture's save name, its thumbnail's when one was made.
    std::string LastSavedFile;
    // What the last capture or save could not do, in words; empty when nothing failed (a cancel is no failure).
    std::string LastFailure;

private:
    // A failure: said in the status line and the events, and kept in LastFailure.
    void Fail(const std::string &text);
    plat::DateTime Now() const;
    // GrabFolder made sure of; False (with the " cancelled" status and line) when the user cancelled.
    bool EnsureGrabFolder(const std::string &typeText, std::string &folder);
    bool DeliverToNetwork(const std::string &typeText, const std::string &localName);
    bool CopyOne(const std::string &file, const std::string &folder, const std::string &mainName);
    void Cancelled(const std::string &typeText);
    QTemporaryDir temp_;
};

} // namespace cam
