// The picture of the programs: a decoded graphic of any format the documents carry (GIF with its frames, JPEG,
// BMP, PNG; WMF and EMF kept as bytes and shown as a placeholder), loaded from a file, and the one painter that
// draws it on any QPainter (a widget, a QImage, a printer).
#pragma once

#include "GifImage.h"

#include <QByteArray>
#include <QImage>
#include <stdexcept>
#include <string>

class QPainter;
class QRect;

// A picture that could not be read or written; the message names the file and the cause.
class TPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most memory one decoded picture may take, in bytes: Qt's image reader bound (QImageReader::allocationLimit),
// which holds BMP, PNG and JPEG; the formats read here (GIF frames together, the bitmaps of a metafile) are held to
// it as well, so outside bytes cannot ask for more by being one of them. 0 when the bound is lifted.
long long PictureByteLimit();
// Bytes as whole megabytes, rounded up, for the reasons given to the user: "128 MB".
std::string MegabytesText(long long bytes);

enum class TGraphicKind { None, Bitmap, Jpeg, Gif, Png, Metafile };

// The graphic kind a file name's extension asks for (compared without regard to case); None for any other.
TGraphicKind GraphicKindForName(const std::string &fileName);
// The graphic kind the bytes are, told by how they begin (GIF, JPEG, PNG, BMP); Named for anything else. A picture is
// read as what it is, whatever its name says, so that each format's own checks hold for it.
TGraphicKind GraphicKindForContent(const QByteArray &bytes, TGraphicKind named);

// The most scans a JPEG may have: a progressive encoder writes about ten, and each scan takes the decoder another
// pass over the whole picture, so a few bytes repeating a scan would cost seconds each.
constexpr int kMaxJpegScans = 100;
// The scans of a JPEG (start-of-scan markers), counted by walking its segments without decoding; stops counting
// past kMaxJpegScans.
int JpegScanCount(const QByteArray &bytes);

// The memory a picture of these bytes would hold decoded, told from its header alone: the 32-bit bitmap of its
// size (a GIF's canvas), a GIF's frames as giflib reads them, and the bytes kept for a GIF or JPEG. 0 when the
// header tells no size (decoding then refuses the bytes).
long long PictureDecodeCost(const QByteArray &bytes, TGraphicKind kind);

class TPicture {
public:
    virtual ~TPicture() = default;
    TPicture() = default;
    TPicture(const TPicture &) = default;
    TPicture &operator=(const TPicture &) = default;

    // Reads the file as the kind its extension names, or the kind its bytes are when they begin as a known format
    // does. Throws TPictureError for an unknown extension, a missing file and bytes that do not decode; the
    // picture is then left as it was. Allowance, when not negative, is the memory the decoded picture may hold
    // (PictureDecodeCost): a picture that would need more is refused before it is decoded.
    void LoadFromFile(const std::string &path, long long allowance = -1);
    // The same from bytes already read, of the given kind.
    void LoadFromBytes(const QByteArray &bytes, TGraphicKind kind, const std::string &nameForErrors,
                       long long allowance = -1);
    // Takes a bitmap (what a conversion or the clipboard gives).
    void AssignImage(const QImage &image);
    void Clear();

    bool Empty() const { return kind_ == TGraphicKind::None; }
    TGraphicKind Kind() const { return kind_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The picture as a bitmap: the first frame of a GIF; a null image for a metafile.
    const QImage &Image() const { return image_; }
    // The bytes of a GIF, JPEG or metafile as they were read (an animation is played from them).
    const QByteArray &Bytes() const { return bytes_; }
    // The structure of a GIF (frames, palettes, control extensions); nil for other kinds.
    const TGifImage *Gif() const { return kind_ == TGraphicKind::Gif ? &gif_ : nullptr; }
    int FrameCount() const { return kind_ == TGraphicKind::Gif ? static_cast<int>(gif_.Frames.size()) : 1; }
    // The JPEG is reduced to the 216 colours of the six-level colour cube (screens of 256 colours or fewer).
    void ReduceToWebPalette();
    // The memory the decoded picture holds: its bitmap, a GIF's frames, the bytes kept.
    long long HeldBytes() const;
    // Why the picture is not shown, when loading it was refused (it is then empty and paints a placeholder).
    const std::string &Refusal() const { return refusal_; }
    void SetRefusal(std::string reason)
    {
        Clear();
        refusal_ = std::move(reason);
    }

private:
    TGraphicKind kind_ = TGraphicKind::None;
    int width_ = 0;
    int height_ = 0;
    QImage image_;
    QByteArray bytes_;
    TGifImage gif_;
    std::string refusal_;
};

// Loads the file; a JPEG is reduced to the 216-colour cube on a palette screen (ProgramSwitches::PaletteScreen).
// Throws TPictureError as TPicture::LoadFromFile does.
void LoadForScreen(TPicture &picture, const std::string &path, long long allowance = -1);

// The 216 colours of the six-level colour cube (0, 51, ..., 255 per channel).
QVector<QRgb> WebPalette216();

// Draws the picture into Target: a bitmap scaled to it, Frame (the animation's current frame) instead of the
// still when given, a placeholder for a metafile and for a picture whose loading was refused. Nothing for an empty
// picture.
void PaintPicture(QPainter &painter, const TPicture &picture, const QRect &target, const QImage *frame = nullptr);
