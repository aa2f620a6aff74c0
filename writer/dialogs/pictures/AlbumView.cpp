/*
 * Shows the album model and the delete-objects model in windows: an action goes to the model, and
 * the widgets are then set from it. In the album, fill() rebuilds the list and the tab's buttons
 * after rows changed, while refresh() only updates previews, enabling and status. filling_ keeps
 * the signals raised by fill() from being taken for the author's actions. The page view is cleared
 * before objects are added or deleted. The constructors put handlers that capture the window into
 * the models, and the destructors take them out again.
 */
#include "writer/dialogs/pictures/AlbumView.h"

#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/ImageView.h"
#include "foundation/ThemeIcons.h"
#include "foundation/uFormPlace.h"
#include "frames/uVekCornice.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/parts/DialogControls.h"

#include "ui_AlbumView.h"
#include "ui_DeleteObjectsView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// For the program's own texts, read as UTF-8; captions from the document go through its codec
// instead.
QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The list's caption editor: tells when one opens (it closes through the delegate's closeEditor signal) and keeps
// the open one.
class TCaptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(int row)> Opened;
    // Mutable because createEditor is const. The pointer turns null by itself when the editor is
    // destroyed, which endCaptionEdit tests.
    mutable QPointer<QWidget> Editor;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Told before the editor exists, so the model has left the editor's page and read its list
        // again by the time typing starts.
        if (Opened)
            Opened(index.row());
        Editor = QStyledItemDelegate::createEditor(parent, option, index);
        return Editor;
    }
};

} // namespace

TFalbum::TFalbum(TFalbumModel &model, QWidget *parent) : QDialog(parent), Model(model)
{
    dialogbits::KeepPlace(this, FormName, true);
    Ui::TFalbum ui;
    ui.setupUi(this);
    TabControl1 = ui.TabControl1;
    Splitter = ui.Splitter;
    // Extra width goes to the list; the side with the buttons keeps its size.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    VekListViewImg = ui.VekListViewImg;
    Search = ui.Search;
    Preview = ui.Preview;
    PagePreview = ui.PagePreview;
    PagePreview->SetReadOnly(true);
    PagePreview->SetLinkedVekset(&Model.Document());
    CBpreview = ui.CBpreview;
    CBpreview->setChecked(Model.PreviewPages);
    StatusLabel = ui.StatusLabel;
    BAdd = ui.BAdd, BReplace = ui.BReplace, BEdit = ui.BEdit, BDelete = ui.BDelete, BDelUnused = ui.BDelUnused;
    BClose = ui.BClose, BOk = ui.BOk, BApply = ui.BApply;
    // The tabs are added before currentChanged is connected: the first tab added becomes current,
    // and its signal would otherwise overwrite the tab the caller asked for in the model.
    for (const auto &tab : TFalbumModel::Tabs) {
        const int index = TabControl1->addTab(tab.Caption);
        if (tab.Icon)
            TabControl1->setTabIcon(index, ThemeIcon(tab.Icon));
    }

    // Ends through done() and not reject(), which is overridden to call Model.Close() and would
    // come back here.
    Model.Closed = [this](int result) { QDialog::done(result); };
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int tab) {
        if (filling_)
            return;
        Model.SetTab(tab);
        fill();
    });
    connect(VekListViewImg, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_)
            return;
        Model.Selection.clear();
        for (const QModelIndex &i : VekListViewImg->selectionModel()->selectedRows())
            Model.Selection.push_back(i.row());
        // Qt gives the rows in no promised order. Sorted, the front one is the topmost, which the
        // previews and Edit use: rows 5 and 2 become 2 and 5.
        std::sort(Model.Selection.begin(), Model.Selection.end());
        refresh();
    });
    auto *captions = new TCaptionDelegate(VekListViewImg);
    captions->Opened = [this](int row) { Model.BeginRename(row); };
    VekListViewImg->setItemDelegate(captions);
    // Comes after the text was committed, and also after a cancelled edit, so each renaming that
    // began is ended here.
    connect(captions, &QAbstractItemDelegate::closeEditor, this, [this] {
        Model.EndRename();
        refresh();
        // A page renamed was stored again meanwhile.
        showPreviewPage(true);
    });
    // Also raised when the program changes an item, as fill() does by setting its flags; only
    // changes outside filling are new captions.
    connect(VekListViewImg, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!filling_)
            retitle(item);
    });
    connect(Search, &QLineEdit::returnPressed, this, [this] {
        // Matches anywhere in the caption, without regard to case, and goes to the first row
        // found.
        const auto found = VekListViewImg->findItems(Search->text(), Qt::MatchContains);
        if (!found.isEmpty())
            VekListViewImg->setCurrentItem(found.front());
    });
    connect(CBpreview, &QCheckBox::toggled, this, [this](bool on) {
        Model.PreviewPages = on;
        showPreviewPage(false);
    });
    connect(BAdd, &QPushButton::clicked, this, [this] {
        // When nothing is added the page must be put back here; otherwise fill() does it.
        clearPreviewPage();
        if (Model.Add())
            fill();
        else
            showPreviewPage(true);
    });
    connect(BReplace, &QPushButton::clicked, this, [this] {
        Model.ReplaceWith();
        refresh();
    });
    connect(BEdit, &QPushButton::clicked, this, [this] {
        Model.Edit(this);
        refresh();
    });
    connect(BApply, &QPushButton::clicked, this, [this] {
        Model.Apply();
        refresh();
    });
    connect(BDelete, &QPushButton::clicked, this, [this] { deleteObjects(false); });
    connect(BDelUnused, &QPushButton::clicked, this, [this] { deleteObjects(true); });
    // Del in the list is the "Delete" button; a caption being edited keeps the key for itself.
    auto *del = new QShortcut(QKeySequence(Qt::Key_Delete), VekListViewImg, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] {
        // The shortcut does not go through the button, so it tests the button's state itself;
        // during an outside edit the key does nothing.
        if (BDelete->isVisible() && BDelete->isEnabled())
            deleteObjects(false);
    });
    // With a caption still open, the press only takes its text and the album stays; otherwise the
    // album closes. The Close button does the same but drops the text.
    connect(BOk, &QPushButton::clicked, this, [this] {
        if (!endCaptionEdit(true))
            Model.Ok();
    });
    connect(BClose, &QPushButton::clicked, this, [this] {
        if (!endCaptionEdit(false))
            Model.Close();
    });
    // A handler the caller supplied is left alone. The flag tells the destructor whether the
    // handler is this window's own and has to go.
    ownDelete_ = !Model.DeleteObjects;
    if (ownDelete_)
        Model.DeleteObjects = [this](const std::vector<TVekoggetto *> &objects, bool unusedOnly) {
            // front() needs at least one object; TFalbumModel::Delete returns before calling when
            // there is none.
            return RunDeleteObjects(*objects.front()->Set, objects, unusedOnly, this);
        };
}

TFalbum::~TFalbum()
{
    // A caption still being edited ends here: the editor's page is shown again.
    if (Model.Renaming())
        Model.EndRename();
    // The handler captures this window, and the model may be used after it is gone.
    Model.Closed = nullptr;
    if (ownDelete_)
        Model.DeleteObjects = nullptr;
}

void TFalbum::Prepare()
{
    Model.Show();
    fill();
}

void TFalbum::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The saved split is applied at the first showing only; later ones keep what the author has
    // set since.
    if (std::exchange(placed_, true))
        return;
    // No saved width, or 0, leaves the form's own split. With a splitter of 800, a handle of 5 and
    // a saved 300, the parts get 300 and 495; the second is kept at 1 or more.
    if (const int width = ReadFormValue(FormName, "ListWidth").value_or(0); width > 0)
        Splitter->setSizes({width, std::max(1, Splitter->width() - Splitter->handleWidth() - width)});
}

void TFalbum::hideEvent(QHideEvent *event)
{
    if (placed_)
        WriteFormValue(FormName, "ListWidth", Splitter->sizes().value(0));
    QDialog::hideEvent(event);
}

// The list is filled again even after a cancelled deletion, because the model has read its rows
// anew and the page view was cleared.
void TFalbum::deleteObjects(bool unusedOnly)
{
    clearPreviewPage();
    Model.Delete(unusedOnly);
    fill();
}

void TFalbum::clearPreviewPage()
{
    // Forgetting the page as well makes the next showPreviewPage show it, even when it is the same
    // one.
    previewed_ = nullptr;
    PagePreview->Clear();
}

void TFalbum::showPreviewPage(bool again)
{
    TVekoggetto *page = Model.PreviewPage();
    // Lets refresh() call this freely: an unchanged page, or none before and after, is not loaded
    // again.
    if (page == previewed_ && !again)
        return;
    // Showing a page focuses its text: the focus stays where the author has it.
    QWidget *focused = focusWidget();
    clearPreviewPage();
    previewed_ = page;
    if (page)
        PagePreview->SetMainPageNumber(static_cast<int>(NumberOfId(page->Id())));
    if (focused && focusWidget() != focused)
        focused->setFocus();
}

void TFalbum::fill()
{
    // Setting the tab and clearing the list raise signals. Unguarded, they would make the model
    // switch tabs or lose the selection that is put back below.
    filling_ = true;
    TabControl1->setCurrentIndex(Model.Tab);
    const auto &tab = Model.Current();
    BAdd->setVisible(tab.Add);
    BReplace->setVisible(tab.Replace);
    BEdit->setVisible(tab.Edit);
    BDelete->setVisible(tab.Delete);
    BDelUnused->setVisible(tab.DelUnused);
    VekListViewImg->clear();
    const plat::TextCodec codec = CodecOf(&Model.Document());
    for (TVekoggetto *o : Model.Items()) {
        auto *item = new QListWidgetItem(codec.Decode(o->DisplayName()), VekListViewImg);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    for (int row : Model.Selection)
        VekListViewImg->item(row)->setSelected(true);
    filling_ = false;
    Preview->setVisible(Model.PicturePreviewShown());
    PagePreview->setVisible(Model.PagePreviewShown());
    CBpreview->setVisible(Model.PagePreviewShown());
    // The list was read again: the page selected may be stored anew.
    showPreviewPage(true);
    // Comes after filling because opening the editor calls BeginRename at once, which works on the
    // rows and the selection.
    if (Model.EditCaption >= 0)
        VekListViewImg->editItem(VekListViewImg->item(Model.EditCaption));
    refresh();
}

// Refused, the title stays as it was: the editor's closing shows the list again.
void TFalbum::retitle(QListWidgetItem *item)
{
    // The name comes back in the document's code page, or not at all when refused, and then the
    // model is not told.
    if (const std::optional<std::string> title =
            keptText::Take(CodecOf(&Model.Document()), item->text(), "The picture's name"))
        Model.Rename(VekListViewImg->row(item), *title);
}

void TFalbum::refresh()
{
    // Stays empty when no picture is selected or it cannot be had, which clears the preview.
    TPicture shown;
    if (TVekoggetto *o = Model.PreviewObject())
        if (auto picture = ObjectPicture(*o))
            shown = *picture;
    Preview->SetPicture(shown);
    showPreviewPage(false);
    const bool enabled = Model.ControlsEnabled();
    // The list, the search field and Close are not among these, so during an outside edit the
    // author can still look around, apply or give up.
    for (QWidget *w : std::initializer_list<QWidget *>{TabControl1, BOk, BEdit, BReplace, BAdd, BDelete, BDelUnused})
        w->setEnabled(enabled);
    BApply->setEnabled(Model.ApplyEnabled());
    StatusLabel->setText(q(Model.Status));
}

// Escape and the title bar's close button arrive here, so a running edit is aborted just as with
// the Close button.
void TFalbum::reject()
{
    if (!endCaptionEdit(false))
        Model.Close();
}

// Sends the delegate's own signals, as if the author had ended the edit, so the list and the
// closeEditor handler do their usual work.
bool TFalbum::endCaptionEdit(bool keep)
{
    auto *captions = static_cast<TCaptionDelegate *>(VekListViewImg->itemDelegate());
    QWidget *editor = captions->Editor;
    if (!Model.Renaming() || !editor)
        return false;
    // The text has to be committed before closing, since closing gives up the editor that holds
    // it.
    if (keep)
        emit captions->commitData(editor);
    emit captions->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

int RunAlbum(TFalbumModel &model, QWidget *parent, const TRunModal &runModal)
{
    TFalbum window(model, parent);
    window.Prepare();
    const int result = RunModally(window, runModal);
    // Whatever is not 1 counts as Close.
    return result == 1 ? 1 : 2;
}

// ---- delete objects

TFCancella::TFCancella(TFCancellaModel &model, QWidget *parent) : QDialog(parent), Model(model)
{
    Ui::TFCancella ui;
    ui.setupUi(this);
    Tabs = ui.Tabs;
    Results = ui.Results;
    Selected = ui.Selected;
    SearchProgress = ui.SearchProgress, DeleteProgress = ui.DeleteProgress;
    Explanation = ui.Explanation;
    BOk = ui.BOk, BCancel = ui.BCancel;
    DeleteProgress->setVisible(false);

    Model.Changed = [this] { refresh(); };
    connect(BCancel, &QPushButton::clicked, this, &TFCancella::reject);
    connect(BOk, &QPushButton::clicked, this, [this] {
        // The second tab and the progress bar are brought up before Model.Ok() starts the work. If
        // it returns false, the dialog stays open.
        Tabs->setCurrentIndex(1);
        DeleteProgress->setVisible(true);
        if (Model.Ok()) {
            refresh();
            accept();
        }
    });
}

TFCancella::~TFCancella()
{
    // The handler captures this window, which the model may outlive.
    Model.Changed = nullptr;
}

void TFCancella::Prepare()
{
    Model.Show();
    Explanation->setText(q(Model.Explanation()));
    refresh();
}

// Builds everything anew from the model, so the model may call it through Changed at any step.
void TFCancella::refresh()
{
    Results->setPlainText(QString::fromStdString([&] {
        std::string all;
        for (const std::string &line : Model.Lines)
            all += line + "\n";
        return all;
    }()));
    SearchProgress->setVisible(Model.Searching());
    SearchProgress->setValue(Model.Progress);
    Tabs->setTabText(1, q(Model.SelectedCaption));
    Selected->clear();
    for (const std::string &name : Model.Names)
        Selected->addItem(q(name));
}

void TFCancella::reject()
{
    // The model is told first, for the Cancel button as well as for Escape and the title bar.
    Model.Cancel();
    QDialog::reject();
}

int RunDeleteObjects(TFCancellaModel &model, QWidget *parent, const TRunModal &runModal)
{
    TFCancella window(model, parent);
    window.Prepare();
    // Qt's result for a rejected dialog is 0, and callers get 2 instead; 1 is what
    // TFalbumModel::Delete takes as a deletion made.
    return RunModally(window, runModal) == QDialog::Accepted ? 1 : 2;
}

int RunDeleteObjects(TVekset &document, const std::vector<TVekoggetto *> &objects, bool unusedOnly, QWidget *parent,
                     const TRunModal &runModal)
{
    // The model lives only for this call, which is enough because the dialog runs modally inside
    // it.
    TFCancellaModel model(document);
    model.UnusedOnly = unusedOnly;
    model.SetObjects(objects);
    return RunDeleteObjects(model, parent, runModal);
}
