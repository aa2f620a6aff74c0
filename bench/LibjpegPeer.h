// The JPEG peers' encoder: libjpeg's own calls on a picture's 32-bit rows as they lie in memory, into the library's
// memory destination, as a programmer holding the picture would write them. The library scales both tables from
// one quality at a time, so the luminance table is scaled first and kept while the chrominance one is scaled.
#pragma once

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <string>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace bench_support {

inline std::string LibjpegEncode(const QImage &rgb32, int luminance, int chrominance)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(rgb32.width());
    info.image_height = static_cast<JDIMENSION>(rgb32.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, luminance, TRUE);
    UINT16 table[DCTSIZE2];
    std::memcpy(table, info.quant_tbl_ptrs[0]->quantval, sizeof table);
    jpeg_set_quality(&info, chrominance, TRUE);
    std::memcpy(info.quant_tbl_ptrs[0]->quantval, table, sizeof table);
    jpeg_start_compress(&info, TRUE);
    const auto stride = static_cast<std::size_t>(rgb32.bytesPerLine());
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char *>(rgb32.constBits() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char *>(out), size);
    std::free(out);
    return bytes;
}

} // namespace bench_support
