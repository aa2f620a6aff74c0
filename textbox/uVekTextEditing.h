// What the editing commands and the transfer stream share: places in a box, the fonts of runs, making runs,
// removing characters with what they use, reading a paragraph back, laying out what changed.
#pragma once

#include "document/VekKinds.h"
#include "platform/ByteStream.h"
#include "uVekbox.h"
#include "uVekboxPainter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace vekedit {

inline constexpr unsigned char kOpenDouble = 0x93, kCloseDouble = 0x94, kOpenSingle = 0x91, kCloseSingle = 0x92;

inline TVekparag &para(TVekboxModel &m, int i)
{
    return *m.Paragraphs[static_cast<std::size_t>(i)];
}
inline int paragraphCount(const TVekboxModel &m)
{
    return static_cast<int>(m.Paragraphs.size());
}

inline TVekTextPos at(int paragraph, int character)
{
    TVekTextPos p;
    p.ParaIndex = paragraph;
    p.CharIndex = character;
    return p;
}

// The ordered ends of the selection, or the caret twice; never negative, never past the text.
struct Ends {
    int sp = 0, sc = 0, ep = 0, ec = 0;
};
inline Ends selectionEnds(const TVekboxModel &m)
{
    const TVekTextPos s = m.SelectionExists ? m.GetSelStartPos() : m.Caret;
    const TVekTextPos e = m.SelectionExists ? m.GetSelEndPos() : m.Caret;
    const int last = std::max(paragraphCount(m) - 1, 0);
    Ends r{std::clamp(s.ParaIndex, 0, last), std::max(s.CharIndex, 0), std::clamp(e.ParaIndex, 0, last),
           std::max(e.CharIndex, 0)};
    if (paragraphCount(m) > 0) {
        r.sc = std::min(r.sc, m.Paragraphs[static_cast<std::size_t>(r.sp)]->Length());
        r.ec = std::min(r.ec, m.Paragraphs[static_cast<std::size_t>(r.ep)]->Length());
    }
    return r;
}

// The font in force at a character: its run's format, or the paragraph's style where no run is.
inline TMyFont fontAt(const TVekparag &p, int i)
{
    const TVekFontStyle *run = p.RunFormatAt(i);
    return run ? run->Effective() : p.Style.Effective();
}

// A new format on the paragraph's base style holding Font; returns its index.
inline int addFormat(TVekparag &p, const TMyFont &font)
{
    auto f = std::make_unique<TVekFontStyle>();
    f->SetBaseStyle(p.Style.BaseStyle);
    f->Assign(font);
    p.Formats.push_back(std::move(f));
    return static_cast<int>(p.Formats.size()) - 1;
}

// Makes character At start a run with Font (its own format changed, or a new one).
inline void startRunWith(TVekparag &p, int at, const TMyFont &font)
{
    TVekCharInfo &c = p.Chars[static_cast<std::size_t>(at)];
    if (c.FormatIndex >= 0 && c.FormatIndex < static_cast<int>(p.Formats.size()) &&
        p.Formats[static_cast<std::size_t>(c.FormatIndex)]) {
        p.Formats[static_cast<std::size_t>(c.FormatIndex)]->Assign(font);
        return;
    }
    c.FormatIndex = addFormat(p, font);
}

inline void discardObject(TVekboxModel &m, TVekoggetto *object)
{
    if (!object)
        return;
    if (TPageObjects *page = m.Page())
        page->DiscardObject(object);
    else
        object->FreeControl();
}

// Frees the formats and objects of characters From..To-1 (their slots stay, nil) and removes the characters.
inline void removeCharacters(TVekboxModel &m, TVekparag &p, int from, int to)
{
    to = std::min(to, p.Length());
    if (from >= to)
        return;
    for (int k = from; k < to; ++k) {
        TVekCharInfo &c = p.Chars[static_cast<std::size_t>(k)];
        if (c.FormatIndex >= 0 && c.FormatIndex < static_cast<int>(p.Formats.size()))
            p.Formats[static_cast<std::size_t>(c.FormatIndex)].reset();
        if (c.ObjectIndex >= 0 && c.ObjectIndex < static_cast<int>(p.Objects.size())) {
            TVekoggetto *object = p.Objects[static_cast<std::size_t>(c.ObjectIndex)];
            p.Objects[static_cast<std::size_t>(c.ObjectIndex)] = nullptr;
            discardObject(m, object);
        }
    }
    p.Text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    p.Chars.erase(p.Chars.begin() + from, p.Chars.begin() + to);
}

// Lays paragraphs First..Last out again from Top; the ones after move by the change against OldBottom.
inline void relayout(TVekboxModel &m, int first, int last, int top, int oldBottom)
{
    if (paragraphCount(m) == 0)
        return;
    first = std::clamp(first, 0, paragraphCount(m) - 1);
    last = std::clamp(last, first, paragraphCount(m) - 1);
    m.RelayoutRange(first, last, oldBottom + 1, top);
}

// The caret at a place, blinking, nothing selected.
inline void placeCaret(TVekboxModel &m, int paragraph, int character)
{
    const TVekTextPos p = at(paragraph, character);
    m.SetSelectionEnds(p, p);
    m.ClearSelection();
    m.ResolvePosition(m.Caret);
    m.CaretBlinking = true;
}

// Header and footer counts stay within the paragraphs after the body changed size.
inline void clampCounts(TVekboxModel &m)
{
    const int now = paragraphCount(m);
    m.HeaderCount = std::clamp(m.HeaderCount, 0, now);
    m.FooterCount = std::clamp(m.FooterCount, 0, now - m.HeaderCount);
}

// Reads one paragraph of mode Mode from the stream into a new paragraph of the box.
inline std::unique_ptr<TVekparag> readParagraph(TVekboxModel &m, plat::MemoryStream &in, int mode, std::uint8_t mark)
{
    auto p = std::make_unique<TVekparag>(&m);
    p->Mark = mark;
    p->ReadTaggedEx(in, mode, TVekRemap{});
    if (p->Chars.empty())
        p->Chars.emplace_back();
    return p;
}

// Measures character At of P (its height, ascent and width) with Font; a character that continues the run of
// the one before it is kerned after it.
inline void measureCharacter(TVekparag &p, int atChar, const TMyFont &font)
{
    TVekCharInfo &c = p.Chars[static_cast<std::size_t>(atChar)];
    const TextMetrics metrics = MeasureFont(p.Box->Measurer(), font);
    c.Height = metrics.Height;
    c.Ascent = metrics.Ascent;
    int previous = -1;
    if (atChar > 0 && c.FormatIndex < 0) {
        const TVekCharInfo &before = p.Chars[static_cast<std::size_t>(atChar - 1)];
        if (before.ObjectIndex < 0 && before.LinkId == c.LinkId)
            previous = static_cast<unsigned char>(p.Text[static_cast<std::size_t>(atChar - 1)]);
    }
    c.Width = c.DrawWidth =
        p.MeasureChar(font, static_cast<unsigned char>(p.Text[static_cast<std::size_t>(atChar)]), previous);
}

// The font a character of P is measured in: its run, through the link font when it is linked.
inline TMyFont measuringFont(const TVekparag &p, int i)
{
    const TMyFont run = fontAt(p, i);
    return p.Chars[static_cast<std::size_t>(i)].LinkId != NoObject ? LinkFontOf(run, p.Style) : run;
}

} // namespace vekedit
