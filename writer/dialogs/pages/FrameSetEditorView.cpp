/*
 * Edits a page's frame layout on a private document and puts the result into the real one when OK
 * is pressed. Resume builds the starting layout. Clicking a frame goes through SelectFrame to
 * fillProperties, and changes go back into the frame's record through applyProperties,
 * applyFramePage and the handlers for name and size kind. The busy_ flag is set while code fills
 * the widgets, so that their signals are not taken for edits. Two more tabs replace the layout
 * with that of a template file or another page. ApplyOk builds the frame map and hands it to
 * StoreEditedFrameMap.
 */
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "ui_FrameSetEditorView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/parts/DialogControls.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using pagesview::text;

namespace {

// A failed save gives an empty string, which Resume takes to mean that there is no layout to load.
std::string layoutOf(TVekCustomFrameSet &frameSet)
{
    plat::MemoryStream stream;
    return SaveFrameLayout(frameSet, stream, 0) ? stream.data() : std::string();
}

} // namespace

TFpropCorn::TFpropCorn(TVekset *document, TVekCustomFrameSet *editor, QWidget *parent)
    : QDialog(parent), FramePage(document), document_(document), editor_(editor), private_(std::make_unique<TVekset>())
{
    Ui::FrameSetEditor ui;
    ui.setupUi(this);
    PageControl1 = ui.PageControl1;
    TabAdvanced = ui.TabAdvanced;
    Editing = ui.Editing;
    BSave = ui.BSave;
    BResume = ui.BResume;
    CBborder = ui.CBborder;
    CBscroll = ui.CBscroll;
    CBresize = ui.CBresize;
    CBsize = ui.CBsize;
    ESize = ui.ESize;
    EName = ui.EName;
    EBorderBetween = ui.EBorderBetween;
    PanelPagina = ui.PanelPagina;
    SearchBar = ui.SearchBar;
    ECerca = ui.ECerca;
    BIndietro = ui.BIndietro;
    VekListViewPag = ui.VekListViewPag;
    PagePreview = ui.PagePreview;
    TabTemplate = ui.TabTemplate;
    TemplateList = ui.TemplateList;
    TemplatePreview = ui.TemplatePreview;
    BTemplates = ui.BTemplates;
    BCopyTemplate = ui.BCopyTemplate;
    TabCopy = ui.TabCopy;
    LCount = ui.LCount;
    CopyPages = ui.CopyPages;
    CopyPreview = ui.CopyPreview;
    BCopyPage = ui.BCopyPage;
    BCopyAll = ui.BCopyAll;
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;
    private_->MaxCacheImg = 60;
    TemplateFolder = FrameTemplatesFolder();
    // The edited layout lives on the private document, so trying things out does not touch the
    // real one before ApplyOk.
    Editing->SetLinkedVekset(private_.get());
    // Frames only: each frame keeps the page reference it is given instead of what a page view would show.
    Editing->SetShowFramesOnly(true);
    // Without this, Enter in the dialog could press the back button, as Qt makes a dialog's push
    // buttons auto-default.
    BIndietro->setAutoDefault(false);
    // The button ids are cast to TFramePageChoice::Kind and back, so the three buttons must stay
    // in the order existing, master, new.
    RGpagina = dialogbits::NumberedGroup(PanelPagina, {ui.pageChoice0, ui.pageChoice1, ui.pageChoice2});
    // Inside the loop, document is the one paired with each preview and hides the constructor's
    // argument: templates show on the private document, the other two on the real one.
    for (auto [preview, document] : {std::pair{PagePreview, document}, std::pair{TemplatePreview, private_.get()},
                                     std::pair{CopyPreview, document}}) {
        preview->SetReadOnly(true);
        preview->SetLinkedVekset(document);
    }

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
    // These signals report user actions, and applyProperties checks busy_ as well, since a value
    // set by code must not be written back.
    for (QCheckBox *box : {CBborder, CBscroll, CBresize})
        connect(box, &QCheckBox::clicked, this, &TFpropCorn::applyProperties);
    connect(ESize, &QSpinBox::editingFinished, this, &TFpropCorn::applyProperties);
    connect(EBorderBetween, &QSpinBox::editingFinished, this, &TFpropCorn::applyProperties);
    connect(CBsize, &QComboBox::activated, this, [this](int kind) {
        if (!selected_ || busy_)
            return;
        // The kind is stored first so that fillProperties can give ESize the range and number of
        // the new unit. Going from 300 pixels to percent shows the record's SizePercent, and
        // applyProperties then applies that instead of the old 300.
        selected_->FrameRecord.SizeKindValue = static_cast<std::uint8_t>(kind);
        fillProperties();
        applyProperties();
    });
    // A name is kept as it is typed; a letter the book cannot hold is refused before it gets here.
    keptText::Watch(EName, keptText::CodePageOfDocument(document), "The frame's name");
    connect(EName, &QLineEdit::textEdited, this, [this] {
        if (selected_ && !busy_)
            selected_->FrameRecord.SetName(keptText::Kept(EName, selected_->FrameRecord.Name()));
    });
    connectCopyTabs();
    // ---- the page of the selected frame
    connect(RGpagina, &QButtonGroup::idClicked, this, [this](int id) {
        if (busy_ || !selected_)
            return;
        FramePage.Choose(static_cast<TFramePageChoice::Kind>(id));
        applyFramePage();
    });
    // Row -1 arrives when the list loses its current item and is ignored. Rows set by
    // applyFramePage are kept out by busy_.
    connect(VekListViewPag, &QListWidget::currentRowChanged, this, [this](int row) {
        if (busy_ || !selected_ || row < 0)
            return;
        FramePage.PageClicked(NumberOfId(VekListViewPag->item(row)->data(Qt::UserRole).toInt()));
        applyFramePage();
    });
    connect(VekListViewPag, &QListWidget::itemDoubleClicked, this, [this] {
        FramePage.Reload();
        // Refilling the list moves its current row, which would otherwise count as a click on a
        // page.
        busy_ = true;
        pagesview::fill(VekListViewPag, FramePage.Pages.Items, FramePage.Row());
        busy_ = false;
    });
    // A link followed in the preview makes its target the frame's page.
    PagePreview->OnPageChanged = [this](QObject *) {
        // Page changes made by this dialog while it fills the widgets are kept out by busy_. With
        // "new" chosen the preview is empty, so its page must not replace the choice.
        if (busy_ || !selected_ || selected_->HasChildFrames() || FramePage.Choice == TFramePageChoice::Kind::New)
            return;
        FramePage.PageClicked(PagePreview->MainPageNumber());
        applyFramePage();
    };
    connect(BIndietro, &QPushButton::clicked, this, [this] { PagePreview->Navigator.ShowPreviousPage(); });
    pagesview::searchOnEnter(ECerca, [this] { SearchPage(); });
    pagesview::okOrSearch(
        BOk, ECerca, [this] { SearchPage(); },
        [this] {
            // The dialog closes as accepted even when ApplyOk found nothing to store.
            ApplyOk();
            accept();
        });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    FramePage.Reload();
    pagesview::fill(VekListViewPag, FramePage.Pages.Items);
    // The layout is saved once at opening, so the resume button goes back to this state however
    // much has been edited since.
    resume_ = editor_ ? layoutOf(*editor_) : std::string();
    Resume();
    const std::string height = ReadOption("propCornH");
    // With no stored height the minimum is 64; a stored "20" is raised to 32, as is text that is
    // not a number, which atoi reads as 0.
    PagePreview->setMinimumHeight(height.empty() ? 64 : std::max(32, std::atoi(height.c_str())));
}

// Wires the template and copy tabs. Their lists are filled when the tab is shown, so they follow
// changes made to the folder or the document in the meantime.
void TFpropCorn::connectCopyTabs()
{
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
                    auto *item = new QListWidgetItem(DisplayText(*p), CopyPages);
                    // This list keeps the plain slot number, unlike VekListViewPag, whose items
                    // keep an object id that needs NumberOfId.
                    item->setData(Qt::UserRole, n);
                    ++count;
                }
            LCount->setText(QStringLiteral("(%1)").arg(count));
            CopyPreview->SetMainPageNumber(-1);
        }
    });
    connect(TemplateList, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        plat::MemoryStream stream;
        // Clearing first leaves an empty preview when no name is selected or the file cannot be
        // read. That failure is silent here; CopyTemplate reports it when the user asks for the
        // copy.
        TemplatePreview->Clear();
        if (name.isEmpty())
            return;
        try {
            stream.loadFromFile(TemplateFolder + plat::fromQString(name, '?'));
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
        // The layout tab comes forward only after a successful copy; on failure the user stays
        // with the list.
        if (QListWidgetItem *item = TemplateList->currentItem())
            if (CopyTemplate(TemplateFolder + plat::fromQString(item->text(), '?')))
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
}

TFpropCorn::~TFpropCorn()
{
    WriteOption("propCornH", std::to_string(PagePreview->height()));
    // The page hosts go before the private document they show.
    PagePreview->OnPageChanged = nullptr;
    PagePreview->SetMainPageNumber(-1);
    // Left to Qt, these child widgets would be deleted by the base class destructor, which runs
    // after private_ is gone.
    delete Editing;
    delete TemplatePreview;
    delete CopyPreview;
    delete PagePreview;
    private_.reset();
}

void TFpropCorn::Resume()
{
    // The selection is dropped before Clear, since selected_ is a plain pointer to one of the
    // frames about to go.
    SelectFrame(nullptr);
    Editing->SetMarginMode(false);
    Editing->Clear();
    // A page without frames is its own single frame: the frame that keeps it through a split goes on showing it.
    Editing->BuildSingleFrame(nullptr)->FrameRecord.Page = editor_ ? editor_->MainPageNumber() : -1;
    // With no saved layout the single frame built above remains as the starting point.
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

// Shows the selected frame's record in the widgets and enables those that apply to it. A null
// selection is allowed and empties the panel.
void TFpropCorn::fillProperties()
{
    busy_ = true;
    // A frame without a parent is the root. A root with no children counts as no selection,
    // because there is no frame set to describe yet; a root with children has a border but no
    // size, name or resize setting of its own.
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
    // The border between frames is kept in the parent's record, so all the children of one parent
    // show the same value.
    if (TVekFrame *parentFrame = selected_->ParentFrame())
        EBorderBetween->setValue(parentFrame->FrameRecord.BorderWidth);
    // A stored kind above 2 is shown as the last entry, index 2.
    CBsize->setCurrentIndex(std::min<int>(r.SizeKindValue, 2));
    const bool percent = r.SizeKindValue == TFrameRecord::Percent;
    // The range is set before the value, or the spin box would cut the number to its old limits:
    // 300 pixels would show as 100 after a percent frame.
    ESize->setRange(0, percent ? 100 : 10000);
    ESize->setValue(percent ? r.SizePercent : r.SizePixels);
    keptText::Show(EName, r.Name());
    // Cleared before applyFramePage, which sets and clears the flag itself. A caller that relied
    // on busy_ staying set across that call would lose it.
    busy_ = false;
    if (selected_->HasChildFrames()) {
        PagePreview->SetMainPageNumber(-1);
        return;
    }
    // A negative page in the record is loaded as "new". Without an editor there is no main page,
    // so master is -1.
    FramePage.Load(r.Page, r.Page < 0, editor_ ? editor_->MainPageNumber() : -1);
    applyFramePage();
}

// Writes the choice in FramePage to the selected frame, then brings the radio buttons, list and
// preview into line with it. Each handler that changes FramePage for the selected frame must call
// this afterwards.
void TFpropCorn::applyFramePage()
{
    if (!selected_)
        return;
    busy_ = true;
    const bool listed = FramePage.Choice != TFramePageChoice::Kind::New;
    // The record keeps -1 for a new page, which is what Load reads back as "new" when the frame is
    // selected again.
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
    // A frame with child frames shows no page of its own, so the search does not run for it.
    if (selected_ && !selected_->HasChildFrames() && FramePage.Search(plat::fromQString(ECerca->text(), '?')))
        applyFramePage();
}

// The reverse of fillProperties for border, scrolling, resizing and size. The busy_ test stops
// half-filled widgets from being written into the record.
void TFpropCorn::applyProperties()
{
    if (!selected_ || busy_)
        return;
    TFrameRecord &r = selected_->FrameRecord;
    r.BorderStyle = CBborder->isChecked() ? 1 : 0;
    r.Scroll = CBscroll->isChecked() ? 1 : 0;
    r.Resizable = CBresize->isChecked() ? 1 : 0;
    // The border width goes to the parent, so changing it for one frame changes it for its
    // siblings too. The root has no parent and skips this.
    if (TVekFrame *parentFrame = selected_->ParentFrame()) {
        parentFrame->FrameRecord.BorderWidth = static_cast<std::uint8_t>(EBorderBetween->value());
        parentFrame->ApplyFrameRecord();
    }
    selected_->ApplyFrameRecord();
    // The combo index is the size kind itself and is stored before the size, whose unit it
    // decides.
    r.SizeKindValue = static_cast<std::uint8_t>(CBsize->currentIndex());
    SetFrameSize(*selected_, ESize->value());
}

// The items hold bare file names that are later joined to TemplateFolder, so the list must be
// refilled whenever that folder changes.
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
        // The file is read before the selection is dropped, so a file that cannot be read leaves
        // the edited layout and the selection as they were.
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
    // CopyPreview reports -1 while no page has been picked, and there is then nothing to copy.
    if (page < 0)
        return false;
    CopyPreview->SetMainPageNumber(page);
    plat::MemoryStream stream;
    if (!SaveFrameLayout(*CopyPreview, stream, 0))
        return false;
    // Saving leaves the stream at its end, so it must be rewound before the layout is read from
    // it.
    stream.setPosition(0);
    SelectFrame(nullptr);
    if (!LoadFrameLayout(*Editing, stream, all ? 0 : 1))
        return false;
    // After a full copy, frames that showed the copied page show the edited page instead: copying
    // page 7 onto page 3 turns references to 7 into 3.
    if (all && editor_)
        ReplacePageRef(*Editing, page, editor_->MainPageNumber());
    return true;
}

// Stores the edited layout in the document and shows the page again. The order matters: the map is
// built while Editing still has its frames, the editor leaves the page before the map is stored,
// and it returns afterwards to read the new one.
void TFpropCorn::ApplyOk()
{
    TemplatePreview->Clear();
    CopyPreview->SetMainPageNumber(-1);
    if (!editor_ || !document_)
        return;
    // The number is kept here because the editor is set to -1 further down and could not give it
    // back.
    const int shown = editor_->MainPageNumber();
    if (!document_->Objects().GetObject(testoHtml, shown))
        return;
    std::unique_ptr<TVekoggetto> map = CreateFrameMapObject(*Editing);
    // No frames before and none now: the editor is left on its page and nothing is marked as
    // changed.
    if (!map && !document_->PageFrameSet(shown))
        return;
    // Leaving the page commits it: the committed copy takes the page's slot and the object there before is gone, so
    // the page is looked up again by its number.
    editor_->SetMainPageNumber(-1);
    TVekoggetto *page = document_->Objects().GetObject(testoHtml, shown);
    if (!page || page->IsFree()) {
        // The page could not be found again, so the editor goes back to its number without a new
        // map.
        editor_->SetMainPageNumber(shown);
        return;
    }
    StoreEditedFrameMap(*document_, *page, std::move(map));
    // The selection goes before the frames, and the frames go before the private document is
    // emptied.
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
    // The tab handler is already connected, so switching here also fills the template list, unless
    // that tab was in front from the start.
    if (onTemplates)
        dialog.PageControl1->setCurrentWidget(dialog.TabTemplate);
    return RunModally(dialog, runModal) == QDialog::Accepted;
}
