/*
 * Hands the selected gallery picture to the FTP request handler for upload, after checking that
 * its file still exists and that no connection or upload is in progress.
 */
#include "camera/gallery/GalleryUpload.h"

#include "camera/profiles/uEventsList.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace cam {

bool UploadGallerySelection(TGalleryModel &gallery, TFtpRequestHandler &handler)
{
    if (!gallery.GallerySelectionExists())
        return false;
    // An open connection counts as busy even when nothing is being uploaded.
    if (handler.Client.Connected() || handler.Uploading()) {
        const std::string text = "The upload client is currently busy, please try again in a several seconds.";
        plat::prompter().message({"", text, plat::MsgIcon::Information, plat::MsgButtons::Ok});
        AddToEventsList({"Upload Info:" + text});
        return false;
    }
    const std::string path = gallery.SelectedPath();
    handler.StartFileUpload(QFileInfo(QString::fromStdString(path)).fileName().toStdString(), path, ukGallery);
    return true;
}

} // namespace cam
