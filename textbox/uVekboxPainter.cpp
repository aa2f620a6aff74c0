/*
 * Draws a text box in layers: background or tiles, the frame, the paragraphs that touch the clip,
 * and last the inverted rectangles. Formats and links are noted on the characters and stay in
 * force until the next change, so each paragraph sets up one State that is handed from line to
 * line in order. LinePieces decides which strings a line is split into; PaintLine walks the same
 * characters, tracks the fonts and draws each piece when it reaches its first character. Both
 * walks advance by the laid-out widths, so text, objects and selection stay aligned.
 */
#include "uVekboxPainter.h"

#include "document/VekObjects.h"
#include "platform/CodePages.h"
#include "platform/Win1252.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// The two numbering values of a paragraph style that get a marker; with any other value
// PaintParagraph draws none.
constexpr int kNumbered = 6;
constexpr int kBulleted = 10;
constexpr unsigned char kBullet = 0x95; // the bullet of the code page, drawn in the paragraph's own font
// A string drawn as one may differ this much from the sum of its laid-out characters.
constexpr int kRedrawTolerance = 4;

QColor qcolorOf(TColor c)
{
    return QColorOfRecord(c);
}

// A strict order: equal positions are not before each other, which is what lets Selected include
// its first end and leave out its last.
bool before(int paraA, int charA, int paraB, int charB)
{
    return paraA < paraB || (paraA == paraB && charA < charB);
}

} // namespace

TMyFont LinkFontOf(const TMyFont &run, const TVekParaStyle &style)
{
    TMyFont f = run;
    f.Color = style.GetLinkColor();
    // The exclusive-or toggles: a link style with underline underlines a plain run, but takes the
    // line away from a run that is already underlined.
    f.Style = TFontStyles::fromBits(f.Style.bits() ^ style.GetLinkStyle().bits());
    if (style.HasLinkSize())
        f.Size = style.GetLinkSize();
    return f;
}

void TVekboxPaintOptions::SetColors(const QPalette &palette)
{
    Light = palette.color(QPalette::Light);
    Dark = palette.color(QPalette::Dark);
    Highlight = palette.color(QPalette::Highlight);
    HighlightedText = palette.color(QPalette::HighlightedText);
}

TVekboxPaintOptions TVekboxPaintOptions::Plain(int width, int height)
{
    TVekboxPaintOptions o;
    o.Width = width;
    o.Height = height;
    o.SetColors(QGuiApplication::palette());
    return o;
}

// The fonts in force while a paragraph is painted.
struct TVekboxPainter::State {
    TMyFont runFont; // the run in force
    TMyFont font;    // what the characters are drawn in: the run font, or the link font inside a link
    ObjectId link = NoObject;
    int offset = 0; // a lowered run is drawn half its height lower
    // Kept here because a selected piece leaves the highlight colour in the painter's pen;
    // PaintLine sets the pen again for each piece it draws.
    QColor color;
    int ascent = 0; // of the painting font
};

QPixmap TVekboxPainter::TileOf(const TVekoggetto *picture)
{
    if (!picture)
        return {};
    const std::string bytes = picture->PrimaryBytes();
    const QImage image =
        QImage::fromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()));
    // Bytes that cannot be decoded give the same null pixmap as no picture, and with a null tile
    // PaintBackground goes by the plain colour rules.
    if (image.isNull())
        return {};
    QSize tile;
    if (picture->Kind == immagineNew)
        tile = QSize(vek::PlacedPicture(*picture).Width(), vek::PlacedPicture(*picture).Height());
    else
        tile = QSize(vek::Picture(*picture).Width(), vek::Picture(*picture).Height());
    // A record without a size tiles the picture at its own size, so the box is never left unpainted.
    if (tile.width() <= 0 || tile.height() <= 0)
        tile = image.size();
    // The scaling ignores proportions so that the tile has exactly the wanted size; the grid
    // arithmetic works with the pixmap's own width and height.
    return QPixmap::fromImage(
        image.size() == tile ? image : image.scaled(tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPoint TVekboxPainter::GridCorner(QPoint origin, QSize tile)
{
    // The remainders below divide by the tile size, so an empty tile hands the origin back
    // unchanged.
    if (tile.width() <= 0 || tile.height() <= 0)
        return origin;
    const auto corner = [](int v, int size) {
        // The remainder in C++ takes the sign of v, so one size is added and the remainder taken
        // again to land in 0..size-1. With size 50, v = 20 gives m = 20 and the corner -30; v =
        // -20 gives m = 30 and the corner -20; v = 100 gives 0.
        const int m = ((v % size) + size) % size;
        return m == 0 ? 0 : m - size;
    };
    return QPoint(corner(origin.x(), tile.width()), corner(origin.y(), tile.height()));
}

void TVekboxPainter::Paint(QPainter &painter, const QRect &clip, const TVekboxPaintOptions &options) const
{
    // While the count is above zero nothing is drawn, not even the background, so the device keeps
    // what it showed.
    if (box_.UpdateCount > 0)
        return;
    PaintBackground(painter, clip, options);
    PaintFrame(painter, options);
    for (int i = 0; i < static_cast<int>(box_.Paragraphs.size()); ++i) {
        const TVekparag &p = *box_.Paragraphs[static_cast<std::size_t>(i)];
        // A coarse test with both edges included; PaintLine and the marker code decide more finely
        // what is drawn.
        if (p.Bottom >= clip.top() && p.Top <= clip.bottom())
            PaintParagraph(painter, i, clip, options);
    }
    // The carets invert what lies below them.
    for (const QRect &r : options.Inverted) {
        if (!r.intersects(clip))
            continue;
        painter.save();
        // Difference with white turns a channel value v into 255 - v, so black becomes white and
        // white black. The save and restore keep this mode away from later drawing.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(r, Qt::white);
        painter.restore();
    }
}

QColor QColorOfRecord(TColor c)
{
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

void PaintTiledBackground(QPainter &painter, const QRect &rect, const std::optional<QColor> &color, const QPixmap &tile,
                          QPoint origin)
{
    // The mode is set without a save, so it is still in force for the caller afterwards.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!tile.isNull()) {
        if (color && tile.hasAlphaChannel())
            painter.fillRect(rect, *color);
        // Finds the point of the tile that belongs at the rectangle's top left corner, so that a
        // partial repaint continues the same grid. With origin -30, tile width 50 and a rectangle
        // starting at 0, the offset is 30.
        const auto mod = [](int v, int size) { return ((v % size) + size) % size; };
        painter.drawTiledPixmap(
            rect, tile,
            QPoint(mod(rect.left() - origin.x(), tile.width()), mod(rect.top() - origin.y(), tile.height())));
    } else if (color) {
        painter.fillRect(rect, *color);
    }
}

void TVekboxPainter::PaintBackground(QPainter &painter, const QRect &rect, const TVekboxPaintOptions &options) const
{
    if (!options.PaintsBackground)
        return;
    // An embedded box shows the tiles alone; a transparent one without tiles shows what lies below.
    const bool tiled = box_.BackPicture && !options.Tile.isNull();
    // With tiles only the embedding decides about the colour and Transparent plays no part;
    // without tiles only Transparent does. A colour passed along with opaque tiles is not painted.
    const bool fill = tiled ? !box_.IsEmbedded() : !box_.Transparent;
    PaintTiledBackground(painter, rect, fill ? std::optional<QColor>(qcolorOf(box_.BackColor)) : std::nullopt,
                         tiled ? options.Tile : QPixmap(), options.TileOrigin);
    // The two opposite hatches lie over the finished background and below the text. A read-only
    // box gets none even when it is locked.
    if (options.Locked && !options.ReadOnly) {
        painter.fillRect(rect, QBrush(options.Light, Qt::FDiagPattern));
        painter.fillRect(rect, QBrush(options.Dark, Qt::BDiagPattern));
    }
}

void TVekboxPainter::PaintFrame(QPainter &painter, const TVekboxPaintOptions &options) const
{
    if (!box_.IsEmbedded() || !options.ShowFrame)
        return;
    const int w = options.Width, h = options.Height;
    painter.save();
    // The table frame takes precedence over FrameWidth. The dark lines come last, so they own the
    // two corner pixels they share with the light ones.
    if (options.TableFrame) {
        painter.setPen(options.Light);
        painter.drawLine(0, 0, w - 1, 0);
        painter.drawLine(0, 0, 0, h - 1);
        painter.setPen(options.Dark);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        painter.drawLine(0, h - 1, w - 1, h - 1);
    } else if (box_.FrameWidth > 0) {
        // One ring per pixel of width, each a pixel further in, with light and dark the other way
        // round than in a table frame. The second bound stops the rings before they cross: in a
        // box 5 pixels high i ends at 2, the middle row.
        for (int i = 0; i < box_.FrameWidth && 2 * i < std::min(w, h); ++i) {
            painter.setPen(options.Dark);
            painter.drawLine(i, i, w - 1 - i, i);
            painter.drawLine(i, i, i, h - 1 - i);
            painter.setPen(options.Light);
            painter.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
            painter.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
        }
    } else {
        // Width 0 makes a cosmetic pen, one device pixel wide at any scale. The half-pixel shift
        // below puts it on pixel centres: with w = 100 the sides lie at 0.5 and 99.5, inside the
        // box.
        QPen pen(Qt::black, 0);
        pen.setDashPattern({1.0, 1.0});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
    painter.restore();
}

// Changes font, colour and ascent together. A font set on the painter alone would leave the old
// ascent in the state and shift the baseline PaintLine computes. The run font, the link and the
// offset are left to the caller.
void TVekboxPainter::SetFont(QPainter &painter, State &state, const TMyFont &font) const
{
    state.font = font;
    state.color = qcolorOf(font.Color);
    state.ascent = box_.Measurer().Metrics(font).Ascent;
    painter.setFont(box_.Measurer().PaintFont(font));
}

bool TVekboxPainter::Selected(int paraIndex, int charIndex) const
{
    if (!box_.SelectionShown || !box_.SelectionExists)
        return false;
    // The getters return the ends in order, so a selection stored backwards works too. With ends
    // at characters 3 and 5 of a paragraph, 3 and 4 are selected and 5 is not.
    const TVekTextPos from = box_.GetSelStartPos(), to = box_.GetSelEndPos();
    return !before(paraIndex, charIndex, from.ParaIndex, from.CharIndex) &&
           before(paraIndex, charIndex, to.ParaIndex, to.CharIndex);
}

void TVekboxPainter::PaintParagraph(QPainter &painter, int index, const QRect &clip,
                                    const TVekboxPaintOptions &options) const
{
    const TVekparag &p = *box_.Paragraphs[static_cast<std::size_t>(index)];
    const TVekParaStyle &style = p.Style;
    const int contentTop = p.Top + p.TopMargin();
    TextMeasurer &measurer = box_.Measurer();

    if (!box_.IsEmbedded() && !options.ReadOnly && (p.Mark == 1 || p.Mark == 2)) {
        // The height counts both end rows: with Top = 20 and Bottom = 40 the band starts at 18 and
        // is 24 high, so its last row is 41.
        const QRect band(0, p.Top - 2, options.Width, p.Bottom + 1 - (p.Top - 2) + 1);
        painter.fillRect(band, QBrush(options.Light, Qt::FDiagPattern));
        painter.fillRect(band, QBrush(options.Dark, Qt::BDiagPattern));
    }

    State state;
    // The style's font holds until the first character that brings a format of its own. The marker
    // is drawn in it too, whatever the first run looks like.
    state.runFont = style.Effective();
    SetFont(painter, state, state.runFont);
    // PaintLine works out the offset again only where a format begins, so text before the first
    // format depends on this value.
    if (state.runFont.Position == fpSubscript)
        state.offset = measurer.Metrics(state.runFont).Height / 2;

    if (p.Lines.empty())
        return;
    const TVekline &first = p.Lines.front();
    const int numbering = style.GetNumbering();
    if (numbering == kNumbered || numbering == kBulleted) {
        const int left = box_.DeviceX(style.GetLeftMargin());
        const int indent = box_.DeviceX(style.GetFirstIndent());
        const bool numbered = numbering == kNumbered;
        const int markerTop = contentTop + first.Top;
        // For a band this is the test PaintLine applies to the first line, so marker and line land
        // on the same sheet.
        const bool markerShown = !options.LinesByTop || (markerTop >= clip.top() && markerTop <= clip.bottom());
        const std::string marker =
            numbered ? std::to_string(p.Number) + ". " : std::string(1, static_cast<char>(kBullet));
        int x = box_.DeviceX(style.GetLeftMargin() + style.GetFirstIndent()); // a hanging marker
        if (indent >= 0) {
            if (numbered) {
                const int w = measurer.TextWidth(state.font, marker);
                // A number that does not fit into the indent is moved left to end at the margin.
                // With left = 40 and a marker 18 wide, an indent of 10 gives x = 22 and an indent
                // of 30 gives x = 40.
                x = indent < w ? left - w : left;
            } else {
                // Here the indent is compared in the style's own units, before DeviceX converts
                // it; up to 9 is too narrow for the bullet, which then starts 10 units left of the
                // margin.
                x = style.GetFirstIndent() > 9 ? left : box_.DeviceX(style.GetLeftMargin() - 10);
            }
        }
        if (markerShown) {
            painter.setPen(state.color);
            painter.drawText(QPoint(x, contentTop + first.Top + first.Ascent), plat::toQString(marker));
        }
    }
    // An empty paragraph ends here, after its marker, so an empty list item still shows its number
    // or bullet.
    if (p.Length() == 0)
        return;
    // Lines outside the clip are walked as well, in order: their format and link changes make up
    // the state the next line starts with.
    for (const TVekline &line : p.Lines)
        PaintLine(painter, index, line, contentTop, state, clip, options);
}

std::vector<TVekboxPainter::Piece> TVekboxPainter::LinePieces(int paraIndex, const TVekline &line) const
{
    std::vector<Piece> pieces;
    const TVekparag &p = *box_.Paragraphs[static_cast<std::size_t>(paraIndex)];
    const TVekParaStyle &style = p.Style;
    const int end = std::min(line.Start + line.Count, p.Length());
    TextMeasurer &measurer = box_.Measurer();

    // The run in force at the line's start.
    TMyFont runFont = style.Effective();
    ObjectId link = NoObject;
    // The method can be asked for a single line without painting those before it, so it replays
    // the paragraph from its first character. An index outside the format list leaves the previous
    // font in force.
    for (int k = 0; k < line.Start; ++k) {
        const TVekCharInfo &c = p.Chars[static_cast<std::size_t>(k)];
        if (c.FormatIndex >= 0 && c.FormatIndex < static_cast<int>(p.Formats.size()))
            runFont = p.Formats[static_cast<std::size_t>(c.FormatIndex)]->Effective();
        link = c.LinkId;
    }

    int x = line.Left + line.AlignOffset;
    int i = line.Start;
    while (i < end) {
        const TVekCharInfo &c = p.Chars[static_cast<std::size_t>(i)];
        if (c.FormatIndex >= 0 && c.FormatIndex < static_cast<int>(p.Formats.size()))
            runFont = p.Formats[static_cast<std::size_t>(c.FormatIndex)]->Effective();
        link = c.LinkId;
        if (c.ObjectIndex >= 0) {
            x += c.DrawWidth;
            ++i;
            continue;
        }
        const bool inSelection = Selected(paraIndex, i);
        const auto continues = [&](int k, bool overBlanks) {
            const TVekCharInfo &n = p.Chars[static_cast<std::size_t>(k)];
            // A character that starts a format ends the piece even if the font would look the
            // same, because PaintLine changes its state there and draws a piece in one state.
            return n.FormatIndex < 0 && n.LinkId == link && n.ObjectIndex < 0 &&
                   (overBlanks || p.Text[static_cast<std::size_t>(k)] != ' ') && Selected(paraIndex, k) == inSelection;
        };
        const auto widthOf = [&](int from, int to) {
            int sum = 0;
            for (int k = from; k < to; ++k)
                sum += p.Chars[static_cast<std::size_t>(k)].DrawWidth;
            return sum;
        };
        // Must be the same choice PaintLine makes, or the widths would be checked against a font
        // that is not the one drawn.
        const TMyFont font = link == NoObject ? runFont : LinkFontOf(runFont, style);
        // The run's whole stretch across its blanks is one string where the layout placed it as the font does
        // (a line that is not justified): a printout writes every string drawn into its page.
        int whole = i + 1;
        while (whole < end && continues(whole, true))
            ++whole;
        // Without a blank in it the stretch is just one word, which the code below handles with
        // the same check.
        if (whole - i > 1 && std::find(p.Text.begin() + i, p.Text.begin() + whole, ' ') != p.Text.begin() + whole) {
            const int sum = widthOf(i, whole);
            const std::string_view stretch(p.Text.data() + i, static_cast<std::size_t>(whole - i));
            // If the characters add up to 120 and the string measures 123, it becomes one piece.
            // If widened blanks bring the sum to 140, the difference of 17 sends it on to be split
            // into words.
            if (std::abs(measurer.TextWidth(font, stretch) - sum) <= kRedrawTolerance) {
                pieces.push_back({i, whole, x});
                x += sum;
                i = whole;
                continue;
            }
        }
        int j = i + 1;
        // On this path a blank is a piece by itself and a word stops before the next blank, so
        // each word starts at its laid-out x however wide the blanks are.
        if (p.Text[static_cast<std::size_t>(i)] != ' ')
            while (j < end && continues(j, false))
                ++j;
        const int sum = widthOf(i, j);
        const std::string_view run(p.Text.data() + i, static_cast<std::size_t>(j - i));
        // A single character is not measured, since it cannot be split further.
        if (j - i > 1 && std::abs(measurer.TextWidth(font, run) - sum) > kRedrawTolerance) {
            for (int k = i; k < j; ++k) {
                pieces.push_back({k, k + 1, x});
                x += p.Chars[static_cast<std::size_t>(k)].DrawWidth;
            }
        } else {
            pieces.push_back({i, j, x});
            x += sum;
        }
        i = j;
    }
    return pieces;
}

void TVekboxPainter::PaintLine(QPainter &painter, int paraIndex, const TVekline &line, int contentTop, State &state,
                               const QRect &clip, const TVekboxPaintOptions &options) const
{
    const TVekparag &p = *box_.Paragraphs[static_cast<std::size_t>(paraIndex)];
    const TVekParaStyle &style = p.Style;
    const int end = std::min(line.Start + line.Count, p.Length());
    const int lineTop = contentTop + line.Top;
    const int baseline = lineTop + line.Ascent;
    // In bands of 0..99 and 100..199 a line with top 95 and height 20 belongs to the first band
    // only; the overlap test used otherwise would accept it in both.
    const bool visible = options.LinesByTop ? lineTop >= clip.top() && lineTop <= clip.bottom()
                                            : lineTop <= clip.bottom() && lineTop + line.Height > clip.top();

    // A line that is not visible gets no pieces, but the loop still runs to carry the state on and
    // to offer tables.
    const std::vector<Piece> pieces = visible ? LinePieces(paraIndex, line) : std::vector<Piece>{};
    std::size_t next = 0; // the next piece to draw

    int x = line.Left + line.AlignOffset;
    for (int i = line.Start; i < end; ++i) {
        const TVekCharInfo &c = p.Chars[static_cast<std::size_t>(i)];
        if (c.FormatIndex >= 0 && c.FormatIndex < static_cast<int>(p.Formats.size())) {
            state.runFont = p.Formats[static_cast<std::size_t>(c.FormatIndex)]->Effective();
            state.offset =
                state.runFont.Position == fpSubscript ? box_.Measurer().Metrics(state.runFont).Height / 2 : 0;
            // This still uses the link of the previous character; if the link changes on the same
            // character, the next check sets the font again.
            SetFont(painter, state, state.link == NoObject ? state.runFont : LinkFontOf(state.runFont, style));
        }
        if (c.LinkId != state.link) {
            state.link = c.LinkId;
            // Built from the run font and not from the font in force, since applying the link
            // style a second time would toggle it off again.
            SetFont(painter, state, state.link == NoObject ? state.runFont : LinkFontOf(state.runFont, style));
        }
        if (c.ObjectIndex >= 0) {
            TVekoggetto *object = p.ObjectAt(i);
            // A band shows the objects of its own lines, and every table that reaches into it (its cells choose
            // their lines by the band themselves).
            const bool offered = visible || !options.LinesByTop || (object && object->Kind == tabellaHtml);
            if (options.DrawObject && offered) {
                // The cell stands on the line's baseline: its top lies the character's own ascent
                // above it.
                const QRect cell(x, baseline - c.Ascent, c.DrawWidth, c.Height);
                if (!object || !options.DrawObject(painter, *object, cell))
                    break; // an object that shows nothing ends what the line can show
            }
            x += c.DrawWidth;
            continue;
        }
        x += c.DrawWidth;
        // Pieces come in rising order of Start, so one index is enough. The characters inside a
        // piece match no start and only add their width to x.
        if (!visible || next >= pieces.size() || pieces[next].Start != i)
            continue;
        const Piece &piece = pieces[next++];
        const bool inSelection = Selected(paraIndex, i);
        int width = 0;
        for (int k = piece.Start; k < piece.End; ++k)
            width += p.Chars[static_cast<std::size_t>(k)].DrawWidth;
        // The laid-out top of the character is baseline - c.Ascent, and drawText wants a baseline,
        // so the painting font's ascent is added. With baseline 100 and c.Ascent 12, a font with
        // ascent 10 is drawn at 98, its top still at 88.
        const int y = baseline + state.offset - c.Ascent + state.ascent;
        // Filled before the test for blanks, so that selected blanks are highlighted although no
        // string is drawn for them.
        if (inSelection)
            painter.fillRect(QRect(piece.X, lineTop, width, line.Height), options.Highlight);
        // A blank is drawn only where an underlined or struck-out run keeps its line across it: a printout
        // writes every string drawn into its page.
        if (piece.End - piece.Start == 1 && p.Text[static_cast<std::size_t>(piece.Start)] == ' ' &&
            !state.font.Style.has(fsUnderline) && !state.font.Style.has(fsStrikeOut))
            continue;
        painter.setPen(inSelection ? options.HighlightedText : state.color);
        painter.drawText(QPoint(piece.X, y),
                         plat::toQString(std::string_view(p.Text.data() + piece.Start,
                                                          static_cast<std::size_t>(piece.End - piece.Start)),
                                         plat::codePageOfFontCharset(state.font.Charset)));
    }
    if (visible && !p.SpellMarks.empty())
        PaintSpellMarks(painter, p, line, contentTop);
}

void TVekboxPainter::PaintSpellMarks(QPainter &painter, const TVekparag &para, const TVekline &line,
                                     int contentTop) const
{
    // The marks may be shorter than the text; characters beyond their end count as unmarked.
    const int end = std::min({line.Start + line.Count, para.Length(), static_cast<int>(para.SpellMarks.size())});
    const int y = contentTop + line.Top + line.Height - 1;
    QPen pen(QColor(255, 0, 0), 0);
    pen.setDashPattern({2.0, 2.0});
    painter.save();
    painter.setPen(pen);
    int x = line.Left + line.AlignOffset;
    int i = line.Start;
    while (i < end) {
        if (para.SpellMarks[static_cast<std::size_t>(i)] != '!') {
            x += para.Chars[static_cast<std::size_t>(i)].DrawWidth;
            ++i;
            continue;
        }
        const int from = x;
        // Neighbouring marked characters share one stroke, so the dashes do not start anew at each
        // character.
        while (i < end && para.SpellMarks[static_cast<std::size_t>(i)] == '!') {
            x += para.Chars[static_cast<std::size_t>(i)].DrawWidth;
            ++i;
        }
        painter.drawLine(QPointF(from, y + 0.5), QPointF(x, y + 0.5));
        // The upper line starts 2 pixels later, the length of one dash, so its dashes stand over
        // the gaps of the lower one and the two together look like a wave.
        painter.drawLine(QPointF(from + 2, y - 0.5), QPointF(x, y - 0.5));
    }
    painter.restore();
}
