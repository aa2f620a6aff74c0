// Frames without widgets: the 58-byte frame record (and the older 48-byte one), the reading of a tree of records
// written depth-first (a page's frame map, a ".frm" layout stream) with every size and depth checked, and the
// arithmetic that shares a frame's space among its children. Both programs read frame maps through it.
#pragma once

#include "foundation/Colors.h"

#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One frame of a tree as files keep it.
struct TFrameRecord {
    static constexpr std::size_t Size = 58;       // written
    static constexpr std::size_t LegacySize = 48; // older documents
    static constexpr std::size_t OwnIdPos = 0, ParentIdPos = 4, NamePos = 8, NameLen = 19, AlignKindPos = 28,
                                 LegacyAPos = 29, LegacyBPos = 30, ScrollPos = 31, HasChildrenPos = 32,
                                 ResizablePos = 33, PagePos = 34, PercentPos = 38, ReservedPos = 42, BarColorPos = 46,
                                 Reserved2Pos = 50, BorderStylePos = 51, PixelsPos = 52, BorderWidthPos = 56,
                                 SizeKindPos = 57;
    // Align kinds: the first row of a top split, the first column of a left split, further rows and columns, and
    // the rest frames below or right of them.
    enum AlignKind : std::uint8_t { FirstRow = 0, FirstColumn = 1, Row = 2, RestRow = 3, Column = 4, RestColumn = 5 };
    enum SizeKind : std::uint8_t { Percent = 0, Pixels = 1, Rest = 2 };

    std::int32_t OwnId = 0;
    std::int32_t ParentId = -1;
    std::array<char, 20> NameBytes{}; // length byte, then up to 19 characters
    std::uint8_t AlignKindValue = FirstRow;
    std::uint8_t LegacyBorderA = 0, LegacyBorderB = 0;
    std::uint8_t Scroll = 1;
    std::uint8_t HasChildren = 0;
    std::uint8_t Resizable = 0;
    std::int32_t Page = -1;
    std::int32_t SizePercent = 100;
    std::int32_t Reserved = 0;
    TColor BarColor;
    std::uint8_t Reserved2 = 0;
    std::uint8_t BorderStyle = 1;
    std::int32_t SizePixels = 20;
    std::uint8_t BorderWidth = 3;
    std::uint8_t SizeKindValue = Percent;

    TFrameRecord();
    std::string Name() const;
    // At most 19 characters are kept.
    void SetName(std::string_view name);
    // Overlays the first Bytes.size() bytes (at most 58) on the record; the fields beyond keep their values.
    void Read(std::string_view bytes);
    std::string Write() const;
    // What a record shorter than 58 bytes does not say: percent sizing, 20 pixels, no border style, border width 3
    // (0 when neither old border flag is set), the face colour for the bar.
    void ApplyShortRecordDefaults();
};

bool IsKnownFrameRecordSize(std::int64_t size);

// A tree of records as read: each record and its children in order.
struct TFrameNode {
    TFrameRecord Record;
    std::vector<TFrameNode> Children;
};

// The limits a tree read from outside bytes must keep.
constexpr int kMaxFrameDepth = 32;
constexpr int kMaxFrames = 1024;

// The records of one tree from the start of Bytes, each RecordSize bytes: the first record, then while records
// follow, each one whose parent id is the last read frame's own id starts a child subtree; the first record that
// belongs to no frame on the way ends the tree. Nothing when the size is not one of the two known, a record does
// not fit in what is left, or the tree is deeper or larger than the limits.
std::optional<TFrameNode> ReadFrameTree(std::string_view bytes, std::int64_t recordSize);

// The ".frm" stream: int32 4660, int32 record size, the records of the tree.
constexpr std::int32_t kFrameLayoutMagic = 0x1234;
std::optional<TFrameNode> ReadFrameLayoutStream(std::string_view bytes);
// The magic word and the record size that begin a layout stream.
std::string FrameLayoutHeader();

// ---- sharing a frame's space among its children

// How a frame's children are laid out: EdgeMode 0 makes a child a column (its width counts), 1 a row (its height).
struct TChildSizing {
    int EdgeMode = 3;
    TFrameRecord *Record = nullptr; // its sizes; pixel and percent sizes are brought up to date
};
// The width (columns) or height (rows) of each child inside a frame of FrameSize with bars of BarSize between them;
// -1 for a child that is neither a column nor a row. Pixel children shrink in proportion when they need more than
// the space there is; percent children share what pixel children leave, and rest children get equal parts of the
// remainder.
std::vector<int> ArrangeChildSizes(const std::vector<TChildSizing> &children, QSize frameSize, int barSize);
// A child's sizes from its bounds after a drag: pixels and the percent of its parent's space (less the bars).
void SizeFromBounds(TFrameRecord &record, int edgeMode, QSize bounds, QSize parentSize, int siblingCount, int barSize);
