/*
 * Converts between a document header's raw bytes and the values that need more than a plain field
 * read: a floating-point number, the long information text, a new document's defaults and the
 * check code. The check code is computed from the header's current fields and only returned, so
 * storing it is left to the caller, after the last change to those fields.
 */
#include "VekHeader.h"

#include "Md5unit.h"
#include "platform/ByteStream.h"
#include "platform/DelphiMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

double VekHeader::real(std::size_t ofs) const
{
    check(ofs, 8);
    // The low half comes first; assembling the bits and copying them avoids a misaligned double
    // access, as at offset 1765.
    std::uint64_t bits =
        plat::getU32(bytes_.data() + ofs) | (static_cast<std::uint64_t>(plat::getU32(bytes_.data() + ofs + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string VekHeader::info() const
{
    const char *p = reinterpret_cast<const char *>(bytes_.data() + OfsInfo);
    const std::size_t len = ::strnlen(p, InfoLen);
    return std::string(p, len);
}

void VekHeader::setInfo(std::string_view text)
{
    const std::size_t len = std::min(text.size(), InfoLen);
    // Clears the old tail and the terminator, 1258 bytes in all, so text must not point into this
    // same area.
    std::memset(bytes_.data() + OfsInfo, 0, InfoLen + 1);
    std::memcpy(bytes_.data() + OfsInfo, text.data(), len);
}

void VekHeader::setDefaults(std::string_view author, int pixelsPerInch)
{
    // Must come first: fields not set below stay 0.
    clear();
    std::memcpy(bytes_.data() + OfsMagic, "NEMI", 4);
    setTitle("Untitled");
    setStr(OfsAuthors, TextLen, author);
    setU8(OfsHighestKind, 26);
    setI16(OfsVersion, 2);
    setI32(OfsSaveCounter, 2);
    setU8(OfsCoverButtonHidden, 1);
    setU8(OfsNoButtons, 1);
    setStr(OfsFixedFont, FontLen, "Courier New");
    setStr(OfsPropFont, FontLen, "Arial");
    setI16(OfsPixelsPerInch, static_cast<std::int16_t>(pixelsPerInch));
    setI32(OfsDefaultHeader, -1);
    setI32(OfsDefaultFooter, -1);
    setI32(OfsPageColor, 0xF0F0F0);
    // Slot numbers start from 0 after clearing, so "none" has to be written as -1.
    setI32(OfsBackPicture, -1);
    setI16(OfsLanguage, 1033);
    setI32(OfsTextColor, 0);
    setI32(OfsLinkColor, 0xFF0000);
    setI32(OfsVisitedColor, 0x0000FF);
    setU8(OfsCoverAsIndex, 1);
    setU8(OfsCellPicturesAtOrigin, 1);
}

std::string HeaderCheckCode(const VekHeader &h)
{
    // The program's own three letters open the text; the writer and the reader share them.
    std::string text = ("QVK" + h.copyright()).substr(0, 82);
    text = (text + h.title()).substr(0, 161);
    // Raw byte values go in, so 1 and 2 give different codes though both mean set. Copying
    // disabled alone, stored as 1, with a zero real adds "101000".
    text += std::to_string(h.u8(VekHeader::OfsCopyDisabled));
    text += std::to_string(h.u8(VekHeader::OfsReserved1764));
    text += std::to_string(h.u8(VekHeader::OfsCopyDisabled));
    text += std::to_string(h.u8(VekHeader::OfsPrintDisabled));
    text += std::to_string(h.u8(VekHeader::OfsReserved1782));
    const double real = h.real(VekHeader::OfsReservedReal);
    // A real that is no number or beyond the integers counts as 0 rather than as an undefined conversion.
    text += std::to_string(std::isfinite(real) && std::fabs(real) < 9.2e18 ? plat::Round(real) : 0);
    return SaltedDigest(text).substr(0, VekHeader::CheckCodeLen);
}
