/*
 * Shows a table object of a page as a grid of child text boxes, with a bar of column headers over
 * it while it is selected. Taking the object turns its record into a format and builds one box per
 * cell; loading then fills the boxes from a stream, and each width offered later may lay them out
 * and size the table around them. Loading and laying out share a busy flag, so neither can
 * re-enter the table. A caret leaving a cell goes to a neighbour or on into the parent box, while
 * changes to rows, columns and widths are handed to hooks.
 */
#include "uMyyTable.h"

#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "platform/HookSlots.h"
#include "platform/Messages.h"
#include "textbox/TextMeasurer.h"
#include "textbox/VekTableModel.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// LoadCells keeps this as the last width. As it is not -1, the next differing width given to
// SetAvailableWidth arranges the cells instead of only being noted.
constexpr int kLoadedAvailableWidth = 30000;

// Null without a page, or when the page's object is no widget; callers test for that before they
// map coordinates.
QWidget *pageWidget(TVekPageModel *page)
{
    return page ? qobject_cast<QWidget *>(page->PageObject()) : nullptr;
}

} // namespace

TableEditingHooks &TableEditing()
{
    return plat::services().Get<TableEditingHooks>();
}

// ---- the header bar

TMyyTableHeader::TMyyTableHeader(TMyyTable *table, QWidget *parent) : QWidget(parent), table_(table)
{
    setFixedHeight(BarHeight);
    QFont f = font();
    f.setPixelSize(8);
    setFont(f);
    hide();
}

// An index equal to the count gives the right edge of the last section: widths 40 and 60 give 0,
// 40 and 100 for 0, 1 and 2. Stored widths count here, not TrackWidth, so the left edge of a
// dragged section stays put.
int TMyyTableHeader::SectionLeft(int index) const
{
    int x = 0;
    for (int i = 0; i < index && i < static_cast<int>(Sections.size()); ++i)
        x += Sections[static_cast<std::size_t>(i)].Width;
    return x;
}

void TMyyTableHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().buttonText().color());
    int x = 0;
    for (std::size_t i = 0; i < Sections.size(); ++i) {
        int w = Sections[i].Width;
        // The dragged section is drawn at its trial width and pushes the later ones along;
        // Sections itself keeps the old width during the drag.
        if (static_cast<int>(i) == Tracking)
            w = TrackWidth;
        const QRect r(x, 0, w, height());
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(Sections[i].Text.c_str()));
        p.drawLine(r.right(), 0, r.right(), height() - 1);
        x += w;
    }
}

// A drag starts within 2 pixels of a section's right edge. With widths 40 and 60, x from 38 to 42
// takes the first section and 98 to 102 the second; where two edges are that close, the left one
// wins.
void TMyyTableHeader::mousePressEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    for (int i = 0; i < static_cast<int>(Sections.size()); ++i) {
        const int right = SectionLeft(i + 1);
        if (std::abs(x - right) <= 2) {
            Tracking = i;
            TrackWidth = Sections[static_cast<std::size_t>(i)].Width;
            trackBegin();
            return;
        }
    }
}

void TMyyTableHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (Tracking < 0)
        return;
    // With the section's left edge at 40 and the mouse at 95 the trial width is 55. A mouse
    // further left cannot bring it below MinSectionWidth.
    TrackWidth = std::max(MinSectionWidth, event->position().toPoint().x() - SectionLeft(Tracking));
    update();
    trackMove();
}

void TMyyTableHeader::mouseReleaseEvent(QMouseEvent *)
{
    if (Tracking < 0)
        return;
    // Both values are copied before Tracking falls back to -1, the mark for no drag. The hook
    // comes last, when the line is gone and the caret is restored.
    const int section = Tracking, width = TrackWidth;
    Tracking = -1;
    update();
    trackEnd();
    table_->HeaderSectionTrack(section, width);
}

namespace {

// A vertical dotted line, black under white, that stays visible on any page colour.
class BorderTrackLine : public QWidget {
public:
    explicit BorderTrackLine(QWidget *parent) : QWidget(parent)
    {
        setObjectName("TrackLine");
        // The line can lie under the pointer without taking mouse events from the widgets below
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 0, 0, height());
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawLine(0, 0, 0, height());
    }
};

} // namespace

void TMyyTableHeader::trackBegin()
{
    // The current box's caret would blink through the line: it rests until the drag ends.
    trackBox_ = nullptr;
    if (TVekFrameSetLink *fs = table_->GetFrameSet())
        trackBox_ = qobject_cast<TVekbox *>(fs->CurrentControl());
    if (trackBox_) {
        // The blinking state is kept because trackEnd puts back this value, not simply true.
        trackBlinking_ = trackBox_->CaretMark()->Blinking();
        trackBox_->CaretMark()->SetBlinking(false);
        trackBox_->CaretMark()->HideCaret();
    }
}

void TMyyTableHeader::trackMove()
{
    QWidget *view = pageWidget(table_->Page());
    if (!view)
        return;
    // mapTo needs the view to be an ancestor of the bar; SetSelected makes the view its parent
    // before showing it.
    const int x = mapTo(view, QPoint(SectionLeft(Tracking) + TrackWidth, 0)).x();
    // An edge left of the view creates no line, but a line that exists already is moved there and
    // so slides out of sight.
    if (x < 0 && !trackLine_)
        return;
    if (!trackLine_)
        trackLine_ = new BorderTrackLine(view);
    trackLine_->setGeometry(x, 0, 1, view->height());
    trackLine_->raise();
    trackLine_->show();
}

void TMyyTableHeader::trackEnd()
{
    // A press without a move has made no line, and deleting null does nothing.
    delete trackLine_.data();
    // The caret comes back whether or not the width changed.
    if (trackBox_)
        trackBox_->CaretMark()->SetBlinking(trackBlinking_);
    trackBox_ = nullptr;
}

// ---- the table

TMyyTable::TMyyTable(TVekset *document, TextMeasurer &measurer, TVekPageModel *page, QWidget *parent)
    : TVekbox(document, measurer, page, true, parent),
      HeaderBar(std::make_unique<TMyyTableHeader>(this, pageWidget(page)))
{
    Model().ExtraIndent = 0;
}

// The cells go while Rows and the bar still exist. Left to the QWidget base as children, they
// would be destroyed after these members.
TMyyTable::~TMyyTable()
{
    FreeCells();
}

// The boxes are deleted at once, so pointers from CellAt and references from Cell are invalid
// afterwards.
void TMyyTable::FreeCells()
{
    for (auto &row : Rows)
        for (TVekbox *cell : row)
            delete cell;
    Rows.clear();
}

// Giving the same object again does nothing, even if its record has changed. The cells must be
// built before their backgrounds are loaded, and a null object leaves the table without cells.
void TMyyTable::SetObject(TVekoggetto *object)
{
    if (object == TableObject)
        return;
    TableObject = object;
    Model().OwnerObject = object;
    BuildCells();
    LoadCellBackgrounds();
}

// Reads TableObject and Format, so both must be current before a cell is made.
TVekbox *TMyyTable::NewCell()
{
    auto *cell = new TVekbox(Model().Document(), Model().Measurer(), Page(), true, this);
    TVekboxModel &m = cell->Model();
    m.OwnerObject = TableObject;
    m.ExtraIndent = Format.Padding;
    m.FrameWidth = Format.Border;
    m.Transparent = true;
    cell->SetReadOnly(IsReadOnly());
    cell->SetLocked(IsLocked());
    // A right click in a cell shows the tables' menu of the page's frame.
    if (TVekPageModel *page = Page())
        cell->PopupMenu = page->TablePopup();
    // This filter is how eventFilter sees Tab before the cell does.
    cell->installEventFilter(this);
    return cell;
}

void TMyyTable::BuildCells()
{
    FreeCells();
    if (!TableObject)
        return;
    // A record from a file may hold counts or widths out of range: the format brings them into range.
    Format = TVekTableFormat::FromRecord(TableObject->Record);
    Model().FrameWidth = Format.Border;
    Rows.resize(static_cast<std::size_t>(Format.Rows));
    for (auto &row : Rows)
        for (int c = 0; c < Format.Cols; ++c)
            row.push_back(NewCell());
}

void TMyyTable::WriteFormat()
{
    if (TableObject)
        Format.ToRecord(TableObject->Record);
}

// The codes follow the cells row by row: with three columns, the cell in row 1, column 2 takes
// code 5. Padding and border are set again too, so existing cells pick up a changed Format.
void TMyyTable::LoadCellBackgrounds()
{
    if (!TableObject)
        return;
    plat::MemoryStream *codes = TableObject->PrimaryMemory();
    const std::string *data = codes ? &codes->data() : nullptr;
    std::size_t at = 0;
    for (auto &row : Rows)
        for (TVekbox *cell : row) {
            TVekboxModel &m = cell->Model();
            ApplyCellBackground(m, data, at++);
            m.ExtraIndent = Format.Padding;
            m.FrameWidth = Format.Border;
        }
    const TVekCellBackground own = TVekCellBackground::Decode(vek::Table(*TableObject).BackPicture());
    // Only a plain colour makes the table opaque; with any other background paintEvent fills
    // nothing behind the cells.
    Model().Transparent = own.What != TVekCellBackground::Colour;
    if (own.What == TVekCellBackground::Colour)
        Model().BackColor = own.Value;
}

// For callers that need a cell to exist: a position outside the table throws, where CellAt returns
// null.
TVekboxModel &TMyyTable::Cell(int row, int col)
{
    TVekbox *cell = CellAt(row, col);
    if (!cell)
        throw std::out_of_range("table cell");
    return cell->Model();
}

TVekbox *TMyyTable::CellAt(int row, int col) const
{
    if (row < 0 || col < 0 || row >= RowCount() || col >= ColCount())
        return nullptr;
    return Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// Compares pointers only, so any object may be passed; row and col stay untouched when it is not a
// cell of this table.
bool TMyyTable::CellPosition(const QObject *cell, int &row, int &col) const
{
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            if (Rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == cell) {
                row = r;
                col = c;
                return true;
            }
    return false;
}

// The direction is 1 or 2 from Tab, else a TVekCellExit value. The result may be null, and callers
// also check for the starting cell itself.
TVekbox *TMyyTable::NeighbourCell(int row, int col, int direction) const
{
    const auto at = NeighbourCellOf(RowCount(), ColCount(), row, col, direction);
    return at ? CellAt(at->first, at->second) : nullptr;
}

// Climbs the parents of the current control, so the table, its cells and anything nested in them
// all count.
bool TMyyTable::ContainsCurrentControl()
{
    TVekFrameSetLink *fs = GetFrameSet();
    for (QObject *o = fs ? fs->CurrentControl() : nullptr; o; o = o->parent())
        if (o == this)
            return true;
    return false;
}

void TMyyTable::LoadCells(TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap, int mark)
{
    if (Busy)
        return; // a text that names this table inside its own cells
    Busy = true;
    SetLocked(mark == 1 || mark == 2);
    SetReadOnly(parent.ReadOnly);
    LastAvailableWidth = kLoadedAvailableWidth;
    // Each cell reads on from where the one before stopped, so this row by row order has to match
    // the stream.
    for (auto &row : Rows)
        for (TVekbox *cell : row)
            VekTableModel::LoadCell(cell->Model(), parent, stream, remap);
    Busy = false;
    FillHeader();
}

// An unchanged width is skipped only while the table is neither selected nor holds the current
// control; otherwise it is arranged again. A last width of -1 means the new one is just recorded.
void TMyyTable::SetAvailableWidth(int available)
{
    if (Busy || (available == LastAvailableWidth && !IsSelected() && !ContainsCurrentControl()))
        return;
    Busy = true;
    if (LastAvailableWidth != -1)
        ArrangeCells(Format.TableWidthFor(available, TotalWidth), false);
    LastAvailableWidth = available;
    Busy = false;
}

void TMyyTable::ArrangeCells(int width, bool refit)
{
    TotalWidth = width;
    // The arranging works on the cells' models; the loop then copies each resulting box to its
    // widget.
    const ObjectSize size = ArrangeTableCells(*this, Format, width);
    for (auto &row : Rows)
        for (TVekbox *cell : row) {
            const TVekboxModel &m = cell->Model();
            cell->SetBounds(m.BoxLeft, m.BoxTop, m.BoxWidth, m.BoxHeight);
            cell->show();
        }
    // SetAvailableWidth passes false, so the bar's widths are not renewed on that path.
    if (refit)
        RefreshHeader();
    // The qualified call bypasses this class's SetBounds, so the header bar is not moved from
    // here.
    TDragCustomControl::SetBounds(x(), y(), size.Width, size.Height);
    update();
}

void TMyyTable::RelayoutInBox()
{
    TVekbox *parentBox = qobject_cast<TVekbox *>(parentWidget());
    if (!parentBox || !TableObject)
        return;
    const int index = parentBox->Model().FindObjectParagraph(TableObject);
    if (index < 0)
        return;
    TVekPageModel *page = Page();
    // The scroll positions are noted before the relayout and put back after it, so the page does
    // not jump. Only the table's own paragraph is laid out again.
    const int h = page ? page->HorzScrollPos() : 0, v = page ? page->VertScrollPos() : 0;
    parentBox->RelayoutParagraphs(index, index);
    if (page) {
        page->SetHorzScrollPos(h);
        page->SetVertScrollPos(v);
    }
}

// Every section starts at the minimum width; real widths come with RefreshHeader once the cells
// are arranged.
void TMyyTable::FillHeader()
{
    HeaderBar->Sections.clear();
    for (int c = 0; c < Format.Cols; ++c)
        HeaderBar->Sections.push_back({TMyyTableHeader::MinSectionWidth, HeaderText(Format, c)});
    HeaderBar->update();
}

void TMyyTable::RefreshHeader()
{
    if (static_cast<int>(HeaderBar->Sections.size()) != ColCount())
        FillHeader();
    for (int c = 0; c < ColCount(); ++c) {
        // Row 0 stands for the whole column, so the table needs at least one row. A cell 80 wide
        // with a spacing of 2 gives a section of 82.
        const int w = Cell(0, c).BoxWidth;
        auto &section = HeaderBar->Sections[static_cast<std::size_t>(c)];
        section.Width = Format.Spacing + w;
        section.Text = RefreshedHeaderText(Format, c, w);
    }
    HeaderBar->update();
}

void TMyyTable::HeaderSectionTrack(int section, int width)
{
    plat::CallSlot("TableEditingHooks::HeaderSectionTrack", TableEditing().HeaderSectionTrack, *this, section, width);
}

void TMyyTable::SetSelected(bool value)
{
    if (value != IsSelected() && HeaderBar) {
        QWidget *view = pageWidget(Page());
        if (value && view) {
            // The bar lies above the table's top edge, where a child of the table would be
            // clipped, so it belongs to the view. setParent hides a widget, hence show comes after
            // it.
            if (HeaderBar->parentWidget() != view)
                HeaderBar->setParent(view);
            const QPoint at = mapTo(view, QPoint(0, 0));
            HeaderBar->setGeometry(at.x(), at.y() - TMyyTableHeader::BarHeight, width(), TMyyTableHeader::BarHeight);
            HeaderBar->show();
            HeaderBar->raise();
        } else {
            HeaderBar->hide();
        }
    }
    // The base is told last because the test above compares with the old state.
    TVekbox::SetSelected(value);
}

void TMyyTable::BeginResize(QObject *)
{
    plat::CallSlot("TableEditingHooks::BeginResize", TableEditing().BeginResize, *this);
}

void TMyyTable::EndResize(QObject *)
{
    plat::CallSlot("TableEditingHooks::EndResize", TableEditing().EndResize, *this);
}

void TMyyTable::SetBounds(int left, int top, int w, int h)
{
    TVekbox::SetBounds(left, top, w, h);
    // A hidden bar needs no moving: SetSelected places it afresh when it shows it.
    if (HeaderBar && HeaderBar->isVisible())
        if (QWidget *view = pageWidget(Page())) {
            const QPoint at = mapTo(view, QPoint(0, 0));
            HeaderBar->setGeometry(at.x(), at.y() - TMyyTableHeader::BarHeight, width(), TMyyTableHeader::BarHeight);
        }
}

// Existing cells follow here; cells made later copy the mode in NewCell.
void TMyyTable::SetReadOnly(bool on)
{
    TVekbox::SetReadOnly(on);
    for (auto &row : Rows)
        for (TVekbox *cell : row)
            cell->SetReadOnly(on);
}

void TMyyTable::SetLocked(bool on)
{
    TVekbox::SetLocked(on);
    for (auto &row : Rows)
        for (TVekbox *cell : row)
            cell->SetLocked(on);
}

void TMyyTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!Model().Transparent)
        painter.fillRect(rect(), QColorOfRecord(Model().BackColor));
    std::vector<QRect> cells;
    for (auto &row : Rows)
        for (TVekbox *cell : row)
            cells.push_back(cell->geometry());
    const TColor light = TableObject ? vek::Table(*TableObject).LightBorder() : 0xFFFFFF;
    const TColor dark = TableObject ? vek::Table(*TableObject).DarkBorder() : 0x808080;
    PaintTableFrame(painter, size(), cells, Format.Border, light, dark);
}

bool TMyyTable::event(QEvent *e)
{
    if (const plat::WindowMessage *m = plat::asMessage(e, WM_TABLEDELROWS)) {
        plat::CallSlot("TableEditingHooks::RemoveRows", TableEditing().RemoveRows, *this, static_cast<int>(m->wParam),
                       static_cast<int>(m->lParam));
        return true;
    }
    if (const plat::WindowMessage *m = plat::asMessage(e, WM_TABLEDELCOLS)) {
        plat::CallSlot("TableEditingHooks::RemoveCols", TableEditing().RemoveCols, *this, static_cast<int>(m->wParam),
                       static_cast<int>(m->lParam));
        return true;
    }
    return TVekbox::event(e);
}

namespace {

// The caret of Box goes to its body's start or end, or to To, and the box takes the focus.
void caretInto(TVekbox &box, std::optional<TVekTextPos> to, bool atEnd)
{
    box.ClearSelection();
    TVekboxModel &m = box.Model();
    // A given position wins over atEnd. Both selection ends are then set to the same place, which
    // leaves an empty selection.
    TVekTextPos at = to ? *to : atEnd ? m.BodyEndPos() : m.BodyStartPos();
    m.ResolvePosition(at);
    box.SetSelectionEnds(at, at);
    box.CaretMark()->SetPosition(m.Caret, true);
    box.FocusWithCaret();
}

// The index must be that of an existing paragraph. One of 12 characters gives 12 with atEnd, else
// 0.
TVekTextPos paragraphEnd(TVekboxModel &m, int index, bool atEnd)
{
    TVekTextPos at;
    at.ParaIndex = index;
    at.CharIndex = atEnd ? m.Paragraphs[static_cast<std::size_t>(index)]->Length() : 0;
    return at;
}

} // namespace

void TMyyTable::LeaveCell(TVekbox &cell, TVekCellExit exit)
{
    int row = -1, col = -1;
    if (!CellPosition(&cell, row, col))
        return;
    TVekbox *next = NeighbourCell(row, col, static_cast<int>(exit));
    if (next && next != &cell) {
        // Going left or up enters the neighbour at its end, going right or down at its start.
        caretInto(*next, std::nullopt, exit == ceLeftOut || exit == ceUpOut);
        return;
    }
    // The table's edge: on into the parent box, around the table's paragraph.
    auto *parentBox = qobject_cast<TVekbox *>(parentWidget());
    const int index = parentBox && TableObject ? parentBox->Model().FindObjectParagraph(TableObject) : -1;
    if (index < 0)
        return;
    TVekboxModel &m = parentBox->Model();
    const bool backwards = exit == ceLeftOut || exit == ceUpOut;
    const int target = backwards ? index - 1 : index + 1;
    // Header and footer paragraphs are out of reach: with 10 paragraphs, 1 header and 2 footers
    // the body runs from 1 to 7, so leaving a table at 7 forwards finds no target.
    const int lastBody = static_cast<int>(m.Paragraphs.size()) - m.FooterCount - 1;
    if (target < m.HeaderCount || target > lastBody) {
        // Nothing after the table: the caret stays on the table's paragraph; nothing before it: in the cell.
        if (!backwards)
            caretInto(*parentBox, paragraphEnd(m, index, true), false);
        return;
    }
    if (m.IsTableParagraph(target)) {
        TVekoggetto *other = m.Paragraphs[static_cast<std::size_t>(target)]->GetTableObject();
        if (auto *table = qobject_cast<TVekbox *>(other ? other->Control() : nullptr); table && table->IsTableBox()) {
            // The sum shifts an "out" direction to its "into" counterpart, so both groups must
            // keep the same order in the enumeration.
            table->EnterTable(static_cast<TVekCellExit>(exit + ceLeftIntoTable - ceLeftOut));
            return;
        }
    }
    // Only leaving to the left lands at the paragraph's end; up, right and down land at its start.
    caretInto(*parentBox, paragraphEnd(m, target, exit == ceLeftOut), false);
}

bool TMyyTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        if (auto *cell = qobject_cast<TVekbox *>(watched); cell && cell->parentWidget() == this && !IsReadOnly()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Qt reports Shift+Tab as Key_Backtab, so both keys are tested. Returning true keeps
            // the key from the cell; with Ctrl or Alt it goes through.
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                TabFromCell(*cell, key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier));
                return true;
            }
        }
    return TVekbox::eventFilter(watched, event);
}

void TMyyTable::TabFromCell(TVekbox &cell, bool backwards)
{
    int row = -1, col = -1;
    if (!CellPosition(&cell, row, col))
        return;
    // Tab is an action of its own, also in the last cell where the caret stays: typing after it is another step.
    cell.Model().TextAttributes().TypingRun = cell.Model().TextAttributes().DeletionRun = false;
    // The caret goes to the start of the cell in both directions, unlike in LeaveCell.
    if (TVekbox *next = NeighbourCell(row, col, backwards ? 1 : 2); next && next != &cell)
        caretInto(*next, std::nullopt, false);
}

// The search starts at cell 0, 0 and the direction picks the cell to enter. Coming in leftwards or
// upwards puts the caret at that cell's end.
void TMyyTable::EnterTable(TVekCellExit exit)
{
    if (TVekbox *cell = NeighbourCell(0, 0, static_cast<int>(exit)))
        caretInto(*cell, std::nullopt, exit == ceLeftIntoTable || exit == ceUpIntoTable);
}

// ---- the factory

void InstallTableControl()
{
    // The earlier factory is captured by value and still answers for other classes, so installing
    // this one does not displace it.
    ControlFactory previous = Engine().Controls;
    Engine().Controls = [previous](ControlClass cls, TVekoggetto &object, TVekPageModel &page) -> QObject * {
        if (cls != ControlClass::TMyyTable)
            return previous ? previous(cls, object, page) : nullptr;
        // The new table has no cells until SetObject gives it its object.
        return new TMyyTable(object.Set, ScreenMeasurer(), &page, pageWidget(&page));
    };
}
