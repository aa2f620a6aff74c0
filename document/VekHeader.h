// The 1978-byte header of a ".vek" document: title, information texts, page and object references, version,
// protection flags, fonts, default colours and the check code. Kept as bytes (every byte is stored back as it
// was read) with typed access at named offsets.
#pragma once

#include "FixedBytes.h"
#include "VekKinds.h"
#include "foundation/Colors.h"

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
    // The information text's area as stored, with the byte after it, which stays its terminator whatever the area
    // holds.
    std::string_view infoArea() const { return view(OfsInfo, InfoLen + 1); }
    void terminateInfo() { setU8(OfsInfo + InfoLen, 0); }
    // The page order object (NoObject none), stored right after the information text's terminator.
    ObjectId pageOrder() const { return i32(OfsPageOrder); }
    void setPageOrder(ObjectId id) { setI32(OfsPageOrder, id); }
    std::string editPassword() const { return str(OfsEditPassword, EditPasswordLen); }
    void setEditPassword(std::string_view t) { setStr(OfsEditPassword, EditPasswordLen, t); }
    std::string copyright() const { return str(OfsCopyright, TextLen); }
    void setCopyright(std::string_view t) { setStr(OfsCopyright, TextLen, t); }
    std::string company() const { return str(OfsCompany, TextLen); }
    void setCompany(std::string_view t) { setStr(OfsCompany, TextLen, t); }
    std::string authors() const { return str(OfsAuthors, TextLen); }
    void setAuthors(std::string_view t) { setStr(OfsAuthors, TextLen, t); }
    std::int16_t version() const { return i16(OfsVersion); }
    std::uint8_t highestKind() const { return u8(OfsHighestKind); }
    bool readOnly() const { return flag(OfsReadOnly); }
    void setReadOnly(bool on) { setFlag(OfsReadOnly, on); }
    std::int32_t saveCounter() const { return i32(OfsSaveCounter); }
    void setSaveCounter(std::int32_t n) { setI32(OfsSaveCounter, n); }
    // The counter moved by Delta saves, wrapping round as the file's 32-bit count does (a damaged or worn header
    // may stand at either end).
    std::int32_t saveCounterPlus(int delta) const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(saveCounter()) + static_cast<std::uint32_t>(delta));
    }
    std::string checkCode() const { return str(OfsCheckCode, CheckCodeLen); }

    // Pages the document names: its cover, its contents, and the header and footer new pages take (NoObject none).
    ObjectId coverPage() const { return i32(OfsCoverPage); }
    void setCoverPage(ObjectId id) { setI32(OfsCoverPage, id); }
    ObjectId contentsPage() const { return i32(OfsContentsPage); }
    void setContentsPage(ObjectId id) { setI32(OfsContentsPage, id); }
    ObjectId defaultHeader() const { return i32(OfsDefaultHeader); }
    void setDefaultHeader(ObjectId id) { setI32(OfsDefaultHeader, id); }
    ObjectId defaultFooter() const { return i32(OfsDefaultFooter); }
    void setDefaultFooter(ObjectId id) { setI32(OfsDefaultFooter, id); }
    ObjectId defaultHeaderOrFooter(bool footer) const { return footer ? defaultFooter() : defaultHeader(); }
    // The picture slot new pages take as their background (-1 none): a slot number, not an identifier.
    std::int32_t backPicture() const { return i32(OfsBackPicture); }
    void setBackPicture(std::int32_t slot) { setI32(OfsBackPicture, slot); }

    // Stored as a signed 16-bit field, but a language number is unsigned: read back as such.
    std::uint16_t language() const { return static_cast<std::uint16_t>(i16(OfsLanguage)); }
    void setLanguage(std::uint16_t lcid) { setI16(OfsLanguage, static_cast<std::int16_t>(lcid)); }

    TColor pageColor() const { return i32(OfsPageColor); }
    void setPageColor(TColor c) { setI32(OfsPageColor, c); }
    TColor textColor() const { return i32(OfsTextColor); }
    void setTextColor(TColor c) { setI32(OfsTextColor, c); }
    TColor linkColor() const { return i32(OfsLinkColor); }
    void setLinkColor(TColor c) { setI32(OfsLinkColor, c); }
    TColor visitedColor() const { return i32(OfsVisitedColor); }
    void setVisitedColor(TColor c) { setI32(OfsVisitedColor, c); }

    // The cover page is exported as the site's index page.
    bool coverAsIndex() const { return flag(OfsCoverAsIndex); }
    void setCoverAsIndex(bool on) { setFlag(OfsCoverAsIndex, on); }
    bool copyDisabled() const { return flag(OfsCopyDisabled); }
    void setCopyDisabled(bool on) { setFlag(OfsCopyDisabled, on); }
    bool printDisabled() const { return flag(OfsPrintDisabled); }
    void setPrintDisabled(bool on) { setFlag(OfsPrintDisabled, on); }
    bool showContentsTree() const { return flag(OfsShowContentsTree); }
    void setShowContentsTree(bool on) { setFlag(OfsShowContentsTree, on); }
    // Pictures in table cells are placed at the cell's top left corner.
    bool cellPicturesAtOrigin() const { return flag(OfsCellPicturesAtOrigin); }
    void setCellPicturesAtOrigin(bool on) { setFlag(OfsCellPicturesAtOrigin, on); }
    bool fullScreenOnly() const { return flag(OfsFullScreenOnly); }
    void setFullScreenOnly(bool on) { setFlag(OfsFullScreenOnly, on); }
    bool openFullScreen() const { return flag(OfsOpenFullScreen); }
    void setOpenFullScreen(bool on) { setFlag(OfsOpenFullScreen, on); }

private:
    // Unlike an object record's flags (set only at exactly 1), a header flag is set by any byte other than 0, as
    // the file format defines it and every reader of the header took it; setting one writes 1.
    bool flag(std::size_t ofs) const { return u8(ofs) != 0; }
    void setFlag(std::size_t ofs, bool on) { setU8(ofs, on ? 1 : 0); }

public:
    // The values of a new document. Author and screen resolution are facts of the machine, passed in.
    void setDefaults(std::string_view author, int pixelsPerInch);
};

// The 7-character check code of a header: the salted digest of the copyright, the title and the protection flags.
std::string HeaderCheckCode(const VekHeader &header);
