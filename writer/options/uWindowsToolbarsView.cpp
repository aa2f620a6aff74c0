/*
 * Gathers the program's windows and the main window's toolbars from Qt and shows each list in a
 * dialog. The collecting functions wrap every widget in callbacks, the models hold these, and the
 * dialogs' handlers pass the current row to the model, which calls back into the widget. This
 * works only while row numbers and model lines agree, so the window list is refilled after each
 * closing. Both lists are taken once, when the dialog is constructed.
 */
#include "writer/options/uWindowsToolbarsView.h"
#include "ui_uWindowsToolbarsToolbars.h"
#include "ui_uWindowsToolbarsWindows.h"

#include "foundation/uFormPlaceKeeper.h"
#include "foundation/uTB97extView.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace writeroptions {

namespace {

// Model captions are Windows-1252 bytes, so they go through UTF-8 to become a QString; the
// collecting functions below convert the other way.
QString qs(const std::string &engineText)
{
    return QString::fromStdString(plat::cp1252ToUtf8(engineText));
}

// The three modes' radio buttons, by mode.
QButtonGroup *modeGroup(QWidget *owner, std::initializer_list<QRadioButton *> buttons)
{
    // Ids count up from 0 in the order given and are later cast to TVisibleMode, so the buttons
    // must be passed in the order of that enum's values.
    auto *group = new QButtonGroup(owner);
    int mode = 0;
    for (QRadioButton *rb : buttons)
        group->addButton(rb, mode++);
    return group;
}

} // namespace

std::vector<ListedWindow> VisibleOtherWindows(const QWidget *mainWindow, const QWidget *dialog)
{
    std::vector<ListedWindow> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == mainWindow || w == dialog || !w->isVisible() || !w->isWindow())
            continue;
        // The callbacks may outlive the window. QPointer turns null when the window is destroyed,
        // and close then returns true, so the model drops the line of a window that is already
        // gone.
        QPointer<QWidget> guarded(w);
        out.push_back({.caption = plat::utf8ToCp1252(w->windowTitle().toStdString(), '?'),
                       .close = [guarded] { return !guarded || guarded->close(); },
                       .show =
                           [guarded] {
                               if (guarded)
                                   guarded->show();
                           }});
    }
    return out;
}

std::vector<ListedToolbar> MainWindowToolbars(QMainWindow &mainWindow)
{
    std::vector<ListedToolbar> out;
    // The window's layout holds its tool bars dock by dock, line by line, each line in its order, hidden ones too
    // (their geometry tells nothing: a bar hidden before the window first showed was never placed).
    QLayout &layout = *mainWindow.layout();
    for (int place = 0; place < layout.count(); ++place) {
        QLayoutItem *item = layout.itemAt(place);
        // The cast gives null for items without a widget and for widgets of another class, such as
        // the central widget, and these are skipped.
        auto *tb = item ? qobject_cast<TOxToolBar97 *>(item->widget()) : nullptr;
        if (!tb)
            continue;
        const Qt::ToolBarArea area = mainWindow.toolBarArea(tb);
        // An area other than bottom, left or right counts as Top.
        const DockArea dock = area == Qt::BottomToolBarArea  ? DockArea::Bottom
                              : area == Qt::LeftToolBarArea  ? DockArea::Left
                              : area == Qt::RightToolBarArea ? DockArea::Right
                                                             : DockArea::Top;
        QPointer<TOxToolBar97> guarded(tb);
        // `place` is the index in the whole layout, not within one dock. Gaps do no harm, since
        // TToolbarsList only compares the orders of bars in the same area: indexes 1 and 4 sort
        // just like 0 and 1.
        out.push_back({.caption = plat::utf8ToCp1252(tb->windowTitle().toStdString(), '?'),
                       .area = dock,
                       .order = place,
                       .floating = tb->isFloating(),
                       .mode = [guarded] { return guarded ? guarded->VisibleMode() : vmAuto; },
                       .setMode =
                           [guarded](TVisibleMode m) {
                               if (guarded)
                                   guarded->SetVisibleMode(m);
                           }});
    }
    return out;
}

TFFinestre::TFFinestre(QWidget *mainWindow) : QDialog(mainWindow), model_(VisibleOtherWindows(mainWindow, this))
{
    setObjectName("FFinestre");
    new TFormPlaceKeeper(*this, "FFinestre");
    // `ui` is a local that only holds pointers. The widgets belong to the dialog after setupUi, so
    // list_ and the connections stay good when `ui` goes out of scope.
    Ui::FFinestre ui;
    ui.setupUi(this);
    list_ = ui.list;
    QPushButton *close = ui.close, *show = ui.show, *closeAll = ui.closeAll, *ok = ui.ok;
    connect(close, &QPushButton::clicked, this, &TFFinestre::BchiudiClick);
    connect(show, &QPushButton::clicked, this, &TFFinestre::BMostraClick);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TFFinestre::BMostraClick);
    connect(closeAll, &QPushButton::clicked, this, &TFFinestre::BchiudiTuttoClick);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    fill();
}

void TFFinestre::fill()
{
    // Rebuilt from the model so that row i is again line i after lines were erased.
    list_->clear();
    for (const ListedWindow &w : model_.lines)
        list_->addItem(qs(w.caption));
}

void TFFinestre::BchiudiClick()
{
    model_.Close(list_->currentRow());
    fill();
}

void TFFinestre::BMostraClick()
{
    model_.Show(list_->currentRow());
    // Showing the other window may put it in front, so the dialog is raised again for the next
    // choice.
    raise();
}

void TFFinestre::BchiudiTuttoClick()
{
    const bool all = model_.CloseAll();
    fill();
    // If a window refused, the dialog stays open and lists just the refusing ones.
    if (all)
        done(1);
}

TFtoolbar::TFtoolbar(QMainWindow &mainWindow) : QDialog(&mainWindow), model_(MainWindowToolbars(mainWindow))
{
    setObjectName("Ftoolbar");
    new TFormPlaceKeeper(*this, "Ftoolbar");
    Ui::Ftoolbar ui;
    ui.setupUi(this);
    list_ = ui.list;
    for (const ListedToolbar &t : model_.lines)
        list_->addItem(qs(t.caption));
    sel_ = modeGroup(this, {ui.sel0, ui.sel1, ui.sel2});
    glob_ = modeGroup(this, {ui.glob0, ui.glob1, ui.glob2});
    QPushButton *applyGlobal = ui.applyGlobal, *ok = ui.ok;
    // Selecting a row only displays its mode: setChecked does not emit idClicked, so nothing is
    // written back to the toolbar. Row -1 means no current row and leaves the buttons alone.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            sel_->button(model_.ModeOf(row))->setChecked(true);
    });
    connect(sel_, &QButtonGroup::idClicked, this, [this](int id) { ChooseMode(static_cast<TVisibleMode>(id)); });
    connect(applyGlobal, &QPushButton::clicked, this,
            [this] { ApplyGlobal(static_cast<TVisibleMode>(glob_->checkedId())); });
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
}

// Checking the button matters when this is called from code; after a click it is already checked.
// The mode must be one of the group's ids, 0 to 2, because button() returns null for others.
// Without a current row the model ignores the call.
void TFtoolbar::ChooseMode(TVisibleMode mode)
{
    sel_->button(mode)->setChecked(true);
    model_.SetMode(list_->currentRow(), mode);
}

void TFtoolbar::ApplyGlobal(TVisibleMode mode)
{
    model_.ApplyGlobal(mode);
}

} // namespace writeroptions
