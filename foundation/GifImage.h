// A GIF as its frames: logical screen, palettes, each frame's indexed raster and its graphic control extension,
// read through giflib. What the picture needs to tell a transparent GIF, and what rewriting a GIF starts from.
#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <string>
#include <vector>

struct TGifFrame {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Interlaced = false;
    std::vector<QRgb> LocalColors;    // empty: the frame uses the global palette
    std::vector<std::uint8_t> Pixels; // Width * Height palette indexes, row by row, top to bottom
    bool HasControl = false;          // the frame carries a graphic control extension
    int Disposal = 0;
    bool UserInput = false;
    int DelayCs = 0;           // hundredths of a second
    int TransparentIndex = -1; // -1: no transparent colour
    std::uint8_t Pixel(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    const std::vector<QRgb> &Colors(const std::vector<QRgb> &global) const
    {
        return LocalColors.empty() ? global : LocalColors;
    }
};

struct TGifImage {
    int Width = 0;
    int Height = 0;
    int BackgroundIndex = 0;
    std::vector<QRgb> GlobalColors;
    std::vector<TGifFrame> Frames;
    int LoopCount = -1; // the animation's loop extension (0 = for ever); -1 when it has none
};

// giflib's words for one of its error codes; a code it has no words for (it then answers nil) by its number.
std::string GifErrorText(int code);

// What reading a GIF would take, told from its descriptors alone (no raster is decoded): the bytes its frames
// need together (each frame's raster at a byte a pixel, its palette, and what giflib keeps of every extension
// block), and its canvas: the logical screen grown to cover every frame, as Qt's reader grows it to play the
// animation, a 32-bit image. A frame whose data the bytes cut off still counts: giflib allocates a frame's raster
// once it has its descriptor, before it reads the data.
struct TGifCost {
    long long FrameBytes = 0;
    int Frames = 0;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int CanvasWidth = 0;
    int CanvasHeight = 0;
    long long CanvasBytes() const { return 4LL * CanvasWidth * CanvasHeight; }
};
TGifCost GifCost(const std::string &bytes);

// Reads a whole GIF. Throws TPictureError (Picture.h) naming `name` for bytes that are no complete GIF, and,
// before any raster is allocated, for one whose frames together or whose screen take more than a picture may
// (PictureByteLimit).
TGifImage ReadGif(const std::string &bytes, const std::string &name);

// The first frame as it is shown, made from what ReadGif read: the frame drawn on its screen (a dimension the screen
// declares as 0 is the frame's own extent), the rest of the screen the background colour of the global palette, or
// transparent when the frame has a transparent colour. 32-bit pixels (with alpha for a transparent frame); colour indexes beyond the
// palette show white. A null image for a GIF without frames.
QImage GifFirstFrame(const TGifImage &gif);
