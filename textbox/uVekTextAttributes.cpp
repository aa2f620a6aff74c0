#include "uVekTextAttributes.h"

#include "uVekbox.h"

#include <algorithm>

TVekTextAttributes::TVekTextAttributes(TVekboxModel &box) : Box(box) {}

TVekTextAttributes::~TVekTextAttributes() = default;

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
    linkId = at >= 0 && at < records ? p.Chars[static_cast<std::size_t>(at)].LinkId : NoObject;
    font = p.Style.Effective();
    if (const TVekFontStyle *run = p.RunFormatAt(at))
        font = run->Effective();
    return &p;
}

TVekparag *TVekTextAttributes::CurrentFormat(TMyFont &font, ObjectId &linkId)
{
    return FormatAt(font, linkId, Box.SelectionExists ? 4 : 0);
}
