/*
 * Reads the character look at seven places around the caret and the selection, and cuts, joins and
 * splits the model's paragraphs. FormatAt does the reading of fonts and links: CurrentFormat and
 * LoadCurrent pick a place for it, and SplitAtCaret uses it to style the new half. The paragraph
 * steps change the box's paragraph list directly but lay nothing out and record no undo, so a
 * caller records before and lays out after. CurrentFont is shared state, overwritten by
 * LoadCurrent and SplitAtCaret and read later by the editing commands.
 */
#include "uVekTextAttributes.h"

#include "uVekTextEditing.h"
#include "uVekbox.h"

#include <algorithm>

using namespace vekedit;

TVekTextAttributes::TVekTextAttributes(TVekboxModel &box) : Box(box) {}

TVekTextAttributes::~TVekTextAttributes() = default;

// Without a selection, start and end both stand for the caret, so places 3 to 6 still answer. On a
// null return, for a place outside 0 to 6 or a paragraph past the end, font and linkId are left as
// they were. With the caret at character 4, place 0 reads record 3 and place 2 reads record 5.
TVekparag *TVekTextAttributes::FormatAt(TMyFont &font, ObjectId &linkId, int where)
{
    const TVekboxModel &m = Box;
    const TVekTextPos caret = m.Caret;
    const TVekTextPos start = m.SelectionExists ? m.GetSelStartPos() : caret;
    const TVekTextPos end = m.SelectionExists ? m.GetSelEndPos() : caret;
    static constexpr struct {
        int which; // 0 caret, 1 selection start, 2 selection end
        int delta;
    } places[] = {{0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, 0}, {2, -1}};
    if (where < 0 || where >= static_cast<int>(std::size(places)))
        return nullptr;
    const TVekTextPos &pos = places[where].which == 0 ? caret : places[where].which == 1 ? start : end;
    const int paraIndex = std::max(pos.ParaIndex, 0);
    if (paraIndex >= static_cast<int>(m.Paragraphs.size()))
        return nullptr;
    TVekparag &p = *m.Paragraphs[static_cast<std::size_t>(paraIndex)];
    const int records = static_cast<int>(p.Chars.size());
    // A place beyond the last record reads the last record.
    const int at = std::min(std::max(pos.CharIndex, 0) + places[where].delta, records - 1);
    // Before the first character at is -1: no record exists there, and the link is NoObject.
    linkId = at >= 0 && at < records ? p.Chars[static_cast<std::size_t>(at)].LinkId : NoObject;
    font = p.Style.Effective();
    if (const TVekFontStyle *run = p.RunFormatAt(at))
        font = run->Effective();
    return &p;
}

void TVekTextAttributes::ClearPending()
{
    PendingColorSet = PendingSizeSet = PendingFontNameSet = PendingVertPosSet = PendingStyleSet = false;
}

bool TVekTextAttributes::HasPending() const
{
    return PendingColorSet || PendingSizeSet || PendingFontNameSet || PendingVertPosSet || PendingStyleSet;
}

const TMyFont &TVekTextAttributes::LoadCurrent()
{
    ObjectId link = NoObject;
    CurrentFormat(CurrentFont, link);
    return CurrentFont;
}

TVekparag *TVekTextAttributes::CurrentFormat(TMyFont &font, ObjectId &linkId)
{
    return FormatAt(font, linkId, Box.SelectionExists ? 4 : 0);
}

// ---- paragraph building blocks (the editing commands and the transfer stream)

void TVekTextAttributes::DeleteParagraphs(int first, int last, bool keepObjects)
{
    TVekboxModel &m = Box;
    first = std::max(first, 0);
    last = std::min(last, paragraphCount(m) - 1);
    // Goes backwards so that an erase shifts no index still to come; a range left empty by the
    // clamping removes nothing.
    for (int i = last; i >= first; --i) {
        TVekparag &p = para(m, i);
        // Clearing only drops the pointers, for objects that must outlive the paragraph.
        if (keepObjects)
            p.Objects.clear();
        else
            p.FreeEmbeddedObjects();
        m.Paragraphs.erase(m.Paragraphs.begin() + i);
    }
    clampCounts(m);
}

// Joins by writing both paragraphs as tagged text and reading that back as one. First must lie
// before second and both must exist, else the result is null and nothing changes. The returned
// pointer stays owned by the paragraph list.
TVekparag *TVekTextAttributes::MergeParagraphs(int first, int second)
{
    TVekboxModel &m = Box;
    if (first < 0 || second >= paragraphCount(m) || first >= second)
        return nullptr;
    plat::MemoryStream joined;
    para(m, first).WriteTagged(joined, wmReparse);
    para(m, second).WriteTagged(joined, wmJoin);
    joined.writeU8(0);
    const std::uint8_t mark = para(m, first).Mark;
    const int top = para(m, first).Top;
    // Second goes before first, so that the index of first still holds. Mark and Top were copied
    // above because the paragraph is gone after this.
    for (const int i : {second, first}) {
        para(m, i).Objects.clear();
        m.Paragraphs.erase(m.Paragraphs.begin() + i);
    }
    joined.setPosition(0);
    auto merged = readParagraph(m, joined, wmReparse, mark);
    merged->Top = top;
    TVekparag *raw = merged.get();
    m.Paragraphs.insert(m.Paragraphs.begin() + first, std::move(merged));
    clampCounts(m);
    return raw;
}

// Splits the caret paragraph at the caret: the characters from the caret on go into a new paragraph after it,
// with the caret paragraph's style and the font before the caret on top. Returns the new paragraph's index.
int TVekTextAttributes::SplitAtCaret()
{
    TVekboxModel &m = Box;
    const Ends e = selectionEnds(m);
    const int pi = e.sp, ci = e.sc;
    TVekparag &p = para(m, pi);
    ObjectId link = NoObject;
    // Besides styling the new paragraph, this leaves the font before the caret in CurrentFont,
    // where InsertLinkLines picks it up after its break.
    FormatAt(CurrentFont, link, 0);

    auto q = std::make_unique<TVekparag>(&m);
    q->Mark = p.Mark;
    q->Style.Assign(p.Style);
    q->Style.Assign(CurrentFont);
    q->TextHeight = p.TextHeight;
    q->Width = p.Width;
    q->Top = p.Bottom + 1;
    q->Bottom = q->Top;

    // The characters, their records and what they use move; each paragraph keeps its own end record.
    const int length = p.Length();
    // Old index to new index in q, -1 while nothing has moved.
    std::vector<int> formatMap(p.Formats.size(), -1), objectMap(p.Objects.size(), -1);
    // Runs up to length itself, since Chars holds one record more than Text. Splitting 5
    // characters at 2 copies records 2 to 5: q gets 3 characters and 4 records, p keeps 2
    // characters and 3 records.
    for (int k = ci; k <= length; ++k) {
        TVekCharInfo c = p.Chars[static_cast<std::size_t>(k)];
        if (c.FormatIndex >= 0 && c.FormatIndex < static_cast<int>(p.Formats.size())) {
            auto &slot = p.Formats[static_cast<std::size_t>(c.FormatIndex)];
            if (k == length && !slot) {
                c.FormatIndex = -1;
            } else if (slot) {
                int &moved = formatMap[static_cast<std::size_t>(c.FormatIndex)];
                if (moved < 0) {
                    moved = static_cast<int>(q->Formats.size());
                    if (k == length) {
                        auto copy = std::make_unique<TVekFontStyle>();
                        *copy = *slot;
                        q->Formats.push_back(std::move(copy));
                    } else {
                        q->Formats.push_back(std::move(slot));
                    }
                }
                c.FormatIndex = moved;
            } else {
                c.FormatIndex = -1;
            }
        }
        if (c.ObjectIndex >= 0 && c.ObjectIndex < static_cast<int>(p.Objects.size())) {
            TVekoggetto *&slot = p.Objects[static_cast<std::size_t>(c.ObjectIndex)];
            int &moved = objectMap[static_cast<std::size_t>(c.ObjectIndex)];
            if (moved < 0 && slot) {
                moved = static_cast<int>(q->Objects.size());
                q->Objects.push_back(slot);
                // The emptied slot stays in the list, so the indexes held by the remaining records
                // of p do not shift.
                slot = nullptr;
            }
            c.ObjectIndex = moved;
        }
        q->Chars.push_back(c);
    }
    q->Text = p.Text.substr(static_cast<std::size_t>(ci));
    p.Text.resize(static_cast<std::size_t>(ci));
    p.Chars.resize(static_cast<std::size_t>(ci) + 1);
    // The caret paragraph's end record keeps no format of its own.
    TVekCharInfo &end = p.Chars.back();
    if (end.FormatIndex >= 0 && end.FormatIndex < static_cast<int>(p.Formats.size()))
        p.Formats[static_cast<std::size_t>(end.FormatIndex)].reset();
    end = TVekCharInfo{};
    end.LinkId = ci > 0 ? p.Chars[static_cast<std::size_t>(ci - 1)].LinkId : NoObject;
    q->AddFirstLine();
    q->MeasureStyleFont();
    for (TVekCharInfo &c : q->Chars)
        if (c.ObjectIndex < 0 && c.Height == 0) {
            c.Height = q->TextHeight;
        }
    m.Paragraphs.insert(m.Paragraphs.begin() + pi + 1, std::move(q));
    // The new half belongs to the same zone as the old one. With 10 paragraphs, 2 of them footer,
    // a split at 8 gives a count of 11 and the test 8 >= 11 - 1 - 2, so the footer grows to 3; a
    // split at 7 leaves it at 2.
    if (pi < m.HeaderCount)
        ++m.HeaderCount;
    else if (pi >= paragraphCount(m) - 1 - m.FooterCount && m.FooterCount > 0)
        ++m.FooterCount;
    return pi + 1;
}
