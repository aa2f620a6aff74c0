/*
 * Connects the slide list, page list, time boxes and preview to the model. Handlers change the
 * model first and then call `RefreshSlides`, which rebuilds the tree from it, so the widgets hold
 * no order of their own. While `filling_` is set, signals caused by the code's own updates are
 * ignored and don't flow back into the model. `RunSlidesDialog` shows the required order: set the
 * start page, call `Fill`, then run.
 */
#include "writer/dialogs/pages/SlidesView.h"
#include "ui_SlidesView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/Win1252.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using pagesview::text;

TFslides::TFslides(TVekset *document, QWidget *parent) : QDialog(parent), Model(document)
{
    // Only a holder of pointers, so it may go out of scope; the widgets belong to the dialog.
    Ui::Slides ui;
    ui.setupUi(this);
    resize(682, 444);
    LpagCorr = ui.LpagCorr;
    BCanc = ui.BCanc;
    Bup = ui.Bup;
    Bdown = ui.Bdown;
    ListView1 = ui.ListView1;
    Etempo = ui.Etempo;
    EtempoCorr = ui.EtempoCorr;
    Btutte = ui.Btutte;
    SpeedButton4 = ui.SpeedButton4;
    BAddPage = ui.BAddPage;
    VekListViewPag = ui.VekListViewPag;
    CBpreview = ui.CBpreview;
    Preview = ui.Preview;
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;
    ListView1->setColumnWidth(0, 200);
    ListView1->setColumnWidth(1, 50);
    ListView1->setColumnWidth(2, 50);
    // Drops reach the viewport while key presses reach the view itself, so `eventFilter` has to
    // watch both.
    ListView1->viewport()->installEventFilter(this);
    ListView1->installEventFilter(this);
    CBpreview->setChecked(ReadOption("SlidePreview") == "1");
    Preview->SetReadOnly(true);
    Preview->ShowNested = false;
    Preview->SetLinkedVekset(document);
    Preview->OnDoLink = [this](QObject *, TVekoggetto *object) {
        if (object && object->Kind == testoHtml) {
            Model.PreviewPage = object->Number;
            Model.PageIndex = Model.PageList.IndexOfId(object->Id());
            // Unblocked, the row change would run `preview()` and set the main page again from
            // inside the link callback.
            const QSignalBlocker block(VekListViewPag);
            VekListViewPag->setCurrentRow(Model.PageIndex);
        }
    };

    connect(BOk, &QPushButton::clicked, this, [this] {
        Model.Ok();
        accept();
    });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BCanc, &QToolButton::clicked, this, [this] {
        Model.RemoveSelected();
        RefreshSlides();
    });
    connect(Bup, &QToolButton::clicked, this, [this] {
        Model.MoveUp();
        RefreshSlides();
    });
    connect(Bdown, &QToolButton::clicked, this, [this] {
        Model.MoveDown();
        RefreshSlides();
    });
    connect(Btutte, &QToolButton::clicked, this, [this] {
        // The model reads `AddSeconds` while adding, so the box's value must be handed over first,
        // here and in the other add handlers.
        Model.AddSeconds = Etempo->value();
        Model.AddAllByNumber();
        RefreshSlides();
    });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        Model.AddSeconds = Etempo->value();
        Model.AddAllByTitle();
        RefreshSlides();
    });
    connect(BAddPage, &QToolButton::clicked, this, [this] {
        Model.AddSeconds = Etempo->value();
        Model.AddSelectedPage();
        RefreshSlides();
    });
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { slideSelected(); });
    connect(EtempoCorr, &QSpinBox::valueChanged, this, [this] {
        // `setValue` emits this signal too. Without the guard, merely showing a time outside the
        // box's range would write the limited value back into the slide.
        if (filling_)
            return;
        Model.SetSelectedTime(std::to_string(EtempoCorr->value()));
        RefreshSlides();
    });
    connect(VekListViewPag, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_)
            return;
        Model.PageIndex = row;
        if (TVekoggetto *page = Model.PageList.ItemObject(row))
            Model.PreviewPage = page->Number;
        preview();
    });
    connect(CBpreview, &QCheckBox::toggled, this, [this] { preview(); });
}

// Runs however the dialog was closed, so the preview choice is kept after a cancel as well. The
// child widgets still exist at this point.
TFslides::~TFslides()
{
    WriteOption("SlidePreview", CBpreview->isChecked() ? "1" : "0");
}

bool TFslides::Fill()
{
    if (!Model.Show())
        return false;
    LpagCorr->setText(DisplayText(*Model.StartPage));
    // Keeps the row changes made by filling from overwriting `PageIndex` and `PreviewPage`.
    filling_ = true;
    pagesview::fill(VekListViewPag, Model.PageList.Items);
    filling_ = false;
    RefreshSlides();
    return true;
}

void TFslides::RefreshSlides()
{
    filling_ = true;
    {
        // `clear()` takes away the current item; if that reached `slideSelected`, `Model.Selected`
        // would be lost before it is restored below.
        const QSignalBlocker block(ListView1);
        ListView1->clear();
        for (const TSlide &s : Model.Slides) {
            auto *item = new QTreeWidgetItem(
                ListView1, {plat::toQString(s.Caption), plat::toQString(s.Time), QString::number(s.Id)});
            // Items that can't be dropped onto keep slides from being nested under each other. The
            // row numbers used here count top-level items only.
            item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        }
        if (Model.Selected >= 0 && Model.Selected < ListView1->topLevelItemCount()) {
            ListView1->setCurrentItem(ListView1->topLevelItem(Model.Selected));
            ListView1->scrollToItem(ListView1->currentItem());
        }
    }
    // Outside the signal blocker's scope, but `filling_` is still set, so the value isn't written
    // back. With no slide selected the model gives 0.
    EtempoCorr->setValue(Model.SelectedSeconds());
    filling_ = false;
}

void TFslides::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Closes a dialog that was shown without a start page.
    if (!Model.StartPage)
        reject();
}

void TFslides::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A quarter of the dialog's height: 444 gives 111.
    ListView1->setMinimumHeight(height() * 10 / 40);
}

void TFslides::slideSelected()
{
    if (filling_)
        return;
    // No current item gives -1, which leaves `PreviewPage` as it was.
    Model.Selected = ListView1->indexOfTopLevelItem(ListView1->currentItem());
    filling_ = true;
    EtempoCorr->setValue(Model.SelectedSeconds());
    filling_ = false;
    if (Model.Selected >= 0)
        Model.PreviewPage = Model.Slides[Model.Selected].Id & 0xFFFFFF;
    preview();
}

void TFslides::preview()
{
    // -1 stands for no page while the preview is switched off.
    Preview->SetMainPageNumber(CBpreview->isChecked() ? Model.PreviewPage : -1);
}

bool TFslides::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Modifiers must match exactly. Handled keys return true so that the tree doesn't act on
        // them too; other keys go on to the base class.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
            Model.RemoveSelected();
        else if (key->key() == Qt::Key_Q && key->modifiers() == Qt::ControlModifier)
            Model.MoveUp();
        else if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier)
            Model.MoveDown();
        else
            return QDialog::eventFilter(watched, event);
        RefreshSlides();
        return true;
    }
    if (watched == ListView1->viewport() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        // -1 when the drop lands below the last slide: a page is then appended, while a dragged
        // slide stays where it is.
        const int target = ListView1->indexOfTopLevelItem(ListView1->itemAt(drop->position().toPoint()));
        if (drop->source() == VekListViewPag) {
            Model.PageIndex = VekListViewPag->currentRow();
            Model.AddSeconds = Etempo->value();
            Model.DropPage(target);
        } else if (drop->source() == ListView1 && target >= 0) {
            // The dragged slide is taken to be the selected one, since pressing on it made it
            // current.
            Model.MoveSlide(Model.Selected, target);
        }
        // The drag's source removes its rows after a move. Reporting no action prevents that, and
        // the tree is rebuilt from the model instead.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        RefreshSlides();
        preview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool RunSlidesDialog(QWidget *parent, TVekset *document, TVekoggetto *page, const TRunModal &runModal)
{
    TFslides dialog(document, parent);
    dialog.Model.StartPage = page;
    if (!dialog.Fill())
        return false;
    return RunModally(dialog, runModal) == QDialog::Accepted;
}
