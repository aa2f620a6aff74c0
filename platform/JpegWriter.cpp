#include "platform/JpegWriter.h"

#include <QImageReader>
#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace plat {

namespace {

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info)
{
    auto *failure = reinterpret_cast<JpegFailure *>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// The picture's rows as the library reads them: the first row, the distance between rows, and the pixel layout.
struct JpegRows {
    const unsigned char *first;
    std::size_t stride;
    int width, height, components;
    J_COLOR_SPACE space;
};

// Kept apart from C++ objects with destructors, since the library leaves it by longjmp on an error.
bool compressJpeg(const JpegRows &rows, const JpegOptions &options, unsigned char **out, unsigned long *size,
                  JpegFailure &failure)
{
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegErrorExit;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(rows.width);
    info.image_height = static_cast<JDIMENSION>(rows.height);
    info.input_components = rows.components;
    info.in_color_space = rows.space;
    jpeg_set_defaults(&info);
    // The library scales both tables from one quality: scale for luminance, keep table 0, then for chrominance.
    jpeg_set_quality(&info, std::clamp(options.LuminanceQuality, 1, 100), TRUE);
    UINT16 luminance[DCTSIZE2];
    std::memcpy(luminance, info.quant_tbl_ptrs[0]->quantval, sizeof luminance);
    jpeg_set_quality(&info, std::clamp(options.ChrominanceQuality, 1, 100), TRUE);
    std::memcpy(info.quant_tbl_ptrs[0]->quantval, luminance, sizeof luminance);
    if (options.Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char *>(rows.first + info.next_scanline * rows.stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Corrupt-data warnings are the caller's business (the picture still decodes); keep them off stderr.
void jpegQuiet(j_common_ptr) {}

// Reads the header and checks the size first; the rows go into Out, which the caller sized from Width and Height.
bool decompressJpeg(const std::string &bytes, long long maxPixels, QImage &out, JpegFailure &failure)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegErrorExit;
    failure.manager.output_message = jpegQuiet;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Held to the caller's bound and to the one Qt's image reader keeps every other picture to (RGB: 3 bytes a pixel).
    const long long pixels = static_cast<long long>(info.image_width) * static_cast<long long>(info.image_height);
    const long long readerBound = static_cast<long long>(QImageReader::allocationLimit()) << 20;
    if (pixels > maxPixels || (readerBound > 0 && 3 * pixels > readerBound)) {
        std::snprintf(failure.message, sizeof failure.message, "Picture of %ux%u is too large", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    if (out.isNull()) {
        std::snprintf(failure.message, sizeof failure.message, "Out of memory for the picture");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const std::string &bytes, long long maxPixels)
{
    if (bytes.empty())
        throw JpegError("Error reading a JPEG: no data");
    QImage out;
    JpegFailure failure{};
    if (!decompressJpeg(bytes, maxPixels, out, failure))
        throw JpegError(std::string("Error reading a JPEG: ") + failure.message);
    return out;
}

std::string EncodeJpeg(const QImage &image, const JpegOptions &options)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw JpegError("Cannot write an empty picture as JPEG");
    // The library reads the picture's own rows: 32-bit pixels (a camera frame's usual form) as they lie in
    // memory, 24-bit ones as they are; only other forms are converted first. Transparency is not kept.
    const bool opaque32 = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    const QImage source =
        opaque32 || image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    JpegRows rows{source.constBits(), static_cast<std::size_t>(source.bytesPerLine()),
                  source.width(),     source.height(),
                  opaque32 ? 4 : 3,   JCS_RGB};
    if (opaque32)
        rows.space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    unsigned char *out = nullptr;
    unsigned long size = 0;
    JpegFailure failure{};
    const bool ok = compressJpeg(rows, options, &out, &size, failure);
    std::string bytes;
    if (ok && out)
        bytes.assign(reinterpret_cast<const char *>(out), size);
    std::free(out);
    if (!ok)
        throw JpegError(std::string("Error writing a JPEG: ") + failure.message);
    return bytes;
}

} // namespace plat
