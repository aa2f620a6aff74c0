#include "uVekboxView.h"

#include "document/EngineServices.h"
#include "document/VekHeader.h"
#include "document/VekRecords.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

QColor qcolorOf(TColor c)
{
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

// The font the screen measurer measures with, so what is painted is what was laid out: sizes are points at 96
// pixels per inch.
bool before(int paraA, int charA, int paraB, int charB)
{
    return paraA < paraB || (paraA == paraB && charA < charB);
}

// ---- the blink timer of the whole program

// Kept with the services: the timer belongs to the application and serves the caret started last.
struct BlinkState : plat::ServicePart {
    QPointer<plat::Timer> timer;
    QPointer<TVekcursor> served;
    ~BlinkState() override { delete timer.data(); }
};

BlinkState &blink() { return plat::services().Part<BlinkState>(); }

constexpr int kNumbered = 6;
constexpr int kBulleted = 10;
constexpr unsigned char kBullet = 0x95; // the bullet of the code page, drawn in the paragraph's own font

} // namespace

// ---- TVekcursor

TVekcursor::TVekcursor(TVekbox *box, TVekTextPos *position, bool *blinking)
    : TOxTransCustomControl(box), box_(box), position_(position ? position : &ownPosition_),
      blinking_(blinking ? blinking : &ownBlinking_)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    resize(1, 0);
    hide();
    position_->Paragraph = nullptr;
    position_->Height = -1;
}

TVekcursor::~TVekcursor()
{
    if (OwnsTimer()) {
        blink().timer->setEnabled(false);
        blink().served = nullptr;
    }
}

plat::Timer *TVekcursor::BlinkTimer()
{
    return blink().timer;
}

bool TVekcursor::OwnsTimer() const
{
    return blink().timer && blink().served == this;
}

void TVekcursor::InvalidateSpot()
{
    if (box_ && position_->Height >= 0)
        box_->update(geometry());
}

void TVekcursor::HideCaret()
{
    if (!drawn_)
        return;
    drawn_ = false;
    InvalidateSpot();
}

void TVekcursor::DrawCaret()
{
    if (Identity().reader || drawn_ || position_->Height < 0)
        return;
    drawn_ = true;
    InvalidateSpot();
}

void TVekcursor::SetBlinking(bool value)
{
    BlinkState &b = blink();
    if (!value)
        KeepInView = 0;
    if (value) {
        if (!b.timer) {
            b.timer = new plat::Timer(qApp);
            b.timer->setEnabled(false);
            b.timer->setInterval(BlinkInterval);
            b.timer->setOnTimer([] {
                if (TVekcursor *caret = blink().served)
                    caret->BlinkTick();
            });
        }
        b.served = this;
    }
    // A caret that does not own the timer leaves the one that does blinking.
    if (b.timer && (value || b.served == this))
        b.timer->setEnabled(value);
    *blinking_ = value;
    if (value)
        SetPosition(*position_, false);
    else
        HideCaret();
}

void TVekcursor::BlinkTick()
{
    if (Identity().reader)
        return;
    if (KeepInView > 3) {
        --KeepInView;
    } else if (KeepInView >= 1) {
        --KeepInView;
        ScrollIntoView();
    }
    Toggle();
    if (OwnsTimer() && blink().timer->running() && box_ && !box_->IsReadOnly() && box_->CanFocusNow() &&
        !box_->hasFocus())
        box_->setFocus(Qt::OtherFocusReason);
}

void TVekcursor::Toggle()
{
    if (Identity().reader || !OwnsTimer() || !blink().timer->running())
        return;
    if (drawn_)
        HideCaret();
    else
        DrawCaret();
}

void TVekcursor::SetPosition(const TVekTextPos &pos, bool scrollIntoView)
{
    TVekTextPos p = pos;
    if (p.ParaIndex < 0) {
        p.ParaIndex = 0;
        p.Paragraph = box_ && !box_->Paragraphs.empty() ? box_->Paragraphs.front().get() : nullptr;
    }
    if (p.CharIndex < 0)
        p.CharIndex = 0;
    HideCaret();
    *position_ = p;
    if (p.Height < 0)
        return;
    setGeometry(p.X, p.Y, CaretWidth, p.Height);
    if (box_ && box_->hasFocus() && box_->Editable()) {
        if (scrollIntoView)
            ScrollIntoView();
        DrawCaret();
    }
}

void TVekcursor::MoveToPos(TVekTextPos &pos)
{
    if (box_)
        box_->ResolvePosition(pos);
    SetPosition(pos, true);
}

void TVekcursor::StorePosition(const TVekTextPos &pos)
{
    *position_ = pos;
}

std::pair<int, int> TVekcursor::GetPosition() const
{
    return {std::max(position_->ParaIndex, 0), std::max(position_->CharIndex, 0)};
}

void TVekcursor::EnsureVisible()
{
    KeepInView = 3;
    ScrollIntoView();
}

void TVekcursor::ScrollIntoView()
{
    if (box_ && position_->Height >= 0)
        box_->ScrollRectIntoView(box_, position_->X, position_->Y, CaretWidth, position_->Height);
}

void TVekcursor::ScrollIntoViewCentered()
{
    if (!box_ || position_->Height < 0 || !box_->Page())
        return;
    const int top = std::max(position_->Y - 25, 0);
    box_->ScrollRectIntoView(box_, position_->X, top, CaretWidth, box_->Page()->ClientHeight());
}

// ---- TVekbox: structure

TVekbox::TVekbox(TVekset *document, TextMeasurer &measurer, TVekboxHost *host, bool embedded, QWidget *parent)
    : TDragCustomControl(parent), TVekboxModel(document, measurer, host, embedded)
{
    caret_ = new TVekcursor(this, &Caret, &CaretBlinking);
    dropMark_ = new TVekcursor(this, nullptr, nullptr);
}

TVekbox::~TVekbox()
{
    caret_->SetBlinking(false);
    dropMark_->SetBlinking(false);
    if (page_ && RegistryIndex >= 0)
        if (auto *member = dynamic_cast<TUndoChainMember *>(page_))
            if (TVekundoIndiciList *registry = member->ChildRegistry())
                registry->Remove(this);
}

void TVekbox::SetPage(TVekPageLink *page)
{
    page_ = page;
}

TVekbox *TVekbox::MainBox() const
{
    if (!IsEmbedded())
        return const_cast<TVekbox *>(this);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *box = qobject_cast<TVekbox *>(w))
            if (!box->IsEmbedded())
                return box;
    return nullptr;
}

int TVekbox::GetUndoIndex()
{
    if (RegistryIndex < 0)
        if (auto *member = dynamic_cast<TUndoChainMember *>(page_))
            if (TVekundoIndiciList *registry = member->ChildRegistry())
                RegistryIndex = registry->Add(this);
    return RegistryIndex;
}

const QImage &TVekbox::BackImage() const
{
    if (backImageOf_ != BackPicture) {
        backImageOf_ = BackPicture;
        backImage_ = QImage();
        tile_ = QPixmap();
        if (BackPicture) {
            const std::string bytes = BackPicture->PrimaryBytes();
            backImage_ =
                QImage::fromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()));
        }
    }
    return backImage_;
}

bool TVekbox::IsOpaque() const
{
    if (Transparent)
        return false;
    if (BackPicture) {
        const QImage &image = BackImage();
        return image.isNull() || !image.hasAlphaChannel();
    }
    return true;
}

void TVekbox::SetBackColor(TColor color)
{
    if (color == BackColor)
        return;
    BackColor = color;
    update();
}

void TVekbox::SetBackPicture(TVekoggetto *picture)
{
    if (picture == BackPicture)
        return;
    BackPicture = picture;
    update();
}

void TVekbox::SetFixedBackground(bool on)
{
    if (on == FixedBackground)
        return;
    FixedBackground = on;
    update();
}

void TVekbox::SetReadOnly(bool value)
{
    if (value == IsReadOnly())
        return;
    TDragCustomControl::SetReadOnly(value);
    TVekboxModel::ReadOnly = value;
    if (value)
        ClearSelection();
    for (TDragCustomControl *child : findChildren<TDragCustomControl *>(Qt::FindDirectChildrenOnly))
        child->SetReadOnly(value);
    if (value)
        caret_->SetBlinking(false);
    update();
}

void TVekbox::SetAnimated(bool value)
{
    if (value == IsAnimated())
        return;
    TDragCustomControl::SetAnimated(value);
    for (TDragCustomControl *child : findChildren<TDragCustomControl *>(Qt::FindDirectChildrenOnly))
        child->SetAnimated(value);
}

void TVekbox::SetLocked(bool value)
{
    if (value == IsLocked())
        return;
    TDragCustomControl::SetLocked(value);
    update(); // the hatch of a locked box
}

void TVekbox::Activate()
{
    if (IsReadOnly() || IsLocked())
        return;
    if (!IsTableBox()) {
        if (TVekFrameSetLink *fs = GetFrameSet()) {
            fs->DoRulerPosChanged(this);
            fs->ControlSelected(this);
            fs->SetCurrentControl(this);
        }
    }
    if (SelectionExists)
        caret_->EnsureVisible();
    else
        caret_->SetBlinking(true);
    ShowSelection();
}

void TVekbox::Deactivate()
{
    if (!IsTableBox())
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->ControlDeselected(this);
    caret_->SetBlinking(false);
    dropMark_->SetBlinking(false);
    MouseSelecting = false;
    KeyboardSelecting = false;
}

void TVekbox::NotifyChanged()
{
    ResolvePosition(Caret);
    if (SelectionExists) {
        ResolvePosition(SelStart);
        ResolvePosition(SelEnd);
        SelectionShown = true;
    } else if (hasFocus()) {
        caret_->SetBlinking(Editable());
        caret_->EnsureVisible();
    }
    update();
    if (hasFocus())
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->SetCurrentControl(this);
}

// ---- loading and the sizes that follow the text

void TVekbox::LoadFromPage()
{
    TVektesto *text = PageText;
    if (!text)
        return;
    if (text->Record.u8(rec::page::TextVersion) == 1) {
        ShowErrorBox("baco; testo ver 1 ancora pres in vekBox!");
        return;
    }
    // The texts are read from memory: a text still in the document file is loaded first.
    const auto memoryOf = [](TVekoggetto *object) -> plat::MemoryStream * {
        if (!object)
            return nullptr;
        if (!object->PrimaryMemory() && object->HasPrimary())
            object->SetPrimary(std::make_unique<plat::MemoryStream>(object->PrimaryBytes()));
        return object->PrimaryMemory();
    };
    plat::MemoryStream *body = memoryOf(text);
    if (!body)
        return;
    body->setPosition(0);
    if (LayoutWidth <= 0)
        LayoutWidth = page_ ? page_->ClientWidth() : width();
    LoadText(0, body, memoryOf(text->HeaderCopy.get()), memoryOf(text->FooterCopy.get()));
    TVekTextPos start;
    start.ParaIndex = HeaderCount;
    start.CharIndex = 0;
    ResolvePosition(start);
    TVekboxModel::SetSelectionEnds(start, start);
    caret_->StorePosition(start);
    if (!IsEmbedded()) {
        SetVerticalRange(ContentHeight());
        resize(width(), std::max(height(), ContentHeight()));
    }
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SetCurrentControl(this);
    TextLoaded = true;
    update();
}

void TVekbox::StorePageText()
{
    if (PageText)
        StoreText(*PageText);
}

void TVekbox::SetVerticalRange(int contentHeight)
{
    RangeCapped = contentHeight > MaxScrollRange;
    if (page_)
        page_->SetVertRange(std::min(contentHeight, MaxScrollRange));
}

void TVekbox::SetBounds(int left, int top, int w, int h)
{
    if (IsEmbedded()) {
        TDragCustomControl::SetBounds(left, top, w, h);
        return;
    }
    w = std::max(w, MinimumWidth);
    const int clientWidth = page_ ? page_->ClientWidth() : w;
    int contentHeight = -1;
    if ((w != width() || clientWidth != LayoutWidth) && UpdateCount == 0 && !Paragraphs.empty()) {
        const int y = LayoutAll(std::max(clientWidth, MinimumWidth));
        contentHeight = y - Paragraphs.back()->Style.GetBottomMargin();
        if (page_) {
            page_->SetHorzRange(ContentWidth > LayoutWidth ? ContentWidth : 0);
            if (ContentWidth <= LayoutWidth)
                page_->SetHorzScrollPos(0);
        }
        w = std::max({w, ContentWidth, clientWidth});
        h = std::max(h, contentHeight);
    }
    TDragCustomControl::SetBounds(left, top, w, h);
    if (contentHeight >= 0) {
        if (page_) {
            const int oldRange = page_->VertRange();
            const int oldPosition = page_->VertScrollPos();
            SetVerticalRange(contentHeight);
            page_->SetVertScrollPos(std::max(page_->VertRange() + oldPosition - oldRange, 0));
        } else {
            RangeCapped = contentHeight > MaxScrollRange;
        }
        ResolvePosition(Caret);
        caret_->SetPosition(Caret, false);
        if (hasFocus())
            if (TVekFrameSetLink *fs = GetFrameSet())
                fs->DoRulerPosChanged(this);
    }
}

void TVekbox::ContentWidthChanged()
{
    if (IsEmbedded()) {
        resize(BoxWidth, height());
    } else {
        if (page_) {
            page_->SetHorzRange(ContentWidth > LayoutWidth ? ContentWidth : 0);
        }
        if (ContentWidth > width())
            resize(ContentWidth, height());
    }
    if (hasFocus() && Editable() && !SelectionExists)
        caret_->ScrollIntoView();
}

void TVekbox::ContentHeightChanged(int)
{
    if (IsEmbedded()) {
        resize(width(), BoxHeight);
        return;
    }
    const int content = ContentHeight();
    if (page_) {
        // The scroll position keeps its distance from the end of the range.
        const int oldRange = page_->VertRange();
        const int oldPosition = page_->VertScrollPos();
        SetVerticalRange(content);
        page_->SetVertScrollPos(std::max(page_->VertRange() - (oldRange - oldPosition), 0));
    } else {
        RangeCapped = content > MaxScrollRange;
    }
    const int wanted = std::max(content, page_ ? page_->ClientHeight() : 0);
    if (wanted > height())
        resize(width(), wanted);
}

void TVekbox::InvalidateRows(int top, int bottom)
{
    if (bottom >= top)
        InvalidateWindowRect(QRect(0, top, width(), bottom - top + 1), false);
}

// ---- painting

struct TVekbox::PaintState {
    TMyFont runFont; // the run in force
    TMyFont font;    // what the characters are drawn in: the run font, or the link font inside a link
    ObjectId link = NoObject;
    int offset = 0; // a lowered run is drawn half its height lower
    QFont qfont;
    QColor color;
    int qtAscent = 0;
};

void TVekbox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PaintRect(painter, event->rect());
}

void TVekbox::SetPaintFont(QPainter &painter, PaintState &state, const TMyFont &font)
{
    state.font = font;
    state.qfont = ScreenFontOf(font);
    state.color = qcolorOf(font.Color);
    state.qtAscent = QFontMetrics(state.qfont).ascent();
    painter.setFont(state.qfont);
}

namespace {

// The link font: the run's style exclusive-or the paragraph's link style, the link colour, the link size when
// one is set.
TMyFont linkFontOf(const TMyFont &run, const TVekParaStyle &style)
{
    TMyFont f = run;
    f.Color = style.GetLinkColor();
    f.Style = TFontStyles::fromBits(f.Style.bits() ^ style.GetLinkStyle().bits());
    if (style.HasLinkSize())
        f.Size = style.GetLinkSize();
    return f;
}

} // namespace

void TVekbox::PaintRect(QPainter &painter, const QRect &rect)
{
    if (UpdateCount > 0)
        return;
    PaintBackground(painter, rect);
    PaintFrame(painter);

    int counter = 1;
    for (auto &p : Paragraphs) {
        if (p->Style.GetNumbering() == kNumbered)
            p->Number = counter++;
        else
            counter = 1;
    }
    for (int i = 0; i < static_cast<int>(Paragraphs.size()); ++i) {
        const TVekparag &p = *Paragraphs[static_cast<std::size_t>(i)];
        if (p.Bottom >= rect.top() && p.Top <= rect.bottom())
            PaintParagraph(painter, i, rect);
    }

    // The carets invert what lies below them.
    for (TVekcursor *c : {caret_, dropMark_}) {
        if (c->Drawn() && c->geometry().intersects(rect)) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            painter.fillRect(c->geometry(), Qt::white);
            painter.restore();
        }
    }
}

QPoint TVekbox::TileOrigin(QSize tile) const
{
    QPoint origin(0, 0);
    if (IsEmbedded()) {
        const bool atCorner = Document() && Document()->Header().u8(VekHeader::OfsCellPicturesAtOrigin) != 0;
        if (!atCorner) {
            // The page's tiling grid continued across the box.
            const TVekbox *main = MainBox();
            QPoint mainOrigin(0, 0);
            if (main && main->FixedBackground && main->page_)
                mainOrigin = QPoint(main->page_->HorzScrollPos(), main->page_->VertScrollPos());
            const QPoint offset = main ? mapTo(main, QPoint(0, 0)) : pos();
            origin = mainOrigin - offset;
        }
    } else if (FixedBackground && page_) {
        origin = QPoint(page_->HorzScrollPos(), page_->VertScrollPos());
    }
    if (tile.width() > 0 && tile.height() > 0) {
        // The same grid, named by its last tile corner at or before the box corner.
        const auto corner = [](int v, int size) {
            const int m = ((v % size) + size) % size;
            return m == 0 ? 0 : m - size;
        };
        origin = QPoint(corner(origin.x(), tile.width()), corner(origin.y(), tile.height()));
    }
    return origin;
}

void TVekbox::PaintBackground(QPainter &painter, const QRect &rect)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QImage &image = BackImage();
    if (BackPicture && !image.isNull()) {
        if (image.hasAlphaChannel() && !IsEmbedded())
            painter.fillRect(rect, qcolorOf(BackColor));
        QSize tile;
        if (BackPicture->Kind == immagineNew)
            tile = QSize(BackPicture->Record.i16(rec::placed::Width), BackPicture->Record.i16(rec::placed::Height));
        else
            tile = QSize(BackPicture->Record.i16(rec::picture::Width), BackPicture->Record.i16(rec::picture::Height));
        // A record without a size tiles the picture at its own size, so the box is never left unpainted.
        if (tile.width() <= 0 || tile.height() <= 0)
            tile = image.size();
        if (tile_.size() != tile)
            tile_ = QPixmap::fromImage(
                image.size() == tile ? image : image.scaled(tile, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const QPoint origin = TileOrigin(tile);
        const auto mod = [](int v, int size) { return ((v % size) + size) % size; };
        painter.drawTiledPixmap(
            rect, tile_,
            QPoint(mod(rect.left() - origin.x(), tile.width()), mod(rect.top() - origin.y(), tile.height())));
    } else if (!Transparent) {
        painter.fillRect(rect, qcolorOf(BackColor));
    }
    if (IsLocked() && !IsReadOnly()) {
        const QPalette &pal = palette();
        painter.fillRect(rect, QBrush(pal.color(QPalette::Light), Qt::FDiagPattern));
        painter.fillRect(rect, QBrush(pal.color(QPalette::Dark), Qt::BDiagPattern));
    }
}

void TVekbox::PaintFrame(QPainter &painter)
{
    if (!IsEmbedded())
        return;
    TVekFrameSetLink *fs = GetFrameSet();
    if (!fs || !fs->ShowBoundaries() || IsLocked() || (FrameWidth == 0 && fs->IsReadOnly()))
        return;
    const QPalette &pal = palette();
    const QColor light = pal.color(QPalette::Light), shadow = pal.color(QPalette::Dark);
    const int w = width(), h = height();
    painter.save();
    if (IsTableBox()) {
        painter.setPen(light);
        painter.drawLine(0, 0, w - 1, 0);
        painter.drawLine(0, 0, 0, h - 1);
        painter.setPen(shadow);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        painter.drawLine(0, h - 1, w - 1, h - 1);
    } else if (FrameWidth > 0) {
        for (int i = 0; i < FrameWidth && 2 * i < std::min(w, h); ++i) {
            painter.setPen(shadow);
            painter.drawLine(i, i, w - 1 - i, i);
            painter.drawLine(i, i, i, h - 1 - i);
            painter.setPen(light);
            painter.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
            painter.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
        }
    } else {
        QPen pen(Qt::black, 0);
        pen.setDashPattern({1.0, 1.0});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
    painter.restore();
}

void TVekbox::PaintParagraph(QPainter &painter, int index, const QRect &clip)
{
    TVekparag &p = *Paragraphs[static_cast<std::size_t>(index)];
    const TVekParaStyle &style = p.Style;
    const int contentTop = p.Top + style.GetTopMargin();

    if (!IsEmbedded() && !IsReadOnly() && (p.Mark == 1 || p.Mark == 2)) {
        const QRect band(0, p.Top - 2, width(), p.Bottom + 1 - (p.Top - 2) + 1);
        const QPalette &pal = palette();
        painter.fillRect(band, QBrush(pal.color(QPalette::Light), Qt::FDiagPattern));
        painter.fillRect(band, QBrush(pal.color(QPalette::Dark), Qt::BDiagPattern));
    }

    PaintState state;
    state.runFont = style.Effective();
    SetPaintFont(painter, state, state.runFont);
    if (state.runFont.Position == fpSubscript)
        state.offset = Measurer().Metrics(state.runFont).Height / 2;

    if (p.Lines.empty())
        return;
    const TVekline &first = p.Lines.front();
    const int numbering = style.GetNumbering();
    if (numbering == kNumbered || numbering == kBulleted) {
        const int left = style.GetLeftMargin();
        const int indent = style.GetFirstIndent();
        const bool numbered = numbering == kNumbered;
        const std::string marker =
            numbered ? std::to_string(p.Number) + ". " : std::string(1, static_cast<char>(kBullet));
        int x = left + indent; // a hanging marker
        if (indent >= 0) {
            if (numbered) {
                const int w = Measurer().TextWidth(state.font, marker);
                x = indent < w ? left - w : left;
            } else {
                x = indent > 9 ? left : left - 10;
            }
        }
        painter.setPen(state.color);
        painter.drawText(QPoint(x, contentTop + first.Top + first.Ascent), plat::toQString(marker));
    }
    if (p.Length() == 0)
        return;
    for (const TVekline &line : p.Lines)
        PaintLine(painter, index, line, contentTop, state, clip);
}

bool TVekbox::PlaceObject(TVekparag &para, int charIndex, int x, int y, bool inSelection)
{
    TVekoggetto *object = para.ObjectAt(charIndex);
    auto *control = object ? qobject_cast<QWidget *>(object->Control()) : nullptr;
    if (!control)
        return false;
    auto *pageControl = qobject_cast<TDragCustomControl *>(control);
    const bool asksForFocus = pageControl && pageControl->AsksForFocus();
    // The layout moved the control out of view until this paint places it.
    const bool marked = control->x() <= -10000;
    if (marked || !IsVisibleFlag(control) || asksForFocus) {
        if (control->parentWidget() != this)
            control->setParent(this);
        if (auto *t = qobject_cast<TOxTransCustomControl *>(control))
            t->SetBounds(x, y, control->width(), control->height());
        else
            control->move(x, y);
        if (pageControl)
            pageControl->PlacedByBox();
        control->update();
        control->setVisible(true);
        if (asksForFocus && pageControl->isEnabled())
            control->setFocus(Qt::OtherFocusReason);
    }
    if (pageControl)
        pageControl->BorderGroup()->SetSelectedLocked(inSelection);
    return true;
}

void TVekbox::PaintLine(QPainter &painter, int paraIndex, const TVekline &line, int contentTop, PaintState &state,
                        const QRect &clip)
{
    TVekparag &p = *Paragraphs[static_cast<std::size_t>(paraIndex)];
    const TVekParaStyle &style = p.Style;
    const int end = std::min(line.Start + line.Count, p.Length());
    const int lineTop = contentTop + line.Top;
    const int baseline = lineTop + line.Ascent;
    const bool visible = lineTop <= clip.bottom() && lineTop + line.Height > clip.top();

    const bool showSelection = SelectionShown && SelectionExists;
    const TVekTextPos selFrom = GetSelStartPos(), selTo = GetSelEndPos();
    const auto selected = [&](int i) {
        return showSelection && !before(paraIndex, i, selFrom.ParaIndex, selFrom.CharIndex) &&
               before(paraIndex, i, selTo.ParaIndex, selTo.CharIndex);
    };
    const QPalette &pal = palette();

    int x = line.Left + line.AlignOffset;
    int i = line.Start;
    while (i < end) {
        TVekCharInfo &c = p.Chars[static_cast<std::size_t>(i)];
        if (c.FormatIndex >= 0 && c.FormatIndex < static_cast<int>(p.Formats.size())) {
            state.runFont = p.Formats[static_cast<std::size_t>(c.FormatIndex)]->Effective();
            state.offset = state.runFont.Position == fpSubscript ? Measurer().Metrics(state.runFont).Height / 2 : 0;
            SetPaintFont(painter, state, state.link == NoObject ? state.runFont : linkFontOf(state.runFont, style));
        }
        if (c.LinkId != state.link) {
            state.link = c.LinkId;
            SetPaintFont(painter, state, state.link == NoObject ? state.runFont : linkFontOf(state.runFont, style));
        }
        const bool inSelection = selected(i);
        if (c.ObjectIndex >= 0) {
            if (!PlaceObject(p, i, x, baseline - c.Ascent, inSelection))
                break; // an object without a control ends what the line can show
            x += c.DrawWidth;
            ++i;
            continue;
        }
        // The characters drawn as one string: no run starts, the same link, no object, no blank, and the same
        // side of a selection end.
        int j = i + 1;
        if (p.Text[static_cast<std::size_t>(i)] != ' ') {
            while (j < end) {
                const TVekCharInfo &n = p.Chars[static_cast<std::size_t>(j)];
                if (n.FormatIndex >= 0 || n.LinkId != state.link || n.ObjectIndex >= 0 ||
                    p.Text[static_cast<std::size_t>(j)] == ' ' || selected(j) != inSelection)
                    break;
                ++j;
            }
        }
        int sum = 0;
        for (int k = i; k < j; ++k)
            sum += p.Chars[static_cast<std::size_t>(k)].DrawWidth;
        if (!visible) {
            x += sum;
            i = j;
            continue;
        }
        const int charTop = baseline + state.offset - c.Ascent;
        const int y = charTop + state.qtAscent;
        if (inSelection)
            painter.fillRect(QRect(x, lineTop, sum, line.Height), pal.color(QPalette::Highlight));
        painter.setPen(inSelection ? pal.color(QPalette::HighlightedText) : state.color);
        if (p.Text[static_cast<std::size_t>(i)] == ' ') {
            // Drawn, so an underlined or struck-out run keeps its line across the blank.
            painter.drawText(QPoint(x, y), QStringLiteral(" "));
            x += sum;
            i = j;
            continue;
        }
        const std::string_view run(p.Text.data() + i, static_cast<std::size_t>(j - i));
        const int drawn = Measurer().TextWidth(state.font, run);
        if (std::abs(drawn - sum) > 4) {
            // Measured otherwise than laid out: each character on its own, its width measured again (kerned
            // after the character before it in the same font).
            int previous = -1;
            if (i > 0 && c.FormatIndex < 0) {
                const TVekCharInfo &prev = p.Chars[static_cast<std::size_t>(i - 1)];
                if (prev.ObjectIndex < 0 && prev.LinkId == c.LinkId)
                    previous = static_cast<unsigned char>(p.Text[static_cast<std::size_t>(i - 1)]);
            }
            for (int k = i; k < j; ++k) {
                TVekCharInfo &ck = p.Chars[static_cast<std::size_t>(k)];
                const auto ch = static_cast<unsigned char>(p.Text[static_cast<std::size_t>(k)]);
                painter.drawText(QPoint(x, y), plat::toQString(std::string_view(p.Text.data() + k, 1)));
                ck.Width = ck.DrawWidth = p.MeasureChar(state.font, ch, previous);
                x += ck.DrawWidth;
            }
        } else {
            painter.drawText(QPoint(x, y), plat::toQString(run));
            x += sum;
        }
        i = j;
    }
    if (visible && !p.SpellMarks.empty())
        PaintSpellMarks(painter, p, line, contentTop);
}

void TVekbox::PaintSpellMarks(QPainter &painter, TVekparag &para, const TVekline &line, int contentTop)
{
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
        while (i < end && para.SpellMarks[static_cast<std::size_t>(i)] == '!') {
            x += para.Chars[static_cast<std::size_t>(i)].DrawWidth;
            ++i;
        }
        painter.drawLine(QPointF(from, y + 0.5), QPointF(x, y + 0.5));
        painter.drawLine(QPointF(from + 2, y - 0.5), QPointF(x, y - 0.5));
    }
    painter.restore();
}

// ---- caret and selection

void TVekbox::SetSelectionEnds(const TVekTextPos &start, const TVekTextPos &end)
{
    TVekboxModel::SetSelectionEnds(start, end);
    TVekTextPos at = start;
    ResolvePosition(at);
    caret_->StorePosition(at);
    if (SelectionExists)
        caret_->SetBlinking(false);
}

void TVekbox::SetSelection(const TVekTextPos &start, const TVekTextPos &end)
{
    caret_->HideCaret();
    HideSelection();
    SetSelectionEnds(start, end);
    if (!SelectionExists && hasFocus() && Editable())
        caret_->SetBlinking(true);
    ShowSelection();
}

void TVekbox::ClearSelection()
{
    HideSelection();
    TVekboxModel::ClearSelection();
}

void TVekbox::HideSelection()
{
    if (!SelectionExists && !SelectionShown)
        return;
    SelectionShown = false;
    DrawSelection(SelStart, SelEnd, false);
}

void TVekbox::ShowSelection()
{
    if (!SelectionExists)
        return;
    SelectionShown = true;
    DrawSelection(SelStart, SelEnd, false);
}

void TVekbox::DrawSelection(TVekTextPos start, TVekTextPos end, bool viaParent)
{
    if (before(end.ParaIndex, end.CharIndex, start.ParaIndex, start.CharIndex))
        std::swap(start, end);
    ResolvePosition(start);
    ResolvePosition(end);
    if (start.Height < 0 || end.Height < 0)
        return;
    std::vector<QRect> rects;
    if (start.ParaIndex == end.ParaIndex && start.LineIndex == end.LineIndex) {
        rects.emplace_back(start.X, start.Y, end.X - start.X, start.Height);
    } else {
        rects.emplace_back(start.X, start.Y, width() - start.X, start.Height);
        // The lines between, within the visible part of a page's main box only.
        QRect between(0, start.Y + start.Height, width(), end.Y - (start.Y + start.Height));
        if (!IsEmbedded() && page_)
            between &=
                QRect(page_->HorzScrollPos(), page_->VertScrollPos(), page_->ClientWidth(), page_->ClientHeight());
        if (between.height() > 0)
            rects.push_back(between);
        rects.emplace_back(0, end.Y, end.X, end.Height);
    }
    for (QRect r : rects) {
        r.adjust(-1, 0, 1, 0);
        if (viaParent)
            InvalidateTransparent(this, r);
        else
            InvalidateWindowRect(r, false);
    }
    if (page_)
        page_->RefreshFrameSets();
}

void TVekbox::RestoreSelectionState(plat::Stream &in)
{
    HideSelection();
    TVekboxModel::RestoreSelectionState(in);
    caret_->SetPosition(Caret, false);
    caret_->SetBlinking(CaretBlinking);
    if (SelectionShown)
        DrawSelection(SelStart, SelEnd, false);
}

void TVekbox::CaretToStart()
{
    CaretToStartImpl(true);
}

TVekbox *TVekbox::CaretToStartNoFocus()
{
    return CaretToStartImpl(false);
}

TVekbox *TVekbox::CaretToStartImpl(bool focus)
{
    ClearSelection();
    bool focusedHere = false;
    if (focus && CanTakeFocus() && Editable() && !hasFocus()) {
        setFocus(Qt::OtherFocusReason);
        focusedHere = true;
    }
    TVekTextPos start;
    start.ParaIndex = HeaderCount;
    start.CharIndex = 0;
    ResolvePosition(start);
    SetSelectionEnds(start, start);
    caret_->SetPosition(Caret, true);
    if (IsTableParagraph(HeaderCount)) {
        TVekoggetto *table = Paragraphs[static_cast<std::size_t>(HeaderCount)]->GetTableObject();
        auto *tableBox = qobject_cast<TVekbox *>(table ? table->Control() : nullptr);
        if (TVekbox *cell = tableBox ? tableBox->FirstCell() : nullptr) {
            if (focus)
                cell->CaretToStart();
            else
                cell->CaretToStartNoFocus();
        }
        return tableBox;
    }
    if (focusedHere || hasFocus())
        caret_->SetBlinking(true);
    return nullptr;
}

void TVekbox::ScrollRectIntoView(QWidget *control, int x, int y, int w, int h)
{
    if (!page_ || !control)
        return;
    TVekbox *main = MainBox();
    if (!main || (control != main && !main->isAncestorOf(control)))
        return;
    const QPoint at = control->mapTo(main, QPoint(x, y));
    const int hp = page_->HorzScrollPos(), vp = page_->VertScrollPos();
    const int cw = page_->ClientWidth(), ch = page_->ClientHeight();
    if (QRect(hp, vp, cw, ch).contains(QRect(at, QSize(w, h))))
        return;
    if (at.x() < hp)
        page_->SetHorzScrollPos(at.x());
    else if (at.x() + w > hp + cw)
        page_->SetHorzScrollPos(at.x() + w - cw);
    if (at.y() < vp)
        page_->SetVertScrollPos(at.y());
    else if (at.y() + h > vp + ch)
        page_->SetVertScrollPos(at.y() + h - ch);
}

// ---- the document's factory

QObject *CreateTextBoxFor(TVektesto &page, TObjectPage &view)
{
    auto *link = dynamic_cast<TVekPageLink *>(&view);
    auto *parent = qobject_cast<QWidget *>(view.PageObject());
    if (!link || !parent)
        return nullptr;
    auto *box = new TVekbox(page.Set, ScreenMeasurer(), dynamic_cast<TVekboxHost *>(&view), false, parent);
    box->PageText = &page;
    box->SetPage(link);
    box->SetReadOnly(view.IsReadOnly());
    box->SetAnimated(view.IsAnimated());
    box->SetBounds(0, 0, link->ClientWidth(), link->ClientHeight());
    box->show();
    return box;
}

void InstallTextBoxFactory()
{
    Engine().TextBoxes = [](TVektesto &page, TObjectPage &view) { return CreateTextBoxFor(page, view); };
}
