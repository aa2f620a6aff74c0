#include "writer/options/uWindowsToolbarsView.h"

#include "foundation/uFormPlaceKeeper.h"
#include "foundation/uTB97extView.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace writeroptions {

namespace {

QString qs(const std::string &engineText)
{
    return QString::fromStdString(plat::cp1252ToUtf8(engineText));
}

QButtonGroup *modeGroup(QWidget *owner, QVBoxLayout *layout, const char *title, const char *const captions[3])
{
    auto *box = new QGroupBox(title);
    auto *boxLayout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < 3; ++i) {
        auto *rb = new QRadioButton(captions[i]);
        group->addButton(rb, i);
        boxLayout->addWidget(rb);
    }
    group->button(vmAuto)->setChecked(true);
    layout->addWidget(box);
    return group;
}

} // namespace

std::vector<ListedWindow> VisibleOtherWindows(const QWidget *mainWindow, const QWidget *dialog)
{
    std::vector<ListedWindow> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == mainWindow || w == dialog || !w->isVisible() || !w->isWindow())
            continue;
        QPointer<QWidget> guarded(w);
        out.push_back({plat::utf8ToCp1252(w->windowTitle().toStdString()),
                       [guarded] { return !guarded || guarded->close(); },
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
    for (TOxToolBar97 *tb : mainWindow.findChildren<TOxToolBar97 *>()) {
        const Qt::ToolBarArea area = mainWindow.toolBarArea(tb);
        const DockArea dock = area == Qt::BottomToolBarArea  ? DockArea::Bottom
                              : area == Qt::LeftToolBarArea  ? DockArea::Left
                              : area == Qt::RightToolBarArea ? DockArea::Right
                                                             : DockArea::Top;
        const bool across = dock == DockArea::Top || dock == DockArea::Bottom;
        QPointer<TOxToolBar97> guarded(tb);
        out.push_back({plat::utf8ToCp1252(tb->windowTitle().toStdString()), dock,
                       across ? tb->y() * 100000 + tb->x() : tb->x() * 100000 + tb->y(), tb->isFloating(),
                       [guarded] { return guarded ? guarded->VisibleMode() : vmAuto; },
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
    setWindowTitle("Windows");
    auto *root = new QHBoxLayout(this);
    list_ = new QListWidget;
    root->addWidget(list_, 1);
    auto *buttons = new QVBoxLayout;
    auto *close = new QPushButton("C&lose");
    auto *show = new QPushButton("&Show");
    auto *closeAll = new QPushButton("Close &all");
    auto *ok = new QPushButton("&Ok");
    ok->setDefault(true);
    for (QPushButton *b : {close, show, closeAll, ok})
        buttons->addWidget(b);
    buttons->addStretch();
    root->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &TFFinestre::BchiudiClick);
    connect(show, &QPushButton::clicked, this, &TFFinestre::BMostraClick);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TFFinestre::BMostraClick);
    connect(closeAll, &QPushButton::clicked, this, &TFFinestre::BchiudiTuttoClick);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    fill();
}

void TFFinestre::fill()
{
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
    raise();
}

void TFFinestre::BchiudiTuttoClick()
{
    const bool all = model_.CloseAll();
    fill();
    if (all)
        done(1);
}

TFtoolbar::TFtoolbar(QMainWindow &mainWindow) : QDialog(&mainWindow), model_(MainWindowToolbars(mainWindow))
{
    setObjectName("Ftoolbar");
    new TFormPlaceKeeper(*this, "Ftoolbar");
    setWindowTitle("Toolbars");
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel("Available toolbars:"));
    list_ = new QListWidget;
    for (const ListedToolbar &t : model_.lines)
        list_->addItem(qs(t.caption));
    left->addWidget(list_);
    root->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    static const char *const selCaptions[3] = {"Hide", "Show", "Automatic"};
    static const char *const globCaptions[3] = {"Hide all", "Show all", "Automatic"};
    sel_ = modeGroup(this, right, "Selected toolbar:", selCaptions);
    glob_ = modeGroup(this, right, "Global:", globCaptions);
    auto *applyGlobal = new QPushButton("Apply global");
    auto *ok = new QPushButton("&Ok");
    ok->setDefault(true);
    right->addWidget(applyGlobal);
    right->addWidget(ok);
    root->addLayout(right);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            sel_->button(model_.ModeOf(row))->setChecked(true);
    });
    connect(sel_, &QButtonGroup::idClicked, this, [this](int id) { ChooseMode(static_cast<TVisibleMode>(id)); });
    connect(applyGlobal, &QPushButton::clicked, this,
            [this] { ApplyGlobal(static_cast<TVisibleMode>(glob_->checkedId())); });
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
}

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
