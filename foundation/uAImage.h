// Writing pictures as GIF (with or without a transparent colour) and as JPEG, for the writer's picture dialogs
// and picture objects: the encoders, the conversion of a picture into a GIF or JPEG file, and the rewriting of a
// GIF's transparency in every frame. Files are replaced whole (a temporary file renamed over the old one).
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "Picture.h"

#include <optional>
#include <string>

// A GIF89a file of the frames. Throws TPictureError for a GIF giflib refuses (a frame without a palette, sizes
// beyond 65535).
std::string EncodeGif(const TGifImage &gif);
// A one-frame GIF of the bitmap: its own colours when it has 256 or fewer, else a palette made by quantisation
// (median cut), else (the quantiser failing) the 216-colour cube. Transparent: the colour of the bottom-left
// pixel becomes the transparent colour. Throws TPictureError for an empty bitmap or one too large for a GIF.
TGifImage GifFromImage(const QImage &image, bool transparent);
// A one-frame GIF that shows the bitmap exactly: at most 256 colours, each pixel opaque or fully transparent
// (transparent pixels become the GIF's transparent colour). Nothing when a GIF would lose something.
std::optional<TGifImage> LosslessGif(const QImage &image);
// A baseline JPEG of the bitmap at Quality (1 to 100; outside values are brought inside). Throws TPictureError.
std::string EncodeJpeg(const QImage &image, int quality);
// Replaces the file with the bytes (a temporary file renamed over it). Throws TPictureError naming the file; the
// old file is then as it was.
void WritePictureFile(const std::string &path, const std::string &bytes);

// Sets (or clears) transparency in every frame of the GIF and writes it to FileName, then loads the GIF again
// from that file. A frame without a control extension gets one when Transparent is set and is skipped
// otherwise; a frame higher than one pixel takes the colour of its bottom-left pixel as transparent colour.
// Returns False when the GIF could not be written: the file is then unchanged and the GIF is read again from it.
bool SaveGifTransparent(TPicture &gif, const std::string &fileName, bool transparent);

// Writes Source as a GIF (AsGif) or as a JPEG of the given quality into FileName and loads Target from that file;
// OutName receives FileName. Throws TPictureError when the picture cannot be converted or written: Target, OutName
// and the file are then as they were.
void SaveConverted(const TPicture &source, TPicture &target, bool asGif, std::string &outName, int quality,
                   const std::string &fileName, bool transparent);
