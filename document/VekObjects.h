// Typed views of the stored objects: one per kind, over the same record bytes, with each field named once and read
// and written with its real type. A view is one pointer: it copies nothing and allocates nothing, so what a
// document holds in memory and the bytes it saves stay as they were.
//
// Each kind has a reading view and an editing view over the same accessors: `vek::PlacedPicture` over a const
// object, `vek::PlacedPictureEdit` over one that may change. Both are made from an object or from a record and the
// kind it is built as (a record being built before its object has a kind), and refuse a kind that is not theirs: a
// record that is part of an object is held to that object's kind, whatever kind its maker names.
//
// Flags are set when they hold 1 and written as 1 or 0: a cleared record holds 0xFF there, which reads as not set.
// Strings are in the stored encoding; a write keeps the first characters that fit the stored maximum. A cleared
// record's string holds no string at all (its length byte is 255, read as the field's whole length), unlike an empty
// one: Has<Field> tells them apart.
#pragma once

#include "VekRecords.h"
#include "foundation/Colors.h"
#include "uVekogge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace vek {

// The check stored beside a page's title: the title's FNV-1a hash folded to 16 bits, never the -1 of a cleared
// record.
inline std::int16_t TitleCheckOf(std::string_view title)
{
    std::uint32_t h = 2166136261u;
    for (const char c : title)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    const auto folded = static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
    return static_cast<std::int16_t>(folded == 0xFFFF ? 0 : folded);
}

// ---- the subtypes and enumerations the records hold

enum class PageState : std::uint8_t { Live = rec::page::Live, Free = rec::page::Free };
enum class LinkType : std::uint8_t {
    Other = rec::link::Other,
    Free = rec::link::Free,
    Document = rec::link::Document, // "pellio:" address
    Web = rec::link::Web,           // "http:"
    Mail = rec::link::Mail,         // "mailto:"
};
// Who gave a page its title; Unknown for a record no one marked (or whose title changed since).
enum class TitleGiver : std::uint8_t {
    Program = rec::page::TitleTaken, // taken from the page's first words
    Author = rec::page::TitleTyped,
    Unknown = 0xFF,
};
enum class FileState : std::uint8_t { Live = rec::file::Live, Free = rec::file::Free };
enum class PictureFormat : std::uint8_t {
    Gif = rec::picture::Gif,
    Other = rec::picture::Other,
    Free = rec::picture::Free
};
enum class ProgramState : std::uint8_t { Free = rec::program::Free };
enum class TableState : std::uint8_t { Free = rec::table::Free, Live = rec::table::Live };
enum class FrameSetState : std::uint8_t { Free = rec::frameset::Free, Live = rec::frameset::Live };
enum class SpecialAction : std::uint8_t {
    Free = rec::speclink::Free,
    Jump = rec::speclink::Jump,
    CloseWindow = rec::speclink::CloseWindow,
    KeywordsWindow = rec::speclink::KeywordsWindow,
    PreviousPage = rec::speclink::PreviousPage,
    NextPage = rec::speclink::NextPage,
    AutoImport = rec::speclink::AutoImport,
    ShoppingCart = rec::speclink::ShoppingCart,
};
// Where a jump shows its target.
enum class WindowMode : std::uint8_t {
    Replace = 0,     // the current window
    NamedFrame = 1,  // a named frame
    NamedWindow = 2, // a named independent window
    NewBrowser = 3,
    Popup = 4, // a named pop-up
    Jump = 5,
    Anchor = 6, // an anchor of the current page
};
// What a special link's target is.
enum class TargetKind : std::uint8_t { Page = 0, FrameSet = 1 };
enum class ElementType : std::uint8_t {
    Free = rec::element::Free,
    Holder = rec::element::Holder,
    PageElement = rec::element::PageElement,
    TextElement = rec::element::TextElement,
    RawHtml = 11, // described by its secondary data
    Program = 12,
    Reference = rec::element::Reference,
    Anchor = rec::element::Anchor,
    Link = rec::element::Link,
    PictureRef = rec::element::PictureRef,
    PageOrLinkRef = rec::element::PageOrLinkRef,
    PageTextPlace = rec::element::PageTextPlace,
    MasterRef = rec::element::MasterRef,
    Width = rec::element::Width,
    Height = rec::element::Height,
    Parameter = rec::element::Parameter,
    File = rec::element::File,
};
enum class ComponentState : std::uint8_t { Free = rec::component::Free, Live = rec::component::Live };
enum class DataSourceState : std::uint8_t { Free = rec::datasource::Free, Live = rec::datasource::Live };
enum class DataSourceUse : std::uint8_t {
    Settings = rec::datasource::UseSettings,
    Listed = rec::datasource::UseListed
};
enum class PlacedState : std::uint8_t { Free = rec::placed::Free, Live = rec::placed::Live };
// Where a picture stands in its line. A cleared record holds 255, which is kept and read as it stands. Pictures read
// from HTML may also stand at the left or right margin or be centred: the HTML reader stores those as 0 to 2 and the
// page writer gives them back as they came.
enum class VerticalAlign : std::uint8_t { Top = 3, Middle = 4, Bottom = 5, Left = 0, Right = 1, Center = 2 };
// The transparency mark of a picture.
enum class Transparency : std::int32_t { Transparent = -1, Opaque = -2 };
enum class StyleState : std::uint8_t { Free = rec::style::Free, Live = rec::style::Live };
enum class FontFaceState : std::uint8_t { Free = rec::fontface::Free, Live = rec::fontface::Live };
enum class FieldType : std::uint8_t {
    Free = rec::field::Free,
    Edit = rec::field::Edit,
    Password = rec::field::Password,
    FileBox = rec::field::FileBox,
    Memo = rec::field::Memo,
    Hidden = rec::field::Hidden,
    Radio = rec::field::Radio,
    Check = rec::field::Check,
    List = rec::field::List,
    Combo = rec::field::Combo,
    Floating = rec::field::Floating,
};
enum class DynFieldType : std::uint8_t {
    Free = rec::dynfield::Free,
    Edit = rec::dynfield::Edit,
    Memo = rec::dynfield::Memo,
    List = rec::dynfield::List,
    Combo = rec::dynfield::Combo,
    LiveList = rec::dynfield::LiveList,
    Html = rec::dynfield::Html,
};
// Values other than these are plain buttons.
enum class ButtonType : std::uint8_t {
    Free = rec::button::Free,
    Submit = rec::button::Submit,
    Reset = rec::button::Reset
};
enum class FormStartState : std::uint8_t { Free = rec::formstart::Free, Live = rec::formstart::Live };
enum class MediaType : std::uint8_t {
    Free = rec::media::Free,
    Sound = rec::media::Sound,
    Sound2 = rec::media::Sound2,
    Video = rec::media::Video,
    Video2 = rec::media::Video2,
    Plugin = rec::media::Plugin,
    Instance = rec::media::Instance,
};
// A table's horizontal alignment.
enum class TableAlign : std::uint8_t { Left = 0, Center = 1, Default = 2, Right = 3 };
// Where a click zone lies on its picture, in the picture's pixels.
struct ZoneBox {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
// The margins and lengths of a paragraph style, each an int16 in pixels.
enum class StyleLength { Left, Right, Top, Bottom, LineHeight, FirstIndent };

// ---- the view every kind's view is made of

// A view reads and writes its kind's fields at its kind's places: over another kind's record it would write a
// page's title where a table keeps its width. So a view is made only with the kind of the record it is made over,
// and refuses any other in every build with the exception the record's own range check throws, which the code that
// opens a damaged file already catches; a place past a list of the record is refused the same way. Both cost a
// comparison.
class RecordViewBase {
protected:
    // Made by a view of a kind from a view of the same kind, whose kind was checked when it was made.
    struct KindChecked {};
    static void needKind(bool holds)
    {
        if (!holds)
            throw std::out_of_range("view of another kind");
    }
    static std::size_t placeIn(int place, int count)
    {
        if (place < 0 || place >= count)
            throw std::out_of_range("field outside the record");
        return static_cast<std::size_t>(place);
    }
};

template <bool Edit> class RecordView : public RecordViewBase {
public:
    using Record = std::conditional_t<Edit, TVekRecord, const TVekRecord>;
    using Object = std::conditional_t<Edit, TVekoggetto, const TVekoggetto>;

protected:
    explicit RecordView(Record &r) : r_(&r) {}

    // Only an editing view writes: it was made over a record that may change.
    TVekRecord &w() const requires Edit { return *r_; }
    void setFlag(std::size_t ofs, bool on) const requires Edit { w().setU8(ofs, on ? 1 : 0); }
    bool flag(std::size_t ofs) const { return r_->u8(ofs) == 1; }

    Record *r_;
};

} // namespace vek

// The accessors, declared once for the reading and the editing view of a kind. Setters exist on editing views only.
// Base is what the view is made of: RecordView<Edit> for most kinds.
#define VEK_VIEW_OF(Class, holds, Base)                                                                                \
    static constexpr bool Holds(unsigned kind)                                                                         \
    {                                                                                                                  \
        return holds;                                                                                                  \
    }                                                                                                                  \
    Class##View(typename RecordView<Edit>::Record &r, unsigned kind) : Base(r)                                         \
    {                                                                                                                  \
        const TOggettiHel *owner = r.OwnerKind();                                                                      \
        this->needKind(Holds(kind) && (!owner || *owner == testoHtmlRtf || Holds(*owner)));                            \
    }                                                                                                                  \
    explicit Class##View(typename RecordView<Edit>::Object &o) : Class##View(o.Record, o.Kind) {}                      \
    Class##View(typename RecordView<Edit>::Record &r, RecordViewBase::KindChecked) : Base(r) {}                        \
    operator Class##View<false>() const requires Edit                                                                  \
    {                                                                                                                  \
        return Class##View<false>(*this->r_, RecordViewBase::KindChecked{});                                           \
    }
#define VEK_VIEW(Class, holds) VEK_VIEW_OF(Class, holds, RecordView<Edit>)
#define VEK_FIELD(Name, Type, Stored, get, set, Ofs)                                                                   \
    Type Name() const                                                                                                  \
    {                                                                                                                  \
        return static_cast<Type>(this->r_->get(Ofs));                                                                  \
    }                                                                                                                  \
    void Set##Name(Type v) const requires Edit                                                                         \
    {                                                                                                                  \
        this->w().set(Ofs, static_cast<Stored>(v));                                                                    \
    }
#define VEK_U8(Name, Type, Ofs) VEK_FIELD(Name, Type, std::uint8_t, u8, setU8, Ofs)
#define VEK_I16(Name, Ofs) VEK_FIELD(Name, int, std::int16_t, i16, setI16, Ofs)
#define VEK_I32(Name, Type, Ofs) VEK_FIELD(Name, Type, std::int32_t, i32, setI32, Ofs)
#define VEK_COLOR(Name, Ofs) VEK_I32(Name, TColor, Ofs)
#define VEK_FLAG(Name, Ofs)                                                                                            \
    bool Name() const                                                                                                  \
    {                                                                                                                  \
        return this->flag(Ofs);                                                                                        \
    }                                                                                                                  \
    void Set##Name(bool on) const requires Edit                                                                        \
    {                                                                                                                  \
        this->setFlag(Ofs, on);                                                                                        \
    }
#define VEK_STR(Name, Ofs, Len)                                                                                        \
    static constexpr std::size_t Name##Max = Len;                                                                      \
    bool Has##Name() const                                                                                             \
    {                                                                                                                  \
        return this->r_->u8(Ofs) != 0xFF;                                                                              \
    }                                                                                                                  \
    std::string Name() const                                                                                           \
    {                                                                                                                  \
        return this->r_->str(Ofs, Len);                                                                                \
    }                                                                                                                  \
    void Set##Name(std::string_view text) const requires Edit                                                          \
    {                                                                                                                  \
        this->w().setStr(Ofs, Len, text);                                                                              \
    }
#define VEK_SUBTYPE(Type) VEK_U8(Subtype, Type, rec::Subtype)
#define VEK_DATA(Pos, Size)                                                                                            \
    VEK_I32(DataPosition, std::int32_t, Pos)                                                                           \
    VEK_I32(DataSize, std::int32_t, Size)
#define VEK_SECONDARY(Pos, Size)                                                                                       \
    VEK_I32(SecondaryPosition, std::int32_t, Pos)                                                                      \
    VEK_I32(SecondarySize, std::int32_t, Size)

namespace vek {

// Kind 0, a text page.
template <bool Edit> class PageView : public RecordView<Edit> {
public:
    VEK_VIEW(Page, kind == testoHtml)
    VEK_SUBTYPE(PageState)
    VEK_DATA(rec::page::TextPos, rec::page::TextSize)
    VEK_SECONDARY(rec::page::SecondaryPos, rec::page::SecondarySize)
    VEK_STR(Title, rec::page::Title, rec::page::TitleLen)
    VEK_I16(Group, rec::page::Group) // browse-sequence group
    VEK_I16(Order, rec::page::Order) // order within the group
    // The frame set (a number of kind 9) the page hosts; -1 none, -2 the page shows as a pop-up.
    VEK_I32(FrameSet, std::int32_t, rec::page::FrameSet)
    VEK_I32(BackPicture, std::int32_t, rec::page::BackPicture) // picture number (kind 5); -1 none
    VEK_COLOR(TextColor, rec::page::TextColor)
    VEK_COLOR(LinkColor, rec::page::LinkColor)
    VEK_COLOR(VisitedColor, rec::page::VisitedColor)
    VEK_COLOR(BackColor, rec::page::BackColor)
    VEK_FLAG(OutOfSequence, rec::page::OutOfSequence) // left out of the browse sequence
    VEK_I16(Language, rec::page::Language)
    VEK_FLAG(NoSingleFrame, rec::page::NoSingleFrame)
    // 0 none; 1 to 127 encoded with that password slot; 129 to 254 plain in memory, encoded with slot - 128 at save.
    VEK_U8(Protection, std::uint8_t, rec::page::Protection)
    VEK_U8(TextVersion, std::uint8_t, rec::page::TextVersion) // 1 the old tag set, 2 the current one
    VEK_I32(Revision, std::int32_t, rec::page::Revision)
    VEK_STR(ImportTopic, rec::page::ImportTopic, rec::page::ImportTopicLen)
    VEK_I16(SlideDelay, rec::page::SlideDelay) // seconds before the next slide
    VEK_I16(Upgraded, rec::page::Upgraded)
    VEK_I32(NextSlide, ObjectId, rec::page::NextSlide)
    // Header and footer pages: -1 the document's default, -2 none.
    VEK_I32(HeaderPage, ObjectId, rec::page::HeaderPage)
    VEK_I32(FooterPage, ObjectId, rec::page::FooterPage)
    VEK_STR(ExportName, rec::page::ExportName, rec::page::ExportNameLen)
    VEK_FLAG(FixedBackground, rec::page::FixedBackground)
    // Who gave the title and the check of the title given (TitleCheckOf).
    VEK_U8(TitleSource, TitleGiver, rec::page::TitleSource)
    VEK_I16(TitleCheck, rec::page::TitleCheck)
    // Who gave the title as it is now: a title changed since by a program that knows nothing of the mark no longer
    // matches its check.
    TitleGiver TitleGivenBy() const
    {
        const TitleGiver giver = TitleSource();
        const bool known = giver == TitleGiver::Program || giver == TitleGiver::Author;
        return known && TitleCheck() == TitleCheckOf(Title()) ? giver : TitleGiver::Unknown;
    }
    void MarkTitle(TitleGiver giver) const requires Edit
    {
        SetTitleSource(giver);
        SetTitleCheck(giver == TitleGiver::Unknown ? -1 : TitleCheckOf(Title()));
    }

    static constexpr int KeywordCount = rec::page::KeywordCount;
    // Keyword numbers (kind 4) of the page, at places 0 to KeywordCount - 1; -1 marks an empty place.
    std::int32_t Keyword(int place) const { return this->r_->i32(keywordAt(place)); }
    void SetKeyword(int place, std::int32_t number) const requires Edit { this->w().setI32(keywordAt(place), number); }

private:
    static std::size_t keywordAt(int place)
    {
        return rec::page::Keywords + 4 * RecordViewBase::placeIn(place, KeywordCount);
    }
};

// Kind 1, a link address.
template <bool Edit> class LinkView : public RecordView<Edit> {
public:
    VEK_VIEW(Link, kind == internetLink)
    VEK_SUBTYPE(LinkType)
    VEK_STR(Address, rec::link::Address, rec::link::AddressLen)
};

// Kinds 2 and 3, an embedded file.
template <bool Edit> class FileView : public RecordView<Edit> {
public:
    VEK_VIEW(File, kind == zipLink || kind == genLink)
    VEK_SUBTYPE(FileState)
    VEK_DATA(rec::file::DataPos, rec::file::DataSize)
    VEK_STR(Name, rec::file::Name, rec::file::NameLen)
    VEK_I32(Revision, std::int32_t, rec::file::Revision)
};

// Kind 4, a keyword: its text is at the record's start, and "-" marks a free slot.
template <bool Edit> class KeywordView : public RecordView<Edit> {
public:
    VEK_VIEW(Keyword, kind == keyword)
    VEK_STR(Text, rec::keyword::Text, rec::keyword::TextLen)
};

// The click zones of a picture and of a picture on a page: 30 records of 16 bytes, each starting with the
// identifier of its target.
template <bool Edit, std::size_t At> class ZonesOf : public RecordView<Edit> {
public:
    static constexpr int ZoneCount = rec::placed::ZoneCount;
    static constexpr std::size_t ZonesLength = rec::placed::ZoneSize * rec::placed::ZoneCount;
    std::string ZoneBytes() const { return this->r_->view(At, ZonesLength); }
    void SetZoneBytes(std::string_view bytes) const requires Edit
    {
        this->w().assign(At, bytes.substr(0, std::min(bytes.size(), ZonesLength)));
    }
    ObjectId ZoneTarget(int zone) const { return this->r_->i32(zoneAt(zone)); }
    void SetZoneTarget(int zone, ObjectId target) const requires Edit { this->w().setI32(zoneAt(zone), target); }
    // The zone's place: four int16 after its target and four bytes the program does not read.
    ZoneBox Zone(int zone) const
    {
        const std::size_t at = zoneAt(zone) + 8;
        return {this->r_->i16(at), this->r_->i16(at + 2), this->r_->i16(at + 4), this->r_->i16(at + 6)};
    }
    void SetZone(int zone, ZoneBox box) const requires Edit
    {
        std::size_t at = zoneAt(zone) + 8;
        for (int v : {box.Left, box.Top, box.Width, box.Height}) {
            this->w().setI16(at, static_cast<std::int16_t>(v));
            at += 2;
        }
    }

protected:
    using RecordView<Edit>::RecordView;

private:
    static std::size_t zoneAt(int zone)
    {
        return At + rec::placed::ZoneSize * RecordViewBase::placeIn(zone, ZoneCount);
    }
};

// Kinds 5 and 6, a picture.
template <bool Edit> class PictureView : public ZonesOf<Edit, rec::picture::Zones> {
    using Zones = ZonesOf<Edit, rec::picture::Zones>;

public:
    VEK_VIEW_OF(Picture, kind == immagine || kind == mappaClic, Zones)
    VEK_SUBTYPE(PictureFormat)
    VEK_DATA(rec::picture::DataPos, rec::picture::DataSize)
    VEK_STR(Title, rec::picture::Title, rec::picture::TitleLen)
    VEK_I32(Revision, std::int32_t, rec::picture::Revision)
    VEK_I16(Width, rec::picture::Width) // pixels, known once the picture was first decoded
    VEK_I16(Height, rec::picture::Height)
    // The picture's place in its line, given to a picture on a page made from it.
    VEK_U8(Placement, VerticalAlign, rec::picture::Placement)
    VEK_STR(FileName, rec::picture::FileName, rec::picture::FileNameLen)
    VEK_I32(Transparency, vek::Transparency, rec::picture::Transparency)
    VEK_I32(ImageMap, std::int32_t, rec::picture::ImageMap) // the version-1 image map it came from; -1 none
    VEK_FLAG(ZonesValid, rec::picture::ZonesValid)
};

// Kind 7, a program to run.
template <bool Edit> class ProgramView : public RecordView<Edit> {
public:
    VEK_VIEW(Program, kind == programma)
    VEK_SUBTYPE(ProgramState)
    VEK_STR(Name, rec::program::Name, rec::program::NameLen)
    VEK_STR(FileName, rec::program::FileName, rec::program::FileNameLen)
};

// Kind 8, a table.
template <bool Edit> class TableView : public RecordView<Edit> {
public:
    VEK_VIEW(Table, kind == tabellaHtml)
    VEK_SUBTYPE(TableState)
    VEK_I32(CellPosition, std::int32_t, rec::table::CellPos)
    VEK_I16(CellSize, rec::table::CellSize)
    // 0: the table has no cell data (a cleared record reads -1 here).
    VEK_I32(HasCells, std::int32_t, rec::table::HasCells)
    VEK_SECONDARY(rec::table::SecondaryPos, rec::table::SecondarySize)
    // The width is a percentage of the paragraph's width when set, else pixels. The flag follows the rule of
    // every flag: only 1 sets it. Every writer stores 1 or 0 (a new table, the table dialogs, the HTML import, the
    // upgrade of older records) and the export and the properties dialog read 1, so any other byte (a cleared
    // record's 0xFF) is a pixel width wherever the table is laid out, edited or written.
    VEK_FLAG(PercentWidth, rec::table::Flag)
    VEK_U8(WidthPercent, int, rec::table::Percentage)
    VEK_I16(PixelWidth, rec::table::PixelWidth)
    // Records upgraded from older versions hold 300 in the same int16 as the pixel width.
    VEK_I16(Upgraded, rec::table::Upgraded)
    VEK_U8(Look, int, rec::table::Look)
    VEK_U8(Layout, int, rec::table::WidthPercent) // the layout byte before the width's percentage
    VEK_U8(Padding, int, rec::table::Padding)
    VEK_U8(Spacing, int, rec::table::Spacing)
    VEK_U8(Border, int, rec::table::Border)
    VEK_U8(RowCount, int, rec::table::RowCount)
    // The record has room for MaxColumns columns; a damaged file may store a larger count. Every reader (the
    // window, printing, every export) takes the count from here, so they all show the same table and none reads
    // past the column table; the stored byte is left as it is, so opening a document never rewrites it.
    int ColCount() const { return std::min<int>(this->r_->u8(rec::table::ColCount), MaxColumns); }
    void SetColCount(int count) const requires Edit
    {
        this->w().setU8(rec::table::ColCount, static_cast<std::uint8_t>(count));
    }
    // Tagged picture reference: rec::table::PictureTagKind in the high byte and a picture number below.
    VEK_I32(BackPicture, std::int32_t, rec::table::BackPicture)
    VEK_COLOR(LightBorder, rec::table::LightBorder)
    VEK_COLOR(DarkBorder, rec::table::DarkBorder)
    VEK_U8(Format, int, rec::table::Format) // 2, or 1 on upgraded records

    // 0, 1 and 3 as stored; anything else reads as 2.
    vek::TableAlign Alignment() const
    {
        const std::uint8_t v = this->r_->u8(rec::table::Align);
        return v == 0 || v == 1 || v == 3 ? static_cast<vek::TableAlign>(v) : vek::TableAlign::Default;
    }
    void SetAlignment(vek::TableAlign a) const requires Edit
    {
        this->w().setU8(rec::table::Align, static_cast<std::uint8_t>(a));
    }
    static constexpr int MaxColumns = 50;
    // Per column: the kind of its width (a byte) and its value (an int16).
    int ColumnKind(int c) const { return this->r_->u8(rec::table::Columns + column(c)); }
    void SetColumnKind(int c, int kind) const requires Edit
    {
        this->w().setU8(rec::table::Columns + column(c), static_cast<std::uint8_t>(kind));
    }
    int ColumnValue(int c) const { return this->r_->i16(rec::table::ColumnValues + 2 * column(c)); }
    void SetColumnValue(int c, int value) const requires Edit
    {
        this->w().setI16(rec::table::ColumnValues + 2 * column(c), static_cast<std::int16_t>(value));
    }
    // The number of the background picture BackPicture names (kind 5), or -1: any value without the picture
    // tag in its high byte names none.
    std::int32_t BackPictureNumber() const
    {
        const std::int32_t code = BackPicture();
        return code >= 0 && KindOfId(code) == PictureTagKind ? static_cast<std::int32_t>(NumberOfId(code)) : -1;
    }
    // The background code naming picture `number` (kind 5): the table's own, or a cell's in the table's data.
    static std::int32_t PictureBackground(std::int32_t number)
    {
        return MakeObjectId(PictureTagKind, static_cast<std::uint32_t>(number));
    }
    VEK_U8(CellVerticalAlign, int, rec::table::CellVerticalAlign) // 0 top, 1 middle, 2 bottom
    // The kind in the high byte of a tagged picture reference (the background and the pictures of cells).
    static constexpr unsigned PictureTagKind = rec::table::PictureTagKind;

private:
    static std::size_t column(int c) { return RecordViewBase::placeIn(c, MaxColumns); }
};

// Kind 9, a frame set.
template <bool Edit> class FrameSetView : public RecordView<Edit> {
public:
    VEK_VIEW(FrameSet, kind == mappaFrame)
    VEK_SUBTYPE(FrameSetState)
    VEK_DATA(rec::frameset::LayoutPos, rec::frameset::LayoutSize)
    VEK_STR(Name, rec::frameset::Name, rec::frameset::NameLen)
    VEK_I32(ModelValue, std::int32_t, rec::frameset::ModelValue) // handed to the frame-set model with the layout
    VEK_I32(BlockLength, std::int32_t, rec::frameset::BlockLength)
    VEK_I32(BlockPosition, std::int32_t, rec::frameset::BlockPos)
};

// Kind 10, a special link.
template <bool Edit> class SpecialLinkView : public RecordView<Edit> {
public:
    VEK_VIEW(SpecialLink, kind == speclink)
    VEK_SUBTYPE(SpecialAction)
    VEK_DATA(rec::speclink::DataPos, rec::speclink::DataSize)
    VEK_SECONDARY(rec::speclink::SecondaryPos, rec::speclink::SecondarySize)
    VEK_I32(Anchor, std::int32_t, rec::speclink::Anchor) // anchor number in the target; -1 none
    VEK_I32(Target, ObjectId, rec::speclink::Target)
    VEK_U8(TargetIs, TargetKind, rec::speclink::TargetIsFrameSet)
    VEK_U8(Mode, WindowMode, rec::speclink::WindowMode)
    VEK_STR(WindowName, rec::speclink::WindowName, rec::speclink::WindowNameLen)
};

// Kind 11, a page element or a settings holder.
template <bool Edit> class ElementView : public RecordView<Edit> {
public:
    VEK_VIEW(Element, kind == shortObj)
    VEK_SUBTYPE(ElementType)
    VEK_DATA(rec::element::DataPos, rec::element::DataSize)
    VEK_SECONDARY(rec::element::SecondaryPos, rec::element::SecondarySize)
    // An object identifier, an anchor, link, parameter or file number, by the subtype.
    VEK_I32(Subject, std::int32_t, rec::element::Subject)
    VEK_FLAG(InsertInHtml, rec::element::InsertInHtml) // an annotation is written into the exported page
};

// Kind 12, a custom component.
template <bool Edit> class ComponentView : public RecordView<Edit> {
public:
    VEK_VIEW(Component, kind == custom)
    VEK_SUBTYPE(ComponentState)
    VEK_DATA(rec::component::DataPos, rec::component::DataSize)
    VEK_SECONDARY(rec::component::SecondaryPos, rec::component::SecondarySize)
    VEK_STR(Name, rec::component::Name, rec::component::NameLen)
};

// Kind 13, a data source.
template <bool Edit> class DataSourceView : public RecordView<Edit> {
public:
    VEK_VIEW(DataSource, kind == dbloc)
    VEK_SUBTYPE(DataSourceState)
    VEK_DATA(rec::datasource::DataPos, rec::datasource::DataSize)
    VEK_SECONDARY(rec::datasource::SecondaryPos, rec::datasource::SecondarySize)
    VEK_STR(Name, rec::datasource::Name, rec::datasource::NameLen)
    VEK_U8(Use, DataSourceUse, rec::datasource::Use)
    VEK_I32(Picture, std::int32_t, rec::datasource::Picture) // picture number (kind 5); -1 none
    static constexpr int LinkCount = rec::datasource::LinkCount;
    // The special links the data source owns.
    ObjectId Link(int i) const { return this->r_->i32(linkAt(i)); }
    void SetLink(int i, ObjectId id) const requires Edit { this->w().setI32(linkAt(i), id); }
    // A data-source element on a page is sized as a multimedia element is, from the same places of its record.
    VEK_I16(Width, rec::media::Width)
    VEK_I16(Height, rec::media::Height)
    VEK_FLAG(Percent, rec::media::Percent) // the size is a percentage of its place

private:
    static std::size_t linkAt(int i) { return rec::datasource::Links + 4 * RecordViewBase::placeIn(i, LinkCount); }
};

// Kind 16, a picture on a page.
template <bool Edit> class PlacedPictureView : public ZonesOf<Edit, rec::placed::Zones> {
    using Zones = ZonesOf<Edit, rec::placed::Zones>;

public:
    VEK_VIEW_OF(PlacedPicture, kind == immagineNew, Zones)
    VEK_SUBTYPE(PlacedState)
    VEK_SECONDARY(rec::placed::SecondaryPos, rec::placed::SecondarySize)
    // Picture numbers (kind 5); -1 none (the shown one: the object holds its own picture).
    VEK_I32(Picture, std::int32_t, rec::placed::Picture)
    VEK_I32(SecondPicture, std::int32_t, rec::placed::SecondPicture)
    VEK_I32(MouseOverPicture, std::int32_t, rec::placed::MouseOverPicture)
    // The stored values 3, 4 and 5 in every place that reads or writes them; the properties dialog lists them
    // from top (index 0) on, which is its own numbering.
    VEK_U8(Align, VerticalAlign, rec::placed::VerticalAlign)
    // The byte after the alignment: 1 draws a border round the picture; pictures made by the program hold 0.
    VEK_FLAG(Border, rec::placed::PlacementHigh)
    VEK_I16(Width, rec::placed::Width) // the size shown, pixels or percent
    VEK_I16(Height, rec::placed::Height)
    VEK_I16(PictureWidth, rec::placed::PictureWidth) // the picture's own size
    VEK_I16(PictureHeight, rec::placed::PictureHeight)
    VEK_FLAG(Percent, rec::placed::Flag) // the size shown is a percentage
    VEK_COLOR(Color, rec::placed::Color)
    VEK_STR(Name, rec::placed::Name, rec::placed::NameLen) // the alternative text
    VEK_I32(Reserved, std::int32_t, rec::placed::Reserved)
};

// Kind 17, a paragraph style: the base values of its attributes.
template <bool Edit> class StyleView : public RecordView<Edit> {
public:
    VEK_VIEW(Style, kind == stileParagrafo)
    VEK_SUBTYPE(StyleState)
    VEK_STR(Name, rec::style::Name, rec::style::NameLen)
    VEK_STR(FontName, rec::style::FontName, rec::style::FontNameLen)
    VEK_I16(Size, rec::style::Size)
    VEK_COLOR(Color, rec::style::Color)
    VEK_U8(FontStyle, std::uint8_t, rec::style::Style) // the font style set, one bit each
    VEK_I16(LinkSize, rec::style::LinkSize)            // -1: the size of the text
    VEK_COLOR(LinkColor, rec::style::LinkColor)
    VEK_U8(LinkStyle, std::uint8_t, rec::style::LinkStyle)
    VEK_U8(MeasureUnit, int, rec::style::MeasureUnit)
    VEK_U8(Alignment, int, rec::style::Alignment)
    VEK_U8(Numbering, int, rec::style::Numbering)
    VEK_U8(AttrP, int, rec::style::AttrP)
    VEK_U8(VertPos, int, rec::style::VertPos)

    int Length(StyleLength which) const { return this->r_->i16(lengthAt(which)); }
    void SetLength(StyleLength which, int pixels) const requires Edit
    {
        this->w().setI16(lengthAt(which), static_cast<std::int16_t>(pixels));
    }

private:
    static std::size_t lengthAt(StyleLength which)
    {
        switch (which) {
        case StyleLength::Left: return rec::style::LeftMargin;
        case StyleLength::Right: return rec::style::RightMargin;
        case StyleLength::Top: return rec::style::TopMargin;
        case StyleLength::Bottom: return rec::style::BottomMargin;
        case StyleLength::LineHeight: return rec::style::LineHeight;
        case StyleLength::FirstIndent: break;
        }
        return rec::style::FirstIndent;
    }
};

// Kinds 18 and 19, a font face and a format (a format holds nothing read beyond its subtype).
template <bool Edit> class FontFaceView : public RecordView<Edit> {
public:
    VEK_VIEW(FontFace, kind == fontFace || kind == formato)
    VEK_SUBTYPE(FontFaceState)
    VEK_STR(Name, rec::fontface::Name, rec::fontface::NameLen)
};

// Kind 20, a form field; a floating field keeps its frame in the room its value string leaves.
template <bool Edit> class FieldView : public RecordView<Edit> {
public:
    VEK_VIEW(Field, kind == inputStat)
    VEK_SUBTYPE(FieldType)
    VEK_DATA(rec::field::DataPos, rec::field::DataSize)
    VEK_SECONDARY(rec::field::SecondaryPos, rec::field::SecondarySize)
    VEK_STR(Name, rec::field::Name, rec::field::NameLen)
    VEK_STR(Value, rec::field::Value, rec::field::ValueLen)
    VEK_FLAG(ValueSet, rec::field::ValueSet)
    VEK_I16(Size, rec::field::Size) // characters wide; lists: rows shown; text areas: columns
    VEK_I16(Rows, rec::field::Rows) // text areas
    VEK_FLAG(Multiple, rec::field::Multiple)
    VEK_FLAG(Checked, rec::field::Checked)
    VEK_I32(FloatingPage, ObjectId, rec::field::FloatingPage)
    VEK_I32(FloatingPicture, std::int32_t, rec::field::FloatingPicture) // number or id of kind 5; -1 none
    VEK_FLAG(FloatingScroll, rec::field::FloatingScroll)
    VEK_U8(FloatingMarginHeight, int, rec::field::FloatingMarginHeight)
    VEK_U8(FloatingMarginWidth, int, rec::field::FloatingMarginWidth)
    VEK_COLOR(FloatingMarginColor, rec::field::FloatingMarginColor)
    VEK_I32(FloatingHost, ObjectId, rec::field::FloatingHost) // the page it was placed on
    VEK_FLAG(FloatingShowNested, rec::field::FloatingShowNested)
    VEK_FLAG(FloatingAutoJump, rec::field::FloatingAutoJump)
    VEK_FLAG(FloatingPercent, rec::field::FloatingPercent)
    VEK_I16(FloatingHeight, rec::field::FloatingHeight)
    VEK_I16(FloatingWidth, rec::field::FloatingWidth)
    // The floating frame's reserved bytes, cleared whenever it is edited.
    static constexpr std::size_t FloatingReservedLength =
        rec::field::FloatingReservedTo - rec::field::FloatingReservedFrom + 1;
    void ClearFloatingReserved() const requires Edit
    {
        this->w().assign(rec::field::FloatingReservedFrom, std::string(FloatingReservedLength, '\0'));
    }
    std::string FloatingReserved() const
    {
        return this->r_->view(rec::field::FloatingReservedFrom, FloatingReservedLength);
    }
    void SetFloatingReserved(std::string_view bytes) const requires Edit
    {
        this->w().assign(rec::field::FloatingReservedFrom,
                         bytes.substr(0, std::min(bytes.size(), FloatingReservedLength)));
    }
};

// Kind 21, a dynamic form field.
template <bool Edit> class DynFieldView : public RecordView<Edit> {
public:
    VEK_VIEW(DynField, kind == inputDin)
    VEK_SUBTYPE(DynFieldType)
    VEK_DATA(rec::dynfield::DataPos, rec::dynfield::DataSize)
    VEK_SECONDARY(rec::dynfield::SecondaryPos, rec::dynfield::SecondarySize)
    VEK_STR(Name, rec::dynfield::Name, rec::dynfield::NameLen)
    // A dynamic text area or list is shown as a form field's control is, from the same places of its record: the
    // columns or rows shown, a text area's rows, and whether several items of a list may be selected.
    VEK_I16(Size, rec::field::Size)
    VEK_I16(Rows, rec::field::Rows)
    VEK_FLAG(Multiple, rec::field::Multiple)
};

// Kind 22, a form button.
template <bool Edit> class ButtonView : public RecordView<Edit> {
public:
    VEK_VIEW(Button, kind == bottoneCGI)
    VEK_SUBTYPE(ButtonType)
    VEK_SECONDARY(rec::button::SecondaryPos, rec::button::SecondarySize)
    VEK_I32(Counted, std::int32_t, rec::button::Counted) // counted with the secondary size for large objects
    VEK_STR(Label, rec::button::Label, rec::button::LabelLen)
    VEK_STR(Caption, rec::button::Caption, rec::button::CaptionLen)
    VEK_I32(Picture, std::int32_t, rec::button::Picture) // number or id of kind 5; -1 none
    VEK_I32(Target, ObjectId, rec::button::Target)
    VEK_I32(Upgraded, std::int32_t, rec::button::Upgraded)
    VEK_I16(NaturalWidth, rec::button::NaturalWidth)
    VEK_I16(NaturalHeight, rec::button::NaturalHeight)
    VEK_I16(ShownWidth, rec::button::ShownWidth)
    VEK_I16(ShownHeight, rec::button::ShownHeight)
};

// Kind 23, a form start.
template <bool Edit> class FormStartView : public RecordView<Edit> {
public:
    VEK_VIEW(FormStart, kind == inizioForm)
    VEK_SUBTYPE(FormStartState)
    VEK_SECONDARY(rec::formstart::SecondaryPos, rec::formstart::SecondarySize)
    VEK_I32(Counted, std::int32_t, rec::formstart::Counted)
    VEK_STR(Name, rec::formstart::Name, rec::formstart::NameLen)
};

// Kind 24, a multimedia element.
template <bool Edit> class MediaView : public RecordView<Edit> {
public:
    VEK_VIEW(Media, kind == multiMedia)
    VEK_SUBTYPE(MediaType)
    VEK_DATA(rec::media::DataPos, rec::media::DataSize)
    VEK_SECONDARY(rec::media::SecondaryPos, rec::media::SecondarySize)
    // The file played (sounds and videos), the component (an instance) or the object shown (a plug-in).
    VEK_I32(Played, ObjectId, rec::media::Played)
    VEK_I32(Picture, std::int32_t, rec::media::Picture) // number or id of kind 5; -1 none
    // Whether it plays by itself: only 1 sets it, as every flag (the dialog once took any value but 0).
    VEK_FLAG(Autostart, rec::media::Autostart)
    VEK_I16(Loops, rec::media::Loops) // plays wanted; -1 forever
    VEK_I16(PlaysLeft, rec::media::PlaysLeft)
    VEK_I16(Width, rec::media::Width)
    VEK_I16(Height, rec::media::Height)
    VEK_FLAG(Percent, rec::media::Percent) // the size is a percentage of its place
    // Kinds of an instance's component properties whose values are object identifiers written as decimal text.
    static constexpr int PropPage = rec::media::PropPage, PropImage = rec::media::PropImage,
                         PropFile = rec::media::PropFile;
};

using Page = PageView<false>;
using PageEdit = PageView<true>;
using Link = LinkView<false>;
using LinkEdit = LinkView<true>;
using File = FileView<false>;
using FileEdit = FileView<true>;
using Keyword = KeywordView<false>;
using KeywordEdit = KeywordView<true>;
using Picture = PictureView<false>;
using PictureEdit = PictureView<true>;
using Program = ProgramView<false>;
using ProgramEdit = ProgramView<true>;
using Table = TableView<false>;
using TableEdit = TableView<true>;
using FrameSet = FrameSetView<false>;
using FrameSetEdit = FrameSetView<true>;
using SpecialLink = SpecialLinkView<false>;
using SpecialLinkEdit = SpecialLinkView<true>;
using Element = ElementView<false>;
using ElementEdit = ElementView<true>;
using Component = ComponentView<false>;
using ComponentEdit = ComponentView<true>;
using DataSource = DataSourceView<false>;
using DataSourceEdit = DataSourceView<true>;
using PlacedPicture = PlacedPictureView<false>;
using PlacedPictureEdit = PlacedPictureView<true>;
using Style = StyleView<false>;
using StyleEdit = StyleView<true>;
using FontFace = FontFaceView<false>;
using FontFaceEdit = FontFaceView<true>;
using Field = FieldView<false>;
using FieldEdit = FieldView<true>;
using DynField = DynFieldView<false>;
using DynFieldEdit = DynFieldView<true>;
using Button = ButtonView<false>;
using ButtonEdit = ButtonView<true>;
using FormStart = FormStartView<false>;
using FormStartEdit = FormStartView<true>;
using Media = MediaView<false>;
using MediaEdit = MediaView<true>;

static_assert(sizeof(PlacedPictureEdit) == sizeof(void *) && sizeof(Page) == sizeof(void *),
              "a view is one pointer over the record");

} // namespace vek

#undef VEK_VIEW_OF
#undef VEK_VIEW
#undef VEK_FIELD
#undef VEK_U8
#undef VEK_I16
#undef VEK_I32
#undef VEK_COLOR
#undef VEK_FLAG
#undef VEK_STR
#undef VEK_SUBTYPE
#undef VEK_DATA
#undef VEK_SECONDARY
