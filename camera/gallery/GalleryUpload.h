// The gallery's Upload Selected command: the selected picture goes to the current FTP server under its own file
// name, as a gallery upload (which always ends with a quit), unless an upload is still running.
#pragma once

#include "camera/upload/FtpRequestHandler.h"
#include "camera/gallery/GalleryModel.h"

namespace cam {

// True when the upload was started. A missing file gives the gallery's box; a busy client the busy box and its
// "Upload Info:" line.
bool UploadGallerySelection(TGalleryModel &gallery, TFtpRequestHandler &handler);

} // namespace cam
