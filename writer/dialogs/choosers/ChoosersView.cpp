/*
 * Connects the chooser windows to their models. Constructors build the controls and wire the
 * buttons; on OK the windows with a model copy the controls into it and close if it agrees.
 * Callers set the model after construction, so presets reach the controls later: through Fill for
 * the list, Prepare for the open-HTML choice and the first showEvent for the file search. The file
 * search also receives results from its model through callbacks, and previews the selected one.
 */
#include "writer/dialogs/choosers/ChoosersView.h"
#include "ui_ChoiceList.h"
#include "ui_ErrorList.h"
#include "ui_FileSearch.h"
#include "ui_OpenHtmlChoice.h"

#include "foundation/uFormPlaceKeeper.h"
#include "frames/uVekCornice.h"
#include "platform/Win1252.h"
#include "writer/dialogs/parts/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <filesystem>

namespace {

// The form keeps its position (not its size) under the program's "forms" key.
void keepPosition(QDialog *dialog, const char *formName)
{
    (new TFormPlaceKeeper(*dialog, formName))->PositionOnly = true;
}

} // namespace

TFlist::TFlist(QWidget *parent) : QDialog(parent)
{
    keepPosition(this, "Flist");
    // A local set of pointers: setupUi makes the widgets children of the dialog, so they live on
    // after it.
    Ui::ChoiceList ui;
    ui.setupUi(this);
    ListBox = ui.ListBox;
    BOk = ui.BOk;
    BCancel = ui.BCancel;
    connect(BOk, &QPushButton::clicked, this, [this] {
        // The current row follows the focus even with nothing chosen: only a selected entry counts.
        const QList<QListWidgetItem *> selected = ListBox->selectedItems();
        Model.ItemIndex = selected.isEmpty() ? -1 : ListBox->row(selected.front());
        Model.Ok();
        accept();
    });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Model.DoubleClick(ListBox->row(item));
        accept();
    });
}

// Call after setting Model.Items and before showing. It can be repeated, as the list is emptied
// first; an ItemIndex outside the list preselects nothing.
void TFlist::Fill()
{
    ListBox->clear();
    for (const std::string &item : Model.Items)
        ListBox->addItem(plat::toQString(item));
    if (Model.ItemIndex >= 0 && Model.ItemIndex < ListBox->count())
        ListBox->setCurrentRow(Model.ItemIndex);
}

TFlistErr::TFlistErr(const std::vector<std::string> &errors, QWidget *parent) : QDialog(parent)
{
    Ui::ErrorList ui;
    ui.setupUi(this);
    ListaErr = ui.ListaErr;
    for (const std::string &error : errors)
        ListaErr->addItem(plat::toQString(error));
    connect(ui.BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFScegliApriHtml::TFScegliApriHtml(QWidget *parent) : QDialog(parent)
{
    keepPosition(this, "FScegliApriHtml");
    Ui::OpenHtmlChoice ui;
    ui.setupUi(this);
    RGkind = ui.RGkind;
    KindGroup = dialogbits::NumberedGroup(RGkind, {ui.kind0, ui.kind1, ui.kind2});
    RGvek = ui.RGvek;
    VekGroup = dialogbits::NumberedGroup(RGvek, {ui.vek0, ui.vek1, ui.vek2, ui.vek3});
    Label1 = ui.Label1;
    BCerca = ui.BCerca;
    Button1 = ui.Button1;
    Button2 = ui.Button2;
    connect(Button1, &QPushButton::clicked, this, [this] {
        // checkedId is -1 when no button is checked, and Model.Ok brings that into range. Both
        // groups are copied, but Ok reads just the one that applies.
        Model.KindIndex = KindGroup->checkedId();
        Model.VekIndex = VekGroup->checkedId();
        if (Model.Ok())
            accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BCerca, &QPushButton::clicked, this, [this] {
        // The hypertext searched for by its name; the label keeps what it said.
        TFTrovaFile search(0, this);
        search.Model.ByType = false;
        // Searches for the file name without its folder: "/docs/Trip.vek" is looked for as
        // "Trip.vek", since the file may have moved.
        search.Model.Name = std::filesystem::path(Model.SourceDocument).filename().string();
        // With the found path in place, Model.Ok sees an existing file and no longer asks about a
        // missing one. A cancelled search leaves the source as it was.
        if (RunModally(search, RunModal) == QDialog::Accepted && !search.Model.FoundFile.empty())
            Model.SourceDocument = search.Model.FoundFile;
    });
}

// Call once Model.SourceDocument is set and before the dialog runs, because the visible group, the
// explanation and the Search button all depend on it.
void TFScegliApriHtml::Prepare()
{
    const bool plain = Model.KindVisible();
    RGkind->setVisible(plain);
    RGvek->setVisible(!plain);
    Label1->setVisible(!plain);
    Label1->setText(plat::toQString(Model.Explanation()));
    BCerca->setVisible(Model.SearchVisible());
    // Focus goes to the checked button of the visible group, or to its first button if none is
    // checked.
    QButtonGroup *group = plain ? KindGroup : VekGroup;
    (group->checkedButton() ? group->checkedButton() : group->button(0))->setFocus();
}

TFTrovaFile::TFTrovaFile(int fileKind, QWidget *parent) : QDialog(parent)
{
    Model.FileKind = fileKind;
    Model.Show();
    keepPosition(this, "FTrovaFile");
    Ui::FileSearch ui;
    ui.setupUi(this);
    RByType = ui.RByType;
    RByName = ui.RByName;
    CBtype = ui.CBtype;
    const std::string filter = FileKindLayout(fileKind).filter;
    // The filter alternates captions and patterns, so the even parts fill the list. "Hypertexts
    // (*.vek)|*.vek|All files (*.*)|*.*" gives two entries, and entry 1 stands for "*.*", the same
    // index that FilterPatterns gives it.
    for (std::size_t start = 0, i = 0;; ++i) {
        const std::size_t bar = filter.find('|', start);
        if (i % 2 == 0)
            CBtype->addItem(QString::fromStdString(filter.substr(start, bar - start)));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    EName = ui.EName;
    CBplace = ui.CBplace;
    for (const std::string &place : SearchPlaces())
        CBplace->addItem(QString::fromStdString(place));
    // SearchPlaces puts the home folder last, so that is the starting place.
    CBplace->setCurrentIndex(CBplace->count() - 1);
    Model.Folder = CBplace->currentText().toStdString();
    CBsub = ui.CBsub;
    Results = ui.Results;
    PreviewArea = ui.PreviewArea;
    PreviewPage = ui.PreviewPage;
    PreviewPage->SetReadOnly(true);
    PreviewPage->SetLinkedVekset(&PreviewDocument);
    PreviewPicture = ui.PreviewPicture;
    BSearch = ui.BSearch;
    BOk = ui.BOk;
    BOk->setText(QString::fromLatin1(FileKindLayout(fileKind).okCaption));
    BClose = ui.BClose;
    BClose->setText(QString::fromLatin1(FileKindLayout(fileKind).cancelCaption));

    // Rows are appended in the order the paths arrive, because the row number is later used as an
    // index into Search.Results(). Sorting the list would make the selection point at the wrong
    // file.
    Model.Search.OnFound = [this](const std::vector<std::string> &batch) {
        for (const std::string &path : batch) {
            auto *item = new QListWidgetItem(QString::fromStdString(ResultText(path)), Results);
            item->setToolTip(QString::fromStdString(path));
        }
    };
    Model.Search.OnFinished = [this] { refresh(); };
    connect(BSearch, &QPushButton::clicked, this, [this] {
        Model.ByType = RByType->isChecked();
        Model.TypeIndex = CBtype->currentIndex();
        Model.Name = EName->text().toStdString();
        Model.Folder = CBplace->currentText().toStdString();
        Model.Recursive = CBsub->isChecked();
        // Asked before SearchClicked, which switches the running state. A click during a search
        // stops it and keeps the rows found so far.
        if (!Model.Search.Running())
            Results->clear();
        Model.SearchClicked();
        // A stopped search does not call OnFinished, so the button caption has to be updated here.
        refresh();
    });
    connect(Results, &QListWidget::currentRowChanged, this, [this](int row) {
        Model.Selected = row;
        refresh();
        preview();
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        if (Model.Ok())
            accept();
    });
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
    // Ends the worker thread however the dialog was closed.
    connect(this, &QDialog::finished, this, [this] { Model.Search.Stop(); });
    refresh();
}

TFTrovaFile::~TFTrovaFile()
{
    // Needed even after the finished handler, for a dialog destroyed without having been closed.
    // The page is deleted by hand because PreviewDocument, a member, would otherwise be destroyed
    // before QDialog deletes its child widgets.
    Model.Search.Stop();
    // The page view goes before the document it shows.
    PreviewPage->Clear();
    delete PreviewPage;
}

void TFTrovaFile::showEvent(QShowEvent *event)
{
    // The caller sets the model after construction, so its values can be copied only now. Doing it
    // once keeps what the user typed if the window is hidden and shown again.
    if (!shown_) {
        // What the caller preset: a named file instead of a type, and the recursion.
        shown_ = true;
        (Model.ByType ? RByType : RByName)->setChecked(true);
        EName->setText(QString::fromStdString(Model.Name));
        CBsub->setChecked(Model.Recursive);
    }
    QDialog::showEvent(event);
}

void TFTrovaFile::preview()
{
    // The page lets go of the document before the document is emptied. With no valid selection the
    // preview then stays blank.
    PreviewPage->Clear();
    PreviewDocument.Clear();
    PreviewPicture->clear();
    if (!Model.OkEnabled())
        return;
    // A copy, because processEvents below can deliver another batch and make the results grow.
    const std::string path = Model.Search.Results()[static_cast<std::size_t>(Model.Selected)];
    switch (PreviewOf(path)) {
    case TFilePreview::Document:
        PreviewArea->setCurrentWidget(PreviewPage);
        // What was waiting is painted before the load holds the window up.
        QCoreApplication::processEvents();
        if (PreviewDocument.LoadFromFile(path))
            PreviewPage->Navigator.ShowCoverPage();
        break;
    case TFilePreview::Picture: {
        PreviewArea->setCurrentWidget(PreviewPicture);
        const QImage image(QString::fromStdString(path));
        if (image.isNull())
            break;
        QPixmap picture = QPixmap::fromImage(image);
        // Only shrinks: in a 300 by 200 area a 600 by 300 picture becomes 300 by 150, and a
        // smaller one keeps its size.
        if (picture.width() > PreviewArea->width() || picture.height() > PreviewArea->height())
            picture = picture.scaled(PreviewArea->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        PreviewPicture->setPixmap(picture);
        break;
    }
    case TFilePreview::None: break;
    }
}

void TFTrovaFile::refresh()
{
    BSearch->setText(QString::fromStdString(Model.SearchCaption()));
    BOk->setEnabled(Model.OkEnabled());
}
