// The 1978-byte header of a ".vek" document: title, information texts, page and object references, version,
// protection flags, fonts, default colours and the check code. Kept as bytes (every byte is stored back as it
// was read) with typed access at named offsets.
#pragma once

#include "FixedBytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class VekHeader : public FixedBytes<1978> {
public:
    enum Offset : std::size_t {
        OfsMagic = 0,
        OfsTitle = 4,
        OfsInfo = 84,
        OfsPageOrder = 1342,
        OfsExpPrefix = 1346,
        OfsEditPassword = 1363,
        OfsCompany = 1380,
        OfsCopyright = 1460,
        OfsAuthors = 1540,
        OfsHighestKind = 1620,
        OfsVersion = 1621,
        OfsReadOnly = 1623,
        OfsContentsPage = 1624,
        OfsCoverPage = 1628,
        OfsSaveCounter = 1632,
        OfsContentsButton = 1636,
        OfsSearchButton = 1637,
        OfsHelpButton = 1638,
        OfsCoverButtonHidden = 1639,
        OfsReserved1640 = 1640,
        OfsNoButtons = 1641,
        OfsFixedFont = 1642,
        OfsPropFont = 1682,
        OfsPixelsPerInch = 1722,
        OfsDefaultHeader = 1724,
        OfsDefaultFooter = 1728,
        OfsCustomOrder = 1732,
        OfsPageColor = 1736,
        OfsBackPicture = 1740,
        OfsLanguage = 1744,
        OfsTextColor = 1746,
        OfsLinkColor = 1750,
        OfsVisitedColor = 1754,
        OfsSettings = 1758,
        OfsCoverAsIndex = 1762,
        OfsCopyDisabled = 1763,
        OfsReserved1764 = 1764,
        OfsReservedReal = 1765,
        OfsCheckCode = 1773,
        OfsPrintDisabled = 1781,
        OfsReserved1782 = 1782,
        OfsShowContentsTree = 1783,
        OfsCellPicturesAtOrigin = 1784,
        OfsFullScreenOnly = 1785,
        OfsOpenFullScreen = 1786,
    };
    static constexpr std::size_t TitleLen = 79, InfoLen = 1257, ExpPrefixLen = 16, EditPasswordLen = 16, TextLen = 79,
                                 FontLen = 39, CheckCodeLen = 7;

    std::string_view bytes() const { return view(); }
    void clear() { fill(0); }
    double real(std::size_t ofs) const;

    std::string magic() const { return std::string(reinterpret_cast<const char *>(bytes_.data()), 4); }
    std::string title() const { return str(OfsTitle, TitleLen); }
    void setTitle(std::string_view t) { setStr(OfsTitle, TitleLen, t); }
    // Text up to the first zero byte, at most 1257 characters.
    std::string info() const;
    void setInfo(std::string_view text);
    std::string expPrefix() const { return str(OfsExpPrefix, ExpPrefixLen); }
    void setExpPrefix(std::string_view t) { setStr(OfsExpPrefix, ExpPrefixLen, t); }
    std::string editPassword() const { return str(OfsEditPassword, EditPasswordLen); }
    std::string copyright() const { return str(OfsCopyright, TextLen); }
    std::int16_t version() const { return i16(OfsVersion); }
    std::uint8_t highestKind() const { return u8(OfsHighestKind); }
    bool readOnly() const { return u8(OfsReadOnly) != 0; }
    std::int32_t saveCounter() const { return i32(OfsSaveCounter); }
    // The counter moved by Delta saves, wrapping round as the file's 32-bit count does (a damaged or worn header
    // may stand at either end).
    std::int32_t saveCounterPlus(int delta) const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(saveCounter()) + static_cast<std::uint32_t>(delta));
    }
    std::string checkCode() const { return str(OfsCheckCode, CheckCodeLen); }

    // The values of a new document. Author and screen resolution are facts of the machine, passed in.
    void setDefaults(std::string_view author, int pixelsPerInch);
};

// The 7-character check code of a header: the salted digest of the copyright, the title and the protection flags.
std::string HeaderCheckCode(const VekHeader &header);
