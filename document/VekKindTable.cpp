/*
 * Answers questions about a stored object's kind from constant tables, so that the record layout,
 * free-slot test, data form and control classes of a kind sit in one entry instead of in switches
 * across the program. FactsOfKind indexes the main table by kind number and falls back to an empty
 * entry for numbers beyond it. ClassesOf starts from that entry and, where the kind has subtype
 * runs, searches them for the control and printable twin. Everything here is constant data, so
 * calls share no changing state and need no order.
 */
#include "VekKindTable.h"

#include "VekRecords.h"

#include <array>

namespace {

using CC = ControlClass;
using PC = PrintableClass;

// Runs for shortObj, both ends included. The three subtype tables stand before kKinds because its
// entries hold spans that point into them, not copies, so they must keep static storage. Subtypes
// from PictureRef to File get a panel on the page but no printable twin. A subtype outside the
// three runs gets neither, although HasControl still answers true for the kind as a whole.
constexpr SubtypeClasses kElementClasses[] = {
    {rec::element::PageElement, rec::element::PageElement, {CC::TMyyBelPanel, PC::TMyyRectangleP}},
    {rec::element::TextElement, rec::element::Link, {CC::TMyyBelPanel, PC::TMyyRectangleP}},
    {rec::element::PictureRef, rec::element::File, {CC::TMyyBelPanel, PC::None}},
};

// Runs for inputStat. The subtypes from Edit to FileBox share one edit control, so renumbering the
// field subtypes can silently move one into or out of that run. Hidden fields still get a panel to
// show them on the page, but print nothing.
constexpr SubtypeClasses kFieldClasses[] = {
    {rec::field::Edit, rec::field::FileBox, {CC::TMyyEdit, PC::TMyyRectangleP}},
    {rec::field::Memo, rec::field::Memo, {CC::TMyyMemo, PC::TMyyRectangleP}},
    {rec::field::Hidden, rec::field::Hidden, {CC::TMyyBelPanel, PC::None}},
    {rec::field::Radio, rec::field::Radio, {CC::TMyyRadioButton, PC::TMyyRectangleP}},
    {rec::field::Check, rec::field::Check, {CC::TMyyCheckBox, PC::TMyyRectangleP}},
    {rec::field::List, rec::field::List, {CC::TMyyListBox, PC::TMyyRectangleP}},
    {rec::field::Combo, rec::field::Combo, {CC::TMyyComboBox, PC::TMyyRectangleP}},
    {rec::field::Floating, rec::field::Floating, {CC::TMyyFloating, PC::TMyyRectangleP}},
};

// Runs for inputDin, which has its own subtype constants: a dynfield number must not be looked up
// in the field table above, even where the control is the same. The last run gives a panel to each
// subtype from LiveList to Html.
constexpr SubtypeClasses kDynFieldClasses[] = {
    {rec::dynfield::Memo, rec::dynfield::Memo, {CC::TMyyMemo, PC::TMyyRectangleP}},
    {rec::dynfield::List, rec::dynfield::List, {CC::TMyyListBox, PC::TMyyRectangleP}},
    {rec::dynfield::Combo, rec::dynfield::Combo, {CC::TMyyComboBox, PC::TMyyRectangleP}},
    {rec::dynfield::LiveList, rec::dynfield::Html, {CC::TMyyBelPanel, PC::TMyyRectangleP}},
};

// What a form field, dynamic field or button takes in a line beyond the height its control reports.
constexpr int kFramedLineExtra = 2;

// An entry's position is its kind number, so a new kind needs its entry at the matching index.
// Designators must follow the declaration order in KindFacts, and what an entry leaves out keeps
// the default there: zipLink and mappaClic name no free test and so count as never free, and
// programma names no new subtype, so a new object keeps the cleared one. Cleared records are
// filled with 0xFF except for stileParagrafo, which uses 0. A keyword is told free by its name
// "-". The formato entry reuses the fontface offsets, and mappaClic those of picture, so changing
// such an offset affects both kinds.
constexpr std::array<KindFacts, KindCount> kKinds = {{
    {
        .kind = testoHtml,
        .recordSize = 292,
        .freeSubtype = rec::page::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::page::Live,
        .name = {rec::page::Title, rec::page::TitleLen},
        .displaysName = true,
        .revision = rec::page::Revision,
        .data = DataForm::PageText,
        .primary = {rec::page::TextPos, rec::page::TextSize},
        .secondary = {rec::page::SecondaryPos, rec::page::SecondarySize},
    },
    {
        .kind = internetLink,
        .recordSize = 133,
        .freeSubtype = rec::link::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::link::Other,
        .name = {rec::link::Address, rec::link::AddressLen},
        .displaysName = true,
        .workingCopy = WorkingCopy::Local,
    },
    {
        .kind = zipLink,
        .recordSize = 93,
        .freeSubtype = rec::file::Free,
        .name = {rec::file::Name, rec::file::NameLen},
        .displaysName = true,
        .fileName = {rec::file::Name, rec::file::NameLen},
        .revision = rec::file::Revision,
        .data = DataForm::StoredFile,
        .primary = {rec::file::DataPos, rec::file::DataSize},
    },
    {
        .kind = genLink,
        .recordSize = 93,
        .freeSubtype = rec::file::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::file::Live,
        .name = {rec::file::Name, rec::file::NameLen},
        .displaysName = true,
        .fileName = {rec::file::Name, rec::file::NameLen},
        .revision = rec::file::Revision,
        .data = DataForm::StoredFile,
        .primary = {rec::file::DataPos, rec::file::DataSize},
        .tempFileData = true,
    },
    {
        .kind = keyword,
        .recordSize = 80,
        .free = FreeTest::DefaultName,
        .defaultName = "-",
        .name = {rec::keyword::Text, rec::keyword::TextLen},
        .displaysName = true,
    },
    {
        .kind = immagine,
        .recordSize = 667,
        .freeSubtype = rec::picture::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::picture::Gif,
        .name = {rec::picture::Title, rec::picture::TitleLen},
        .displaysName = true,
        .fileName = {rec::picture::FileName, rec::picture::FileNameLen},
        .revision = rec::picture::Revision,
        .data = DataForm::StoredFile,
        .primary = {rec::picture::DataPos, rec::picture::DataSize},
        .tempFileData = true,
    },
    {
        .kind = mappaClic,
        .recordSize = 667,
        .freeSubtype = rec::picture::Free,
        .name = {rec::picture::Title, rec::picture::TitleLen},
        .fileName = {rec::picture::FileName, rec::picture::FileNameLen},
        .revision = rec::picture::Revision,
        .data = DataForm::StoredFile,
        .primary = {rec::picture::DataPos, rec::picture::DataSize},
    },
    {
        .kind = programma,
        .recordSize = 465,
        .freeSubtype = rec::program::Free,
        .free = FreeTest::Subtype,
        .name = {rec::program::Name, rec::program::NameLen},
        .displaysName = true,
        .fileName = {rec::program::FileName, rec::program::FileNameLen},
    },
    {
        .kind = tabellaHtml,
        .recordSize = 220,
        .freeSubtype = rec::table::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::table::Live,
        .data = DataForm::TableCells,
        .primary = {rec::table::CellPos, rec::table::CellSize},
        .secondary = {rec::table::SecondaryPos, rec::table::SecondarySize},
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .classes = {CC::TMyyTable, PC::TMyyTableP},
    },
    {
        .kind = mappaFrame,
        .recordSize = 112,
        .freeSubtype = rec::frameset::Free,
        .free = FreeTest::Subtype,
        .defaultName = "Map",
        .newSubtype = rec::frameset::Live,
        .name = {rec::frameset::Name, rec::frameset::NameLen},
        .displaysName = true,
        .data = DataForm::FrameSetLayout,
        .primary = {rec::frameset::LayoutPos, rec::frameset::LayoutSize},
    },
    {
        .kind = speclink,
        .recordSize = 47,
        .freeSubtype = rec::speclink::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::speclink::Jump,
        .data = DataForm::Streams,
        .primary = {rec::speclink::DataPos, rec::speclink::DataSize},
        .secondary = {rec::speclink::SecondaryPos, rec::speclink::SecondarySize},
        .pageElement = true,
        .workingCopy = WorkingCopy::Local,
    },
    {
        .kind = shortObj,
        .recordSize = 28,
        .freeSubtype = rec::element::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::element::Holder,
        .data = DataForm::Streams,
        .primary = {rec::element::DataPos, rec::element::DataSize},
        .secondary = {rec::element::SecondaryPos, rec::element::SecondarySize},
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .ownedLinks = {.first = rec::element::Subject, .count = 1, .onlySubtype = rec::element::Reference},
        .bySubtype = kElementClasses,
    },
    {
        .kind = custom,
        .recordSize = 80,
        .freeSubtype = rec::component::Free,
        .free = FreeTest::Subtype,
        .defaultName = "New prototype",
        .newSubtype = rec::component::Live,
        .name = {rec::component::Name, rec::component::NameLen},
        .displaysName = true,
        .data = DataForm::Streams,
        .primary = {rec::component::DataPos, rec::component::DataSize},
        .secondary = {rec::component::SecondaryPos, rec::component::SecondarySize},
    },
    {
        .kind = dbloc,
        .recordSize = 67,
        .freeSubtype = rec::datasource::Free,
        .free = FreeTest::Subtype,
        .defaultName = "db",
        .newSubtype = rec::datasource::Live,
        .name = {rec::datasource::Name, rec::datasource::NameLen},
        .displaysName = true,
        .data = DataForm::Streams,
        .primary = {rec::datasource::DataPos, rec::datasource::DataSize},
        .secondary = {rec::datasource::SecondaryPos, rec::datasource::SecondarySize},
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .ownedLinks = {.first = rec::datasource::Links, .count = rec::datasource::LinkCount},
        .classes = {CC::TMyyMultimedia, PC::None},
    },
    {.kind = spazio4},
    {.kind = spazio5},
    {
        .kind = immagineNew,
        .recordSize = 553,
        .freeSubtype = rec::placed::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::placed::Live,
        .name = {rec::placed::Name, rec::placed::NameLen},
        .displaysName = true,
        .data = DataForm::NotesOnly,
        .secondary = {rec::placed::SecondaryPos, rec::placed::SecondarySize},
        .tempFileData = true,
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .ownedLinks = {.first = rec::placed::Zones, .count = rec::placed::ZoneCount, .stride = rec::placed::ZoneSize},
        .classes = {CC::TMyyImage, PC::TMyyImageP},
    },
    {
        .kind = stileParagrafo,
        .recordSize = 103,
        .blank = 0,
        .freeSubtype = rec::style::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::style::Live,
        .name = {rec::style::Name, rec::style::NameLen},
        .displaysName = true,
    },
    {
        .kind = fontFace,
        .recordSize = 38,
        .freeSubtype = rec::fontface::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::fontface::Live,
        .name = {rec::fontface::Name, rec::fontface::NameLen},
        .displaysName = true,
    },
    {
        .kind = formato,
        .recordSize = 75,
        .freeSubtype = rec::fontface::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::fontface::Live,
        .name = {rec::fontface::Name, rec::fontface::NameLen},
    },
    {
        .kind = inputStat,
        .recordSize = 192,
        .freeSubtype = rec::field::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::field::Edit,
        .name = {rec::field::Name, rec::field::NameLen},
        .displaysName = true,
        .data = DataForm::Streams,
        .primary = {rec::field::DataPos, rec::field::DataSize},
        .secondary = {rec::field::SecondaryPos, rec::field::SecondarySize},
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .bySubtype = kFieldClasses,
        .lineExtra = kFramedLineExtra,
    },
    {
        .kind = inputDin,
        .recordSize = 460,
        .freeSubtype = rec::dynfield::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::dynfield::Edit,
        .name = {rec::dynfield::Name, rec::dynfield::NameLen},
        .displaysName = true,
        .data = DataForm::Streams,
        .primary = {rec::dynfield::DataPos, rec::dynfield::DataSize},
        .secondary = {rec::dynfield::SecondaryPos, rec::dynfield::SecondarySize},
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .bySubtype = kDynFieldClasses,
        .lineExtra = kFramedLineExtra,
    },
    {
        .kind = bottoneCGI,
        .recordSize = 203,
        .freeSubtype = rec::button::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::button::Submit,
        .name = {rec::button::Label, rec::button::LabelLen},
        .displaysName = true,
        .data = DataForm::NotesOnly,
        .secondary = {rec::button::SecondaryPos, rec::button::SecondarySize},
        .countedSize = rec::button::Counted,
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .ownedLinks = {.first = rec::button::Target, .count = 1},
        .classes = {CC::TMyyButton, PC::TMyyRectangleP},
        .lineExtra = kFramedLineExtra,
    },
    {
        .kind = inizioForm,
        .recordSize = 364,
        .freeSubtype = rec::formstart::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::formstart::Live,
        .name = {rec::formstart::Name, rec::formstart::NameLen},
        .displaysName = true,
        .data = DataForm::NotesOnly,
        .secondary = {rec::formstart::SecondaryPos, rec::formstart::SecondarySize},
        .countedSize = rec::formstart::Counted,
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .classes = {CC::TMyyInizioForm, PC::TMyyRectangleP},
    },
    {
        .kind = multiMedia,
        .recordSize = 46,
        .freeSubtype = rec::media::Free,
        .free = FreeTest::Subtype,
        .newSubtype = rec::media::Sound,
        .data = DataForm::Streams,
        .primary = {rec::media::DataPos, rec::media::DataSize},
        .secondary = {rec::media::SecondaryPos, rec::media::SecondarySize},
        .pageElement = true,
        .workingCopy = WorkingCopy::Embedded,
        .classes = {CC::TMyyMultimedia, PC::TMyyRectangleP},
    },
    {.kind = none},
    {.kind = testoHtmlRtf},
}};

// Compares each entry's own kind with its index. Being constexpr, it can run inside the
// static_assert below, so an entry in the wrong place stops the build instead of giving one kind
// another kind's record size and offsets at run time.
constexpr bool inKindOrder()
{
    // If the zipLink entry were removed, genLink (3) would move to index 2 and the test would fail
    // there. An entry missing at the end is caught too: the array would fill index 26 with a
    // default entry, whose kind is none (25), not 26.
    for (std::size_t k = 0; k < kKinds.size(); ++k)
        if (kKinds[k].kind != k)
            return false;
    return true;
}
// Lookups use the kind number directly as the index and never search for a matching kind field, so
// they depend on this check. It proves only the order; the sizes, offsets and subtypes in an entry
// are not compared with anything.
static_assert(inKindOrder(), "the table is indexed by kind");

// Stands in for numbers that are no kind. Its defaults make callers do nothing: the record size is
// 0, no field is present, the free test is Never, there are no owned links to visit and no
// control.
constexpr KindFacts kNoKind{};

} // namespace

// Returns a reference into constant storage, so it stays valid for the whole run and callers may
// keep it. There is no failure result to test for.
const KindFacts &FactsOfKind(unsigned kind)
{
    // The high byte of an identifier can be passed straight in: the page-local 0x6F (111), the
    // embedded 0xFF (255) and NoObject, whose high byte is also 255, are all at least 27 and get
    // the empty entry. Because the parameter is unsigned, this one comparison also covers negative
    // values converted to it.
    return kind < kKinds.size() ? kKinds[kind] : kNoKind;
}

// Takes the two classes together from one place, so a control and its printable twin cannot come
// from different runs. Either may be None, and callers must expect that: a dbloc has a control but
// no printable, and a keyword has neither.
ObjectClasses ClassesOf(unsigned kind, unsigned subtype)
{
    const KindFacts &f = FactsOfKind(kind);
    // Without runs, the subtype plays no part: each tabellaHtml gets the table control, and an
    // unknown kind gets the empty entry's None for both classes. With runs, the entry's own
    // classes are not consulted, not even as a fallback.
    if (f.bySubtype.empty())
        return f.classes;
    // The first run that contains the subtype wins, so overlapping runs would make their order
    // matter. The subtype is compared at full width against byte-sized ends, so a value above 255
    // matches no run instead of wrapping round to a low one.
    for (const SubtypeClasses &run : f.bySubtype)
        if (subtype >= run.first && subtype <= run.last)
            return run.classes;
    // Kinds with runs end here for a subtype that no run covers. The empty result means None for
    // both classes, not an error.
    return {};
}
