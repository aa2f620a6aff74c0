// The header's named fields read and write exactly the bytes the file format puts them at (the offsets are
// written out here as numbers, so a wrong one in the header's own list shows), and its flags follow the file's
// rule: any byte other than 0 is set.
#include "document/VekHeader.h"
#include "document/tests/FieldBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Named, not anonymous: the test sources are built as one unit with the record views' own cases.
namespace header_fields {

using field_bytes::le;
using field_bytes::str;

// Gives a header with 0x5A in its bytes. The value is neither 0 nor 1, so a stray write of zeros,
// a cleared neighbour or a flag written as 1 all show up against it. Each call builds a new
// header, so no case sees what an earlier one wrote.
VekHeader patterned()
{
    VekHeader h;
    h.fill(0x5A);
    return h;
}

using FieldCase = field_bytes::FieldCase<VekHeader>;

// Each row pairs a literal offset with the exact bytes its setter must leave there. A string row
// lists only the length byte and the text: "Firm" is 04 46 69 72 6D at 1380 to 1384, and the bytes
// after it must keep the pattern. The default header and footer rows also check that
// defaultHeaderOrFooter gives the header for false and the footer for true.
const std::vector<FieldCase> &fieldCases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Numbers are written low byte first: page order 0x0E000003 is 03 00 00 0E, and save counter
    // -7 is F9 FF FF FF. Colours have red in the lowest byte, so RGBColor(0x80, 0, 0) is 0x000080
    // and is stored as 80 00 00 00.
    static const std::vector<FieldCase> cases = {
        {"page order", 1342, le(0x0E000003, 4), [](VekHeader &h) { h.setPageOrder(0x0E000003); },
         [](const VekHeader &h) { return h.pageOrder() == 0x0E000003; }},
        {"edit password", 1363, str("secret"), [](VekHeader &h) { h.setEditPassword("secret"); },
         [](const VekHeader &h) { return h.editPassword() == "secret"; }},
        {"company", 1380, str("Firm"), [](VekHeader &h) { h.setCompany("Firm"); },
         [](const VekHeader &h) { return h.company() == "Firm"; }},
        {"copyright", 1460, str("(c) me"), [](VekHeader &h) { h.setCopyright("(c) me"); },
         [](const VekHeader &h) { return h.copyright() == "(c) me"; }},
        {"authors", 1540, str("A. Writer"), [](VekHeader &h) { h.setAuthors("A. Writer"); },
         [](const VekHeader &h) { return h.authors() == "A. Writer"; }},
        {"contents page", 1624, le(4, 4), [](VekHeader &h) { h.setContentsPage(4); },
         [](const VekHeader &h) { return h.contentsPage() == 4; }},
        {"cover page", 1628, le(2, 4), [](VekHeader &h) { h.setCoverPage(2); },
         [](const VekHeader &h) { return h.coverPage() == 2; }},
        {"save counter", 1632, le(-7, 4), [](VekHeader &h) { h.setSaveCounter(-7); },
         [](const VekHeader &h) { return h.saveCounter() == -7; }},
        {"default header", 1724, le(NoObject, 4), [](VekHeader &h) { h.setDefaultHeader(NoObject); },
         [](const VekHeader &h) { return h.defaultHeader() == NoObject && h.defaultHeaderOrFooter(false) == NoObject; }},
        {"default footer", 1728, le(9, 4), [](VekHeader &h) { h.setDefaultFooter(9); },
         [](const VekHeader &h) { return h.defaultFooter() == 9 && h.defaultHeaderOrFooter(true) == 9; }},
        {"page colour", 1736, le(0x00F0F0F0, 4), [](VekHeader &h) { h.setPageColor(RGBColor(0xF0, 0xF0, 0xF0)); },
         [](const VekHeader &h) { return h.pageColor() == 0x00F0F0F0; }},
        {"background picture", 1740, le(-1, 4), [](VekHeader &h) { h.setBackPicture(-1); },
         [](const VekHeader &h) { return h.backPicture() == -1; }},
        // A language number past 32767 is stored in the signed field and read back unsigned.
        {"language", 1744, le(0xA00A, 2), [](VekHeader &h) { h.setLanguage(0xA00A); },
         [](const VekHeader &h) { return h.language() == 0xA00A; }},
        {"text colour", 1746, le(0x000080, 4), [](VekHeader &h) { h.setTextColor(RGBColor(0x80, 0, 0)); },
         [](const VekHeader &h) { return h.textColor() == 0x000080; }},
        {"link colour", 1750, le(0xFF0000, 4), [](VekHeader &h) { h.setLinkColor(RGBColor(0, 0, 0xFF)); },
         [](const VekHeader &h) { return h.linkColor() == 0xFF0000; }},
        {"visited colour", 1754, le(0x0000FF, 4), [](VekHeader &h) { h.setVisitedColor(RGBColor(0xFF, 0, 0)); },
         [](const VekHeader &h) { return h.visitedColor() == 0x0000FF; }},
    };
    return cases;
}

// Unlike a field case, a flag has no single byte pattern to compare, since many stored bytes read
// as set. The test therefore pokes raw bytes at the offset to check get, and calls set with both
// values to check what is written.
struct FlagCase {
    const char *name;
    std::size_t offset;
    std::function<void(VekHeader &, bool)> set;
    std::function<bool(const VekHeader &)> get;
};

// Each flag takes one byte, so a row needs an offset but no length.
const std::vector<FlagCase> &flagCases()
{
    static const std::vector<FlagCase> cases = {
        {"read only", 1623, [](VekHeader &h, bool on) { h.setReadOnly(on); },
         [](const VekHeader &h) { return h.readOnly(); }},
        {"cover as index", 1762, [](VekHeader &h, bool on) { h.setCoverAsIndex(on); },
         [](const VekHeader &h) { return h.coverAsIndex(); }},
        {"copy disabled", 1763, [](VekHeader &h, bool on) { h.setCopyDisabled(on); },
         [](const VekHeader &h) { return h.copyDisabled(); }},
        {"print disabled", 1781, [](VekHeader &h, bool on) { h.setPrintDisabled(on); },
         [](const VekHeader &h) { return h.printDisabled(); }},
        {"show contents tree", 1783, [](VekHeader &h, bool on) { h.setShowContentsTree(on); },
         [](const VekHeader &h) { return h.showContentsTree(); }},
        {"cell pictures at origin", 1784, [](VekHeader &h, bool on) { h.setCellPicturesAtOrigin(on); },
         [](const VekHeader &h) { return h.cellPicturesAtOrigin(); }},
        {"full screen only", 1785, [](VekHeader &h, bool on) { h.setFullScreenOnly(on); },
         [](const VekHeader &h) { return h.fullScreenOnly(); }},
        {"open full screen", 1786, [](VekHeader &h, bool on) { h.setOpenFullScreen(on); },
         [](const VekHeader &h) { return h.openFullScreen(); }},
    };
    return cases;
}

} // namespace header_fields

TEST(HeaderFields, EachFieldWritesTheBytesOfItsOffsetAndNoOthersAndReadsThemBack)
{
    for (const header_fields::FieldCase &c : header_fields::fieldCases()) {
        SCOPED_TRACE(c.name);
        VekHeader h = header_fields::patterned();
        c.write(h);
        // The expectation starts from a second untouched header, not from h, so whatever the
        // setter changed by mistake is missing from it. The string owns its copy of the bytes and
        // outlives the temporary header.
        std::string expected(header_fields::patterned().bytes());
        // Replaces as many bytes as it inserts, so the length stays the same and later offsets
        // don't move. For the save counter, bytes 1632 to 1635 change.
        expected.replace(c.offset, c.bytes.size(), c.bytes);
        // Comparing the whole header catches a write at a wrong offset as well as one that is too
        // wide or too narrow.
        EXPECT_EQ(h.bytes(), expected);
        EXPECT_TRUE(c.readsBack(h));
    }
}

TEST(HeaderFields, AFlagIsSetByAnyByteButZeroAndIsWrittenAsOneOrZero)
{
    for (const header_fields::FlagCase &c : header_fields::flagCases()) {
        SCOPED_TRACE(c.name);
        // 0x02 has its lowest bit clear and 0xFF is not 1, so a getter that tested only that bit,
        // or compared with 1, would fail here.
        for (const std::uint8_t stored : {0x00, 0x01, 0x02, 0xFF}) {
            VekHeader h = header_fields::patterned();
            h.setU8(c.offset, stored);
            // The cast makes a failure print the number; a uint8_t would be streamed as a
            // character.
            EXPECT_EQ(c.get(h), stored != 0) << int(stored);
        }
        // The byte starts as 0x5A, which already reads as set. Setting true must still turn it
        // into 1, so a setter that skips the write when the flag already reads as set would fail.
        for (const bool on : {true, false}) {
            VekHeader h = header_fields::patterned();
            c.set(h, on);
            std::string expected(header_fields::patterned().bytes());
            expected[c.offset] = on ? '\1' : '\0';
            EXPECT_EQ(h.bytes(), expected) << on;
        }
    }
}

// The information text's area ends in a byte that stays 0, whatever a damaged file left there.
TEST(HeaderFields, TheInformationAreaKeepsItsTerminator)
{
    // The pattern leaves a nonzero byte where the terminator belongs, as a damaged file might.
    VekHeader h = header_fields::patterned();
    h.terminateInfo();
    // Stops the test if the size is wrong, because back() on an empty area would be undefined.
    ASSERT_EQ(h.infoArea().size(), VekHeader::InfoLen + 1);
    EXPECT_EQ(h.infoArea().back(), '\0');
    EXPECT_EQ(h.u8(1341), 0);
    // The neighbours on both sides must keep the pattern: 1340 is the last text byte, and 1342 is
    // the first byte of the page order.
    EXPECT_EQ(h.u8(1340), 0x5A);
    EXPECT_EQ(h.u8(1342), 0x5A);
    // With no zero before the terminator the text fills its area, and its length leaves the
    // terminator out.
    EXPECT_EQ(h.info().size(), VekHeader::InfoLen);
}
