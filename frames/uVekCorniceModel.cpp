/*
 * Converts frame records, and trees of them, to and from bytes, and shares a frame's width or
 * height among its children. A stored tree is a flat run of records of one size, each parent
 * before its children, which TreeReader nests again by OwnId and ParentId. A template stream
 * states its record size in a header; for other bytes the caller of ReadFrameTree has to know it.
 * ArrangeChildSizes turns records into pixel sizes and also updates the records it is given, while
 * SizeFromBounds goes the other way, from a frame's actual bounds to its record.
 */
#include "frames/uVekCorniceModel.h"

#include "foundation/ColorIdents.h"
#include "platform/DelphiMath.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads the lowest byte first: 01 02 00 00 gives 513. The cast to unsigned char keeps bytes above
// 127 from being sign-extended, and the caller must make sure four bytes are there.
std::int32_t getI32(const std::string &b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

std::uint8_t getU8(const std::string &b, std::size_t at)
{
    return static_cast<std::uint8_t>(b[at]);
}

void putI32(std::string &b, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFFu);
}

void putU8(std::string &b, std::size_t at, std::uint8_t v)
{
    b[at] = static_cast<char>(v);
}

int clampInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

TFrameRecord::TFrameRecord() : BarColor(clBtnFace) {}

std::string TFrameRecord::Name() const
{
    // The first byte holds the length. It may come from a file, so it is read as unsigned and
    // limited to what the field can hold.
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(NameBytes[0]), NameLen);
    return {NameBytes.data() + 1, n};
}

void TFrameRecord::SetName(std::string_view name)
{
    const std::size_t n = std::min(name.size(), NameLen);
    // Clearing the field first leaves no remains of a longer earlier name to be written out with
    // the record.
    NameBytes.fill(0);
    NameBytes[0] = static_cast<char>(n);
    std::memcpy(NameBytes.data() + 1, name.data(), n);
}

void TFrameRecord::Read(std::string_view bytes)
{
    // The input is laid over the record's present bytes, so a shorter record leaves the fields
    // beyond its end as they were and each field can be read at its full position.
    std::string b = Write();
    b.replace(0, std::min(bytes.size(), Size), bytes.substr(0, Size));
    OwnId = getI32(b, OwnIdPos);
    ParentId = getI32(b, ParentIdPos);
    std::memcpy(NameBytes.data(), b.data() + NamePos, NameBytes.size());
    AlignKindValue = getU8(b, AlignKindPos);
    LegacyBorderA = getU8(b, LegacyAPos);
    LegacyBorderB = getU8(b, LegacyBPos);
    Scroll = getU8(b, ScrollPos);
    HasChildren = getU8(b, HasChildrenPos);
    Resizable = getU8(b, ResizablePos);
    Page = getI32(b, PagePos);
    SizePercent = getI32(b, PercentPos);
    Reserved = getI32(b, ReservedPos);
    BarColor = getI32(b, BarColorPos);
    Reserved2 = getU8(b, Reserved2Pos);
    BorderStyle = getU8(b, BorderStylePos);
    SizePixels = getI32(b, PixelsPos);
    BorderWidth = getU8(b, BorderWidthPos);
    SizeKindValue = getU8(b, SizeKindPos);
}

std::string TFrameRecord::Write() const
{
    // Bytes that no field covers are written as zero.
    std::string b(Size, '\0');
    putI32(b, OwnIdPos, OwnId);
    putI32(b, ParentIdPos, ParentId);
    std::memcpy(b.data() + NamePos, NameBytes.data(), NameBytes.size());
    putU8(b, AlignKindPos, AlignKindValue);
    putU8(b, LegacyAPos, LegacyBorderA);
    putU8(b, LegacyBPos, LegacyBorderB);
    putU8(b, ScrollPos, Scroll);
    putU8(b, HasChildrenPos, HasChildren);
    putU8(b, ResizablePos, Resizable);
    putI32(b, PagePos, Page);
    putI32(b, PercentPos, SizePercent);
    putI32(b, ReservedPos, Reserved);
    putI32(b, BarColorPos, BarColor);
    putU8(b, Reserved2Pos, Reserved2);
    putU8(b, BorderStylePos, BorderStyle);
    putI32(b, PixelsPos, SizePixels);
    putU8(b, BorderWidthPos, BorderWidth);
    putU8(b, SizeKindPos, SizeKindValue);
    return b;
}

void TFrameRecord::ApplyShortRecordDefaults()
{
    SizeKindValue = Percent;
    SizePixels = 20;
    BorderStyle = 0;
    // The width is derived from the two old border bytes, so they may be cleared only afterwards:
    // 0 and 0 give width 0, while 0 and 1 give 3.
    BorderWidth = LegacyBorderA == 0 && LegacyBorderB == 0 ? 0 : 3;
    BarColor = clBtnFace;
    LegacyBorderA = LegacyBorderB = 0;
}

bool IsKnownFrameRecordSize(std::int64_t size)
{
    return size == static_cast<std::int64_t>(TFrameRecord::Size) ||
           size == static_cast<std::int64_t>(TFrameRecord::LegacySize);
}

namespace {

class TreeReader {
public:
    TreeReader(std::string_view bytes, std::size_t recordSize) : bytes_(bytes), size_(recordSize) {}

    bool readNode(TFrameNode &node, int depth)
    {
        // The limits on depth and count bound the recursion and the memory used, whatever the
        // bytes contain.
        if (depth > kMaxFrameDepth || ++count_ > kMaxFrames || !fits())
            return false;
        node.Record.Read(bytes_.substr(at_, size_));
        at_ += size_;
        if (size_ < TFrameRecord::Size)
            node.Record.ApplyShortRecordDefaults();
        // The next record is only peeked at: if it belongs to another parent, at_ stays put and
        // the caller tests the same record. For ids 1, 2 (parent 1), 3 (parent 2), 4 (parent 1),
        // record 4 is turned down by 3 and by 2 and then taken by 1. A cut-off record at the end
        // fails the whole tree.
        while (at_ < bytes_.size()) {
            if (!fits())
                return false;
            TFrameRecord next;
            next.Read(bytes_.substr(at_, size_));
            if (next.ParentId != node.Record.OwnId)
                return true;
            node.Children.emplace_back();
            if (!readNode(node.Children.back(), depth + 1))
                return false;
        }
        return true;
    }

private:
    // The subtraction cannot wrap, because at_ moves forward only after this test has passed.
    bool fits() const { return bytes_.size() - at_ >= size_; }
    std::string_view bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    int count_ = 0;
};

} // namespace

std::optional<TFrameNode> ReadFrameTree(std::string_view bytes, std::int64_t recordSize)
{
    // Checking for the two known sizes also rules out zero and negative values before the cast to
    // an unsigned size.
    if (!IsKnownFrameRecordSize(recordSize) || bytes.empty())
        return std::nullopt;
    TFrameNode root;
    TreeReader reader(bytes, static_cast<std::size_t>(recordSize));
    if (!reader.readNode(root, 1))
        return std::nullopt;
    return root;
}

std::string FrameLayoutHeader()
{
    std::string b(8, '\0');
    putI32(b, 0, kFrameLayoutMagic);
    putI32(b, 4, static_cast<std::int32_t>(TFrameRecord::Size));
    return b;
}

std::optional<TFrameNode> ReadFrameLayoutStream(std::string_view bytes)
{
    if (bytes.size() < 8)
        return std::nullopt;
    const std::string head(bytes.substr(0, 8));
    if (getI32(head, 0) != kFrameLayoutMagic)
        return std::nullopt;
    return ReadFrameTree(bytes.substr(8), getI32(head, 4));
}

// ---- sharing a frame's space

std::vector<int> ArrangeChildSizes(const std::vector<TChildSizing> &children, QSize frameSize, int barSize)
{
    // A result of -1 means that the child has no size along a shared axis. EdgeMode 0 shares the
    // width and 1 the height, and the first child decides which space is divided.
    std::vector<int> sizes(children.size(), -1);
    if (children.empty())
        return sizes;
    const auto n = static_cast<std::int64_t>(children.size());
    const std::int64_t bars = std::int64_t{barSize} * (n - 1);
    std::int64_t available = 100;
    if (children.front().EdgeMode == 0)
        available = frameSize.width() - bars;
    else if (children.front().EdgeMode == 1)
        available = frameSize.height() - bars;
    // A frame smaller than its bars has no room to share (and nothing is divided by it).
    available = std::max<std::int64_t>(available, 0);
    const auto sizedAxis = [](const TChildSizing &c) { return c.EdgeMode == 0 || c.EdgeMode == 1; };

    std::int64_t needed = 0;
    // Children not sized in pixels are reckoned at 5 pixels each. Two of 300 and a rest frame in a
    // space of 400 need 605, so each pixel child shrinks to 300 * 400 / 605 = 198, and that is
    // stored in its record.
    for (const TChildSizing &c : children)
        needed += c.Record->SizeKindValue == TFrameRecord::Pixels ? c.Record->SizePixels : 5;
    if (needed > available && needed > 0)
        for (const TChildSizing &c : children)
            if (c.Record->SizeKindValue == TFrameRecord::Pixels)
                c.Record->SizePixels = clampInt(std::int64_t{c.Record->SizePixels} * available / needed);

    std::int64_t remaining = available;
    double percentSum = 0;
    int restCount = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        TFrameRecord &r = *children[i].Record;
        switch (r.SizeKindValue) {
        case TFrameRecord::Percent: percentSum += r.SizePercent; break;
        case TFrameRecord::Pixels:
            r.SizePercent = available > 0 ? clampInt(std::int64_t{r.SizePixels} * 100 / available) : 0;
            remaining -= r.SizePixels;
            if (sizedAxis(children[i]))
                sizes[i] = r.SizePixels;
            break;
        case TFrameRecord::Rest: ++restCount; break;
        default: break;
        }
    }
    // When the percents ask for more than is left, the rest frames keep 1 percent each and the percent frames
    // share the remainder in proportion to their percents (dividing by the reduced sum instead would make them
    // larger than the frame).
    const double percentTotal = percentSum;
    // With 600 available, a pixel child of 300, percents 60 and 40 and one rest frame, 101 percent
    // asks for 606 but 300 is left. The sum drops to 50 - 1 = 49, the rest frame gets 300 - 294 =
    // 6, and the percent frames share 294 as 176 and 118.
    if ((restCount + percentSum) * 0.01 * static_cast<double>(available) > static_cast<double>(remaining))
        percentSum =
            available > 0 ? static_cast<double>(remaining) / static_cast<double>(available) * 100 - restCount : 0;
    std::int64_t each = 0;
    if (restCount > 0) {
        each = plat::Round(static_cast<double>(remaining) - percentSum * 0.01 * static_cast<double>(available)) /
               restCount;
        remaining -= each * restCount;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!sizedAxis(children[i]))
            continue;
        const TFrameRecord &r = *children[i].Record;
        // Percents count relative to their sum and need not reach 100: two children of 30 each in
        // a space of 600 get 300 apiece.
        if (r.SizeKindValue == TFrameRecord::Percent)
            // Percent children with no percent among them to share have no room.
            sizes[i] = percentTotal > 0
                           ? clampInt(plat::Round(r.SizePercent / percentTotal * static_cast<double>(remaining)))
                           : 0;
        else if (r.SizeKindValue == TFrameRecord::Rest)
            sizes[i] = clampInt(each);
    }
    return sizes;
}

// Updates both units and leaves the kind alone, so the record fits its bounds whichever unit is in
// use. A width of 150 in a parent of 604, with two children and a bar of 4, gives 150 * 100 / 600
// = 25 percent.
void SizeFromBounds(TFrameRecord &record, int edgeMode, QSize bounds, QSize parentSize, int siblingCount, int barSize)
{
    const std::int64_t bars = std::int64_t{barSize} * (siblingCount - 1);
    if (edgeMode != 0 && edgeMode != 1) {
        record.SizePercent = 100;
        return;
    }
    const int own = edgeMode == 0 ? bounds.width() : bounds.height();
    const std::int64_t space = (edgeMode == 0 ? parentSize.width() : parentSize.height()) - bars;
    record.SizePixels = own;
    if (space > 0) // a parent no wider than its bars keeps the percent it had
        record.SizePercent = clampInt(std::int64_t{own} * 100 / space);
}
