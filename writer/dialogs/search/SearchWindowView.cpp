#include "writer/dialogs/search/SearchWindowView.h"

#include "document/uVekogge.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uFormPlace.h"
#include "frames/uVekCornice.h"
#include "platform/Win1252.h"
#include "writer/shared/uMainServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr const char *FormName = "TFcerca";

QString qs(const std::string &text)
{
    return plat::toQString(text);
}

std::string es(const QString &text)
{
    return plat::fromQString(text);
}

QComboBox *wordBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

void setHistory(QComboBox *box, const std::string &text, const std::vector<std::string> &history)
{
    const QSignalBlocker quiet(box);
    box->clear();
    for (const std::string &h : history)
        box->addItem(qs(h));
    box->setEditText(qs(text));
}

TVekCustomFrameSet *editor()
{
    return MainForm() ? MainForm()->Editor() : nullptr;
}

} // namespace

// ---- the page host

int TFrameSetSearchHost::MainPageNumber() const
{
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
    return !frameSet_ || frameSet_->ReadOnly();
}
void TFrameSetSearchHost::NestedOff()
{
    if (frameSet_)
        frameSet_->SetShowNested(false);
}

// ---- the window

TFcerca::TFcerca(TReplaceService *replace, QWidget *parent)
    : QDialog(parent), host_(std::make_unique<TFrameSetSearchHost>(editor())),
      model_(std::make_unique<TFcercaModel>(MainForm() ? MainForm()->mainVekset() : nullptr, host_.get(), replace))
{
    setWindowTitle("Search:");
    setModal(false);
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    outer->addWidget(PageControl1);

    // ---- "Page for keyword"
    TSkey = new QWidget;
    {
        auto *col = new QVBoxLayout(TSkey);
        col->addWidget(new QLabel("Search by keyword:", TSkey));
        auto *row = new QHBoxLayout;
        Edit1 = new QLineEdit(TSkey);
        BCerca = new QPushButton("Search", TSkey);
        BCerca->setToolTip("Search");
        row->addWidget(Edit1, 1);
        row->addWidget(BCerca);
        col->addLayout(row);
        col->addWidget(new QLabel("Available keywords:", TSkey));
        VekListViewKW = new QListWidget(TSkey);
        col->addWidget(VekListViewKW, 1);
        Label3 = new QLabel("Pages containing selected keyword:", TSkey);
        col->addWidget(Label3);
        VekListViewPag = new QListWidget(TSkey);
        col->addWidget(VekListViewPag, 1);
    }
    PageControl1->addTab(TSkey, "Page for keyword");

    // ---- "Word"
    TSparola = new QWidget;
    {
        auto *grid = new QGridLayout(TSparola);
        Edit2 = wordBox(TSparola);
        Edit3 = wordBox(TSparola);
        Edit5 = wordBox(TSparola);
        Edit6 = wordBox(TSparola);
        grid->addWidget(new QLabel("Search word (from cursor pos):", TSparola), 0, 0, 1, 2);
        grid->addWidget(Edit2, 1, 0);
        Bcancel = new QPushButton("<", TSparola);
        Bcancel->setToolTip("Reset");
        Bcancel->setFixedWidth(32);
        grid->addWidget(Bcancel, 1, 1);
        grid->addWidget(new QLabel("and:", TSparola), 2, 0);
        grid->addWidget(Edit3, 3, 0);
        grid->addWidget(new QLabel("Or:", TSparola), 4, 0);
        grid->addWidget(Edit5, 5, 0);
        grid->addWidget(new QLabel("and:", TSparola), 6, 0);
        grid->addWidget(Edit6, 7, 0);
        BCNellaPagina = new QPushButton("Search in &page...", TSparola);
        BContinuaNellIpertesto = new QPushButton("In the Ebook  F4", TSparola);
        grid->addWidget(BCNellaPagina, 8, 0);
        grid->addWidget(BContinuaNellIpertesto, 9, 0);
        CBcaps1 = new QCheckBox("ignore caps", TSparola);
        CBcomp1 = new QCheckBox("whole word only", TSparola);
        grid->addWidget(CBcaps1, 10, 0);
        grid->addWidget(CBcomp1, 11, 0);
        SpeedButton1 = new QPushButton("All pages that meet criteria", TSparola);
        grid->addWidget(SpeedButton1, 12, 0);
        VekListViewPagPar = new QListWidget(TSparola);
        grid->addWidget(VekListViewPagPar, 13, 0, 1, 2);
    }
    PageControl1->addTab(TSparola, "Word");

    // ---- "Replace"
    TSsost = new QWidget;
    {
        auto *grid = new QGridLayout(TSsost);
        EsostSrc = wordBox(TSsost);
        EsostDest = wordBox(TSsost);
        grid->addWidget(new QLabel("Search word:", TSsost), 0, 0);
        grid->addWidget(EsostSrc, 1, 0, 1, 2);
        grid->addWidget(new QLabel("Replace with:", TSsost), 2, 0);
        grid->addWidget(EsostDest, 3, 0, 1, 2);
        Bsost = new QPushButton("Search/&Replace  F3", TSsost);
        Bcerca2 = new QPushButton("&Search", TSsost);
        BsostTutte = new QPushButton("Replace &all in page", TSsost);
        BSostTutteIpertesto = new QPushButton("All in &hypertext", TSsost);
        grid->addWidget(Bsost, 4, 0);
        grid->addWidget(Bcerca2, 4, 1);
        grid->addWidget(BsostTutte, 5, 0);
        grid->addWidget(BSostTutteIpertesto, 5, 1);
        CBconferma = new QCheckBox("ask confirmation to replace one", TSsost);
        CBcaps = new QCheckBox("ignore caps", TSsost);
        CBcomp = new QCheckBox("whole word only", TSsost);
        CBconfT = new QCheckBox("ask confirmation to replace all", TSsost);
        grid->addWidget(CBconferma, 6, 0, 1, 2);
        grid->addWidget(CBcaps, 7, 0);
        grid->addWidget(CBcomp, 7, 1);
        grid->addWidget(CBconfT, 8, 0, 1, 2);
        auto *group = new QGroupBox("Start from:", TSsost);
        auto *radios = new QHBoxLayout(group);
        RGparti0 = new QRadioButton("Page 0", group);
        RGparti1 = new QRadioButton("present page", group);
        radios->addWidget(RGparti0);
        radios->addWidget(RGparti1);
        grid->addWidget(group, 9, 0, 1, 2);
    }
    PageControl1->addTab(TSsost, "Replace");
    PageControl1->setTabVisible(PageControl1->indexOf(TSsost), model_->ReplaceVisible());
    // Enter belongs to the fields (search, or move on), never to a button of the window.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // ---- keyword page
    const auto searchKeyword = [this] {
        model_->Keyword = es(Edit1->text());
        const int at = model_->SearchKeyword();
        if (at >= 0) {
            VekListViewKW->setCurrentRow(at);
            VekListViewKW->scrollToItem(VekListViewKW->item(at));
            fillKeywords();
        }
    };
    connect(BCerca, &QPushButton::clicked, this, searchKeyword);
    connect(Edit1, &QLineEdit::returnPressed, this, searchKeyword);
    connect(VekListViewKW, &QListWidget::currentRowChanged, this, [this](int row) {
        if (busy_)
            return;
        model_->KeywordSelected(row);
        fillKeywords();
    });
    connect(VekListViewPag, &QListWidget::itemClicked, this,
            [this] { model_->KeywordPageSelected(VekListViewPag->currentRow()); });

    // ---- word page
    const auto watch = [this](QComboBox *box, TFcercaModel::Field field) {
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
        QApplication::setOverrideCursor(Qt::WaitCursor);
        model_->ListPagesMeetingCriteria();
        QApplication::restoreOverrideCursor();
        fillResults();
    });
    connect(VekListViewPagPar, &QListWidget::itemClicked, this, [this] {
        pull();
        model_->ResultSelected(VekListViewPagPar->currentRow());
    });
    // Each pair of boxes mirrors the other.
    const auto mirror = [this](QCheckBox *a, QCheckBox *b) {
        connect(a, &QCheckBox::toggled, b, [b](bool on) { b->setChecked(on); });
        connect(b, &QCheckBox::toggled, a, [a](bool on) { a->setChecked(on); });
    };
    mirror(CBcaps1, CBcaps);
    mirror(CBcomp1, CBcomp);

    // ---- replace page
    connect(Bsost, &QPushButton::clicked, this, &TFcerca::BsostClick);
    connect(EsostSrc->lineEdit(), &QLineEdit::returnPressed, this, [this] { EsostDest->setFocus(); });
    connect(EsostDest->lineEdit(), &QLineEdit::returnPressed, this, &TFcerca::BsostClick);
    connect(Bcerca2, &QPushButton::clicked, this, [this] {
        pull();
        model_->SearchAndAsk();
        push();
    });
    connect(BsostTutte, &QPushButton::clicked, this, [this] {
        pull();
        model_->ReplaceAllInPage();
        push();
    });
    connect(BSostTutteIpertesto, &QPushButton::clicked, this, [this] {
        pull();
        model_->ReplaceAllInHypertext();
        push();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (currentTab() == TFcercaModel::Tab::Keyword)
            Edit1->setFocus();
        else if (currentTab() == TFcercaModel::Tab::Word)
            Edit2->setFocus();
        else
            EsostSrc->setFocus();
    });
}

TFcerca::~TFcerca() = default;

TFcercaModel::Tab TFcerca::currentTab() const
{
    QWidget *page = PageControl1->currentWidget();
    return page == TSkey      ? TFcercaModel::Tab::Keyword
           : page == TSparola ? TFcercaModel::Tab::Word
                              : TFcercaModel::Tab::Replace;
}

void TFcerca::pull()
{
    model_->Keyword = es(Edit1->text());
    model_->Word = es(Edit2->currentText());
    model_->And1 = es(Edit3->currentText());
    model_->Or = es(Edit5->currentText());
    model_->And2 = es(Edit6->currentText());
    model_->Source = es(EsostSrc->currentText());
    model_->Target = es(EsostDest->currentText());
    model_->IgnoreCaps = CBcaps->isChecked();
    model_->WholeWord = CBcomp->isChecked();
    model_->ConfirmOne = CBconferma->isChecked();
    model_->ConfirmAll = CBconfT->isChecked();
    model_->StartFrom = RGparti0->isChecked() ? 0 : 1;
}

void TFcerca::push()
{
    busy_ = true;
    setHistory(Edit2, model_->Word, model_->WordHistory);
    setHistory(Edit3, model_->And1, model_->And1History);
    setHistory(Edit5, model_->Or, model_->OrHistory);
    setHistory(Edit6, model_->And2, model_->And2History);
    setHistory(EsostSrc, model_->Source, model_->SourceHistory);
    setHistory(EsostDest, model_->Target, model_->TargetHistory);
    CBcaps->setChecked(model_->IgnoreCaps);
    CBcomp->setChecked(model_->WholeWord);
    CBconferma->setChecked(model_->ConfirmOne);
    CBconfT->setChecked(model_->ConfirmAll);
    (model_->StartFrom == 0 ? RGparti0 : RGparti1)->setChecked(true);
    BCNellaPagina->setText(qs(model_->PageSearchCaption));
    BCNellaPagina->setEnabled(model_->PageSearchEnabled);
    BContinuaNellIpertesto->setEnabled(model_->HypertextSearchEnabled);
    PageControl1->setTabVisible(PageControl1->indexOf(TSsost), model_->ReplaceVisible());
    busy_ = false;
}

void TFcerca::fillKeywords()
{
    busy_ = true;
    if (VekListViewKW->count() != static_cast<int>(model_->Keywords.size())) {
        VekListViewKW->clear();
        for (TVekoggetto *k : model_->Keywords)
            VekListViewKW->addItem(qs(k->DisplayName()));
    }
    VekListViewKW->setCurrentRow(model_->SelectedKeywordIndex);
    Label3->setText(qs(model_->KeywordPagesCaption));
    VekListViewPag->clear();
    for (TVekoggetto *p : model_->KeywordPages)
        VekListViewPag->addItem(qs(p->DisplayName()));
    busy_ = false;
}

void TFcerca::fillResults()
{
    VekListViewPagPar->clear();
    for (const TFcercaModel::Found &p : model_->Results)
        VekListViewPagPar->addItem(qs(p.Name));
}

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
        box->lineEdit()->end(false);
    }
}

void TFcerca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const auto place = ReadFormPlace(FormName))
        setGeometry(*place);
    model_->Show();
    push();
    fillKeywords();
    (currentTab() == TFcercaModel::Tab::Keyword ? static_cast<QWidget *>(Edit1) : Edit2)->setFocus();
}

void TFcerca::closeEvent(QCloseEvent *event)
{
    pull();
    model_->SaveSearchOptions();
    WriteFormPlace(FormName, geometry());
    QDialog::closeEvent(event);
}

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
    PageControl1->setCurrentWidget(tab == TFcercaModel::Tab::Keyword ? TSkey
                                   : tab == TFcercaModel::Tab::Word  ? TSparola
                                                                     : TSsost);
}

void TFcerca::BCNellaPaginaClick()
{
    pull();
    model_->PageSearch();
    push();
}

void TFcerca::BContinuaNellIpertestoClick()
{
    pull();
    model_->HypertextSearch();
    push();
}

void TFcerca::BsostClick()
{
    pull();
    model_->ReplaceNext();
    push();
}

void TFcerca::ResetPageSearch()
{
    model_->ResetPageSearch();
    push();
}

void TFcerca::ClearResults()
{
    model_->ClearResults();
    fillKeywords();
}
