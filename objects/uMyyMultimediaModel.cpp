/*
 * Holds the decisions and the drawing behind the marker and multimedia widgets, with no widget of
 * its own. Free functions pick an icon, tell when a mode change matters and paint icons from plain
 * shapes. TMultimediaModel drives one player: EnsurePlayer makes it, TakeFile checks the file and
 * sets the end report, and UpdatePlayer opens or closes it. From there StartOnePlay and LoopNotify
 * pass control back and forth until PlaysLeft runs out. Player errors are caught here and become a
 * message or are dropped.
 */
#include "uMyyMultimediaModel.h"

#include "document/VekKinds.h"
#include "foundation/Picture.h"
#include "foundation/uMsgDir.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <filesystem>

namespace {

using I = TMediaIcon;

// Indexed by the enum's value, so the order has to follow TMediaIcon, with the empty name for None
// first. A missing entry would still compile and leave a null at the end.
constexpr std::array<const char *, MediaIconCount + 1> IconNames{
    "",        "notepad", "binary",   "html",    "lancia",  "ancora", "hidden",  "dinhtml", "dinlist", "iniziof",
    "nota",    "foglio",  "fogliolk", "imagelk", "fond",    "xcoord", "ycoord",  "triang",  "par",     "dbdb",
    "dbquery", "dbbegin", "dbend",    "dbcount", "dbfirst", "dblast", "dbtesto", "dbrep",   "dbsalto", "flashlo",
};

void letters(QPainter &p, const QRect &r, const char *text, QColor colour, int pixels = 8)
{
    QFont font("Arial");
    // The size is in pixels, so the letters fit the 18 by 18 icon whatever the resolution of the
    // device.
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, QString::fromLatin1(text));
}

// A sheet of paper with a folded corner.
void sheet(QPainter &p, QColor fill)
{
    QPainterPath path;
    path.moveTo(3, 1);
    path.lineTo(11, 1);
    path.lineTo(15, 5);
    path.lineTo(15, 17);
    path.lineTo(3, 17);
    path.closeSubpath();
    p.setBrush(fill);
    // The black pen stays set afterwards, and the notepad icon draws its lines with it.
    p.setPen(Qt::black);
    p.drawPath(path);
    p.drawLine(11, 1, 11, 5);
    p.drawLine(11, 5, 15, 5);
}

// A small chain link in the lower right corner: the object leads elsewhere.
void chain(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 160), 1.5));
    p.drawEllipse(QRectF(8, 11, 5, 4));
    p.drawEllipse(QRectF(11.5, 13, 5, 4));
}

// A database drum with a letter on it.
void drum(QPainter &p, const char *text)
{
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 220, 120));
    p.drawRect(QRectF(2.5, 4, 13, 11));
    p.drawEllipse(QRectF(2.5, 12, 13, 5));
    p.setPen(Qt::NoPen);
    // This second fill has no outline and runs from 3 to 15, just inside the side lines at 2.5 and
    // 15.5. It hides the upper arc of the bottom ellipse, so the body looks round.
    p.drawRect(QRectF(3, 4, 12, 10.5));
    p.setPen(Qt::black);
    p.drawEllipse(QRectF(2.5, 1.5, 13, 5));
    letters(p, QRect(2, 6, 14, 11), text, QColor(120, 40, 0), 7);
}

void tile(QPainter &p, QColor fill)
{
    p.setPen(QColor(90, 90, 90));
    p.setBrush(fill);
    p.drawRect(QRectF(0.5, 0.5, 17, 17));
}

} // namespace

const char *MediaIconName(TMediaIcon icon)
{
    return IconNames[static_cast<std::size_t>(icon)];
}

void PaintMediaIcon(QPainter &p, TMediaIcon icon, QPoint at)
{
    if (icon == I::None)
        return;
    p.save();
    // The icons are drawn in their own 18 by 18 square starting at 0, and the shift puts that
    // square in place. Save and restore keep the pens, brushes and shift from the caller.
    p.translate(at);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect all(0, 0, 18, 18);
    switch (icon) {
    case I::notepad:
        sheet(p, QColor(255, 255, 170));
        for (int y = 8; y <= 14; y += 3)
            p.drawLine(5, y, 13, y);
        break;
    case I::binary:
        tile(p, QColor(220, 230, 255));
        letters(p, all, "01", QColor(0, 0, 128));
        break;
    case I::html:
        tile(p, QColor(230, 255, 230));
        letters(p, all, "</>", QColor(0, 110, 0), 7);
        break;
    case I::dinhtml:
        tile(p, QColor(255, 230, 200));
        letters(p, all, "<%>", QColor(150, 60, 0), 7);
        break;
    case I::lancia: {
        tile(p, QColor(255, 245, 220));
        p.setPen(QPen(QColor(170, 0, 0), 2));
        p.drawLine(3, 14, 13, 4);
        p.setBrush(QColor(170, 0, 0));
        p.drawPolygon(QPolygonF({QPointF(14, 3), QPointF(8, 4), QPointF(13, 9)}));
        break;
    }
    case I::ancora:
        p.setPen(QPen(QColor(0, 60, 140), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(7, 1, 4, 4));
        p.drawLine(QPointF(9, 5), QPointF(9, 16));
        p.drawLine(QPointF(5, 8), QPointF(13, 8));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise: from 180 degrees over
        // another 180 gives the lower half.
        p.drawArc(QRectF(3, 8, 12, 8), 180 * 16, 180 * 16);
        break;
    case I::hidden:
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(1.5, 4.5, 15, 9));
        letters(p, all, "H", QColor(100, 100, 100));
        break;
    case I::dinlist:
        tile(p, Qt::white);
        p.setPen(QColor(0, 0, 128));
        for (int y = 4; y <= 14; y += 3) {
            p.drawLine(3, y, 4, y);
            p.drawLine(6, y, 14, y);
        }
        break;
    case I::iniziof:
        tile(p, QColor(200, 220, 255));
        p.setPen(QPen(QColor(0, 0, 140), 2));
        p.drawLine(5, 3, 5, 15);
        p.drawLine(5, 3, 13, 3);
        p.drawLine(5, 9, 11, 9);
        break;
    case I::nota:
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(3, 11, 5, 4));
        p.drawEllipse(QRectF(10, 9, 5, 4));
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(QPointF(7.5, 13), QPointF(7.5, 3));
        p.drawLine(QPointF(14.5, 11), QPointF(14.5, 1.5));
        p.drawLine(QPointF(7.5, 3), QPointF(14.5, 1.5));
        break;
    case I::foglio: sheet(p, Qt::white); break;
    case I::fogliolk:
        sheet(p, Qt::white);
        chain(p);
        break;
    case I::imagelk:
        tile(p, QColor(180, 220, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 140, 40));
        p.drawPolygon(QPolygonF({QPointF(1, 17), QPointF(7, 7), QPointF(12, 17)}));
        p.setBrush(QColor(250, 200, 0));
        p.drawEllipse(QRectF(11, 2, 4, 4));
        chain(p);
        break;
    case I::fond:
        tile(p, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 190, 230));
        // A checkerboard of 4-pixel cells: even rows fill columns 0 and 2, odd rows 1 and 3, so
        // row 1 has cells starting at 5 and 13.
        for (int y = 0; y < 4; ++y)
            for (int x = (y % 2); x < 4; x += 2)
                p.drawRect(1 + x * 4, 1 + y * 4, 4, 4);
        break;
    case I::xcoord:
    case I::ycoord:
        tile(p, Qt::white);
        p.setPen(QColor(120, 120, 120));
        p.drawLine(3, 15, 15, 15);
        p.drawLine(3, 3, 3, 15);
        letters(p, QRect(4, 1, 14, 14), icon == I::xcoord ? "X" : "Y", QColor(160, 0, 0), 9);
        break;
    case I::triang:
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 200, 0));
        p.drawPolygon(QPolygonF({QPointF(9, 1.5), QPointF(16.5, 16), QPointF(1.5, 16)}));
        letters(p, QRect(0, 4, 18, 13), "!", Qt::black, 9);
        break;
    case I::par:
        tile(p, QColor(240, 240, 255));
        letters(p, all, "P", QColor(0, 0, 160), 10);
        break;
    case I::dbdb: drum(p, ""); break;
    case I::dbquery: drum(p, "?"); break;
    case I::dbbegin: drum(p, "["); break;
    case I::dbend: drum(p, "]"); break;
    case I::dbcount: drum(p, "#"); break;
    case I::dbfirst: drum(p, "1"); break;
    case I::dblast: drum(p, "n"); break;
    case I::dbtesto: drum(p, "T"); break;
    case I::dbrep: drum(p, "*"); break;
    case I::dbsalto: drum(p, ">"); break;
    case I::flashlo:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 20, 20));
        p.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
        letters(p, all, "f", Qt::white, 13);
        break;
    case I::None: break;
    }
    p.restore();
}

// The width also decides how the panel is painted: at 90 (subtypes 27 and 28) PaintBelPanel adds
// the hint text, at 36 it does not. An unlisted shortObj subtype keeps the default look.
TBelPanelLook BelPanelLook(unsigned kind, unsigned subtype)
{
    TBelPanelLook look;
    if (kind == shortObj) {
        switch (subtype) {
        case 10: look.Icon = I::notepad; break;
        case 11: look.Icon = I::html; break;
        case 12: look.Icon = I::binary; break;
        case 13: look.Icon = I::lancia; break;
        case 14: look.Icon = I::ancora; break;
        case 15: look.Icon = I::triang; break;
        case 21: look.Icon = I::imagelk, look.Width = 36; break;
        case 22: look.Icon = I::fogliolk, look.Width = 36; break;
        case 23: look.Icon = I::foglio, look.Width = 36; break;
        case 24: look.Icon = I::fond, look.Width = 36; break;
        case 25: look.Icon = I::xcoord, look.Width = 36; break;
        case 26: look.Icon = I::ycoord, look.Width = 36; break;
        case 27: look.Icon = I::par, look.Width = 90; break;
        case 28: look.Icon = I::fond, look.Width = 90; break;
        default: break;
        }
        return look;
    }
    if (kind == inizioForm) {
        look.Icon = I::iniziof, look.Popup = TPanelPopup::FormStart, look.OwnPopup = true;
        return look;
    }
    // All remaining kinds count as input fields with their own menu. Those without a case here
    // keep the default icon.
    look.Popup = TPanelPopup::Input;
    look.OwnPopup = true;
    if (kind == inputStat && subtype == 5)
        look.Icon = I::hidden;
    else if (kind == inputDin && subtype == 11)
        look.Icon = I::dinlist;
    else if (kind == inputDin && subtype == 12)
        look.Icon = I::dinhtml;
    return look;
}

// While editing, the icon shows. On a read page the triangle stays, and the anchor shows only in
// the anchor preview.
bool BelPanelShowsIcon(TMediaIcon icon, bool readOnly, bool anchorPreview)
{
    return !readOnly || icon == I::triang || (icon == I::ancora && anchorPreview);
}

bool BelPanelNeedsModeRefresh(bool hasObject, unsigned kind, unsigned subtype, bool readOnly, bool anchorPreview)
{
    if (!hasObject || kind != shortObj)
        return readOnly;
    // These two keep their icon on a read page, as BelPanelShowsIcon has it, so the mode makes no
    // difference to them.
    if (subtype == 15 || (subtype == 14 && anchorPreview))
        return false;
    return readOnly;
}

// Cuts at the first ": ", so "Note: a: b" gives "a: b". A hint without that mark gives an empty
// text.
std::string HintAfterColon(const std::string &hint)
{
    const auto at = hint.find(": ");
    return at == std::string::npos ? std::string() : hint.substr(at + 2);
}

void PaintBelPanel(QPainter &p, const QRect &bounds, TMediaIcon icon, bool showIcon, const QString &text,
                   QColor colour)
{
    // Tested before showIcon, so the plain box is drawn in both modes.
    if (icon == I::None) {
        p.setPen(Qt::black);
        p.setBrush(colour);
        p.drawRect(bounds.adjusted(0, 0, -1, -1));
        return;
    }
    if (!showIcon)
        return;
    // Only the panels 90 wide have room for text beside the 18-pixel icon.
    if (bounds.width() > 36) {
        QFont font("Arial");
        font.setPointSize(8);
        p.setFont(font);
        const QRect textRect(bounds.left() + 18, bounds.top(), bounds.width() - 18, bounds.height());
        // The white ground covers just the text's own size, cut off at the panel's edge.
        p.fillRect(textRect.intersected(QRect(textRect.topLeft(), p.fontMetrics().size(0, text))), Qt::white);
        p.setPen(Qt::black);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
        p.setPen(Qt::blue);
        p.drawLine(bounds.left(), bounds.top(), bounds.right(), bounds.top());
    }
    PaintMediaIcon(p, icon, bounds.topLeft());
}

// Subtypes other than 6 and 7 never need a refresh. 6 needs one on a read page when customIsLive
// is set, 7 when the element type is 1 or from 9 to 19.
bool MultimediaNeedsModeRefresh(unsigned subtype, bool readOnly, bool customIsLive, unsigned elementType)
{
    if (subtype == 6)
        return customIsLive ? readOnly : false;
    if (subtype == 7)
        return elementType == 1 || (elementType >= 9 && elementType <= 19) ? readOnly : false;
    return false;
}

bool TMultimediaModel::EnsurePlayer()
{
    if (!Player) {
        Player = MakeMediaPlayer();
        // A new player has opened nothing, so the remembered name is dropped and TakeFile treats
        // the next file as new.
        fileName_.clear();
    }
    return Player != nullptr;
}

// Needs a player from EnsurePlayer, since it sets OnEnd without testing for one.
void TMultimediaModel::TakeFile(const std::string &path, bool readOnly)
{
    Play = readOnly;
    std::error_code error;
    // With the error argument, a path that cannot be queried counts as missing instead of
    // throwing.
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
        if (path != fileName_) {
            // The buttons stay off for a new file until UpdatePlayer has opened it.
            ButtonsEnabled = false;
            fileName_ = path;
        }
        if (Autostart) {
            // The report holds this model's address, so the owner has to clear OnEnd before the
            // model goes, as the control's destructor does.
            Player->OnEnd = [this] { LoopNotify(); };
            SetPlaysLeft(LoopCount);
        } else {
            Player->OnEnd = nullptr;
        }
        Message.clear();
        reportedMissing_.clear();
        return;
    }
    fileName_.clear();
    Message = "File not found: " + path;
    Play = false;
    // The view is refreshed often, so one missing path raises one error box. Finding a file clears
    // the memory, and a later loss is reported again.
    if (reportedMissing_ != path) {
        reportedMissing_ = path;
        ShowErrorBox(Message);
    }
}

bool TMultimediaModel::UpdatePlayer(bool play, bool autoJump)
{
    bool postStart = false;
    // During an automatic jump nothing is started, and the label shows a neutral word.
    if (autoJump) {
        play = false;
        Message = "Multimedia";
    } else if (Player) {
        ButtonsEnabled = false;
        // Without a file (a missing one) nothing opens, whichever mode asks.
        if (fileName_.empty())
            play = false;
        if (!play) {
            try {
                // A running play is stopped before closing. A player that refuses either step is
                // left as it is.
                if (Player->State() != TMediaState::Closed)
                    Player->Stop();
                Player->Close();
            } catch (const TMediaError &) {
            }
            // A missing file keeps its message: the hint would hide why nothing plays.
            if (!fileName_.empty() || Message.empty())
                Message = MediaHint;
        } else {
            try {
                Player->Open(fileName_);
            } catch (const TMediaError &e) {
                switch (e.Fault) {
                case TMediaFault::NoDevice:
                    Message = "MS-Windows reader for this object appears to be not properly working.\n";
                    break;
                case TMediaFault::InUse:
                    Message = "Selected multimedia file already in use for this page.\nYou may want to choose "
                              "another file.";
                    break;
                case TMediaFault::Other: Message = e.what(); break;
                }
                play = false;
                // With no plays left, a late end report cannot start the file that failed to open.
                SetPlaysLeft(0);
            }
            if (play) {
                if (Autostart) {
                    // Each opening starts the count again from the element's loop number; 0 means
                    // no automatic start.
                    SetPlaysLeft(LoopCount);
                    if (PlaysLeft != 0 && Player->State() != TMediaState::Playing) {
                        // A sound starts at once. A video is reported to the caller, which posts
                        // StartPosted for when the window is ready.
                        if (IsVideo())
                            postStart = true;
                        else
                            StartOnePlay();
                    }
                } else {
                    Player->OnEnd = nullptr;
                }
                // A player bar that cannot be pressed would leave an object without autostart unplayable.
                ButtonsEnabled = true;
            }
        }
    }
    // Stores the outcome and not the request: after a failed opening it is false, which also stops
    // a posted start.
    Play = play;
    LabelVisible = HasLabel && !play;
    // The label takes the place of the picture, so the player is closed here too. This also covers
    // the automatic jump, which skips the closing above.
    if (HasLabel && !play && Player) {
        try {
            Player->Close();
        } catch (const TMediaError &) {
        }
    }
    return postStart;
}

void TMultimediaModel::StartPosted()
{
    // Things may have changed while the call was waiting, so both are tested again.
    if (Player && Play)
        StartOnePlay();
}

void TMultimediaModel::StartOnePlay()
{
    try {
        Player->Play(1);
    } catch (const TMediaError &) {
        return;
    }
    // Counted only after the player accepted the start. A count of 3 goes 2, 1, 0 over three
    // plays, while -1 is never lowered and so repeats without end.
    if (PlaysLeft > 0)
        SetPlaysLeft(PlaysLeft - 1);
}

void TMultimediaModel::LoopNotify()
{
    // A report that comes while a play is running is ignored, so no second start overlaps it.
    if (!Player || Player->State() == TMediaState::Playing)
        return;
    ButtonsEnabled = false;
    try {
        Player->Rewind();
    } catch (const TMediaError &) {
    }
    // 0 means all plays are done, and below -1 there is no repeat; -1 and positive counts go on.
    if (PlaysLeft == 0 || PlaysLeft < -1)
        return;
    ButtonsEnabled = true;
    // With no MayReplay set, repeating is allowed.
    if (!MayReplay || MayReplay())
        StartOnePlay();
}

std::string TMultimediaModel::LabelText() const
{
    // A message, such as a missing file, goes before the general hints, which differ for an
    // element with a player and one without.
    if (!Message.empty())
        return Message;
    return Player ? MediaHint : PluginHint;
}

// Changes to the count go through here, so the listener can write each one into the element.
void TMultimediaModel::SetPlaysLeft(int value)
{
    PlaysLeft = value;
    if (PlaysLeftChanged)
        PlaysLeftChanged(value);
}

void PaintMultimedia(QPainter &p, const QRect &bounds, bool readOnly, TMediaIcon icon, bool labelVisible,
                     const TPicture *picture, QColor colour)
{
    // On a read page the control paints nothing itself, except the flash icon set 8 pixels in
    // while the label is visible.
    if (readOnly) {
        if (icon == I::flashlo && labelVisible)
            PaintMediaIcon(p, icon, bounds.topLeft() + QPoint(8, 8));
        return;
    }
    if (icon != I::None) {
        PaintMediaIcon(p, icon, bounds.topLeft());
    } else if (picture && !picture->Empty()) {
        // Drawn in its own size from the corner, not stretched to the control.
        PaintPicture(p, *picture, QRect(bounds.topLeft(), QSize(picture->Width(), picture->Height())));
    } else {
        p.setPen(Qt::black);
        p.setBrush(colour);
        p.drawRect(bounds.adjusted(0, 0, -1, -1));
    }
}
