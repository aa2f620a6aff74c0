// The schedule dialogs offscreen: the picker's combinations and its edit of one entry, the clock faces showing the
// chosen hours, and the editor's add, edit (moving an entry to its new time) and delete as a user drives them.
#include "camera/profiles/ScheduleDialogsView.h"

#include "foundation/tests/Rendered.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace cam;

namespace {

void Choose(QListWidget *list, std::initializer_list<int> rows)
{
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

std::vector<std::string> RowTexts(const QTreeWidget *view)
{
    std::vector<std::string> rows;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = view->topLevelItem(i);
        rows.push_back(
            QString("%1|%2|%3|%4").arg(item->text(0), item->text(1), item->text(2), item->text(3)).toStdString());
    }
    return rows;
}

// White pixels inside Rect.
int WhitePixels(const QImage &image, const QRect &rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.valid(x, y) && image.pixel(x, y) == qRgb(255, 255, 255))
                ++n;
    return n;
}

} // namespace

TEST(ScheduleDialogs, PickerInAddModeGivesEveryCombination)
{
    TSchedulePickerFrm picker(false, 0);
    EXPECT_EQ(picker.windowTitle(), "Timer Schedule Selector");
    EXPECT_EQ(picker.lbDays->item(0)->text(), "Sunday");
    EXPECT_EQ(picker.lbMinutes->item(59)->text(), "59");
    EXPECT_FALSE(picker.btnOK->isEnabled());
    Choose(picker.lbDays, {2, 1}); // Tuesday, Monday
    Choose(picker.lbHours, {20, 8});
    EXPECT_FALSE(picker.btnOK->isEnabled());
    Choose(picker.lbMinutes, {0});
    EXPECT_TRUE(picker.btnOK->isEnabled());
    EXPECT_EQ(picker.Entries(), (TStrings{"Mon0800", "Mon2000", "Tue0800", "Tue2000"}));
    picker.resize(520, 380);
    SaveRendering(picker.grab().toImage(), "schedule_picker");
}

TEST(ScheduleDialogs, PickerInEditModeKeepsOneEntryAndItsSwitch)
{
    TSchedulePickerFrm picker(true, 0);
    picker.SetEntries({"Tue08300"});
    EXPECT_TRUE(picker.lbDays->item(2)->isSelected());
    EXPECT_TRUE(picker.lbHours->item(8)->isSelected());
    EXPECT_TRUE(picker.lbMinutes->item(30)->isSelected());
    EXPECT_FALSE(picker.chkEnabled->isChecked());
    EXPECT_EQ(picker.Entries(), TStrings{"Tue08300"});
    picker.chkEnabled->setChecked(true);
    Choose(picker.lbMinutes, {45});
    EXPECT_EQ(picker.Entries(), TStrings{"Tue0845"});
    picker.SetEntries({"not an entry"});
    EXPECT_TRUE(picker.Entries().empty());
    EXPECT_FALSE(picker.btnOK->isEnabled());
}

TEST(ScheduleDialogs, ClockShowsChosenHoursAsWhiteSlices)
{
    TScheduleClock clock;
    clock.resize(150, 300);
    const QImage empty = clock.grab().toImage();
    // Hour 00 runs from the top clockwise: the slice lies just right of the dial's top, inside the upper half.
    clock.SetSelection({0}, {});
    const QImage midnight = clock.grab().toImage();
    clock.SetSelection({12}, {45});
    const QImage noon = clock.grab().toImage();
    const QRect upperRight(75, 30, 20, 40);
    const QRect lowerLeft(55, 90, 20, 40);
    EXPECT_EQ(WhitePixels(empty, upperRight) + WhitePixels(empty, lowerLeft), 0);
    EXPECT_GT(WhitePixels(midnight, upperRight), 20);
    EXPECT_EQ(WhitePixels(midnight, lowerLeft), 0);
    EXPECT_GT(WhitePixels(noon, lowerLeft), 20);
    EXPECT_EQ(WhitePixels(noon, upperRight), 0);
    // Minute 45 lies left of the lower dial's centre.
    EXPECT_GT(WhitePixels(noon, QRect(30, 224, 30, 12)), 20);
    SaveRendering(noon, "schedule_clock");
}

TEST(ScheduleDialogs, EditorAddsEditsAndDeletesRows)
{
    TSchedulerEditorFrm editor(0, {"Mon0930", "Tue08000"});
    EXPECT_EQ(RowTexts(editor.lvSchedule), (std::vector<std::string>{"Mon|09|30|Yes", "Tue|08|00|No"}));
    EXPECT_FALSE(editor.btnEdit->isEnabled());

    // Edit: Monday 09:30 becomes Wednesday 10:15; the old time goes.
    editor.lvSchedule->setCurrentItem(editor.lvSchedule->topLevelItem(0));
    EXPECT_TRUE(editor.btnEdit->isEnabled() && editor.btnDelete->isEnabled());
    std::string shown;
    editor.RunPicker = [&](TSchedulePickerFrm &picker) {
        shown = picker.Entries().front();
        Choose(picker.lbDays, {3});
        Choose(picker.lbHours, {10});
        Choose(picker.lbMinutes, {15});
        return true;
    };
    editor.btnEdit->click();
    EXPECT_EQ(shown, "Mon0930");
    EXPECT_EQ(RowTexts(editor.lvSchedule), (std::vector<std::string>{"Tue|08|00|No", "Wed|10|15|Yes"}));

    // Add: Sunday at 07:05 and 07:06; a cancelled picker changes nothing.
    editor.RunPicker = [](TSchedulePickerFrm &picker) {
        Choose(picker.lbDays, {0});
        Choose(picker.lbHours, {7});
        Choose(picker.lbMinutes, {5, 6});
        return true;
    };
    editor.btnAdd->click();
    editor.RunPicker = [](TSchedulePickerFrm &) { return false; };
    editor.AddDates();
    EXPECT_EQ(editor.Editor().List(), (TStrings{"Sun0705", "Sun0706", "Tue08000", "Wed1015"}));

    editor.resize(420, 320);
    SaveRendering(editor.grab().toImage(), "schedule_editor");

    // Delete the first two rows; the row that had the focus stays selected.
    editor.lvSchedule->clearSelection();
    editor.lvSchedule->topLevelItem(0)->setSelected(true);
    editor.lvSchedule->setCurrentItem(editor.lvSchedule->topLevelItem(1), 0, QItemSelectionModel::Select);
    editor.btnDelete->click();
    EXPECT_EQ(editor.Editor().List(), (TStrings{"Tue08000", "Wed1015"}));
    EXPECT_EQ(editor.lvSchedule->selectedItems().size(), 1);
    editor.accept();
    EXPECT_EQ(editor.EnabledCount(), 1);
}
