#include "writer/dialogs/pages/FrameSetEditorView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "uVekCorniceEdit.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using pagesview::text;

namespace {

TInsiemeCornici *previewOf(TVekset *document, QWidget *parent)
{
    auto *p = new TInsiemeCornici(parent);
    p->SetReadOnly(true);
    p->SetLinkedVekset(document);
    p->setMinimumSize(160, 64);
    return p;
}

std::string layoutOf(TVekCustomFrameSet &frameSet)
{
    plat::MemoryStream stream;
    return SaveFrameLayout(frameSet, stream, 0) ? stream.data() : std::string();
}

} // namespace

TFpropCorn::TFpropCorn(TVekset *document, TVekCustomFrameSet *editor, QWidget *parent)
    : QDialog(parent), FramePage(document), document_(document), editor_(editor), private_(std::make_unique<TVekset>())
{
    setWindowTitle(text("Frame set properties"));
    setMinimumSize(500, 430);
    private_->MaxCacheImg = 60;
    TemplateFolder = FrameTemplatesFolder();
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);

    // ---- Advanced frame management
    TabAdvanced = new QWidget(PageControl1);
    auto *advanced = new QGridLayout(TabAdvanced);
    advanced->addWidget(new QLabel(text("Select a frame (or drag&drop borders to create new):"), TabAdvanced), 0, 0);
    Editing = new TInsiemeCornici(TabAdvanced);
    Editing->SetLinkedVekset(private_.get());
    // Frames only: each frame keeps the page reference it is given instead of what a page view would show.
    Editing->SetShowFramesOnly(true);
    Editing->setToolTip(text("Muovi per creare nuove cornici"));
    Editing->setMinimumSize(260, 200);
    advanced->addWidget(Editing, 1, 0, 7, 1);
    auto *buttons = new QHBoxLayout;
    BSave = new QPushButton(text("&Save..."), TabAdvanced);
    BResume = new QPushButton(text("Resume last"), TabAdvanced);
    buttons->addWidget(BSave);
    buttons->addWidget(BResume);
    advanced->addLayout(buttons, 8, 0);
    advanced->addWidget(new QLabel(text("Selected frame properties:"), TabAdvanced), 0, 1);
    CBborder = new QCheckBox(text("Border"), TabAdvanced);
    CBscroll = new QCheckBox(text("Scrolling"), TabAdvanced);
    CBresize = new QCheckBox(text("Allow frame resizing"), TabAdvanced);
    advanced->addWidget(CBborder, 1, 1);
    advanced->addWidget(CBscroll, 2, 1);
    advanced->addWidget(CBresize, 3, 1);
    auto *size = new QHBoxLayout;
    CBsize = new QComboBox(TabAdvanced);
    CBsize->addItems({text("percent"), text("fixed"), text("free")});
    ESize = new QSpinBox(TabAdvanced);
    EName = new QLineEdit(TabAdvanced);
    EName->setMaxLength(19);
    size->addWidget(new QLabel(text("Size"), TabAdvanced));
    size->addWidget(CBsize);
    size->addWidget(ESize);
    size->addWidget(EName);
    advanced->addLayout(size, 4, 1);
    auto *between = new QHBoxLayout;
    between->addWidget(new QLabel(text("Border between frames:"), TabAdvanced));
    EBorderBetween = new QSpinBox(TabAdvanced);
    EBorderBetween->setRange(0, 100);
    between->addWidget(EBorderBetween);
    advanced->addLayout(between, 5, 1);
    PanelPagina = new QWidget(TabAdvanced);
    auto *pagePanel = new QVBoxLayout(PanelPagina);
    pagePanel->setContentsMargins(0, 0, 0, 0);
    auto *pageChoice = new QHBoxLayout;
    pageChoice->addWidget(new QLabel(text("Page in frame:"), PanelPagina));
    RGpagina = new QButtonGroup(PanelPagina);
    int choiceId = 0;
    for (const char *item : {"choose existing one", "master", "new"}) {
        auto *radio = new QRadioButton(text(item), PanelPagina);
        RGpagina->addButton(radio, choiceId++);
        pageChoice->addWidget(radio);
    }
    pagePanel->addLayout(pageChoice);
    SearchBar = new QWidget(PanelPagina);
    auto *searchRow = new QHBoxLayout(SearchBar);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(new QLabel(text("Search by title:"), SearchBar));
    ECerca = new QLineEdit(SearchBar);
    BIndietro = new QPushButton(text("Back"), SearchBar);
    BIndietro->setAutoDefault(false);
    searchRow->addWidget(ECerca, 1);
    searchRow->addWidget(BIndietro);
    pagePanel->addWidget(SearchBar);
    VekListViewPag = new QListWidget(PanelPagina);
    pagePanel->addWidget(VekListViewPag, 1);
    advanced->addWidget(PanelPagina, 6, 1);
    PagePreview = previewOf(document, TabAdvanced);
    advanced->addWidget(PagePreview, 7, 1);
    advanced->setColumnStretch(0, 2);
    advanced->setColumnStretch(1, 1);
    PageControl1->addTab(TabAdvanced, text("Advanced frame management"));

    // ---- Load from template
    TabTemplate = new QWidget(PageControl1);
    auto *templates = new QGridLayout(TabTemplate);
    TemplateList = new QListWidget(TabTemplate);
    templates->addWidget(TemplateList, 0, 0);
    TemplatePreview = previewOf(private_.get(), TabTemplate);
    templates->addWidget(TemplatePreview, 0, 1);
    auto *templateButtons = new QHBoxLayout;
    BTemplates = new QPushButton(text("Templates"), TabTemplate);
    BCopyTemplate = new QPushButton(text("Copy layout"), TabTemplate);
    BCopyTemplate->setToolTip(text("Copy frame layout from selected Template."));
    templateButtons->addWidget(BTemplates);
    templateButtons->addWidget(BCopyTemplate);
    templates->addLayout(templateButtons, 1, 0, 1, 2);
    PageControl1->addTab(TabTemplate, text("Load from template"));

    // ---- Copy from other page
    TabCopy = new QWidget(PageControl1);
    auto *copy = new QGridLayout(TabCopy);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(text("Available pages:"), TabCopy));
    LCount = new QLabel(TabCopy);
    countRow->addWidget(LCount);
    copy->addLayout(countRow, 0, 0);
    CopyPages = new QListWidget(TabCopy);
    copy->addWidget(CopyPages, 1, 0);
    CopyPreview = previewOf(document, TabCopy);
    copy->addWidget(CopyPreview, 1, 1);
    auto *copyButtons = new QHBoxLayout;
    BCopyPage = new QPushButton(text("Copy layout"), TabCopy);
    BCopyPage->setToolTip(text("Copy frame layout from selected page."));
    BCopyAll = new QPushButton(text("Copy also non master frames"), TabCopy);
    copyButtons->addWidget(BCopyPage);
    copyButtons->addWidget(BCopyAll);
    copy->addLayout(copyButtons, 2, 0, 1, 2);
    PageControl1->addTab(TabCopy, text("Copy from other page"));

    pagesview::buttonRow(layout, BOk, BAnnulla, this);

    // ---- behaviour
    Editing->OnClickFrame = [this](QObject *frame) { SelectFrame(qobject_cast<TVekFrame *>(frame)); };
    connect(BResume, &QPushButton::clicked, this, &TFpropCorn::Resume);
    connect(BSave, &QPushButton::clicked, this, [this] {
        plat::FileRequest request;
        request.kind = plat::FileRequest::Kind::Save;
        request.filter = "File cornici (*.frm)|*.frm";
        request.defaultExt = "frm";
        request.initialDir = TemplateFolder;
        const std::vector<std::string> chosen = plat::prompter().files(request);
        if (chosen.empty())
            return;
        plat::MemoryStream stream;
        if (!SaveFrameLayout(*Editing, stream, 0))
            return;
        try {
            stream.saveToFile(chosen.front());
        } catch (const plat::StreamError &e) {
            ShowErrorBox(e.what());
        }
    });
    for (QCheckBox *box : {CBborder, CBscroll, CBresize})
        connect(box, &QCheckBox::clicked, this, &TFpropCorn::applyProperties);
    connect(ESize, &QSpinBox::editingFinished, this, &TFpropCorn::applyProperties);
    connect(EBorderBetween, &QSpinBox::editingFinished, this, &TFpropCorn::applyProperties);
    connect(CBsize, &QComboBox::activated, this, [this](int kind) {
        if (!selected_ || busy_)
            return;
        selected_->FrameRecord.SizeKindValue = static_cast<std::uint8_t>(kind);
        fillProperties();
        applyProperties();
    });
    connect(EName, &QLineEdit::textEdited, this, [this](const QString &name) {
        if (selected_ && !busy_)
            selected_->FrameRecord.SetName(plat::fromQString(name));
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *shown = PageControl1->widget(index);
        if (shown == TabTemplate) {
            TemplateFolder = FrameTemplatesFolder();
            ShowTemplates();
        } else if (shown == TabCopy) {
            CopyPages->clear();
            int count = 0;
            for (int n = 0; document_ && n < document_->Objects().SlotCount(testoHtml); ++n)
                if (TVekoggetto *p = document_->Objects().GetObject(testoHtml, n); p && !p->IsFree()) {
                    auto *item = new QListWidgetItem(plat::toQString(p->DisplayName()), CopyPages);
                    item->setData(Qt::UserRole, n);
                    ++count;
                }
            LCount->setText(QStringLiteral("(%1)").arg(count));
            CopyPreview->SetMainPageNumber(-1);
        }
    });
    connect(TemplateList, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        plat::MemoryStream stream;
        TemplatePreview->Clear();
        if (name.isEmpty())
            return;
        try {
            stream.loadFromFile(TemplateFolder + plat::fromQString(name));
        } catch (const plat::StreamError &) {
            return;
        }
        TemplatePreview->SetMarginMode(false);
        LoadFrameLayout(*TemplatePreview, stream, 1);
    });
    connect(BTemplates, &QPushButton::clicked, this, [this] {
        if (!SameTemplateFolder(TemplateFolder, FrameTemplatesFolder())) {
            TemplateFolder = FrameTemplatesFolder();
            ShowTemplates();
        }
    });
    connect(BCopyTemplate, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = TemplateList->currentItem())
            if (CopyTemplate(TemplateFolder + plat::fromQString(item->text())))
                PageControl1->setCurrentWidget(TabAdvanced);
    });
    connect(CopyPages, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            CopyPreview->SetMainPageNumber(CopyPages->item(row)->data(Qt::UserRole).toInt());
    });
    connect(BCopyPage, &QPushButton::clicked, this, [this] {
        if (CopyFromPage(CopyPreview->MainPageNumber(), false))
            PageControl1->setCurrentWidget(TabAdvanced);
    });
    connect(BCopyAll, &QPushButton::clicked, this, [this] {
        if (CopyFromPage(CopyPreview->MainPageNumber(), true))
            PageControl1->setCurrentWidget(TabAdvanced);
    });
    // ---- the page of the selected frame
    connect(RGpagina, &QButtonGroup::idClicked, this, [this](int id) {
        if (busy_ || !selected_)
            return;
        FramePage.Choose(static_cast<TFramePageChoice::Kind>(id));
        applyFramePage();
    });
    connect(VekListViewPag, &QListWidget::currentRowChanged, this, [this](int row) {
        if (busy_ || !selected_ || row < 0)
            return;
        FramePage.PageClicked(NumberOfId(VekListViewPag->item(row)->data(Qt::UserRole).toInt()));
        applyFramePage();
    });
    connect(VekListViewPag, &QListWidget::itemDoubleClicked, this, [this] {
        FramePage.Reload();
        busy_ = true;
        pagesview::fill(VekListViewPag, FramePage.Pages.Items, FramePage.Row());
        busy_ = false;
    });
    // A link followed in the preview makes its target the frame's page.
    PagePreview->OnPageChanged = [this](QObject *) {
        if (busy_ || !selected_ || selected_->HasChildFrames() || FramePage.Choice == TFramePageChoice::Kind::New)
            return;
        FramePage.PageClicked(PagePreview->MainPageNumber());
        applyFramePage();
    };
    connect(BIndietro, &QPushButton::clicked, this, [this] { PagePreview->ShowPreviousPage(); });
    pagesview::searchOnEnter(ECerca, [this] { SearchPage(); });
    pagesview::okOrSearch(
        BOk, ECerca, [this] { SearchPage(); },
        [this] {
            ApplyOk();
            accept();
        });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    FramePage.Reload();
    pagesview::fill(VekListViewPag, FramePage.Pages.Items);
    resume_ = editor_ ? layoutOf(*editor_) : std::string();
    Resume();
    const std::string height = ReadOption("propCornH");
    PagePreview->setMinimumHeight(height.empty() ? 64 : std::max(32, std::atoi(height.c_str())));
}

TFpropCorn::~TFpropCorn()
{
    WriteOption("propCornH", std::to_string(PagePreview->height()));
    // The page hosts go before the private document they show.
    PagePreview->OnPageChanged = nullptr;
    PagePreview->SetMainPageNumber(-1);
    delete Editing;
    delete TemplatePreview;
    delete CopyPreview;
    delete PagePreview;
    private_.reset();
}

void TFpropCorn::Resume()
{
    SelectFrame(nullptr);
    Editing->SetMarginMode(false);
    Editing->Clear();
    Editing->BuildSingleFrame(nullptr);
    if (!resume_.empty()) {
        plat::MemoryStream stream(resume_);
        LoadFrameLayout(*Editing, stream, 0);
    }
    Editing->SetMarginMode(true);
}

void TFpropCorn::SelectFrame(TVekFrame *frame)
{
    selected_ = frame;
    fillProperties();
}

void TFpropCorn::fillProperties()
{
    busy_ = true;
    const bool top = !selected_ || !selected_->ParentFrame();
    const bool none = !selected_ || (top && !selected_->HasChildFrames());
    for (QWidget *w : std::initializer_list<QWidget *>{CBborder, CBscroll, CBresize, EBorderBetween})
        w->setEnabled(!none);
    for (QWidget *w : std::initializer_list<QWidget *>{CBsize, ESize, EName})
        w->setVisible(!none && !top);
    // The page list, its search bar and "Page in frame:" belong to a frame without child frames.
    PanelPagina->setVisible(!none && !selected_->HasChildFrames());
    if (none) {
        PagePreview->SetMainPageNumber(-1);
        busy_ = false;
        return;
    }
    const TFrameRecord &r = selected_->FrameRecord;
    CBborder->setChecked(r.BorderStyle != 0);
    CBscroll->setEnabled(!selected_->HasChildFrames());
    CBscroll->setChecked(r.Scroll != 0);
    CBresize->setEnabled(!top);
    CBresize->setChecked(r.Resizable != 0);
    EBorderBetween->setEnabled(!top);
    if (TVekFrame *parentFrame = selected_->ParentFrame())
        EBorderBetween->setValue(parentFrame->FrameRecord.BorderWidth);
    CBsize->setCurrentIndex(std::min<int>(r.SizeKindValue, 2));
    const bool percent = r.SizeKindValue == TFrameRecord::Percent;
    ESize->setRange(0, percent ? 100 : 10000);
    ESize->setValue(percent ? r.SizePercent : r.SizePixels);
    EName->setText(plat::toQString(r.Name()));
    busy_ = false;
    if (selected_->HasChildFrames()) {
        PagePreview->SetMainPageNumber(-1);
        return;
    }
    FramePage.Load(r.Page, r.Page < 0, editor_ ? editor_->MainPageNumber() : -1);
    applyFramePage();
}

void TFpropCorn::applyFramePage()
{
    if (!selected_)
        return;
    busy_ = true;
    const bool listed = FramePage.Choice != TFramePageChoice::Kind::New;
    selected_->FrameRecord.Page = listed ? FramePage.Page : -1;
    RGpagina->button(static_cast<int>(FramePage.Choice))->setChecked(true);
    VekListViewPag->setVisible(listed);
    SearchBar->setVisible(listed);
    VekListViewPag->setCurrentRow(FramePage.Row());
    if (QListWidgetItem *item = VekListViewPag->currentItem())
        VekListViewPag->scrollToItem(item);
    const int shown = listed ? FramePage.Page : -1;
    if (PagePreview->MainPageNumber() != shown)
        PagePreview->SetMainPageNumber(shown);
    busy_ = false;
}

void TFpropCorn::SearchPage()
{
    if (selected_ && !selected_->HasChildFrames() && FramePage.Search(plat::fromQString(ECerca->text())))
        applyFramePage();
}

void TFpropCorn::applyProperties()
{
    if (!selected_ || busy_)
        return;
    TFrameRecord &r = selected_->FrameRecord;
    r.BorderStyle = CBborder->isChecked() ? 1 : 0;
    r.Scroll = CBscroll->isChecked() ? 1 : 0;
    r.Resizable = CBresize->isChecked() ? 1 : 0;
    if (TVekFrame *parentFrame = selected_->ParentFrame()) {
        parentFrame->FrameRecord.BorderWidth = static_cast<std::uint8_t>(EBorderBetween->value());
        parentFrame->ApplyFrameRecord();
    }
    selected_->ApplyFrameRecord();
    r.SizeKindValue = static_cast<std::uint8_t>(CBsize->currentIndex());
    SetFrameSize(*selected_, ESize->value());
}

void TFpropCorn::ShowTemplates()
{
    TemplateList->clear();
    for (const std::string &name : FrameTemplateFiles(TemplateFolder))
        TemplateList->addItem(plat::toQString(name));
    TemplatePreview->Clear();
}

bool TFpropCorn::CopyTemplate(const std::string &path)
{
    plat::MemoryStream stream;
    try {
        stream.loadFromFile(path);
    } catch (const plat::StreamError &e) {
        ShowErrorBox(e.what());
        return false;
    }
    SelectFrame(nullptr);
    return LoadFrameLayout(*Editing, stream, 1);
}

bool TFpropCorn::CopyFromPage(int page, bool all)
{
    if (page < 0)
        return false;
    CopyPreview->SetMainPageNumber(page);
    plat::MemoryStream stream;
    if (!SaveFrameLayout(*CopyPreview, stream, 0))
        return false;
    stream.setPosition(0);
    SelectFrame(nullptr);
    if (!LoadFrameLayout(*Editing, stream, all ? 0 : 1))
        return false;
    if (all && editor_)
        ReplacePageRef(*Editing, page, editor_->MainPageNumber());
    return true;
}

void TFpropCorn::ApplyOk()
{
    TemplatePreview->Clear();
    CopyPreview->SetMainPageNumber(-1);
    if (!editor_ || !document_)
        return;
    const int shown = editor_->MainPageNumber();
    TVekoggetto *page = document_->Objects().GetObject(testoHtml, shown);
    if (!page)
        return;
    std::unique_ptr<TVekoggetto> map = CreateFrameMapObject(*Editing);
    if (!map && !document_->PageFrameSet(shown))
        return;
    editor_->SetMainPageNumber(-1);
    StoreEditedFrameMap(*document_, *page, std::move(map));
    SelectFrame(nullptr);
    Editing->Clear();
    private_->New();
    editor_->SetMainPageNumber(shown);
    editor_->SetModified();
}

bool RunFrameSetEditor(QWidget *parent, TVekset *document, TVekCustomFrameSet *editor, bool onTemplates,
                       const TRunModal &runModal)
{
    TFpropCorn dialog(document, editor, parent);
    if (onTemplates)
        dialog.PageControl1->setCurrentWidget(dialog.TabTemplate);
    return RunModally(dialog, runModal) == QDialog::Accepted;
}
