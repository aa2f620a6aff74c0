#include "uVeksetFonts.h"

#include "platform/Win1252.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <algorithm>

namespace {

// The family of a font as its OS/2 table classes it: by its PANOSE numbers, else by its IBM family class.
std::uint8_t familyOf(const QRawFont &raw)
{
    constexpr int kFamilyClass = 30, kPanoseFamily = 32, kPanoseSerif = 33;
    const QByteArray os2 = raw.fontTable("OS/2");
    const auto byteAt = [&os2](int i) { return i < os2.size() ? static_cast<std::uint8_t>(os2[i]) : std::uint8_t{0}; };
    switch (byteAt(kPanoseFamily)) {
    case 2: // Latin text: serif styles 2 to 10, sans serif (and flared, rounded) 11 to 15
        if (byteAt(kPanoseSerif) >= 11)
            return TVekTextMetrics::FamilySwiss;
        if (byteAt(kPanoseSerif) >= 2)
            return TVekTextMetrics::FamilyRoman;
        break;
    case 3: return TVekTextMetrics::FamilyScript;
    case 4:
    case 5: return TVekTextMetrics::FamilyDecorative;
    default: break;
    }
    switch (byteAt(kFamilyClass)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: return TVekTextMetrics::FamilyRoman;
    case 8: return TVekTextMetrics::FamilySwiss;
    case 9:
    case 12: return TVekTextMetrics::FamilyDecorative;
    case 10: return TVekTextMetrics::FamilyScript;
    default: return 0;
    }
}

} // namespace

bool GetTextMetrics(const std::string &fontName, TVekTextMetrics &metrics)
{
    metrics = {};
    // The fonts are the window system's: a program without a GUI application has none to ask.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    constexpr int kCanvasFontPixels = 11; // 8 points at 96 pixels per inch
    QFont font(plat::toQString(fontName));
    font.setPixelSize(kCanvasFontPixels);
    const QFontMetrics fm(font);
    const QFontInfo info(font);
    metrics.Ascent = fm.ascent();
    metrics.Descent = fm.descent();
    metrics.Height = metrics.Ascent + metrics.Descent;
    metrics.InternalLeading = std::max(0, metrics.Height - info.pixelSize());
    metrics.ExternalLeading = std::max(0, fm.leading());
    metrics.AveCharWidth = fm.averageCharWidth();
    metrics.MaxCharWidth = fm.maxWidth();
    metrics.Weight = info.weight();
    metrics.FaceName = plat::fromQString(info.family(), '?');
    const QRawFont raw = QRawFont::fromFont(font);
    // A font of fixed pitch counts as modern whatever its shapes, as the system classes such fonts.
    std::uint8_t bits = info.fixedPitch() ? TVekTextMetrics::FamilyModern : familyOf(raw);
    if (!info.fixedPitch())
        bits |= TVekTextMetrics::VariablePitch;
    if (!raw.fontTable("glyf").isEmpty())
        bits |= TVekTextMetrics::TrueType | TVekTextMetrics::Vector;
    else if (!raw.fontTable("CFF ").isEmpty())
        bits |= TVekTextMetrics::Vector;
    metrics.PitchAndFamily = bits;
    return true;
}
