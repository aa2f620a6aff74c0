// Imaging on grabbed frames, on QImage: the caption and time stamp, the JPEG settings of the profile, the upload
// thumbnail's name, the square gallery thumbnails, and the bitmap file image of a picture.
#pragma once

#include "camera/profiles/UserProfileUnit.h"
#include "platform/DelphiMath.h"
#include "platform/JpegWriter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <stdexcept>
#include <string>
#include <vector>

namespace cam {

class TImagingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The profile's factors (1 to 50) as qualities: 100 - 2 x factor, at least 1; progressive as the profile says.
plat::JpegOptions JpegOptionsFromProfile(const TUserProfile &profile);

// The caption font of the profile as a drawing font.
QFont CaptionQFont(const TProfileFont &font);

// The caption's text as it is drawn: the profile's Caption read in the profile's code page.
QString CaptionText(const TUserProfile &profile);
// Caption text at (CaptionLeft, CaptionTop) and the time stamp centred at the bottom, each on a rectangle of
// CaptionBgColor unless transparent; nothing at all without UseCaption.
void ApplyCaption(QImage &picture, const TUserProfile &profile, const plat::DateTime &now);
// The time stamp text of CaptionTimeStamp 1 (long date, short time) or 2 ("mm/dd/yyyy t"); empty for others.
std::string CaptionTimeStampText(int kind, const plat::DateTime &now);

// Name with Text before its last "."; a name without "." gets Text at its end (so a thumbnail never takes the
// picture's own name).
std::string InsertBeforeExtension(const std::string &name, const std::string &text);

// The size a picture takes in a gallery square of side Side: unchanged when it fits, else its longer side made
// Side and the other scaled to the nearest whole number.
QSize GalleryThumbnailSize(QSize picture, int side);
// The Side x Side square in the face colour with the picture centred on it in a thin sunken edge.
QImage MakeGalleryThumbnail(const QImage &picture, int side, QColor face);

// The gallery's file list and its thumbnails, index for index.
struct TGallery {
    std::vector<std::string> Files;
    std::vector<QImage> Images;
    int Selected = -1;
    // The folder the entries were scanned from (with its "/"); empty until a scan.
    std::string Folder;
};
inline constexpr int kGalleryThumbnailSide = 75;
// A file already listed gets its thumbnail replaced; a new one is added at the end (also past an empty image
// list); an empty name adds only the thumbnail. The entry becomes the selected one.
void AddGalleryThumbnail(TGallery &gallery, const std::string &fileName, const QImage &picture, QColor face);

// The picture the save pipeline works on, as its imaging control holds it: the picture, the file it was loaded
// from (what a reload restores), the name it is saved under with the JPEG settings, and the last failure.
struct TImagingPicture {
    QImage Picture;
    std::string FileName;
    std::string SaveFileName;
    plat::JpegOptions Jpeg;
    std::string LastError;
};
// Writes Picture to SaveFileName, replacing the file whole: JPEG for ".jpg" and ".jpeg" with Jpeg's settings,
// else the type its extension names. False with LastError set on a failure. FileName stays: a reload still
// restores the picture that was loaded.
bool SavePicture(TImagingPicture &control);
// Scales the picture to Width x Height and saves it under the save file name with "_thumb" before its extension,
// which becomes the save file name. With Reload the picture is then read back from its file. False (LastError
// set) for a size below 1, an empty picture or name, or a file that cannot be written or read; a size refused
// leaves the picture and its names as they were.
bool MakeThumbnail(TImagingPicture &control, int width, int height, bool reload);

// The picture as a bitmap file image: 14-byte file header, 40-byte info header, 24-bit bottom-up rows padded to
// four bytes. Throws TImagingError "DIBToBitmap error hDib=0!" for an empty picture.
std::string DIBToBitmap(const QImage &picture);

} // namespace cam
