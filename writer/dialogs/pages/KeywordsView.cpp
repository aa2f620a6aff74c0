/*
 * Shows the keyword model in a tool window and turns clicks, key presses, drops and caption edits
 * into calls on it. Control runs one way round: a signal updates the model, then Refresh rebuilds
 * the widgets from it. Rebuilding makes the widgets signal again, so the handlers return at once
 * while filling_ is set. Captions pass through the document's codec on the way out, and typed text
 * is converted back before the model gets it.
 */
#include "writer/dialogs/pages/KeywordsView.h"
#include "ui_KeywordsView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/Prompter.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSignalBlocker>
#include <QToolButton>

using pagesview::text;

namespace {

// What a keyword dragged from the global list carries: the keywords' identifiers, one a line.
constexpr const char *kKeywordMime = "application/x-keyword-ids";

} // namespace

// The list offers this private format in place of the standard item format, and DropKeywords
// accepts no other.
QStringList TKeywordList::mimeTypes() const
{
    return {QString::fromLatin1(kKeywordMime)};
}

QMimeData *TKeywordList::mimeData(const QList<QListWidgetItem *> &items) const
{
    // Items with identifiers 12 and 15 travel as two lines of digits, "12" and "15". The
    // identifier comes from the item's user data, not from its row, so it still finds the keyword
    // if the rows change.
    QStringList ids;
    for (const QListWidgetItem *item : items)
        ids << QString::number(item->data(Qt::UserRole).toInt());
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kKeywordMime), ids.join(QLatin1Char('\n')).toLatin1());
    return data;
}

TFKeywords::TFKeywords(TVekset *document, QWidget *parent)
    : QWidget(parent, Qt::Tool), Model(document), document_(document)
{
    // The form structure is local, but the widgets it creates belong to the window, so the
    // pointers copied below stay valid after the constructor returns.
    Ui::Keywords ui;
    ui.setupUi(this);
    resize(234, 401);
    CancellaParolaChiave = ui.CancellaParolaChiave;
    KeyList = ui.KeyList;
    AddKeyGloToPage = ui.AddKeyGloToPage;
    CancellaKeyGlob = ui.CancellaKeyGlob;
    CercaKey = ui.CercaKey;
    NuovaParolaGlobale = ui.NuovaParolaGlobale;
    VekListViewKW = ui.VekListViewKW;
    CBListaPag = ui.CBListaPag;
    VekListViewPag = ui.VekListViewPag;
    CBListaPag->setText(text(TFKeywordsModel::kPagesCaption));

    connect(KeyList, &QListWidget::itemSelectionChanged, this, &TFKeywords::pageKeywordsSelected);
    // Refreshes even if nothing was deleted, because the model may have moved on to another page
    // and listed its keywords.
    connect(CancellaParolaChiave, &QToolButton::clicked, this, [this] {
        Model.DeleteSelectedPageKeywords();
        Refresh();
    });
    connect(VekListViewKW, &QListWidget::currentRowChanged, this, [this] { globalSelected(); });
    // Fires after a caption was edited in place, but also for changes made by Refresh, which
    // filling_ screens out. If the new text is refused, Refresh puts the old caption back from the
    // model.
    connect(VekListViewKW, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (filling_ || !document_)
            return;
        if (TVekoggetto *k = document_->Objects().ObjectById(item->data(Qt::UserRole).toInt())) {
            const std::optional<std::string> name = keptText::Take(CodecOf(document_), item->text(), "The keyword");
            if (!name) {
                Refresh();
                return;
            }
            RenameListedObject(*document_, *k, *name);
            // The rename can move the keyword to another row and the reload drops the selection,
            // so the keyword is found again by its identifier.
            const ObjectId id = k->Id();
            Model.ReloadGlobals();
            Model.GlobalIndex = Model.Globals.IndexOfId(id);
            Model.FillPageKeywords();
            Refresh();
        }
    });
    connect(AddKeyGloToPage, &QToolButton::clicked, this, [this] {
        if (Model.AddSelectedToPage())
            Refresh();
    });
    connect(CancellaKeyGlob, &QToolButton::clicked, this, [this] {
        if (Model.DeleteGlobalKeyword())
            Refresh();
    });
    connect(CercaKey, &QToolButton::clicked, this, &TFKeywords::search);
    connect(NuovaParolaGlobale, &QToolButton::clicked, this, &TFKeywords::newKeyword);
    connect(CBListaPag, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        Model.SetPagesShown(on);
        Refresh();
    });
    // A row of -1 means no current page, and ShowPage is unset until the window's owner assigns
    // it.
    connect(VekListViewPag, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0 && ShowPage)
            ShowPage(VekListViewPag->item(row)->data(Qt::UserRole).toInt());
    });
    VekListViewKW->installEventFilter(this);
    KeyList->installEventFilter(this);
    // A keyword dragged from the global list onto the page's keywords is added to the page.
    KeyList->setAcceptDrops(true);
    // Drag and drop events reach a scrolling list at its viewport, so the viewport needs both the
    // drop flag and the filter.
    KeyList->viewport()->setAcceptDrops(true);
    KeyList->viewport()->installEventFilter(this);
}

bool TFKeywords::DropKeywords(const QMimeData *data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kKeywordMime)))
        return false;
    const QList<QByteArray> ids = data->data(QString::fromLatin1(kKeywordMime)).split('\n');
    bool ok = false;
    // Only the first identifier counts, even if several were dragged. Empty or non-numeric data
    // leaves ok false, which gives index -1 and a refused drop.
    const ObjectId id = ids.isEmpty() ? NoObject : ids.front().toInt(&ok);
    const int index = ok ? Model.Globals.IndexOfId(id) : -1;
    if (index < 0)
        return false;
    Model.GlobalIndex = index;
    Model.GlobalClick();
    // The result is ignored: a known keyword counts as dropped even when the page already has it
    // or is full.
    Model.AddSelectedToPage();
    Refresh();
    return true;
}

bool TFKeywords::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == KeyList->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Both drag event classes derive from QDropEvent, so one cast serves the two cases.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasFormat(QString::fromLatin1(kKeywordMime)))
                drag->acceptProposedAction();
            else
                drag->ignore();
            // Returning true keeps the event from the list's own drop handling, which would
            // otherwise decide on it again.
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (DropKeywords(drop->mimeData())) {
                // A drag that ends as a move makes the source view remove the dragged rows; a copy
                // leaves the global list whole.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default: break;
        }
    }
    // Delete with no shift, control or alt key deletes in the list it was pressed in.
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (watched == KeyList)
                Model.DeleteSelectedPageKeywords();
            else if (watched == VekListViewKW)
                Model.DeleteGlobalKeyword();
            Refresh();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFKeywords::Reload(TVekoggetto *currentPageText)
{
    Model.Reload(currentPageText);
    Refresh();
}

void TFKeywords::SetPageText(TVekoggetto *text)
{
    Model.SetPageText(text);
    Refresh();
}

void TFKeywords::Refresh()
{
    filling_ = true;
    {
        // Clearing and selecting items would each emit itemSelectionChanged; the block ends with
        // this scope.
        const QSignalBlocker block(KeyList);
        KeyList->clear();
        for (const TPageKeyword &k : Model.KeyList)
            KeyList->addItem(CodecOf(document_).Decode(k.Caption));
        for (int index : Model.KeyListSelected)
            if (QListWidgetItem *item = KeyList->item(index))
                item->setSelected(true);
    }
    pagesview::fill(VekListViewKW, Model.Globals.Items, Model.GlobalIndex, CodecOf(document_));
    // Qt reports a flag change as itemChanged, the signal that also announces a rename, so this
    // must run while filling_ is set.
    for (int i = 0; i < VekListViewKW->count(); ++i)
        VekListViewKW->item(i)->setFlags(VekListViewKW->item(i)->flags() | Qt::ItemIsEditable);
    // No page row is made current, so choosing a row afterwards is a change that calls ShowPage.
    pagesview::fill(VekListViewPag, Model.Pages.Items, -1, CodecOf(document_));
    CBListaPag->setText(CodecOf(document_).Decode(Model.PagesCaption));
    CBListaPag->setChecked(Model.PagesShown);
    filling_ = false;
}

void TFKeywords::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The two upper lists take a quarter of the window's height each.
    const int quarter = height() * 10 / 40;
    if (auto *splitter = qobject_cast<QSplitter *>(KeyList->parentWidget()))
        splitter->setSizes({quarter, quarter + 32, std::max(0, splitter->height() - 2 * quarter - 32)});
}

void TFKeywords::globalSelected()
{
    if (filling_)
        return;
    Model.GlobalIndex = VekListViewKW->currentRow();
    Model.GlobalClick();
    Refresh();
}

void TFKeywords::pageKeywordsSelected()
{
    if (filling_)
        return;
    // Rows equal indexes into Model.KeyList because Refresh adds the items in that order. They are
    // collected before KeyListClick, which follows the first of them.
    Model.KeyListSelected.clear();
    for (int i = 0; i < KeyList->count(); ++i)
        if (KeyList->item(i)->isSelected())
            Model.KeyListSelected.push_back(i);
    Model.KeyListClick();
    Refresh();
}

void TFKeywords::search()
{
    plat::InputRequest request;
    request.caption = "Global keywords";
    request.prompt = "Insert global keyword to search:";
    // QString::fromStdString below reads UTF-8, so the answer is requested in that form.
    request.utf8 = true;
    const std::optional<std::string> answer = plat::prompter().input(request);
    if (!answer)
        return;
    // Keywords are the book's text: the answer is sought in its code page, and a letter it lacks is refused.
    const std::optional<std::string> keyword =
        keptText::Take(CodecOf(document_), QString::fromStdString(*answer), "The keyword");
    if (keyword && Model.Search(*keyword))
        Refresh();
}

void TFKeywords::newKeyword()
{
    if (Model.NewGlobalKeyword() == NoObject)
        return;
    // The new row exists in the widget, and is editable, only after this refresh. The typed
    // caption then arrives through the itemChanged handler as a rename.
    Refresh();
    if (QListWidgetItem *item = VekListViewKW->item(Model.GlobalIndex))
        VekListViewKW->editItem(item);
}

TFKeywords *ShowKeywordsWindow(TFKeywords *existing, TVekset *document, TVekoggetto *pageText, QWidget *parent)
{
    TFKeywords *window = existing ? existing : new TFKeywords(document, parent);
    // Reloaded before it is shown, also when the window already exists, in which case document and
    // parent are not used.
    window->Reload(pageText);
    window->show();
    window->raise();
    return window;
}
