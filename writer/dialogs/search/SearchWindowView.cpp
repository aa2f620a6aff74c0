/*
 * Joins the search window's widgets to its model and adapts the frame set to the page host the
 * model expects. A typical command runs pull() to copy fields and switches into the model, then
 * the model's method, then push() to show the words, histories, captions and button states it
 * left. Texts are converted through the document's code page in both directions. Filling widgets
 * from code can raise the same signals as a user's action, so busy_ is set meanwhile and the
 * handlers that would react check it. The keyword and result lists have their own fill methods
 * outside push().
 */
#include "writer/dialogs/search/SearchWindowView.h"

#include "document/uVekogge.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uFormPlace.h"
#include "frames/uVekCornice.h"
#include "platform/CodePages.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/shared/MainWindowServices.h"

#include "ui_SearchWindowView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr const char *FormName = "TFcerca";

// Titles, keywords and the captions naming them are the book's text, read in its code page; the keyword looked
// for is compared with them in the same code page.
QString qs(const std::string &text, int codePage)
{
    return plat::toQString(text, codePage);
}

// A keyword or a word of the pages as the book writes it. Its field refuses a letter the book cannot hold where it
// is typed; a word typed before the book's character set changed and no longer held is no word at all.
std::string es(const QString &text, int codePage)
{
    // A text that cannot be encoded becomes an empty string, which the model's searches treat as
    // nothing to look for.
    plat::CodePageText bytes = plat::TextCodec(codePage).Encode(text);
    return bytes.ok() ? std::move(bytes.bytes) : std::string();
}

// A box of words of the pages' text, which are written in the document's code page.
void setHistory(QComboBox *box, const std::string &text, const std::vector<std::string> &history, int codePage)
{
    // Clearing and filling an editable box changes its text, which would otherwise reach
    // fieldChanged() as if typed.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const std::string &h : history)
        box->addItem(plat::toQString(h, codePage));
    // Comes last because the first item added to an empty box also becomes its text. The text need
    // not be in the history.
    box->setEditText(plat::toQString(text, codePage));
}

std::string pageWords(const QComboBox *box, int codePage)
{
    return es(box->currentText(), codePage);
}

// Null without a main form or an editor; the host below answers for that case in each method.
TVekCustomFrameSet *editor()
{
    return MainForm() ? MainForm()->Editor() : nullptr;
}

} // namespace

// ---- the page host

int TFrameSetSearchHost::MainPageNumber() const
{
    // The -1 makes a search over the following pages begin at slot 0.
    return frameSet_ ? frameSet_->MainPageNumber() : -1;
}
void TFrameSetSearchHost::ShowPage(int page)
{
    if (frameSet_)
        frameSet_->SetMainPageNumber(page);
}
void TFrameSetSearchHost::SetSearchOptions(std::uint8_t options)
{
    if (frameSet_)
        frameSet_->SearchOptionsValue = options;
}
bool TFrameSetSearchHost::FindNext(const std::string &text)
{
    // Answering false without a frame set also ends the model's loop of replacements.
    return frameSet_ && frameSet_->Navigator.FindNext(text);
}
bool TFrameSetSearchHost::FindFirst(const std::string &text)
{
    return frameSet_ && frameSet_->Navigator.FindFirst(text);
}
bool TFrameSetSearchHost::FindFirstInMainPage(const std::string &text)
{
    return frameSet_ && frameSet_->Navigator.FindFirstInMainPage(text);
}
void TFrameSetSearchHost::CaretToPageStart()
{
    if (frameSet_)
        frameSet_->Navigator.CaretToPageStart();
}
bool TFrameSetSearchHost::ReadOnly() const
{
    // Without a frame set the answer is read-only, which keeps the replace page hidden and its
    // commands closed.
    return !frameSet_ || frameSet_->ReadOnly();
}
void TFrameSetSearchHost::NestedOff()
{
    if (frameSet_)
        frameSet_->SetShowNested(false);
}

// ---- the window

TFcerca::TFcerca(TReplaceService *replace, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFcerca>()), host_(std::make_unique<TFrameSetSearchHost>(editor())),
      model_(std::make_unique<TFcercaModel>(MainForm() ? MainForm()->mainVekset() : nullptr, host_.get(), replace))
{
    // The model holds a bare pointer to the host, so the host must be constructed before it and
    // outlive it. setupUi() creates the widgets, so the pointers below can be copied only after
    // it.
    ui_->setupUi(this);
    PageControl1 = ui_->PageControl1;
    TSkey = ui_->TSkey, TSparola = ui_->TSparola, TSsost = ui_->TSsost;
    Edit1 = ui_->Edit1;
    BCerca = ui_->BCerca;
    VekListViewKW = ui_->VekListViewKW, VekListViewPag = ui_->VekListViewPag;
    Label3 = ui_->Label3;
    Edit2 = ui_->Edit2, Edit3 = ui_->Edit3, Edit5 = ui_->Edit5, Edit6 = ui_->Edit6;
    BCNellaPagina = ui_->BCNellaPagina, BContinuaNellIpertesto = ui_->BContinuaNellIpertesto;
    Bcancel = ui_->Bcancel, SpeedButton1 = ui_->SpeedButton1;
    CBcaps1 = ui_->CBcaps1, CBcomp1 = ui_->CBcomp1;
    VekListViewPagPar = ui_->VekListViewPagPar;
    EsostSrc = ui_->EsostSrc, EsostDest = ui_->EsostDest;
    Bsost = ui_->Bsost, Bcerca2 = ui_->Bcerca2, BsostTutte = ui_->BsostTutte;
    BSostTutteIpertesto = ui_->BSostTutteIpertesto;
    CBconferma = ui_->CBconferma, CBcaps = ui_->CBcaps, CBcomp = ui_->CBcomp, CBconfT = ui_->CBconfT;
    RGparti0 = ui_->RGparti0, RGparti1 = ui_->RGparti1;
    // The tab is hidden, not removed, so indexOf() still finds it when push() decides again.
    PageControl1->setTabVisible(PageControl1->indexOf(TSsost), model_->ReplaceVisible());
    // Every word typed is one of the book's pages or keywords, in its code page: a letter it cannot hold is refused
    // where it is typed (it could never be found, and a replacement would write it as another character).
    const keptText::CodePageSource bookCodePage = [this] { return model_->TextCodePage(); };
    keptText::Watch(Edit1, bookCodePage, "The keyword searched for");
    for (QComboBox *words : {Edit2, Edit3, Edit5, Edit6})
        keptText::Watch(words->lineEdit(), bookCodePage, "The word searched for");
    keptText::Watch(EsostSrc->lineEdit(), bookCodePage, "The word replaced");
    keptText::Watch(EsostDest->lineEdit(), bookCodePage, "The replacement");
    // Enter belongs to the fields (search, or move on), never to a button of the window.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // ---- keyword page
    const auto searchKeyword = [this] {
        // The keyword alone is taken over here, since this search uses none of the other fields.
        model_->Keyword = es(Edit1->text(), model_->TextCodePage());
        const int at = model_->SearchKeyword();
        if (at >= 0) {
            VekListViewKW->setCurrentRow(at);
            VekListViewKW->scrollToItem(VekListViewKW->item(at));
            // If the row changed, its handler has already refreshed the lists. This call covers a
            // match on the row that was current before, for which no signal comes.
            fillKeywords();
        }
    };
    connect(BCerca, &QPushButton::clicked, this, searchKeyword);
    connect(Edit1, &QLineEdit::returnPressed, this, searchKeyword);
    connect(VekListViewKW, &QListWidget::currentRowChanged, this, [this](int row) {
        // fillKeywords() moves the current row itself; without this test it would call itself
        // again through the signal.
        if (busy_)
            return;
        model_->KeywordSelected(row);
        fillKeywords();
    });
    // A click is used instead of a row change, so filling the list opens no page and clicking the
    // same row again shows its page once more.
    connect(VekListViewPag, &QListWidget::itemClicked, this,
            [this] { model_->KeywordPageSelected(VekListViewPag->currentRow()); });

    // ---- word page
    const auto watch = [this](QComboBox *box, TFcercaModel::Field field) {
        // Fires for typing and for picking a history entry, so both pass through the same moving
        // of words between fields.
        connect(box, &QComboBox::editTextChanged, this, [this, field] {
            if (!busy_)
                fieldChanged(field);
        });
    };
    watch(Edit2, TFcercaModel::Field::Word);
    watch(Edit3, TFcercaModel::Field::And1);
    watch(Edit5, TFcercaModel::Field::Or);
    watch(Edit6, TFcercaModel::Field::And2);
    connect(Edit2->lineEdit(), &QLineEdit::returnPressed, this, &TFcerca::BCNellaPaginaClick);
    connect(BCNellaPagina, &QPushButton::clicked, this, &TFcerca::BCNellaPaginaClick);
    connect(BContinuaNellIpertesto, &QPushButton::clicked, this, &TFcerca::BContinuaNellIpertestoClick);
    connect(Bcancel, &QPushButton::clicked, this, [this] {
        model_->ClearWords();
        push();
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        pull();
        // Override cursors form a stack, so this call needs its matching restore after the walk
        // over the pages.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        model_->ListPagesMeetingCriteria();
        QApplication::restoreOverrideCursor();
        // The model's results are replaced as a whole, and the list is rebuilt at once so that its
        // rows keep matching them.
        fillResults();
    });
    connect(VekListViewPagPar, &QListWidget::itemClicked, this, [this] {
        // The words and switches may have changed since the list was made, and the find in the
        // opened page uses the present ones.
        pull();
        model_->ResultSelected(VekListViewPagPar->currentRow());
    });
    // Each pair of boxes mirrors the other.
    const auto mirror = [this](QCheckBox *a, QCheckBox *b) {
        // The two connections do not run in a circle, because setChecked() with the state a box
        // already has emits no toggled signal. After a click on one box the other follows, and its
        // own signal then changes nothing.
        connect(a, &QCheckBox::toggled, b, [b](bool on) { b->setChecked(on); });
        connect(b, &QCheckBox::toggled, a, [a](bool on) { a->setChecked(on); });
    };
    mirror(CBcaps1, CBcaps);
    mirror(CBcomp1, CBcomp);

    // ---- replace page
    connect(Bsost, &QPushButton::clicked, this, &TFcerca::BsostClick);
    // Enter in the first field moves on to the replacement; Enter there starts the search.
    connect(EsostSrc->lineEdit(), &QLineEdit::returnPressed, this, [this] { EsostDest->setFocus(); });
    connect(EsostDest->lineEdit(), &QLineEdit::returnPressed, this, &TFcerca::BsostClick);
    // A replacement the book no longer holds (its character set changed since it was typed) is refused, never
    // written as nothing.
    connect(Bcerca2, &QPushButton::clicked, this, [this] {
        // Has to come before pull(), which would turn a text the code page cannot hold into an
        // empty one and lose the difference.
        if (!keptText::AllHeld(this))
            return;
        pull();
        model_->SearchAndAsk();
        push();
    });
    connect(BsostTutte, &QPushButton::clicked, this, [this] {
        if (!keptText::AllHeld(this))
            return;
        pull();
        // A cancel needs no further step here, so the result is not used.
        model_->ReplaceAllInPage();
        push();
    });
    connect(BSostTutteIpertesto, &QPushButton::clicked, this, [this] {
        if (!keptText::AllHeld(this))
            return;
        pull();
        model_->ReplaceAllInHypertext();
        push();
    });
    // Puts the focus in the first field of the tab shown, so typing can begin at once.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (currentTab() == TFcercaModel::Tab::Keyword)
            Edit1->setFocus();
        else if (currentTab() == TFcercaModel::Tab::Word)
            Edit2->setFocus();
        else
            EsostSrc->setFocus();
    });
}

// Defined here, where the generated form class is complete, as the owning pointer needs to delete
// it.
TFcerca::~TFcerca() = default;

// A page that is neither of the first two counts as the replace page.
TFcercaModel::Tab TFcerca::currentTab() const
{
    QWidget *page = PageControl1->currentWidget();
    return page == TSkey      ? TFcercaModel::Tab::Keyword
           : page == TSparola ? TFcercaModel::Tab::Word
                              : TFcercaModel::Tab::Replace;
}

// Must run before a model command that reads the fields, since most of them are not passed on as
// they are edited. A word the code page cannot hold arrives empty.
void TFcerca::pull()
{
    model_->Keyword = es(Edit1->text(), model_->TextCodePage());
    const int codePage = model_->TextCodePage();
    model_->Word = pageWords(Edit2, codePage);
    model_->And1 = pageWords(Edit3, codePage);
    model_->Or = pageWords(Edit5, codePage);
    model_->And2 = pageWords(Edit6, codePage);
    model_->Source = pageWords(EsostSrc, codePage);
    model_->Target = pageWords(EsostDest, codePage);
    // Reading one box of each mirrored pair is enough, as the other shows the same state.
    model_->IgnoreCaps = CBcaps->isChecked();
    model_->WholeWord = CBcomp->isChecked();
    model_->ConfirmOne = CBconferma->isChecked();
    model_->ConfirmAll = CBconfT->isChecked();
    model_->StartFrom = RGparti0->isChecked() ? 0 : 1;
}

void TFcerca::push()
{
    // Marks the changes below as the program's own, so the handlers do not pull half-written
    // fields back into the model.
    busy_ = true;
    const int codePage = model_->TextCodePage();
    setHistory(Edit2, model_->Word, model_->WordHistory, codePage);
    setHistory(Edit3, model_->And1, model_->And1History, codePage);
    setHistory(Edit5, model_->Or, model_->OrHistory, codePage);
    setHistory(Edit6, model_->And2, model_->And2History, codePage);
    setHistory(EsostSrc, model_->Source, model_->SourceHistory, codePage);
    setHistory(EsostDest, model_->Target, model_->TargetHistory, codePage);
    // Setting this box carries over to its twin on the word page through the mirror connection.
    CBcaps->setChecked(model_->IgnoreCaps);
    CBcomp->setChecked(model_->WholeWord);
    CBconferma->setChecked(model_->ConfirmOne);
    CBconfT->setChecked(model_->ConfirmAll);
    (model_->StartFrom == 0 ? RGparti0 : RGparti1)->setChecked(true);
    BCNellaPagina->setText(qs(model_->PageSearchCaption, model_->TextCodePage()));
    BCNellaPagina->setEnabled(model_->PageSearchEnabled);
    BContinuaNellIpertesto->setEnabled(model_->HypertextSearchEnabled);
    // Decided again on each push, because the page host can change between read-only and writable
    // while the window stays open.
    PageControl1->setTabVisible(PageControl1->indexOf(TSsost), model_->ReplaceVisible());
    busy_ = false;
}

void TFcerca::fillKeywords()
{
    // Clearing, adding and choosing a row can all change the current row. With busy_ set, that
    // does not select a keyword in the model.
    busy_ = true;
    if (VekListViewKW->count() != static_cast<int>(model_->Keywords.size())) {
        VekListViewKW->clear();
        for (TVekoggetto *k : model_->Keywords)
            VekListViewKW->addItem(qs(k->DisplayName(), model_->TextCodePage()));
    }
    // An index of -1 leaves the list without a current row, as after ClearResults().
    VekListViewKW->setCurrentRow(model_->SelectedKeywordIndex);
    Label3->setText(qs(model_->KeywordPagesCaption, model_->TextCodePage()));
    VekListViewPag->clear();
    // Rows keep the order of KeywordPages, because a click passes its row number to the model as
    // the index.
    for (TVekoggetto *p : model_->KeywordPages)
        VekListViewPag->addItem(qs(p->DisplayName(), model_->TextCodePage()));
    busy_ = false;
}

void TFcerca::fillResults()
{
    // Rows and Results run in the same order, so the clicked row is the index that
    // ResultSelected() expects.
    VekListViewPagPar->clear();
    for (const TFcercaModel::Found &p : model_->Results)
        VekListViewPagPar->addItem(qs(p.Name, model_->TextCodePage()));
}

// The model may move the typed text to another field, and push() then shows it there. With Word
// filled and Or empty, a letter typed in Edit6 appears in Edit5, which takes the focus.
void TFcerca::fieldChanged(TFcercaModel::Field field)
{
    pull();
    const TFcercaModel::Field focus = model_->FieldChanged(field);
    push();
    QComboBox *box = focus == TFcercaModel::Field::Word   ? Edit2
                     : focus == TFcercaModel::Field::And1 ? Edit3
                     : focus == TFcercaModel::Field::Or   ? Edit5
                                                          : Edit6;
    if (focus != field) {
        box->setFocus();
        // Puts the cursor behind the moved text without selecting it, so the next key continues
        // the word instead of replacing it.
        box->lineEdit()->end(false);
    }
}

void TFcerca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const auto place = ReadFormPlace(FormName))
        setGeometry(*place);
    // Reads the keywords and saved switches into the model first; push() and fillKeywords() then
    // show them. As the window is kept after closing, this happens again each time it is shown.
    model_->Show();
    push();
    fillKeywords();
    (currentTab() == TFcercaModel::Tab::Keyword ? static_cast<QWidget *>(Edit1) : Edit2)->setFocus();
}

void TFcerca::closeEvent(QCloseEvent *event)
{
    // The switches are saved from the model, so the boxes must be copied into it first.
    pull();
    model_->SaveSearchOptions();
    WriteFormPlace(FormName, geometry());
    QDialog::closeEvent(event);
}

// F3 and F4 act on the tab shown and end here. Other keys go on to QDialog, which handles Escape.
void TFcerca::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F4) {
        pull();
        if (event->key() == Qt::Key_F3)
            model_->F3(currentTab());
        else
            model_->F4(currentTab());
        push();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFcerca::ShowTab(TFcercaModel::Tab tab)
{
    // Changing the page also raises currentChanged, whose handler moves the focus to that tab's
    // field.
    PageControl1->setCurrentWidget(tab == TFcercaModel::Tab::Keyword ? TSkey
                                   : tab == TFcercaModel::Tab::Word  ? TSparola
                                                                     : TSsost);
}

void TFcerca::BCNellaPaginaClick()
{
    pull();
    model_->PageSearch();
    // Shows the new caption and whether the button may be pressed again, both of which the search
    // decides.
    push();
}

void TFcerca::BContinuaNellIpertestoClick()
{
    // Takes over the text as it stands, so the words added to the histories are those on screen.
    pull();
    model_->HypertextSearch();
    push();
}

// Needs no check of the held texts, because ReplaceNext() stops when Source or Target is empty,
// which is what pull() makes of a text that cannot be encoded.
void TFcerca::BsostClick()
{
    pull();
    model_->ReplaceNext();
    push();
}

// Brings the button back to its first caption and enables it after a change of page.
void TFcerca::ResetPageSearch()
{
    model_->ResetPageSearch();
    push();
}

void TFcerca::ClearResults()
{
    model_->ClearResults();
    // The model has dropped its selection and pages, so the keyword lists and their caption are
    // drawn again from it.
    fillKeywords();
}
