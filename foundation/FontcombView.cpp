/*
 * Keeps the Qt rows of the font and colour combos in step with the widget-free lists behind them,
 * and paints those rows. A user's choice arrives as the combo's activated signal and goes to the
 * list, whose callbacks fire the control's events; a setter changes the list first. Either way
 * SyncView then copies names and index into the combo through ShowItems. Painting reads the list,
 * not the Qt rows: the delegate and paintEvent both end in DrawItem. While waiting_ is set a font
 * combo has no rows yet, so opening, focus, keys and the wheel call loadWaitingList first.
 */
#include "foundation/FontcombView.h"

#include "platform/FirstPaint.h"
#include "platform/Win1252.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>

namespace {

// Rows of the drop-down list, painted by their combo.
class OwnerDrawDelegate : public QAbstractItemDelegate {
public:
    // The combo is also the QObject parent, so it deletes the delegate; combo_ is a plain back
    // pointer.
    explicit OwnerDrawDelegate(TOwnerDrawComboBox *combo) : QAbstractItemDelegate(combo), combo_(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view paints its rows with one painter, so the font and pen set for this row must not
        // leak into the next.
        painter->save();
        painter->setFont(combo_->font());
        combo_->DrawItem(*painter, index.row(), option.rect, (option.state & QStyle::State_Selected) != 0, false);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Room for the glyph or swatch before the name, as DrawItem places them.
        const int nameWidth = combo_->fontMetrics().horizontalAdvance(index.data(Qt::DisplayRole).toString());
        // A default QRect has its left edge at 0, so both calls return the bare offset of the
        // name; the larger one suits either kind of combo.
        const int lead = std::max(FontTextLeft(QRect(), false), ColorNameLeft(QRect()));
        return {lead + nameWidth + 4, combo_->ItemHeight()};
    }

private:
    TOwnerDrawComboBox *combo_;
};

void drawItemText(QPainter &painter, int left, const QRect &item, const std::string &text)
{
    const QRect room(QPoint(left, item.top()), item.bottomRight());
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, plat::toQString(text));
}

QImage makeTrueTypeGlyph()
{
    QImage glyph(FontGlyphWidth, FontGlyphHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the ground is cleared before the bars are drawn.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    // A grey letter behind and to the left, a black one in front.
    p.fillRect(1, 0, 9, 2, QColor(128, 128, 128));
    p.fillRect(4, 0, 3, 9, QColor(128, 128, 128));
    // The same two bars moved 7 right and 3 down: the stem fills rows 3 to 11, the last of the
    // glyph's 12.
    p.fillRect(8, 3, 9, 2, Qt::black);
    p.fillRect(11, 3, 3, 9, Qt::black);
    return glyph;
}

} // namespace

const QImage &TrueTypeGlyph()
{
    // Built at the first call and shared by every later paint.
    static const QImage glyph = makeTrueTypeGlyph();
    return glyph;
}

// ---- TOwnerDrawComboBox ----------------------------------------------------------------------------------------

TOwnerDrawComboBox::TOwnerDrawComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new OwnerDrawDelegate(this));
}

void TOwnerDrawComboBox::SetItemHeight(int Height)
{
    // Stored before the signal below, because the view answers it by calling sizeHint, which reads
    // ItemHeight.
    itemHeight_ = Height;
    // The view asks its delegate again for the rows' sizes.
    if (model()->rowCount() > 0)
        emit itemDelegate()->sizeHintChanged(model()->index(0, 0));
    updateGeometry();
    update();
}

void TOwnerDrawComboBox::ShowItems(const std::vector<std::string> &Names, int Current)
{
    // Clearing, filling and selecting would each emit index changes. Only the combo is silenced:
    // its model still tells the view about the rows.
    const QSignalBlocker quiet(this);
    if (count() != static_cast<int>(shown_.size()) || Names != shown_) {
        clear();
        for (const std::string &name : Names)
            addItem(plat::toQString(name));
        shown_ = Names;
    }
    // Qt makes the first item added to an empty combo current, so a Current of -1 has to be set
    // explicitly after a refill.
    if (Current != currentIndex())
        setCurrentIndex(Current);
    // Repaints even when names and index are unchanged: going from one unlisted font to another
    // leaves the index at -1, yet the field's text differs.
    update();
}

QColor TOwnerDrawComboBox::ItemBackground(bool Selected) const
{
    return palette().color(Selected ? QPalette::Highlight : QPalette::Base);
}

QColor TOwnerDrawComboBox::ItemText(bool Selected) const
{
    return palette().color(Selected ? QPalette::HighlightedText : QPalette::Text);
}

void TOwnerDrawComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style draws just the frame and arrow; DrawItem paints
    // the content.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setClipRect(field);
    // The closed field of a focused list shows its item selected, as the system's drop-down lists do.
    DrawItem(painter, currentIndex(), field, hasFocus() && !view()->isVisible(), true);
}

// ---- TFFontComboBox --------------------------------------------------------------------------------------------

TFFontComboBox::TFFontComboBox(QWidget *parent, const TScreenFonts &Fonts) : TOwnerDrawComboBox(parent), list_(Fonts)
{
    // Callbacks are joined before the list is loaded, and the rows are copied once it is full.
    attachFontList();
    list_.CreateWnd();
    TFFontComboBox::SyncView();
}

TFFontComboBox::TFFontComboBox(QWidget *parent, QWidget &loadAfterPaintOf, const TScreenFonts &Fonts)
    : TOwnerDrawComboBox(parent), list_(Fonts), waiting_(true)
{
    attachFontList();
    // One more turn of the event loop, so that what else waits for the paint (a start-up benchmark's report) goes
    // first.
    plat::AfterFirstPaint(loadAfterPaintOf, [combo = QPointer<TFFontComboBox>(this)] {
        // The combo may be deleted before the paint or before the timer fires; the guarded pointer
        // is then null and nothing is loaded.
        QTimer::singleShot(0, combo, [combo] {
            if (combo)
                combo->loadWaitingList();
        });
    });
}

void TFFontComboBox::attachFontList()
{
    AttachList(list_);
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { ReloadKeepingName(); });
    UpdateItemHeight();
}

void TFFontComboBox::loadWaitingList()
{
    if (!waiting_)
        return;
    // Cleared before loading, so a nested call returns at once, and whichever trigger comes second
    // finds nothing to do.
    waiting_ = false;
    list_.CreateWnd();
    SyncView();
}

const TFFontList &TFFontComboBox::List()
{
    // Forces a waiting load, so callers see the full list; FontName reads the text without paying
    // for that.
    loadWaitingList();
    return list_;
}

void TFFontComboBox::SetFontName(const std::string &Value)
{
    if (waiting_)
        list_.KeepFontName(Value);
    else
        list_.SetFontName(Value);
    SyncView();
}

void TFFontComboBox::showPopup()
{
    // Loaded before the base class opens the list, which sizes the popup from the rows present.
    loadWaitingList();
    TOwnerDrawComboBox::showPopup();
}

void TFFontComboBox::focusInEvent(QFocusEvent *event)
{
    loadWaitingList();
    TOwnerDrawComboBox::focusInEvent(event);
}

void TFFontComboBox::keyPressEvent(QKeyEvent *event)
{
    // The base class searches and steps through the rows, so they must exist before it sees the
    // key.
    loadWaitingList();
    TOwnerDrawComboBox::keyPressEvent(event);
}

void TFFontComboBox::wheelEvent(QWheelEvent *event)
{
    loadWaitingList();
    TOwnerDrawComboBox::wheelEvent(event);
}

void TFFontComboBox::Reload(const std::string &Name)
{
    // The list does not fire OnChange while it reloads, so the view is brought up to date here.
    list_.Reload(Name);
    SyncView();
}

void TFFontComboBox::ReloadKeepingName()
{
    list_.ReloadKeepingName();
    SyncView();
}

bool TFFontComboBox::IsTrueType(int Index)
{
    return list_.IsTrueType(Index);
}

void TFFontComboBox::SetOptions(TFontListOptions Value)
{
    list_.SetOptions(Value);
    SyncView();
}

void TFFontComboBox::SetTrueTypeOnly(bool Value)
{
    list_.SetTrueTypeOnly(Value);
    SyncView();
}

void TFFontComboBox::DrawItem(QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool EditField)
{
    Painter.fillRect(Rect, ItemBackground(Selected));
    const bool isItem = Index >= 0 && Index < static_cast<int>(list_.Items().size());
    // The field draws no glyph, and testing EditField first spares it the face test. An index
    // outside the list needs no check here, since IsTrueType answers false for it.
    if (!EditField && IsTrueType(Index))
        Painter.drawImage(FontGlyphPos(Rect), TrueTypeGlyph());
    Painter.setPen(ItemText(Selected));
    // The field shows the combo text, which may name a font the list does not hold.
    const std::string &name = EditField ? list_.FontName() : isItem ? list_.Items()[Index] : std::string();
    // One branch of the choice above is a temporary, so name is bound to a copy that lives until
    // the function ends.
    drawItemText(Painter, FontTextLeft(Rect, EditField), Rect, name);
}

void TFFontComboBox::changeEvent(QEvent *event)
{
    TOwnerDrawComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateItemHeight();
        // A waiting combo must not load here, or a font change during start-up would undo the
        // delay.
        if (!waiting_)
            list_.CreateWnd();
        SyncView();
    }
}

void TFFontComboBox::SyncView()
{
    ShowItems(list_.Items(), list_.ItemIndex());
}

void TFFontComboBox::UpdateItemHeight()
{
    // A font 16 high gives rows of 17; one 6 high gives 11, the glyph height less 1.
    SetItemHeight(FontItemHeight(fontMetrics().height()));
}

// ---- TFColorComboBox -------------------------------------------------------------------------------------------

TFColorComboBox::TFColorComboBox(QWidget *parent) : TOwnerDrawComboBox(parent)
{
    AttachList(list_);
    // Passed on while the list is still handling the click, so a handler can set the colour before
    // "Custom" takes it.
    list_.OnCustomColor = [this] { Fire(OnCustomColor); };
    UpdateItemHeight();
    list_.CreateWnd();
    TFColorComboBox::SyncView();
}

void TFColorComboBox::SetColorValue(TColor Value)
{
    list_.SetColorValue(Value);
    SyncView();
}

void TFColorComboBox::SetDisplayNames(bool Value)
{
    list_.SetDisplayNames(Value);
    update();
    // The drop-down list is a widget of its own, which update() on the combo does not repaint.
    view()->viewport()->update();
}

void TFColorComboBox::BuildList()
{
    list_.BuildList();
    SyncView();
}

void TFColorComboBox::DrawItem(QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool)
{
    Painter.fillRect(Rect, ItemBackground(Selected));
    // With no item selected, just the background is painted.
    if (Index < 0 || Index >= static_cast<int>(list_.Items().size()))
        return;
    const TColorItem &item = list_.Items()[Index];
    const QRect swatch = ColorSwatchRect(Rect, list_.DisplayNames());
    Painter.save();
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height. For a swatch 10
    // wide at x 0 the outline takes columns 0 and 9, and the fill columns 1 to 8.
    Painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    Painter.fillRect(swatch.adjusted(1, 1, -1, -1), ToQColor(item.Color));
    Painter.restore();
    if (list_.DisplayNames()) {
        Painter.setPen(ItemText(Selected));
        drawItemText(Painter, ColorNameLeft(Rect), Rect, item.Name);
    }
}

void TFColorComboBox::changeEvent(QEvent *event)
{
    TOwnerDrawComboBox::changeEvent(event);
    // Colours and names do not depend on the font, so only the row height follows it.
    if (event->type() == QEvent::FontChange)
        UpdateItemHeight();
}

void TFColorComboBox::SyncView()
{
    std::vector<std::string> names;
    for (const TColorItem &item : list_.Items())
        names.push_back(item.Name);
    // A new "Custom" colour changes no name; the repaint in ShowItems is what brings its swatch up
    // to date.
    ShowItems(names, list_.ItemIndex());
}

void TFColorComboBox::UpdateItemHeight()
{
    SetItemHeight(ColorItemHeight(fontMetrics().height()));
}
