/*
 * Shows and edits a timer's schedule. TSchedulerEditorFrm lists the entries of its own editor_,
 * and each change goes to editor_ first, after which Fill rebuilds the visible rows. Adding and
 * editing open a TSchedulePickerFrm, whose three lists give day, hour and minute and whose
 * TScheduleClock draws the chosen hours and minutes. EditSchedule copies the result back to the
 * caller only on OK, while AddScheduleEntries runs the picker alone and merges its entries into
 * the caller's list.
 */
#include "camera/profiles/ScheduleDialogsView.h"

#include "camera/profiles/FormUtilsView.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace cam {

namespace {

const QColor kDialColour(128, 0, 0);

// Pads with a zero to two digits: 7 becomes "07".
QString TwoDigitText(int value)
{
    return QString("%1").arg(value, 2, 10, QChar('0'));
}

QListWidget *ChoiceList(QWidget *parent, bool several)
{
    auto *list = new QListWidget(parent);
    list->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return list;
}

// Walks the rows by index, so the result is in ascending order whatever order the user clicked in.
std::vector<int> SelectedRows(const QListWidget *list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void SelectRow(QListWidget *list, int row)
{
    // A row outside the list has no item, so it selects nothing.
    if (QListWidgetItem *item = list->item(row)) {
        item->setSelected(true);
        list->scrollToItem(item);
    }
}

// A dial in Rect: a dark red disc with its caption above, its labels around and the chosen values as white slices
// of Step degrees each, the first value at the top and the values running clockwise.
void PaintDial(QPainter &painter, const QRect &rect, const QString &caption, const std::vector<int> &values,
               double step, const std::vector<std::pair<double, QString>> &labels)
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(Qt::black);
    painter.drawText(QRect(rect.left(), rect.top(), rect.width(), metrics.height()), Qt::AlignHCenter, caption);
    const int labelRoom = metrics.height() + 2;
    // Leaves a ring of labelRoom around the disc for the labels, and one more text line at the top
    // for the caption. The disc is the largest circle that fits, centred in what remains.
    const QRect area = rect.adjusted(labelRoom, metrics.height() + labelRoom, -labelRoom, -labelRoom);
    const int side = std::min(area.width(), area.height());
    const QRect disc(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDialColour);
    painter.drawEllipse(disc);
    painter.setBrush(Qt::white);
    for (int value : values) {
        // Qt counts sixteenths of a degree counter-clockwise from three o'clock.
        const double start = 90.0 - (value + 1) * step;
        // With 15 degrees an hour, hour 0 starts at 75 and spans up to 90, the first slice
        // clockwise from the top; hour 6 runs from -15 to 0, just below three o'clock.
        painter.drawPie(disc, static_cast<int>(start * 16), static_cast<int>(step * 16));
    }
    painter.setPen(Qt::black);
    const QPointF centre = QRectF(disc).center();
    // Half the ring beyond the disc's edge, so that a label's centre lies midway in the room kept
    // for it.
    const double radius = side / 2.0 + labelRoom / 2.0;
    for (const auto &[degrees, text] : labels) {
        // Labels count degrees clockwise from the top, while cos and sin on a downward y axis
        // start at three o'clock; hence the 90 less. The hour label "6" at 90 gets angle 0 and
        // stands at the right, "00" at 0 gets -90 and stands on top.
        const double angle = (degrees - 90.0) * 3.14159265358979 / 180.0;
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        const QSize size = metrics.size(0, text);
        painter.drawText(QRectF(at.x() - size.width() / 2.0, at.y() - size.height() / 2.0, size.width(), size.height()),
                         Qt::AlignCenter, text);
    }
}

} // namespace

TScheduleClock::TScheduleClock(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(150, 300);
}

void TScheduleClock::SetSelection(std::vector<int> hours, std::vector<int> minutes)
{
    hours_ = std::move(hours);
    minutes_ = std::move(minutes);
    // Only asks for a repaint; paintEvent draws the new values from the members later.
    update();
}

void TScheduleClock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dials share the height, the lower one taking the odd pixel. The steps fill the circle:
    // 24 hours of 15 degrees, 60 minutes of 6.
    const int half = height() / 2;
    PaintDial(painter, QRect(0, 0, width(), half), "Hours", hours_, 15.0,
              {{0, "00"}, {90, "6"}, {180, "12"}, {270, "18"}});
    PaintDial(painter, QRect(0, half, width(), height() - half), "Minutes", minutes_, 6.0,
              {{0, "00"}, {90, "15"}, {180, "30"}, {270, "45"}});
}

TSchedulePickerFrm::TSchedulePickerFrm(bool editMode, std::uint8_t, QWidget *parent)
    : QDialog(parent), editMode_(editMode)
{
    setWindowTitle("Timer Schedule Selector");
    auto *layout = new QVBoxLayout(this);
    auto *purpose = new QLabel(editMode ? "Choose the day, hour and minute at which the timer fires."
                                        : "Choose the days, hours and minutes at which the timer fires; every "
                                          "combination becomes an entry of the schedule.",
                               this);
    purpose->setWordWrap(true);
    layout->addWidget(purpose);

    auto *row = new QHBoxLayout;
    auto *grid = new QGridLayout;
    // Editing changes one entry, so each list then allows a single choice; adding allows several
    // in each.
    lbDays = ChoiceList(this, !editMode);
    lbHours = ChoiceList(this, !editMode);
    lbMinutes = ChoiceList(this, !editMode);
    // Days count from 1 but rows from 0, so day 1 is row 0, and SetEntries and Entries shift by
    // one. For hours and minutes the row is the value itself.
    for (int day = 1; day <= 7; ++day)
        lbDays->addItem(QString::fromStdString(LongDayName(day)));
    for (int hour = 0; hour < 24; ++hour)
        lbHours->addItem(TwoDigitText(hour));
    for (int minute = 0; minute < 60; ++minute)
        lbMinutes->addItem(TwoDigitText(minute));
    const std::pair<const char *, QListWidget *> columns[] = {
        {"&Days", lbDays}, {"&Hours", lbHours}, {"&Minutes", lbMinutes}};
    int column = 0;
    for (const auto &[caption, list] : columns) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(list);
        grid->addWidget(label, 0, column);
        grid->addWidget(list, 1, column++);
        // SelectionChanged uses Clock and btnOK, which are created further down, so no row may be
        // selected in this constructor before both exist.
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    }
    row->addLayout(grid, 1);
    Clock = new TScheduleClock(this);
    row->addWidget(Clock);
    layout->addLayout(row);

    chkEnabled = new QCheckBox("&Enabled", this);
    chkEnabled->setChecked(true);
    chkEnabled->setVisible(editMode);
    layout->addWidget(chkEnabled);
    lblHint = new QLabel("Hold down the Shift or Ctrl key while clicking to select several items.", this);
    lblHint->setVisible(!editMode);
    layout->addWidget(lblHint);
    btnOK = AddOkCancelButtons(this, layout, &btnCancel);
    // Nothing is selected yet, so this starts the dialog with OK disabled and an empty clock.
    SelectionChanged();
}

void TSchedulePickerFrm::SetEntries(const TStrings &entries)
{
    // Sorts a copy, leaving the caller's entries as they are.
    TStrings sorted = entries;
    SortSchedule(sorted);
    for (QListWidget *list : {lbDays, lbHours, lbMinutes})
        list->clearSelection();
    for (const std::string &text : sorted) {
        const std::optional<TScheduleEntry> entry = ParseScheduleEntry(text);
        // An entry that cannot be parsed is passed over, and the others still get selected.
        if (!entry)
            continue;
        SelectRow(lbDays, entry->DayOfWeek - 1);
        SelectRow(lbHours, entry->Hour);
        SelectRow(lbMinutes, entry->Minute);
        // The box is shown only in edit mode, so only there does it follow the entry.
        if (editMode_)
            chkEnabled->setChecked(entry->Enabled);
    }
    SelectionChanged();
}

TStrings TSchedulePickerFrm::Entries() const
{
    std::vector<int> days = SelectedRows(lbDays);
    for (int &day : days)
        ++day;
    const std::vector<int> hours = SelectedRows(lbHours), minutes = SelectedRows(lbMinutes);
    // When adding, the three selections go to ScheduleCombinations as whole lists; when editing,
    // at most one entry comes back.
    if (!editMode_)
        return ScheduleCombinations(days, hours, minutes);
    // front() on an empty vector is undefined, so a missing choice gives an empty list, which
    // EditSelected takes as no change.
    if (days.empty() || hours.empty() || minutes.empty())
        return {};
    return {FormatScheduleEntry({days.front(), hours.front(), minutes.front(), chkEnabled->isChecked()})};
}

// Keeps OK and the clock in step with the lists: OK needs at least one day, one hour and one
// minute, so an accepted picker has a choice in each.
void TSchedulePickerFrm::SelectionChanged()
{
    const std::vector<int> hours = SelectedRows(lbHours), minutes = SelectedRows(lbMinutes);
    btnOK->setEnabled(!SelectedRows(lbDays).empty() && !hours.empty() && !minutes.empty());
    Clock->SetSelection(hours, minutes);
}

// The list is taken by value and moved into editor_, so the caller's list keeps its entries
// whatever is done in the dialog.
TSchedulerEditorFrm::TSchedulerEditorFrm(std::uint8_t mode, TStrings list, QWidget *parent)
    : QDialog(parent), mode_(mode), editor_(std::move(list))
{
    setWindowTitle("Timer Schedule Editor");
    auto *layout = new QVBoxLayout(this);
    // Each timer has a list of its own, and the editor says whose it shows.
    auto *explain = new QLabel(QString("This list holds every scheduled event of the %1 timer. "
                                       "<b>Edit</b> changes the time of an event, <b>Delete</b> removes events and "
                                       "<b>Add Date(s)</b> adds one or several.")
                                   .arg(mode == kDialUpSchedule ? "dial-up" : "upload"),
                               this);
    explain->setTextFormat(Qt::RichText);
    explain->setWordWrap(true);
    layout->addWidget(explain);

    lvSchedule = new QTreeWidget(this);
    lvSchedule->setRootIsDecorated(false);
    lvSchedule->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvSchedule->setHeaderLabels({"Day", "Hour (24)", "Minute", "Enabled"});
    lvSchedule->setColumnWidth(0, 100);
    for (int column = 1; column < 4; ++column)
        lvSchedule->setColumnWidth(column, 75);
    lvSchedule->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvSchedule);

    auto *row = new QHBoxLayout;
    btnAdd = new QPushButton("&Add Date(s)", this);
    btnDelete = new QPushButton("&Delete", this);
    btnEdit = new QPushButton("&Edit", this);
    row->addWidget(btnAdd);
    row->addWidget(btnDelete);
    row->addWidget(btnEdit);
    row->addStretch();
    layout->addLayout(row);
    btnOK = AddOkCancelButtons(this, layout, &btnCancel);

    PopupMenu = new QMenu(this);
    QAction *editItem = PopupMenu->addAction("&Edit Selected...", this, [this] { EditSelected(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction("&Add Date(s)", this, [this] { AddDates(); });
    QAction *deleteItem = PopupMenu->addAction("&Delete Selected", this, [this] { DeleteSelected(); });
    // The menu's entries are set each time it opens; UpdateButtons looks after the push buttons
    // alone. Adding needs no selection and stays enabled.
    connect(PopupMenu, &QMenu::aboutToShow, this, [this, editItem, deleteItem] {
        const bool selected = !lvSchedule->selectedItems().isEmpty();
        editItem->setEnabled(selected);
        deleteItem->setEnabled(selected);
    });
    // A scroll area reports the position in its viewport's coordinates, so it is the viewport that
    // maps it to the screen; the tree itself would be off by its header.
    connect(lvSchedule, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(lvSchedule->viewport()->mapToGlobal(at)); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddDates(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(lvSchedule, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(lvSchedule, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    // AddDates and EditSelected both run their picker through this member, so replacing it changes
    // how both are shown. True means the picker was accepted.
    RunPicker = [](TSchedulePickerFrm &picker) { return picker.exec() == QDialog::Accepted; };
    // Comes last, since it ends in UpdateButtons, which needs the tree and both buttons.
    Fill();
}

// Makes tree row i stand for editor_.Rows()[i]; EditSelected and DeleteSelected rely on that, so
// the tree must not be sorted on its own. The old items are deleted here, and pointers to them do
// not outlive the call.
void TSchedulerEditorFrm::Fill()
{
    lvSchedule->clear();
    for (const TScheduleRow &row : editor_.Rows())
        new QTreeWidgetItem(lvSchedule, {QString::fromStdString(row.Day), QString::fromStdString(row.Hour),
                                         QString::fromStdString(row.Minute), QString::fromStdString(row.Enabled)});
    UpdateButtons();
}

void TSchedulerEditorFrm::UpdateButtons()
{
    const bool selected = !lvSchedule->selectedItems().isEmpty();
    btnDelete->setEnabled(selected);
    btnEdit->setEnabled(selected);
}

void TSchedulerEditorFrm::AddDates()
{
    TSchedulePickerFrm picker(false, mode_, this);
    // Cancel leaves editor_ and the shown rows untouched.
    if (RunPicker(picker)) {
        editor_.Add(picker.Entries());
        Fill();
    }
}

void TSchedulerEditorFrm::EditSelected()
{
    // The current item can be unselected, for instance after a Ctrl click on it. The first
    // selected item then stands in, and with none selected nothing happens.
    QTreeWidgetItem *item = lvSchedule->currentItem();
    if (!item || !item->isSelected())
        item = lvSchedule->selectedItems().isEmpty() ? nullptr : lvSchedule->selectedItems().front();
    if (!item)
        return;
    // Taken before the picker opens, as the number under which editor_ knows the entry.
    const int index = lvSchedule->indexOfTopLevelItem(item);
    TSchedulePickerFrm picker(true, mode_, this);
    picker.SetEntries({ScheduleEntryOfRow(editor_.Rows()[static_cast<std::size_t>(index)])});
    if (RunPicker(picker)) {
        const TStrings picked = picker.Entries();
        if (!picked.empty())
            editor_.Edit(index, picked.front());
        Fill();
    }
}

void TSchedulerEditorFrm::DeleteSelected()
{
    // Turns the selected items into row numbers while they still exist, since Fill deletes them.
    std::vector<int> rows;
    for (QTreeWidgetItem *item : lvSchedule->selectedItems())
        rows.push_back(lvSchedule->indexOfTopLevelItem(item));
    if (rows.empty())
        return;
    // The focused row is also read before Fill; with no current item it is -1, which the clamp
    // below turns into 0.
    const int focused = lvSchedule->indexOfTopLevelItem(lvSchedule->currentItem());
    editor_.Delete(rows);
    Fill();
    const int count = lvSchedule->topLevelItemCount();
    // Keeps a row selected for the next key or click, near the old focus: with five rows, the last
    // two deleted and the focus on row 4, three remain and row 2 is selected. An emptied list must
    // be left out, as std::clamp needs a lower bound not above the upper.
    if (count > 0) {
        QTreeWidgetItem *item = lvSchedule->topLevelItem(std::clamp(focused, 0, count - 1));
        lvSchedule->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TSchedulerEditorFrm::accept()
{
    // Stores the count before the dialog closes, because EditSchedule reads it through
    // EnabledCount once the dialog has returned.
    enabledCount_ = editor_.Accept();
    QDialog::accept();
}

bool EditSchedule(std::uint8_t mode, TStrings &list, int &enabledCount, QWidget *parent, const TRunModal &modal)
{
    plat::BusyScope busy;
    // Set before the dialog opens, so on Cancel the caller still gets the count for its unchanged
    // list.
    enabledCount = CountEnabledScheduleEntries(list);
    TSchedulerEditorFrm editor(mode, list, parent);
    // The given modal runner shows the dialog; any result but Accepted returns before list is
    // written.
    if (RunModally(editor, modal) != QDialog::Accepted)
        return false;
    list = editor.Editor().List();
    enabledCount = editor.EnabledCount();
    return true;
}

// Adds entries without opening the editor. The list changes only on OK, and unlike EditSchedule
// this gives no count of enabled entries, so a caller that needs one has to count again.
bool AddScheduleEntries(std::uint8_t mode, TStrings &list, QWidget *parent)
{
    plat::BusyScope busy;
    TSchedulePickerFrm picker(false, mode, parent);
    if (picker.exec() != QDialog::Accepted)
        return false;
    MergeScheduleEntries(list, picker.Entries());
    return true;
}

} // namespace cam
