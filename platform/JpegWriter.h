// JPEG encoding through libjpeg where the quantisation matters: one quality for the luminance table and one for
// the chrominance table, baseline or progressive. Every program that writes JPEG files goes through this.
#pragma once

#include <QImage>
#include <stdexcept>
#include <string>

namespace plat {

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JpegOptions {
    int LuminanceQuality = 75;   // table 0, 1 to 100 (outside values are brought inside)
    int ChrominanceQuality = 75; // table 1
    bool Progressive = false;
};

// The JPEG file of the picture (alpha dropped). Throws JpegError for an empty picture or a library failure.
std::string EncodeJpeg(const QImage &image, const JpegOptions &options);

// The picture of a JPEG file in memory, as RGB. Throws JpegError for bytes the library refuses and for pictures
// above MaxPixels or above the bound Qt's image reader keeps every other picture to (so outside bytes cannot ask
// for any amount of memory); the size is read from the header, before any row is decoded.
QImage DecodeJpeg(const std::string &bytes, long long maxPixels = 64LL * 1024 * 1024);

} // namespace plat
