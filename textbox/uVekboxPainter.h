// Paints a text box from its read-only model onto any QPainter: a widget, a QImage or a printer. Text is drawn in
// the fonts of the box's own measurer, the one it was laid out with, so what is painted is what was measured on
// screen and on paper alike. Painting changes nothing in the model.
#pragma once

#include "uVekbox.h"

#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

// What a box is painted with besides its model: the size and modes of whatever shows it, the colours of its
// palette, the background tiles, the carets, and what its embedded objects show.
struct TVekboxPaintOptions {
    int Width = 0, Height = 0;
    bool ReadOnly = false;
    bool Locked = false;
    // The frame of an embedded box is drawn (the frame set shows boundaries and the box may show one).
    bool ShowFrame = false;
    // A table's own box: a raised one-pixel frame.
    bool TableFrame = false;
    QColor Light, Dark, Highlight, HighlightedText;
    // The background picture at the size of one tile, and where the tile grid starts in the box.
    QPixmap Tile;
    QPoint TileOrigin;
    // Rectangles inverted over the painted text (the caret and the drop mark).
    std::vector<QRect> Inverted;
    // Draws what an embedded object shows at its character's cell; false when the object shows nothing there,
    // which ends what its line shows. Unset: the objects are shown by others (controls) and lines go on.
    std::function<bool(QPainter &, TVekoggetto &, const QRect &)> DrawObject;
    // A printout's band: a line is painted whole when its top lies within the clip and not at all otherwise, so
    // no line is split between two sheets; numbers and bullets go with their paragraph's first line.
    bool LinesByTop = false;
    // The box paints its own background; a printout paints sheets and cells itself, as its caller asks.
    bool PaintsBackground = true;

    // The colours of a palette (light and dark for hatches and frames, the highlight pair for the selection).
    void SetColors(const QPalette &palette);
    // A box of that size shown as it is, without carets, in the application's colours.
    static TVekboxPaintOptions Plain(int width, int height);
};

class TVekboxPainter {
public:
    explicit TVekboxPainter(const TVekboxModel &box) : box_(box) {}

    // Paints the part of the box inside Clip (box coordinates).
    void Paint(QPainter &painter, const QRect &clip, const TVekboxPaintOptions &options) const;

    // The strings a line is drawn as: characters Start..End-1 at X. A run whose string the measurer finds more
    // than 4 pixels wider or narrower than its laid-out characters is drawn one character at a time at their
    // laid-out places; selection ends, run starts, links, objects and blanks split runs.
    struct Piece {
        int Start = 0, End = 0, X = 0;
        bool operator==(const Piece &) const = default;
    };
    std::vector<Piece> LinePieces(int paraIndex, const TVekline &line) const;

    // The background picture of the box decoded at its tile size (the record's size; the picture's own when the
    // record gives none); a null pixmap without one.
    static QPixmap TileOf(const TVekoggetto *picture);
    // Where the tile grid of a box starts that is not embedded: the page's scroll position for a fixed
    // background, else the box corner; as the last tile corner at or before the box corner.
    static QPoint GridCorner(QPoint origin, QSize tile);

private:
    struct State;
    void PaintBackground(QPainter &painter, const QRect &rect, const TVekboxPaintOptions &options) const;
    void PaintFrame(QPainter &painter, const TVekboxPaintOptions &options) const;
    void PaintParagraph(QPainter &painter, int index, const QRect &clip, const TVekboxPaintOptions &options) const;
    void PaintLine(QPainter &painter, int paraIndex, const TVekline &line, int contentTop, State &state,
                   const QRect &clip, const TVekboxPaintOptions &options) const;
    void PaintSpellMarks(QPainter &painter, const TVekparag &para, const TVekline &line, int contentTop) const;
    void SetFont(QPainter &painter, State &state, const TMyFont &font) const;
    bool Selected(int paraIndex, int charIndex) const;

    const TVekboxModel &box_;
};

// Fills Rect with Color, or tiles it with Tile on the grid through Origin; under a tile with transparent parts
// Color is filled first. Without Color nothing is filled (a transparent box, or the tiles alone).
void PaintTiledBackground(QPainter &painter, const QRect &rect, const std::optional<QColor> &color, const QPixmap &tile,
                          QPoint origin);
// Colour records (0x00BBGGRR) as Qt colours.
QColor QColorOfRecord(TColor color);

// The link font: the run's style exclusive-or the paragraph's link style, the link colour, the link size when
// one is set.
TMyFont LinkFontOf(const TMyFont &run, const TVekParaStyle &style);
