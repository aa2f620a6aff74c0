// The table on a page: a box that holds one text box per cell, arranges them by its format (VekTableLayout), paints
// its frame, shows a column header while selected and moves the caret between cells. What only the writer does
// (rows and columns added and removed, resizing, backgrounds stored, the cell stream for undo) is in
// uMyyTableEdit, reached through TableEditing().
#pragma once

#include "document/ObjectControls.h"
#include "platform/Services.h"
#include "textbox/VekTableLayout.h"
#include "textbox/uVekboxView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMyyTable;

// The column header above a selected table: one section per column, whose right border the author drags.
class TMyyTableHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 12;
    static constexpr int MinSectionWidth = 10;

    explicit TMyyTableHeader(TMyyTable *table, QWidget *parent = nullptr);

    struct Section {
        int Width = 0;
        std::string Text;
    };
    std::vector<Section> Sections;
    // The section whose border is being dragged (-1: none) and its width so far.
    int Tracking = -1;
    int TrackWidth = 0;
    // The line across the page view while a border is dragged (nil otherwise), in page-view coordinates.
    QWidget *TrackLine() const { return trackLine_.data(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int SectionLeft(int index) const;
    // The dotted line that shows the dragged border across the whole page view while the drag lasts, and the
    // box whose caret the drag hid with whether it was blinking.
    void trackBegin();
    void trackMove();
    void trackEnd();
    TMyyTable *table_;
    QPointer<QWidget> trackLine_;
    QPointer<TVekbox> trackBox_;
    bool trackBlinking_ = false;
};

class TMyyTable : public TVekbox, public TObjectControl, public TVekTableCells {
    Q_OBJECT
public:
    static constexpr unsigned WM_TABLEDELROWS = 0xAE6B;
    static constexpr unsigned WM_TABLEDELCOLS = 0xAE6C;

    TMyyTable(TVekset *document, TextMeasurer &measurer, TVekPageModel *page, QWidget *parent = nullptr);
    ~TMyyTable() override;

    // The width last given to ArrangeCells; -1 at creation, 30000 once the cells are loaded.
    int TotalWidth = 0;
    int LastAvailableWidth = -1;
    bool Busy = false;
    TVekoggetto *TableObject = nullptr;
    // The table's shape as its record says it (kept in step with the record by every change).
    TVekTableFormat Format;
    std::unique_ptr<TMyyTableHeader> HeaderBar;
    // A resize by the handles: the control that was current (it becomes current again), its caret state, and
    // the place of the table's character in its parent box.
    QPointer<QObject> ResizeFocus;
    bool ResizeCaretState = false;
    TVekTextPos ResizeStart;

    // ---- the object's control
    void SetRegistryIndex(int index) override { TVekbox::SetRegistryIndex(index); }
    int RegistryIndex() const override { return Model().RegistryIndex; }
    void SetFrameSet(QObject *frameSet) override { SetFrameSetCache(frameSet); }
    // A new table object: its cells built from the record, their backgrounds loaded.
    void SetObject(TVekoggetto *object) override;
    TVekoggetto *BoundObject() const override { return TableObject; }
    void SetReadOnly(bool on) override;
    void SetAnimated(bool on) override { TVekbox::SetAnimated(on); }
    void SetLocked(bool on) override;
    void HideControl() override { hide(); }
    int ControlWidth() const override { return width(); }
    int ControlHeight() const override { return height(); }

    // ---- the cells
    int RowCount() const override { return static_cast<int>(Rows.size()); }
    int ColCount() const override { return Rows.empty() ? 0 : static_cast<int>(Rows.front().size()); }
    TVekboxModel &Cell(int row, int col) override;
    void LoadCells(TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap, int mark) override;
    void SetAvailableWidth(int available) override;
    bool IsTableBox() const override { return true; }
    TVekbox *FirstCell() override { return CellAt(0, 0); }

    // Nil when either index lies outside the table.
    TVekbox *CellAt(int row, int col) const override;
    // The row and column of a cell box; False (outputs untouched) for a box that is no cell of this table.
    bool CellPosition(const QObject *cell, int &row, int &col) const override;
    TVekbox *NeighbourCell(int row, int col, int direction) const;
    // The frame set's current control is the table or lies inside it.
    bool ContainsCurrentControl();

    // ---- geometry
    void ArrangeCells(int width, bool refit);
    void Rearrange() { ArrangeCells(TotalWidth, true); }
    // The table's paragraph in its parent box is laid out again, the parent's scroll position held.
    void RelayoutInBox();
    void FillHeader();
    void RefreshHeader();
    // The author let go of a dragged header border (the writer's; nothing without TableEditing()).
    void HeaderSectionTrack(int section, int width);
    void SetSelected(bool value) override;
    // A resize by the sizing handles (the writer's; nothing without TableEditing()).
    void BeginResize(QObject *sender) override;
    void EndResize(QObject *sender) override;
    void SetBounds(int left, int top, int width, int height) override;
    // Every cell's background from the table's cell background codes, and its padding and border.
    void LoadCellBackgrounds();

    // ---- caret moves that leave a cell (CellExit 1 to 4): the neighbouring cell, or the parent box at an edge
    // At the table's edge the caret goes back into the parent box: left to the end of the paragraph before the
    // table, up to its start, right and down to the start of the paragraph after it.
    void LeaveCell(TVekbox &cell, TVekCellExit exit) override;
    // Left into the table: the end of the last cell; up: the end of the last row's first cell; right and down:
    // the start of the first cell.
    void EnterTable(TVekCellExit exit) override;
    // Tab (Shift+Tab: Backwards) in Cell of an editable table: the caret goes to the start of the next (previous)
    // cell, across row ends; in the last (first) cell it stays.
    void TabFromCell(TVekbox &cell, bool backwards);

    // One list per row, one cell box per column.
    std::vector<std::vector<TVekbox *>> Rows;

    // A new cell box with the table's modes, padding, border and owner object (not yet in Rows).
    TVekbox *NewCell();
    void WriteFormat();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // Tab and Shift+Tab in a cell move between the cells (before the focus chain could take them).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildCells();
    void FreeCells();
};

// What the writer adds to tables (InstallTableEditing, in the writer's library). Unset in the reader.
struct TableEditingHooks : plat::Service {
    std::function<void(TMyyTable &table, int section, int width)> HeaderSectionTrack;
    std::function<void(TMyyTable &table, int first, int last)> RemoveRows;
    std::function<void(TMyyTable &table, int first, int last)> RemoveCols;
    std::function<void(TMyyTable &table)> BeginResize;
    std::function<void(TMyyTable &table)> EndResize;
};
TableEditingHooks &TableEditing();

// The control's parent box selects the character that holds the control's object (the writer's).
bool SelectControlInBox(QWidget *control);

// Makes TMyyTable the control of table objects; other classes go to the factory installed before.
void InstallTableControl();
