/*
 * Binds the page properties window to its model and to the frame that shows the page. The
 * constructor wires the signals, loads the model and fills the controls; after that, handlers
 * change the model and the fill and show methods copy it back to the widgets. The busy_ flag is up
 * during that copying, so signals from setting a widget are not taken for user input. On OK,
 * ApplyOk collects the remaining controls, lets the model write the page, then updates the frame,
 * the visible text box and the host.
 */
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "document/VekObjects.h"
#include "ui_PagePropertiesView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/HookSlots.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <vector>

using pagesview::paintSwatch;
using pagesview::text;

namespace {

// The working copy of page Number the page host shows now (a leave and a show made it anew); nil when none.
TVekoggetto *shownCopyOf(const TVekCustomFrameSet *host, std::int32_t number)
{
    if (!host || number < 0)
        return nullptr;
    std::vector<TVekpage *> views;
    host->CollectPageViews(views);
    for (TVekpage *v : views)
        if (TVektesto *copy = v->WorkingCopy(); copy && copy->Number == number)
            return copy;
    return nullptr;
}

} // namespace

TFpropTesto::TFpropTesto(TVekset *document, TVekoggetto *page, TVekCustomFrameSet *host, TVekFrame *frame,
                         TFpropTestoModel::Tab tab, QWidget *parent)
    : QDialog(parent), Model(document), document_(document), host_(host), frame_(frame)
{
    // The generated form object lives only in this constructor, so the widget pointers are copied
    // to members; the widgets themselves belong to the dialog.
    Ui::PageProperties ui;
    ui.setupUi(this);
    PageControl1 = ui.PageControl1;
    TabText = ui.TabText;
    ETitolo = ui.ETitolo;
    BColoreSfondo = ui.BColoreSfondo;
    BGlobalSfondo = ui.BGlobalSfondo;
    CBsfondo = ui.CBsfondo;
    BImmagine = ui.BImmagine;
    CBfisso = ui.CBfisso;
    BColoreTesto = ui.BColoreTesto;
    BColoreLink = ui.BColoreLink;
    BColoreVisitato = ui.BColoreVisitato;
    BGlobalColori = ui.BGlobalColori;
    CBsingolo = ui.CBsingolo;
    LRevisione = ui.LRevisione;
    CBcornice = ui.CBcornice;
    CBpopup = ui.CBpopup;
    EGruppo = ui.EGruppo;
    ENumero = ui.ENumero;
    CBsequenza = ui.CBsequenza;
    EAlias = ui.EAlias;
    BPassword = ui.BPassword;
    TabFrame = ui.TabFrame;
    ENomeCornice = ui.ENomeCornice;
    CBbordo = ui.CBbordo;
    CBscroll = ui.CBscroll;
    CBresize = ui.CBresize;
    CBdimensione = ui.CBdimensione;
    EDimensione = ui.EDimensione;
    EBordoTra = ui.EBordoTra;
    PanelPagina = ui.PanelPagina;
    ECerca = ui.ECerca;
    BCerca = ui.BCerca;
    BIndietro = ui.BIndietro;
    VekListViewPag = ui.VekListViewPag;
    PreviewPagina = ui.PreviewPagina;
    TabHeader = ui.TabHeader;
    BIntest = ui.BIntest;
    PreviewIntest = ui.PreviewIntest;
    BPiede = ui.BPiede;
    PreviewPiede = ui.PreviewPiede;
    TabScript = ui.TabScript;
    WrapperPanel1 = ui.WrapperPanel1;
    TabMore = ui.TabMore;
    CBcambia = ui.CBcambia;
    ESecondi = ui.ESecondi;
    BSlide = ui.BSlide;
    LSlide = ui.LSlide;
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;
    // The fields take no more characters than the page has room for.
    ETitolo->setMaxLength(vek::Page::TitleMax);
    EAlias->setMaxLength(vek::Page::ExportNameMax);
    // What the book keeps of these is bytes of its code page.
    const keptText::CodePageSource codePage = keptText::CodePageOfDocument(document);
    keptText::Watch(ETitolo, codePage, "The page's title");
    keptText::Watch(EAlias, codePage, "The page's export name");
    keptText::Watch(EGruppo, codePage, "The page's group");
    keptText::Watch(ENumero, codePage, "The page's order");
    keptText::Watch(ENomeCornice, codePage, "The frame's name");
    // These two boxes only report whether the page has a frame set or is a popup, so the user
    // cannot change them.
    for (QCheckBox *box : {CBcornice, CBpopup})
        box->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Enter could press one of these instead of
    // reaching the search or OK.
    for (QPushButton *b : {BCerca, BIndietro})
        b->setAutoDefault(false);
    // The ids of these groups are cast straight to enums in the handlers and used to look buttons
    // up again, so they must match the enum values. For header and footer that is None 0, Global 1
    // and Here 2.
    RGpagina = dialogbits::NumberedGroup(TabFrame, {ui.pagina0, ui.pagina1, ui.pagina2});
    RGintest = dialogbits::NumberedGroup(TabHeader, {ui.intest0, ui.intest1, ui.intest2});
    RGpiede = dialogbits::NumberedGroup(TabHeader, {ui.piede0, ui.piede1, ui.piede2});
    // The three previews show pages of the same document and are read-only, as they serve for
    // choosing and not for editing.
    for (TInsiemeCornici *preview : {PreviewPagina, PreviewIntest, PreviewPiede}) {
        preview->SetReadOnly(true);
        preview->SetLinkedVekset(document);
    }
    WrapperPanel1->JoinHost(document, Model.Hooks.PickReference);
    WrapperPanel1->Model().Confirm = true;
    WrapperPanel1->SetMask("*.hd_txt;");
    WrapperPanel1->SetCaption("You can insert a script, or HTML text that will be inserted between <HEAD> and "
                              "</HEAD> tag, without any check.");

    // ---- behaviour
    pagesview::okOrSearch(
        BOk, ECerca, [this] { SearchPage(); },
        [this] {
            // If a text field is not accepted here, nothing is written and the dialog stays open.
            if (!keptText::AllHeld(this))
                return;
            ApplyOk();
            accept();
        });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        const QWidget *shown = PageControl1->widget(index);
        // Only the frame and slides tabs matter to the model, so each other tab is reported as
        // Text, which sets no flag.
        Model.OpenTab(shown == TabFrame  ? TFpropTestoModel::Tab::Frame
                      : shown == TabMore ? TFpropTestoModel::Tab::More
                                         : TFpropTestoModel::Tab::Text);
    });
    connectTextTab();
    connectFrameTab();
    // Unticking also forgets the chosen page, so ticking again starts without one. The busy_ test
    // skips the toggle that showSlide causes itself.
    connect(CBcambia, &QCheckBox::toggled, this, [this](bool on) {
        if (busy_)
            return;
        Model.ChangePage = on;
        if (!on)
            Model.NextPage = -1;
        showSlide();
    });
    connect(BSlide, &QPushButton::clicked, this, [this] {
        Model.BrowseNextPage();
        showSlide();
    });

    Model.Page = page;
    // Frame settings are offered only for a frame that has both a frame set and a parent. The
    // record is copied, so the live frame does not change before OK.
    if (frame_ && frame_->FrameSet() && frame_->ParentFrame()) {
        Model.InFrame = true;
        Model.Frame = frame_->FrameRecord;
        // The id is kept beside the pointer so that frame() can find the frame again if the object
        // is replaced while the dialog is open.
        frameId_ = frame_->FrameRecord.OwnId;
        // The border between frames is held by the parent, not by the frame itself.
        if (TVekFrame *parentFrame = frame_->ParentFrame())
            Model.BorderBetween = parentFrame->FrameRecord.BorderWidth;
        Model.TopFrame = false;
        const TVektesto *shown = frame_->PageObject();
        Model.FramePage.Reload();
        // An empty frame passes -1 and true, and the host's main page is -1 when there is no host.
        Model.FramePage.Load(shown ? static_cast<int>(shown->Number) : -1, !shown,
                             host_ ? host_->MainPageNumber() : -1);
        fillPageList();
    }
    // Load fails only when there is no page, so page can be dereferenced inside this block.
    if (Model.Load()) {
        if (const plat::MemoryStream *head = page->Secondary())
            WrapperPanel1->LoadFromStream(const_cast<plat::MemoryStream *>(head));
        // The page's head HTML is replaced only if the panel saved something; otherwise its
        // present stream stays. Ownership of the new stream moves to the page.
        Model.WriteHeadHtml = [this](TVekoggetto &p) {
            std::unique_ptr<plat::MemoryStream> stream;
            if (WrapperPanel1->SaveToStream(stream) > 0 && stream)
                p.SetSecondary(std::move(stream));
        };
    }
    const int frameIndex = PageControl1->indexOf(TabFrame);
    PageControl1->setTabVisible(frameIndex, Model.InFrame);
    fill();
    // Asking for the frame tab when the page is not in a frame opens the text tab, because the
    // frame tab is hidden then.
    QWidget *open = tab == TFpropTestoModel::Tab::ScriptMeta     ? TabScript
                    : tab == TFpropTestoModel::Tab::Frame        ? (Model.InFrame ? TabFrame : TabText)
                    : tab == TFpropTestoModel::Tab::HeaderFooter ? TabHeader
                    : tab == TFpropTestoModel::Tab::More         ? TabMore
                                                                 : TabText;
    PageControl1->setCurrentWidget(open);
    // Told to the model directly, because currentChanged is not emitted when the wanted tab is
    // already the current one. Without this, edits on the first tab shown could be left out on OK.
    Model.OpenTab(open == TabFrame  ? TFpropTestoModel::Tab::Frame
                  : open == TabMore ? TFpropTestoModel::Tab::More
                                    : TFpropTestoModel::Tab::Text);
}

void TFpropTesto::connectTextTab()
{
    // Each button passes its model colour by reference, so chooseColor can update the field and
    // the swatch together.
    connect(BColoreSfondo, &QPushButton::clicked, this, [this] { chooseColor(Model.BackColor, BColoreSfondo); });
    connect(BColoreTesto, &QPushButton::clicked, this, [this] { chooseColor(Model.TextColor, BColoreTesto); });
    connect(BColoreLink, &QPushButton::clicked, this, [this] { chooseColor(Model.LinkColor, BColoreLink); });
    connect(BColoreVisitato, &QPushButton::clicked, this, [this] { chooseColor(Model.VisitedColor, BColoreVisitato); });
    connect(BGlobalSfondo, &QPushButton::clicked, this, [this] {
        Model.UseGlobalBackground();
        fill();
    });
    connect(BGlobalColori, &QPushButton::clicked, this, [this] {
        Model.UseGlobalColors();
        fill();
    });
    connect(BImmagine, &QPushButton::clicked, this, [this] {
        if (!Model.Hooks.PickPicture) {
            plat::ReportEmptyHook("TPageDialogHooks::PickPicture");
            return;
        }
        // The pick comes back in one of two ways: an owned new picture as the result, or a
        // document picture through the argument. When both are null the current picture is kept.
        TVekoggetto *registered = nullptr;
        std::unique_ptr<TVekoggetto> created = Model.Hooks.PickPicture(registered);
        if (created || registered)
            Model.SetBackPicture(registered, std::move(created));
        fill();
    });
    connect(CBsfondo, &QCheckBox::toggled, this, [this](bool on) {
        if (busy_)
            return;
        // Ticking the box without a picture leaves the flag false, and fill then unticks it. With
        // a picture held, the box can be switched off and on without picking again.
        Model.UseBackPicture = on && Model.BackPicture();
        fill();
    });
    // The warning depends on the page the host shows now, so the comparison with the cover page is
    // made on each edit and not once at the start.
    connect(EAlias, &QLineEdit::textEdited, this, [this](const QString &typed) {
        Model.AliasTyped(keptText::Kept(EAlias, {}),
                         host_ && document_ && host_->MainPageNumber() == document_->CoverPage());
    });
    connect(BPassword, &QPushButton::clicked, this, [this] {
        if (!Model.Hooks.ShowPasswords) {
            plat::ReportEmptyHook("TPageDialogHooks::ShowPasswords");
            return;
        }
        // The passwords leave the page and show it again: the text edited here is then the copy shown anew.
        const std::int32_t number = Model.Page ? Model.Page->Number : -1;
        Model.Hooks.ShowPasswords();
        // The number was saved before the call because the old page object may be gone by now.
        // Only the password caption is read again, so the other edited fields in the model are
        // kept.
        if (TVekoggetto *again = shownCopyOf(host_, number))
            Model.Page = again;
        Model.LoadPassword();
        BPassword->setText(plat::toQString(Model.PasswordText));
    });
}

// The page in the frame: its choice, the page list, the search and the preview; the frame's size.
void TFpropTesto::connectFrameTab()
{
    // Choosing a new page needs no list, so the list is refreshed only for the other choices and
    // only if it changed. The timer has the dialog as its context, so it does not fire after the
    // dialog is destroyed.
    connect(RGpagina, &QButtonGroup::idClicked, this, [this](int id) {
        if (busy_)
            return;
        Model.FramePage.Choose(static_cast<TFramePageChoice::Kind>(id));
        if (Model.FramePage.Choice != TFramePageChoice::Kind::New && Model.FramePage.ReloadIfChanged())
            fillPageList();
        showFramePage();
        // The selection is brought into view again once the list has its size.
        QTimer::singleShot(100, this, [this] {
            if (QListWidgetItem *item = VekListViewPag->currentItem())
                VekListViewPag->scrollToItem(item);
        });
    });
    connect(VekListViewPag, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means no selection, as when the list is emptied, and must not be taken as a
        // click.
        if (busy_ || row < 0)
            return;
        Model.FramePage.PageClicked(NumberOfId(VekListViewPag->item(row)->data(Qt::UserRole).toInt()));
        showFramePage();
    });
    connect(VekListViewPag, &QListWidget::itemDoubleClicked, this, [this] {
        Model.FramePage.Reload();
        fillPageList();
    });
    // A link followed in the preview chooses its target.
    PreviewPagina->OnPageChanged = [this](QObject *) {
        if (busy_ || Model.FramePage.Choice == TFramePageChoice::Kind::New)
            return;
        Model.FramePage.PageClicked(PreviewPagina->MainPageNumber());
        showFramePage();
    };
    connect(BCerca, &QPushButton::clicked, this, &TFpropTesto::SearchPage);
    connect(BIndietro, &QPushButton::clicked, this, [this] { PreviewPagina->Navigator.ShowPreviousPage(); });
    pagesview::searchOnEnter(ECerca, [this] { SearchPage(); });
    // The activated signal comes only from the user, so setting the index in fill does not
    // overwrite the size.
    connect(CBdimensione, &QComboBox::activated, this, [this](int kind) {
        // "percent" and "fixed" load their own size; "free" keeps the field.
        if (kind == TFrameRecord::Percent || kind == TFrameRecord::Pixels) {
            const bool percent = kind == TFrameRecord::Percent;
            // The range is set before the value because a spin box clamps to its range. A size of
            // 300 pixels set under the percent range would turn into 100.
            EDimensione->setRange(0, percent ? 100 : 10000);
            EDimensione->setValue(percent ? Model.Frame.SizePercent : Model.Frame.SizePixels);
        }
    });
    // One handler serves both groups, and the flag picks which model fields it works on.
    const auto edgeChosen = [this](QButtonGroup *group, bool header) {
        connect(group, &QButtonGroup::idClicked, this, [this, header](int id) {
            if (busy_)
                return;
            auto &edge = header ? Model.Header : Model.Footer;
            const ObjectId chosen = header ? Model.HeaderPage : Model.FooterPage;
            edge = static_cast<TFpropTestoModel::Edge>(id);
            // "defined here" without a page asks for one at once.
            if (edge == TFpropTestoModel::Edge::Here && chosen < 0)
                header ? Model.BrowseHeader() : Model.BrowseFooter();
            showEdges();
        });
    };
    edgeChosen(RGintest, true);
    edgeChosen(RGpiede, false);
    connect(BIntest, &QPushButton::clicked, this, [this] {
        Model.BrowseHeader();
        showEdges();
    });
    connect(BPiede, &QPushButton::clicked, this, [this] {
        Model.BrowseFooter();
        showEdges();
    });
}

// Copies the whole model into the controls. Whoever calls it must have put into the model what
// should remain visible.
void TFpropTesto::fill()
{
    busy_ = true;
    keptText::Show(ETitolo, Model.Title);
    keptText::Show(EAlias, Model.Alias);
    paintSwatch(BColoreSfondo, Model.BackColor);
    paintSwatch(BColoreTesto, Model.TextColor);
    paintSwatch(BColoreLink, Model.LinkColor);
    paintSwatch(BColoreVisitato, Model.VisitedColor);
    CBsfondo->setChecked(Model.UseBackPicture);
    // A fixed background can only be chosen while a picture is in use.
    CBfisso->setEnabled(Model.UseBackPicture);
    CBfisso->setChecked(Model.FixedBackground);
    CBsingolo->setChecked(Model.AvoidSingleFrame);
    keptText::Show(EGruppo, Model.GroupText);
    keptText::Show(ENumero, Model.OrderText);
    CBsequenza->setChecked(Model.InSequence);
    CBcornice->setChecked(Model.ContainsFrame);
    CBpopup->setChecked(Model.Popup);
    LRevisione->setText(text("Revision:") + QStringLiteral(" %1").arg(Model.Revision));
    BPassword->setText(plat::toQString(Model.PasswordText));
    if (Model.InFrame) {
        keptText::Show(ENomeCornice, Model.Frame.Name());
        CBbordo->setChecked(Model.Frame.BorderStyle != 0);
        CBscroll->setChecked(Model.Frame.Scroll != 0);
        CBresize->setChecked(Model.Frame.Resizable != 0);
        // The box has entries 0 to 2, so a stored kind above 2 is shown as entry 2.
        CBdimensione->setCurrentIndex(std::min<int>(Model.Frame.SizeKindValue, 2));
        EDimensione->setRange(0, Model.Frame.SizeKindValue == TFrameRecord::Percent ? 100 : 10000);
        EDimensione->setValue(Model.Frame.SizeKindValue == TFrameRecord::Percent ? Model.Frame.SizePercent
                                                                                 : Model.Frame.SizePixels);
        EBordoTra->setValue(Model.BorderBetween);
    }
    // The flag is dropped before the show methods run, since they raise and clear it themselves.
    busy_ = false;
    if (Model.InFrame)
        showFramePage();
    showEdges();
    showSlide();
}

void TFpropTesto::fillPageList()
{
    // The earlier state is put back instead of plain false, so a caller that was already busy
    // stays busy.
    const bool wasBusy = busy_;
    busy_ = true;
    pagesview::fill(VekListViewPag, Model.FramePage.Pages.Items, Model.FramePage.Row());
    busy_ = wasBusy;
}

// Brings the radio buttons, the list row and the preview in line with the frame page choice. For a
// new page the list panel is hidden and the preview gets -1, whatever page is still remembered.
void TFpropTesto::showFramePage()
{
    const TFramePageChoice &choice = Model.FramePage;
    busy_ = true;
    RGpagina->button(static_cast<int>(choice.Choice))->setChecked(true);
    const bool listed = choice.Choice != TFramePageChoice::Kind::New;
    PanelPagina->setVisible(listed);
    const int row = choice.Row();
    // The row is set only if it differs, with the list's signals blocked, so the selection does
    // not report back as a click.
    if (row != VekListViewPag->currentRow()) {
        const QSignalBlocker block(VekListViewPag);
        VekListViewPag->setCurrentRow(row);
    }
    if (QListWidgetItem *item = VekListViewPag->currentItem())
        VekListViewPag->scrollToItem(item);
    // A preview already at the right page is left alone. After a link to page 7 is followed there,
    // the choice becomes 7 and nothing is loaded a second time.
    if (PreviewPagina->MainPageNumber() != (listed ? choice.Page : -1))
        PreviewPagina->SetMainPageNumber(listed ? choice.Page : -1);
    busy_ = false;
}

// The typed key is converted to the document's code page before the search, and the view is
// refreshed only when Search returns true.
void TFpropTesto::SearchPage()
{
    // A search key: a letter the book cannot hold finds nothing.
    if (Model.FramePage.Search(plat::fromQString(ECerca->text(), CodePageOf(document_), '?')))
        showFramePage();
}

// Returns the frame being edited, even if its object was replaced in the meantime. When the
// pointer has gone null and the page was in a frame, the host's tree is searched depth first from
// the top frame for the saved id. The result can be null, so callers must test it.
TVekFrame *TFpropTesto::frame() const
{
    if (frame_ || !Model.InFrame || !host_)
        return frame_.data();
    std::function<TVekFrame *(TVekFrame *)> find = [&](TVekFrame *f) -> TVekFrame * {
        if (!f)
            return nullptr;
        if (f->FrameRecord.OwnId == frameId_)
            return f;
        for (TVekFrame *child : f->ChildFrames)
            if (TVekFrame *hit = find(child))
                return hit;
        return nullptr;
    };
    return find(host_->TopFrame.data());
}

void TFpropTesto::showEdges()
{
    busy_ = true;
    RGintest->button(static_cast<int>(Model.Header))->setChecked(true);
    RGpiede->button(static_cast<int>(Model.Footer))->setChecked(true);
    busy_ = false;
    // Turns an Edge into the page to preview. None gives -1, Global asks the document header for
    // its default, and Here gives the chosen page, which is -1 until one is picked.
    const auto pageOf = [this](TFpropTestoModel::Edge edge, ObjectId chosen, bool footer) -> int {
        switch (edge) {
        case TFpropTestoModel::Edge::None: return -1;
        case TFpropTestoModel::Edge::Global: return document_ ? document_->Header().defaultHeaderOrFooter(footer) : -1;
        case TFpropTestoModel::Edge::Here: return chosen;
        }
        return -1;
    };
    PreviewIntest->SetMainPageNumber(pageOf(Model.Header, Model.HeaderPage, false));
    PreviewPiede->SetMainPageNumber(pageOf(Model.Footer, Model.FooterPage, true));
}

// Shows the page change settings and the title of the next page. Browsing for a page is possible
// only while the change is switched on.
void TFpropTesto::showSlide()
{
    busy_ = true;
    CBcambia->setChecked(Model.ChangePage);
    ESecondi->setValue(Model.Seconds);
    BSlide->setEnabled(Model.ChangePage);
    busy_ = false;
    TVekoggetto *next = document_ && Model.NextPage >= 0 ? document_->Objects().ObjectById(Model.NextPage) : nullptr;
    std::string title;
    // The label stays without a title if the number does not lead to a text page.
    if (next && next->Kind == testoHtml) {
        title = next->Description();
        // Only the part before the first bar is shown: "Intro|x" becomes "Intro". A title without
        // a bar is kept whole, since find then gives npos.
        title = title.substr(0, title.find('|'));
    }
    LSlide->setText(text("Selected page:") + QStringLiteral(" ") + CodecOf(document_).Decode(title));
}

void TFpropTesto::chooseColor(std::uint32_t &color, QPushButton *swatch)
{
    // Cancelling returns nothing and leaves both field and swatch alone. A chosen colour loses its
    // top byte, as the model's colours do.
    if (const std::optional<std::uint32_t> chosen = Model.Hooks.Color(color)) {
        color = *chosen & 0xFFFFFF;
        paintSwatch(swatch, color);
    }
}

void TFpropTesto::ApplyOk()
{
    // Collects the controls that have no handler writing them into the model. Colours, picture,
    // edges and the next page are already there from their own handlers.
    Model.Title = keptText::Kept(ETitolo, Model.Title);
    Model.Alias = keptText::Kept(EAlias, Model.Alias);
    Model.FixedBackground = CBfisso->isChecked();
    Model.AvoidSingleFrame = CBsingolo->isChecked();
    Model.GroupText = keptText::Kept(EGruppo, Model.GroupText);
    Model.OrderText = keptText::Kept(ENumero, Model.OrderText);
    Model.InSequence = CBsequenza->isChecked();
    Model.Seconds = ESecondi->value();
    // The model goes first because it registers a newly picked picture, and the text box further
    // down needs that picture through BackPicture.
    const bool edgesChanged = Model.Ok();
    TVekFrame *const frame = this->frame();
    bool pageLeftFrame = false;
    // The frame is written only if its tab was opened; otherwise its record, size and page stay as
    // they were.
    if (Model.InFrame && Model.FrameTabOpened() && frame) {
        TFrameRecord &r = frame->FrameRecord;
        r.SetName(keptText::Kept(ENomeCornice, r.Name()));
        r.BorderStyle = CBbordo->isChecked() ? 1 : 0;
        r.Scroll = CBscroll->isChecked() ? 1 : 0;
        r.Resizable = CBresize->isChecked() ? 1 : 0;
        r.SizeKindValue = static_cast<std::uint8_t>(CBdimensione->currentIndex());
        // The width between frames goes into the parent's record, which has to be applied
        // separately from this frame's own.
        if (TVekFrame *parentFrame = frame->ParentFrame()) {
            parentFrame->FrameRecord.BorderWidth = static_cast<std::uint8_t>(EBordoTra->value());
            parentFrame->ApplyFrameRecord();
        }
        const TFramePageChoice::Action action = Model.FramePage.OkAction();
        // Any action other than Keep counts as the page leaving the frame, and the background
        // update below relies on this.
        pageLeftFrame = action != TFramePageChoice::Action::Keep;
        switch (action) {
        case TFramePageChoice::Action::Keep: break;
        case TFramePageChoice::Action::ShowPage:
            // The list may be older than the document, so the page is looked up again and a
            // missing or freed one is not shown.
            if (TVekoggetto *chosen =
                    document_ ? document_->Objects().GetObject(testoHtml, Model.FramePage.Page) : nullptr;
                chosen && !chosen->IsFree())
                frame->ShowPage(static_cast<TVektesto *>(chosen));
            break;
        case TFramePageChoice::Action::ShowNew: frame->ShowPage(nullptr); break;
        }
        frame->ApplyFrameRecord();
        SetFrameSize(*frame, EDimensione->value());
    }
    // The page's box takes its background at once (not the box of another page the frame now shows).
    TVekFrame *shown =
        pageLeftFrame ? nullptr
        : frame       ? frame
                : (host_ && host_->TopFrame && !host_->TopFrame->HasChildFrames() ? host_->TopFrame.data() : nullptr);
    // Without a frame the host's top frame is used, but only if it has no child frames, since
    // otherwise it is not clear which box shows this page. No box is touched when the frame has
    // been given another page.
    if (TVekbox *box = shown && shown->PageView() ? shown->PageView()->Box() : nullptr) {
        box->SetBackPicture(Model.UseBackPicture ? Model.BackPicture() : nullptr);
        box->SetBackColor(static_cast<TColor>(Model.BackColor));
        box->SetFixedBackground(Model.UseBackPicture && Model.FixedBackground);
    }
    if (host_) {
        // A changed header or footer is not part of the page's own box, so the host is asked to
        // show its main page again.
        if (edgesChanged)
            host_->Navigator.PostShowPage(host_->MainPageNumber());
        // Pressing OK marks the host as modified even if no value differs.
        host_->SetModified();
    }
}

bool RunPagePropertiesDialog(QWidget *parent, TVekset *document, TVekoggetto *page, TVekCustomFrameSet *host,
                             TVekFrame *frame, TFpropTestoModel::Tab tab, const TPageDialogHooks &hooks,
                             const TRunModal &runModal)
{
    TFpropTesto dialog(document, page, host, frame, tab, parent);
    dialog.Model.Hooks = hooks;
    // Cancel ends in reject and gives false; true means that OK was accepted and ApplyOk has
    // already run.
    return RunModally(dialog, runModal) == QDialog::Accepted;
}
