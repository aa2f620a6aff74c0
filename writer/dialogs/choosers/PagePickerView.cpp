/*
 * Shows the page picker's two lists beside a read-only preview, and offers the dialog to other
 * code through the picker service. User actions change the model first, and the lists are then
 * rebuilt from it, so rows and model entries stay at the same positions. Buttons and links in the
 * preview move the selection in the available list, while a click or a search there moves the
 * preview. The model's Show runs each time the window is shown and has to come before the lists
 * are filled.
 */
#include "writer/dialogs/choosers/PagePickerView.h"
#include "ui_PagePickerView.h"

#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "platform/Win1252.h"
#include "writer/dialogs/print/PrintDialogModel.h"
#include "writer/shared/MainWindowServices.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString qs(const std::string &text)
{
    return plat::toQString(text);
}

TVekset *mainDocument()
{
    // Null before there is a main form; the model then lists no pages.
    return MainForm() ? MainForm()->mainVekset() : nullptr;
}

int currentPage()
{
    TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr;
    return editor ? editor->MainPageNumber() : 0;
}

// The picker in use while it exists.
struct SharedPickerService : plat::Service {
    // A QPointer turns null by itself when the dialog is destroyed, which is how the service below
    // learns that it has to make a new picker.
    QPointer<TFscegliPag> Picker;
};

} // namespace

TFscegliPag::TFscegliPag(QWidget *parent) : QDialog(parent), model_(mainDocument())
{
    Ui::PagePicker ui;
    ui.setupUi(this);
    Edit1 = ui.Edit1;
    BCerca = ui.BCerca;
    VekListViewPag = ui.VekListViewPag;
    BAggiungiPagina = ui.BAggiungiPagina;
    PagScelte = ui.PagScelte;
    PagScelte->setColumnWidth(0, 300);
    BCestinaFile = ui.BCestinaFile;
    BIndietro = ui.BIndietro;
    Bcover = ui.Bcover;
    BSummary = ui.BSummary;
    BCurPage = ui.BCurPage;
    Preview = ui.Preview;
    Preview->SetReadOnly(true);
    CBsegna = ui.CBsegna;
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;

    // The field's key presses have to pass through eventFilter before the dialog sees them.
    Edit1->installEventFilter(this);
    connect(BCerca, &QPushButton::clicked, this, &TFscegliPag::search);
    connect(VekListViewPag, &QTreeWidget::itemClicked, this, &TFscegliPag::availableSelected);
    const auto add = [this] {
        // False means that no page is selected or that it is already chosen; the list then needs
        // no rebuilding.
        if (model_.AddCurrentPage())
            fillChosen();
    };
    connect(VekListViewPag, &QTreeWidget::itemDoubleClicked, this, add);
    connect(BAggiungiPagina, &QPushButton::clicked, this, add);
    connect(BCestinaFile, &QPushButton::clicked, this, [this] {
        // Row i stands for Chosen[i], because fillChosen adds one row per entry in order. The
        // selection lives in the widget, so it has to be copied to the model before DeleteSelected
        // reads it, and the rows are rebuilt afterwards to match again.
        for (int i = 0; i < PagScelte->topLevelItemCount(); ++i)
            model_.Chosen[static_cast<std::size_t>(i)].Selected = PagScelte->topLevelItem(i)->isSelected();
        model_.DeleteSelected();
        fillChosen();
    });
    connect(CBsegna, &QCheckBox::toggled, this, [this](bool on) { model_.AddBrowsed = on; });
    const auto showAndSelect = [this](int page) {
        // A negative number means there is no such page to show; the selection then stays where it
        // was.
        if (page < 0)
            return;
        // The navigator speaks in page numbers and the model in object ids, so the number is
        // turned into the id of an HTML page first.
        model_.SelectObjectId(MakeObjectId(testoHtml, static_cast<std::uint32_t>(page)));
        fillAvailable();
    };
    connect(BIndietro, &QPushButton::clicked, this, [this] { Preview->Navigator.ShowPreviousPage(); });
    connect(Bcover, &QPushButton::clicked, this,
            [this, showAndSelect] { showAndSelect(Preview->Navigator.ShowCoverPage()); });
    connect(BSummary, &QPushButton::clicked, this,
            [this, showAndSelect] { showAndSelect(Preview->Navigator.ShowContentsPage()); });
    connect(BCurPage, &QPushButton::clicked, this, [this, showAndSelect] {
        // The preview jumps to the page open in the main editor, and its own page number is then
        // read back for the selection.
        Preview->SetMainPageNumber(currentPage());
        showAndSelect(Preview->MainPageNumber());
    });
    // Links to other kinds of object are ignored here. Both lists are refilled because PageBrowsed
    // may have changed the selection, the chosen pages, or both.
    Preview->OnDoLink = [this](QObject *, TVekoggetto *object) {
        if (object && object->Kind == testoHtml) {
            model_.PageBrowsed(object->Id());
            fillAvailable();
            fillChosen();
        }
    };
    connect(BOk, &QPushButton::clicked, this, [this] {
        // Accepted has to be set before the dialog closes, since the service checks it together
        // with the dialog's result.
        model_.Ok();
        accept();
    });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFscegliPag::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The document is linked again at each showing, so a picker used again previews the one now in
    // the main window.
    Preview->SetLinkedVekset(mainDocument());
    model_.Show();
    fillAvailable();
    fillChosen();
}

void TFscegliPag::keyPressEvent(QKeyEvent *event)
{
    // Delete removes chosen pages just while their list has the focus; elsewhere, as in the search
    // field, the key keeps its usual meaning.
    if (event->key() == Qt::Key_Delete && PagScelte->hasFocus() && event->modifiers() == Qt::NoModifier) {
        BCestinaFile->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFscegliPag::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the search field searches instead of closing the dialog through its default button.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFscegliPag::search()
{
    model_.SearchText = plat::fromQString(Edit1->text(), '?');
    model_.Search();
    fillAvailable();
    availableSelected();
}

void TFscegliPag::fillAvailable()
{
    // Clearing drops the current row, so the selection is restored from AvailableIndex. This does
    // not call availableSelected, which is connected to itemClicked, a signal for mouse clicks.
    VekListViewPag->clear();
    for (std::size_t i = 0; i < model_.Available.size(); ++i) {
        const TPickedPage &p = model_.Available[i];
        auto *item = new QTreeWidgetItem(VekListViewPag, {qs(p.Caption), qs(p.Detail)});
        if (static_cast<int>(i) == model_.AvailableIndex) {
            VekListViewPag->setCurrentItem(item);
            VekListViewPag->scrollToItem(item);
        }
    }
}

void TFscegliPag::fillChosen()
{
    PagScelte->clear();
    for (const TPickedPage &p : model_.Chosen)
        new QTreeWidgetItem(PagScelte, {qs(p.Caption), qs(p.Detail)});
}

void TFscegliPag::availableSelected()
{
    // After a search that found nothing the refilled list has no current row, and the preview
    // keeps its page.
    if (QTreeWidgetItem *item = VekListViewPag->currentItem()) {
        model_.AvailableIndex = VekListViewPag->indexOfTopLevelItem(item);
        Preview->SetMainPageNumber(NumberOfId(model_.Available[static_cast<std::size_t>(model_.AvailableIndex)].Id));
    }
}

void InstallPagePicker()
{
    plat::services().Get<PagePickerService>().Pick = [](QWidget *owner) -> std::optional<std::vector<ObjectId>> {
        // A reference to the stored pointer, so that assigning to it below registers the new
        // picker for later calls.
        auto &shared = plat::services().Get<SharedPickerService>().Picker;
        // A picker already open elsewhere is used again with its list; one made here lasts for this use.
        std::unique_ptr<TFscegliPag> made;
        if (!shared) {
            made = std::make_unique<TFscegliPag>(owner);
            shared = made.get();
        }
        TFscegliPag *picker = shared;
        // Show resets Accepted at each opening, so an earlier Ok does not count for a picker used
        // again.
        const bool ok = picker->exec() == QDialog::Accepted && picker->Model().Accepted;
        std::optional<std::vector<ObjectId>> result;
        // The ids are copied out before a picker made here is destroyed on return. No value means
        // cancelled, while an empty list means Ok with nothing chosen.
        if (ok)
            result = picker->Model().ChosenIds();
        return result;
    };
}
