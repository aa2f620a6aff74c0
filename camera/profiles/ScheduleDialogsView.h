// The schedule dialogs on screen: the picker of days, hours and minutes with its two clock faces, and the editor
// listing every entry of a schedule. Thin views over the list operations of Schedules.h.
#pragma once

#include "camera/profiles/Schedules.h"
#include "platform/RunModal.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace cam {

// Two dials, hours above minutes, with the chosen hours and minutes as white slices.
class TScheduleClock : public QWidget {
public:
    explicit TScheduleClock(QWidget *parent = nullptr);
    void SetSelection(std::vector<int> hours, std::vector<int> minutes);
    QSize sizeHint() const override { return {150, 300}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<int> hours_, minutes_;
};

// "Timer Schedule Selector". Add mode: several days, hours and minutes, every combination becomes an enabled
// entry. Edit mode: one of each and the "Enabled" box.
class TSchedulePickerFrm : public QDialog {
public:
    TSchedulePickerFrm(bool editMode, std::uint8_t mode, QWidget *parent = nullptr);

    // Selects the day, hour and minute of each entry (sorted first).
    void SetEntries(const TStrings &entries);
    // The chosen entries: in edit mode the one entry, in add mode every combination, sorted.
    TStrings Entries() const;

    QListWidget *lbDays = nullptr;
    QListWidget *lbHours = nullptr;
    QListWidget *lbMinutes = nullptr;
    QCheckBox *chkEnabled = nullptr;
    QLabel *lblHint = nullptr;
    TScheduleClock *Clock = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void SelectionChanged();
    bool editMode_;
};

// "Timer Schedule Editor": the entries of one schedule with add, edit and delete.
class TSchedulerEditorFrm : public QDialog {
public:
    TSchedulerEditorFrm(std::uint8_t mode, TStrings list, QWidget *parent = nullptr);

    const TScheduleEditor &Editor() const { return editor_; }
    // OK: the list sorted and its count of entries that are on.
    void accept() override;
    int EnabledCount() const { return enabledCount_; }

    void AddDates();
    void EditSelected();
    void DeleteSelected();

    // Shows the picker modally; True on OK. Tests answer for the user here.
    std::function<bool(TSchedulePickerFrm &picker)> RunPicker;

    QTreeWidget *lvSchedule = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *PopupMenu = nullptr;

private:
    void Fill();
    void UpdateButtons();
    std::uint8_t mode_;
    TScheduleEditor editor_;
    int enabledCount_ = 0;
};

// Opens the editor on a copy of List (through Modal when given); on OK List and EnabledCount take its result and the
// answer is True.
bool EditSchedule(std::uint8_t mode, TStrings &list, int &enabledCount, QWidget *parent = nullptr,
                  const TRunModal &modal = {});
// Opens the picker in add mode and merges the chosen entries into List; True on OK.
bool AddScheduleEntries(std::uint8_t mode, TStrings &list, QWidget *parent = nullptr);

} // namespace cam
