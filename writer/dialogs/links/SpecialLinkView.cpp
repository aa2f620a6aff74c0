/*
 * Runs two Qt dialogs, one for special links and one for inserted objects, each a set of controls
 * around a widget-free model. The constructor builds and connects the controls, Prepare fills them
 * from the model, and ok copies them back and calls the model's Ok, closing the dialog only when
 * that succeeds. The two Run functions set the model's input and the hooks before Prepare, which
 * relies on them, and hand over the result after an accepted run. Target ids are resolved through
 * the working page text that the hooks supply.
 */
#include "writer/dialogs/links/SpecialLinkView.h"
#include "ui_InsertObjectView.h"
#include "ui_SpecialLinkView.h"

#include "document/uVekogge.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/u3LowResources.h"
#include "foundation/uFormPlaceKeeper.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/FormLayouts.h"
#include "platform/HookSlots.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/panels/WindowAttributesPanel.h"
#include "writer/dialogs/parts/DialogControls.h"
#include "writer/dialogs/parts/DialogParts.h"
#include "writer/dialogs/parts/FormSetup.h"
#include "writer/shared/DialogHelpKey.h"
#include "writer/shared/MainWindowServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <limits>

using LinkTab = TFLinkSpecModel::Tab;
using ObjectTab = TFcommentiModel::Tab;

using namespace dlgparts;
using dialogbits::NumberedGroup;
using dialogbits::TabAfter;
using plat::RefreshFormLayouts;

namespace {

// An id without a button, such as -1, changes nothing.
void check(QButtonGroup *group, int id)
{
    if (QAbstractButton *b = group->button(id))
        b->setChecked(true);
}

// The working page text the hooks give, which target ids are seen from; nil without one.
TVektesto *pageTextOf(const TTargetHooks &hooks)
{
    return plat::CallSlot("TTargetHooks::PageText", hooks.PageText);
}

// "(" + the display name of the object the link's page knows by Id + ")"; empty when there is none.
QString targetCaption(const TTargetHooks &hooks, TVekset &document, std::int32_t id)
{
    TVekoggetto *object = speclinks::TargetSeenFrom(document, pageTextOf(hooks), id);
    return object ? qs("(" + object->DisplayName() + ")") : QString();
}

// A newly made object is handed to the page or the document as a side effect, so this is called
// once for each choice and the id is kept.
std::int32_t idFor(const TTargetHooks &hooks, TVekset &document, TVekoggetto *object, std::unique_ptr<TVekoggetto> made)
{
    return speclinks::TargetIdSeenFrom(document, pageTextOf(hooks), object, std::move(made));
}

// Both dialogs open the link dialog through here, so the help hook and the modal runner are passed
// on the same way each time.
TLinkChoice runTargetChooser(const TTargetHooks &hooks, TVekset &document, TLinkRequest request, QWidget *parent)
{
    request.ShowDialogHelp = hooks.ShowDialogHelp;
    return RunLinkDialog(document, request, parent, hooks.RunModal);
}

// Objects of other kinds, and a missing object, are left out of the recent pages.
void addRecent(const TTargetHooks &hooks, TVekoggetto *object)
{
    if (object && object->Kind == testoHtml)
        plat::CallSlot("TTargetHooks::AddRecentPage", hooks.AddRecentPage, object);
}

// Gives an empty string when the panel supplies no stream; loadWindowRecord answers such a record
// with the defaults.
std::string windowRecord(TDatiFinPanel *panel)
{
    std::unique_ptr<plat::MemoryStream> stream;
    panel->SaveToStream(stream);
    return stream ? stream->data() : std::string();
}

// A record that is too short, an empty one included, is not read in part: the panel gets its
// defaults.
void loadWindowRecord(TDatiFinPanel *panel, const std::string &record)
{
    if (record.size() < TDatiFinestraRec::Size) {
        panel->SetDefaults();
        return;
    }
    plat::MemoryStream stream(record);
    panel->LoadFromStream(&stream);
}

void keepPosition(QDialog *dialog, const char *formName)
{
    (new TFormPlaceKeeper(*dialog, formName))->PositionOnly = true;
}

} // namespace

// Text can be typed freely, and NoInsert keeps Enter from adding it to the list, which holds just
// the names supplied by Names.
TNameCombo::TNameCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

// The list is filled when it is first opened, not when the dialog is built, so the document is
// searched only if the user asks for it. Later openings reuse it while filled_ stays set.
void TNameCombo::showPopup()
{
    if (!filled_ && Names) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Clearing the box and adding the first item both change the edit text, so what was typed
        // is saved here and put back once the list is full.
        const QString typed = currentText();
        clear();
        // The names are code page bytes and must be decoded to be shown; the western page serves
        // when no source was set.
        const plat::TextCodec codec(CodePage ? CodePage() : plat::kWesternCodePage);
        for (const std::string &name : Names())
            addItem(codec.Decode(name));
        setEditText(typed);
        QApplication::restoreOverrideCursor();
        filled_ = true;
    }
    QComboBox::showPopup();
}

// ---- the special-links dialog

TFLinkSpec::TFLinkSpec(TVekset &document, QWidget *parent, const std::string &programFolder)
    : QDialog(parent), Model(document), document_(document)
{
    keepPosition(this, "FLinkSpec");
    // This structure lives only for the constructor, so the widget pointers are copied into
    // members; the widgets themselves belong to the dialog.
    Ui::SpecialLink ui;
    ui.setupUi(this);
    Outer = ui.Outer, Kinds = ui.Kinds;
    TopBar = ui.TopBar, LabelTab = ui.LabelTab;
    BVisual = ui.BVisual, LAnchor = ui.LAnchor, LPressOk = ui.LPressOk, LAnchorNote = ui.LAnchorNote;
    Eancora = ui.Eancora;
    // The buttons are numbered in the order given here. The model depends on those numbers: 0, 1
    // and 2 are the values of NormalChoice, so reordering the list changes what gets stored.
    RGnormal = NumberedGroup(this, {ui.RBnormalSame, ui.RBnormalReplace, ui.RBnormalNew});
    Fin = ui.Fin;
    RGwindow = NumberedGroup(this, {ui.RBwindowIndependent, ui.RBwindowPopup});
    EFrame = ui.EFrame, BSelect = ui.BSelect, FramePreview = ui.FramePreview;
    CBclose = ui.CBclose, CBmain = ui.CBmain;
    RGother = NumberedGroup(this, {ui.RBotherSearch, ui.RBotherBack, ui.RBotherForward});
    EPath = ui.EPath;
    ECart = {ui.ECart0, ui.ECart1, ui.ECart2, ui.ECart3};
    TargetPanel = ui.TargetPanel, BTarget = ui.BTarget, LTarget = ui.LTarget;
    RGshows = NumberedGroup(this, {ui.RBsingle, ui.RBframeset});
    BOk = ui.BOk, BCancel = ui.BCancel;

    // The raw HTML of a special link survives editing but is not edited here: its tab stays hidden.
    Html = new TWrapperPanel(Outer, programFolder);
    Html->JoinHost(&document, Hooks.PickReference);
    Html->Model().Confirm = true;
    Html->SetMask("*.lk_txt;");
    Html->SetCaption("You can insert HTML parameters. They will be inserted in <A> (or other) tag, without any check.");
    Outer->addTab(Html, "Html");
    Outer->setTabVisible(1, false);
    // Show and build reach the raw HTML through this pointer, so the hidden panel still has to
    // exist for the stream to be loaded and saved.
    Model.Html = &Html->Model();
    RefreshFormLayouts(this);

    FramePreview->SetReadOnly(true);
    FramePreview->SetShowFramesOnly(true);
    // The preview works on a document of its own, not on the one being edited.
    FramePreview->SetLinkedVekset(&frameDocument_);
    // Called when the list opens, so it reflects the links the document holds at that moment.
    CBclose->Names = [this] { return speclinks::WindowNames(document_); };
    // The names and the cart's fields are kept in the book's code page.
    const keptText::CodePageSource codePage = keptText::CodePageOfDocument(&document);
    Fin->SetCodePage(codePage);
    CBclose->CodePage = codePage;
    keptText::Watch(EFrame, codePage, "The frame's name");
    keptText::Watch(CBclose->lineEdit(), codePage, "The window's name");
    for (QLineEdit *edit : ECart) {
        keptText::Watch(edit, codePage, "The cart's field");
        // Lets eventFilter catch Enter in the cart's fields before the dialog sees it.
        edit->installEventFilter(this);
    }
    LTarget->installEventFilter(this);

    // Clears the tab hint half a second after it was last set; starting the timer again for
    // another tab begins the wait anew.
    HintTimer = new QTimer(this);
    HintTimer->setSingleShot(true);
    HintTimer->setInterval(500);
    connect(HintTimer, &QTimer::timeout, this, [this] {
        LabelTab->clear();
        setToolTip({});
    });
    // Without tracking, Qt reports mouse moves over the tab bar only while a button is held down,
    // and the hint would not appear on hovering.
    Kinds->tabBar()->setMouseTracking(true);
    Kinds->tabBar()->installEventFilter(this);
    EFrame->installEventFilter(this);
    connect(Kinds, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    // The first of these choices disables the buttons for page or frame set, so a change here must
    // refresh them as a change of tab does.
    connect(RGnormal, &QButtonGroup::idToggled, this, [this] { tabChanged(); });
    connect(BSelect, &QPushButton::clicked, this, [this] { selectFrame(); });
    connect(BTarget, &QPushButton::clicked, this, [this] { chooseTarget(false); });
    connect(BVisual, &QPushButton::clicked, this, [this] { chooseTarget(true); });
    // A click on a frame of the preview fills in its name; senders that are not frames are
    // ignored.
    FramePreview->OnClickFrame = [this](QObject *sender) {
        auto *frame = qobject_cast<TVekFrame *>(sender);
        if (!frame)
            return;
        std::string name = frame->FrameRecord.Name();
        // The top frame has no name: it is the page itself.
        if (!frame->ParentFrame() && name.empty()) {
            // With main page 12 in the editor the name is "Pag12"; without an editor the number is
            // 0.
            TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr;
            name = "Pag" + std::to_string(editor ? editor->MainPageNumber() : 0);
        }
        EFrame->setText(CodecOf(&document_).Decode(name));
    };
    connect(BOk, &QPushButton::clicked, this, [this] { ok(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The preview is linked to frameDocument_, a member, which is destroyed before the base class
// deletes the child widgets. Deleting the preview here ends its use of that document in time, and
// Qt then takes it off the dialog's list of children.
TFLinkSpec::~TFLinkSpec()
{
    FramePreview->Clear();
    delete FramePreview;
}

// Tab values serve directly as page indexes here and wherever Kinds is addressed, so the form's
// pages must keep the order of the enumeration.
QWidget *TFLinkSpec::PageOf(LinkTab tab) const
{
    return Kinds->widget(static_cast<int>(tab));
}

// Call it after the mode, the link and the hooks are set, because they decide what is loaded and
// how the target is found. A negative argument draws a number from 0 to 99999 for the proposed
// product code; any other is used as given.
void TFLinkSpec::Prepare(int random)
{
    const bool editing = Model.Mode == TFLinkSpecModel::EditLink && Model.LinkObject;
    Model.Show(random >= 0 ? random : static_cast<int>(QRandomGenerator::global()->bounded(100000)));
    setWindowTitle(editing ? "Special links: properties" : "Special links:");

    // The frame layout of the editor's page, shown as frames only.
    FramePreview->Clear();
    // The layout is copied through a memory stream. Writing leaves the position at the end, so it
    // goes back to the beginning before the preview reads. Without frames the preview stays
    // cleared.
    if (TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr) {
        plat::MemoryStream layout;
        if (editor->Navigator.HasFrames() && SaveFrameLayout(*editor, layout, 0)) {
            layout.seek(0, plat::SeekOrigin::Begin);
            LoadFrameLayout(*FramePreview, layout, 1);
        }
    }

    // The cart tab appears for a new cart link or an existing one, and the import tab only for a
    // link that already is an import.
    const bool cart = Model.Mode == TFLinkSpecModel::NewCartLink || Model.Active == LinkTab::Cart;
    Kinds->setTabVisible(static_cast<int>(LinkTab::Cart), cart);
    Kinds->setTabVisible(static_cast<int>(LinkTab::AutoImport), Model.Active == LinkTab::AutoImport);
    // These controls belong to an existing link. For a new jump the target is asked for after OK,
    // through ChooseTarget.
    for (QWidget *w :
         {static_cast<QWidget *>(BVisual), static_cast<QWidget *>(LAnchor), static_cast<QWidget *>(Eancora),
          static_cast<QWidget *>(BTarget), static_cast<QWidget *>(LTarget)})
        w->setVisible(editing);
    LPressOk->setVisible(!editing && Model.PageHasAnchors);
    LAnchorNote->setText(Model.PageHasAnchors
                             ? "Anchor: here you can insert a link to an anchor in current page."
                             : "Anchor: warning, to insert a link to an anchor, you need first to insert at least an "
                               "anchor on the page.\nYou can do this by using \"Insert >Anchor\".");

    Eancora->setValue(Model.Eancora);
    check(RGnormal, Model.NormalChoice);
    check(RGwindow, Model.Popup ? 1 : 0);
    check(RGshows, Model.TargetIsFrameSet);
    check(RGother, Model.OtherChoice);
    keptText::Show(EFrame, Model.FrameName);
    keptText::Show(CBclose->lineEdit(), Model.CloseName);
    CBclose->Refill();
    CBmain->setChecked(Model.CloseMain);
    EPath->setText(qs(Model.AutoImportPath));
    for (std::size_t i = 0; i < ECart.size(); ++i)
        keptText::Show(ECart[i], Model.Cart[i]);
    // Import and cart links keep other data in their primary stream, so the window panel starts
    // from its defaults for them, as it does for a new link.
    if (editing && Model.Active != LinkTab::AutoImport && Model.Active != LinkTab::Cart)
        loadWindowRecord(Fin, Model.WindowRecord);
    else
        Fin->SetDefaults();
    // The name is kept apart from the window record, so it is set separately, after the record or
    // the defaults are in place.
    Fin->SetNome(Model.WindowName);
    LTarget->setText(targetCaption(Hooks, document_, Model.Target));
    Kinds->setCurrentIndex(static_cast<int>(Model.Active));
    if (Model.Active == LinkTab::Frame && !Model.FrameName.empty())
        FramePreview->Navigator.SelectFrameByName(Model.FrameName);
    // Qt signals a tab change only when the index really changes, so the dependent controls are
    // brought up to date explicitly.
    tabChanged();
}

// Keeps Model.Active equal to the open page, which is why readControls does not read it. It must
// be set before OkEnabled is asked, since the answer depends on the tab.
void TFLinkSpec::tabChanged()
{
    Model.Active = static_cast<LinkTab>(Kinds->currentIndex());
    const LinkTab tab = Model.Active;
    // The target controls go with the three tabs that lead to a page; the others close a window,
    // stay on anchors or carry their own data.
    TargetPanel->setVisible(tab == LinkTab::Normal || tab == LinkTab::Frame || tab == LinkTab::Window);
    for (QAbstractButton *b : RGshows->buttons())
        b->setEnabled(tab != LinkTab::Normal || RGnormal->checkedId() != 0);
    BOk->setEnabled(Model.OkEnabled());
}

// Looks for the name typed at present; the model's copy is not changed until OK.
void TFLinkSpec::selectFrame()
{
    FramePreview->Navigator.SelectFrameByName(keptText::Kept(EFrame, Model.FrameName));
}

std::int32_t TFLinkSpec::localId(TVekoggetto *object, std::unique_ptr<TVekoggetto> made)
{
    return idFor(Hooks, document_, object, std::move(made));
}

TVekoggetto *TFLinkSpec::targetOf(std::int32_t id)
{
    return speclinks::TargetSeenFrom(document_, pageTextOf(Hooks), id);
}

// Has two uses: the visual way picks an anchor and drops any target object, the other picks a
// target together with its anchor. A cancelled choice changes nothing in the model.
void TFLinkSpec::chooseTarget(bool visual)
{
    if (CheckLowResources(true))
        return;
    TLinkRequest request;
    request.Mode = visual ? 3 : (Model.Mode == TFLinkSpecModel::EditLink ? 2 : 1);
    request.AnchorNumber = Model.LinkAnchor;
    // Opens the chooser on the present target; with Target at -1 the lookup gives null.
    if (!visual)
        request.StartObject = targetOf(Model.Target);
    TLinkChoice choice = runTargetChooser(Hooks, document_, request, this);
    if (!choice.Accepted)
        return;
    TVekoggetto *object = choice.Object;
    // Hands over a newly made object to the page or the document and keeps the id under which the
    // page knows it.
    Model.Target = visual ? -1 : localId(object, std::move(choice.Made));
    // The anchor goes to both fields because build takes Eancora on the anchor tab and LinkAnchor
    // on tabs that do not set an anchor of their own.
    Model.LinkAnchor = choice.Anchor;
    Model.Eancora = choice.Anchor;
    Eancora->setValue(choice.Anchor);
    if (!visual) {
        addRecent(Hooks, object);
        LTarget->setText(targetCaption(Hooks, document_, Model.Target));
    }
}

// Copies the controls into the model just before Ok. Target and LinkAnchor are not read here,
// since chooseTarget stores them directly.
void TFLinkSpec::readControls()
{
    Model.Eancora = Eancora->value();
    // May be -1 when no button is checked; build treats that as the first choice.
    Model.NormalChoice = RGnormal->checkedId();
    Model.Popup = RGwindow->checkedId() == 1;
    Model.TargetIsFrameSet = static_cast<std::uint8_t>(RGshows->checkedId() == 1 ? 1 : 0);
    Model.OtherChoice = RGother->checkedId();
    Model.FrameName = keptText::Kept(EFrame, Model.FrameName);
    Model.CloseName = keptText::Kept(CBclose->lineEdit(), Model.CloseName);
    Model.CloseMain = CBmain->isChecked();
    Model.AutoImportPath = ss(EPath->text());
    // Each field is read together with the value the model already holds for it, in the same order
    // in which Prepare showed them.
    for (std::size_t i = 0; i < ECart.size(); ++i)
        Model.Cart[i] = keptText::Kept(ECart[i], Model.Cart[i]);
    Model.WindowRecord = windowRecord(Fin);
    Model.WindowName = Fin->Nome();
}

// Nothing is read from the controls until resources suffice and keptText::AllHeld accepts the
// fields.
void TFLinkSpec::ok()
{
    if (CheckLowResources(true) || !keptText::AllHeld(this))
        return;
    readControls();
    // Installed at the first OK unless the caller supplied a chooser. It captures the dialog,
    // which is sound because the model holding it is a member of that dialog.
    if (!Model.ChooseTarget)
        Model.ChooseTarget = [this](bool anchorMode, std::int32_t &anchor, std::int32_t &target) {
            TLinkRequest request;
            // Mode 3 asks for an anchor and 1 for a target, matching the modes chooseTarget uses
            // for a new link.
            request.Mode = anchorMode ? 3 : 1;
            request.AnchorNumber = anchor;
            TLinkChoice choice = runTargetChooser(Hooks, document_, request, this);
            // Leaves anchor and target as they came in, so the model can tell a cancelled choice
            // and does not apply the link.
            if (!choice.Accepted)
                return false;
            anchor = choice.Anchor;
            TVekoggetto *object = choice.Object;
            target = anchorMode ? -1 : localId(object, std::move(choice.Made));
            addRecent(Hooks, object);
            return true;
        };
    // A false result keeps the dialog open with the controls untouched, so the user can correct
    // them and press OK again.
    if (!Model.Ok())
        return;
    accept();
}

// Serves several widgets at once: the tab bar for hints, the target label as a button, and the
// frame and cart fields for Enter. Events not handled here go on to QDialog.
bool TFLinkSpec::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Kinds->tabBar() && event->type() == QEvent::MouseMove) {
        const int index = Kinds->tabBar()->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // The index is -1 beside the tabs. Comparing the text keeps moves within one tab from
        // setting the hint again while it is still shown.
        if (index >= 0 && LabelTab->text() != "(" + Kinds->tabText(index).trimmed() + ")") {
            LabelTab->setText("(" + Kinds->tabText(index).trimmed() + ")");
            setToolTip(Kinds->tabText(index).trimmed());
            HintTimer->start();
        }
    }
    // The label opens the chooser like the button beside it; true marks the release as dealt with.
    if (watched == LTarget && event->type() == QEvent::MouseButtonRelease) {
        chooseTarget(false);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool cartEdit = std::find(ECart.begin(), ECart.end(), watched) != ECart.end();
        // Enter in the frame name or a cart field selects the frame instead of pressing OK.
        if (enter && (watched == EFrame || cartEdit)) {
            selectFrame();
            // Stopping the key here keeps it from the field, and so from the dialog's default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the insert-object dialog

TFcommenti::TFcommenti(TVekset &document, QWidget *parent, const std::string &programFolder)
    : QDialog(parent), Model(document), document_(document)
{
    keepPosition(this, "Fcommenti");
    Ui::InsertObject ui;
    ui.setupUi(this);
    Tabs = ui.Tabs, ShowTabs = ui.ShowTabs;
    EAuthor = ui.EAuthor, MNote = ui.MNote, MProgram = ui.MProgram, CBinHtml = ui.CBinHtml;
    BPage = ui.BPage, LPage = ui.LPage;
    RGshownAs = NumberedGroup(this, {ui.RBsingle, ui.RBframeSet});
    RGtarget = NumberedGroup(this, {ui.RBseparate, ui.RBsameFrame});
    // Checked in the form, it would uncheck the other group's first button, a sibling there.
    ui.RBseparate->setChecked(true);
    Fin = ui.Fin, FramePanel = ui.FramePanel, EFrame = ui.EFrame;
    CBclose = ui.CBclose, CBmain = ui.CBmain;
    BOk = ui.BOk, BOkEdit = ui.BOkEdit, BCancel = ui.BCancel;

    // The raw-HTML tab, second, between the annotation and the program; Tab reaches it after the annotation.
    Html = new TWrapperPanel(Tabs, programFolder);
    Html->JoinHost(&document, Hooks.PickReference);
    Html->Model().Confirm = true;
    Html->SetMask("*.htm_txt;");
    Html->SetKind(wrapper::TWrapperKind::wkNormal);
    Html->SetCanIns(false, false, true);
    Html->SetCaption("The HTML code will not be syntax checked. You can insert a reference to any object internal to "
                     "the hypertext.");
    // Placing the tab at index 1 shifts the later ones, and PageOf counts on the resulting order,
    // so it must be in place before any page is looked up.
    Tabs->insertTab(1, Html, "Html");
    TabAfter(CBinHtml, {Html});
    // Gives the model access to the panel's content without knowing the widget.
    Model.Html = &Html->Model();
    RefreshFormLayouts(this);

    LPage->installEventFilter(this);
    // The list comes from the model here, and not straight from WindowNames as in the
    // special-links dialog.
    CBclose->Names = [this] { return Model.CloseWindowNames(); };
    const keptText::CodePageSource codePage = keptText::CodePageOfDocument(&document);
    Fin->SetCodePage(codePage);
    CBclose->CodePage = codePage;
    keptText::Watch(EAuthor, codePage, "The author's name");
    keptText::Watch(MNote, codePage, "The note");
    keptText::Watch(MProgram, codePage, "The program");
    keptText::Watch(EFrame, codePage, "The frame's name");
    keptText::Watch(CBclose->lineEdit(), codePage, "The window's name");

    connect(BPage, &QPushButton::clicked, this, [this] { choosePage(); });
    connect(RGtarget, &QButtonGroup::idToggled, this, [this] { targetChanged(); });
    // The second OK button makes sense only on the tab that shows a window. The index agrees with
    // PageOf as long as Annotation has the value 10.
    connect(Tabs, &QTabWidget::currentChanged, this,
            [this] { BOkEdit->setVisible(Tabs->currentIndex() == static_cast<int>(ObjectTab::ShowWindow) - 10); });
    connect(BOk, &QPushButton::clicked, this, [this] { ok(false); });
    // Does the same as OK and also asks the caller to open the chosen page for editing.
    connect(BOkEdit, &QPushButton::clicked, this, [this] { ok(true); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFcommenti::~TFcommenti() = default;

// The enumeration does not have to start at 0: subtracting Annotation turns a value into a page
// index, so Annotation itself gives page 0. TFcommenti::ok applies the reverse.
QWidget *TFcommenti::PageOf(ObjectTab tab) const
{
    return Tabs->widget(static_cast<int>(tab) - static_cast<int>(ObjectTab::Annotation));
}

// Model.Show comes first, because everything below copies from the fields it fills.
void TFcommenti::Prepare(const std::string &author)
{
    Model.Show(author);
    // Cleared so that a dialog prepared again does not keep the answer of an earlier run.
    EditPage = false;
    setWindowTitle(qs(Model.Caption));
    keptText::Show(EAuthor, Model.Author);
    keptText::Show(MNote, Model.Note);
    keptText::Show(MProgram, Model.Program);
    CBinHtml->setChecked(Model.InsertInHtml);
    check(RGshownAs, Model.ShownAs);
    check(RGtarget, Model.SeparateWindow ? 0 : 1);
    // A stored record is used only for an existing object that opens its own window; otherwise the
    // panel starts from its defaults.
    if (Model.Object && Model.SeparateWindow)
        loadWindowRecord(Fin, Model.WindowRecord);
    else
        Fin->SetDefaults();
    Fin->SetNome(Model.WindowName);
    keptText::Show(EFrame, Model.FrameName);
    keptText::Show(CBclose->lineEdit(), Model.CloseName);
    CBclose->Refill();
    CBmain->setChecked(Model.CloseMain);
    ShowTabs->setCurrentIndex(Model.CloseTab ? 1 : 0);
    showPage();
    // An existing object keeps its kind: the other tabs are hidden.
    for (int i = 0; i < Tabs->count(); ++i)
        Tabs->setTabVisible(i, !Model.TabsLocked || PageOf(Model.Active) == Tabs->widget(i));
    // Done after the tabs are hidden, because hiding the current one makes Qt move to another.
    Tabs->setCurrentWidget(PageOf(Model.Active));
    // Set directly, since the signal that normally does this is not sent when the current tab
    // stays the same.
    BOkEdit->setVisible(Model.Active == ObjectTab::ShowWindow);
    // Must run before the frame panel is hidden for a new object, because it would show the panel
    // again when the same frame is chosen.
    targetChanged();
    // A new object names no frame yet.
    if (!Model.Object)
        FramePanel->hide();
    if (Model.Active == ObjectTab::Program)
        MProgram->setFocus();
    else
        MNote->setFocus();
}

// Exactly one of the two panels applies: button 0 shows the window's attributes, any other state
// the frame's name.
void TFcommenti::targetChanged()
{
    const bool separate = RGtarget->checkedId() == 0;
    Fin->setVisible(separate);
    FramePanel->setVisible(!separate);
}

// Call it whenever Model.Page changes. An id of -1, or one that finds no object, empties the
// caption and disables the button for editing the page.
void TFcommenti::showPage()
{
    TVekoggetto *page = speclinks::TargetSeenFrom(document_, pageTextOf(Hooks), Model.Page);
    LPage->setText(page ? qs("(" + page->DisplayName() + ")") : QString());
    BOkEdit->setEnabled(page && page->Kind == testoHtml);
}

// Starts the chooser at the editor's main page when there is one. Acceptance without an object is
// treated like a cancelled choice, so Model.Page keeps its value.
void TFcommenti::choosePage()
{
    TLinkRequest request;
    request.Mode = 5;
    TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr;
    if (editor && editor->MainPageNumber() >= 0)
        request.StartObject = document_.Objects().GetObject(testoHtml, editor->MainPageNumber());
    TLinkChoice choice = runTargetChooser(Hooks, document_, request, this);
    if (!choice.Accepted || !choice.Object)
        return;
    TVekoggetto *object = choice.Object;
    // The page may know the object under a local id, so the id comes from idFor and not from the
    // object itself.
    Model.Page = idFor(Hooks, document_, object, std::move(choice.Made));
    addRecent(Hooks, object);
    showPage();
}

bool TFcommenti::eventFilter(QObject *watched, QEvent *event)
{
    // Clicking the caption does the same as pressing BPage.
    if (watched == LPage && event->type() == QEvent::MouseButtonRelease) {
        choosePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The help key is tried first; other keys keep their usual dialog behaviour, such as Escape to
// cancel.
void TFcommenti::keyPressEvent(QKeyEvent *event)
{
    if (HandleDialogHelpKey(event, Hooks.ShowDialogHelp))
        return;
    QDialog::keyPressEvent(event);
}

// The argument tells which OK button was pressed. It reaches EditPage only after the model has
// accepted, so a failed attempt leaves no request to edit behind.
void TFcommenti::ok(bool edit)
{
    if (!keptText::AllHeld(this))
        return;
    // Reverses PageOf: page 0 becomes Annotation, page 1 the value after it.
    Model.Active = static_cast<ObjectTab>(Tabs->currentIndex() + static_cast<int>(ObjectTab::Annotation));
    Model.Author = keptText::Kept(EAuthor, Model.Author);
    Model.Note = keptText::Kept(MNote, Model.Note);
    Model.Program = keptText::Kept(MProgram, Model.Program);
    Model.InsertInHtml = CBinHtml->isChecked();
    Model.CloseTab = ShowTabs->currentIndex() == 1;
    Model.SeparateWindow = RGtarget->checkedId() == 0;
    // Stored as 0 or 1, so a group with nothing checked counts as a single page.
    Model.ShownAs = static_cast<std::uint8_t>(RGshownAs->checkedId() == 1 ? 1 : 0);
    Model.WindowRecord = windowRecord(Fin);
    Model.WindowName = Fin->Nome();
    Model.FrameName = keptText::Kept(EFrame, Model.FrameName);
    Model.CloseName = keptText::Kept(CBclose->lineEdit(), Model.CloseName);
    Model.CloseMain = CBmain->isChecked();
    if (!Model.Ok())
        return;
    EditPage = edit;
    accept();
}

// Blocks until the dialog closes. The request is taken by value so that its hooks can be moved
// into the dialog.
TSpecialLinkResult RunSpecialLinkDialog(TVekset &document, TSpecialLinkRequest request, QWidget *parent,
                                        const TRunModal &runModal)
{
    TFLinkSpec dialog(document, parent);
    dialog.Model.Mode = request.Mode;
    dialog.Model.LinkObject = request.LinkObject;
    dialog.Model.PageHasAnchors = request.PageHasAnchors;
    dialog.Model.ApplyLink = std::move(request.ApplyLink);
    dialog.Hooks = std::move(request.Hooks);
    dialog.Prepare();
    TSpecialLinkResult result;
    result.Accepted = RunModally(dialog, runModal) == QDialog::Accepted;
    if (result.Accepted) {
        // Link stays valid after the dialog is gone: moving Made passes on ownership without
        // moving the object. Made is empty when an existing link was edited. After a cancel
        // neither is filled in, and a link still held by the model is destroyed with the dialog.
        result.Link = dialog.Model.LinkObject;
        result.Made = std::move(dialog.Model.Made);
    }
    return result;
}

TInsertObjectResult RunInsertObjectDialog(TVekset &document, TInsertObjectRequest request, QWidget *parent,
                                          const TRunModal &runModal)
{
    TFcommenti dialog(document, parent);
    // The object and all the callbacks are in place before Prepare, which shows the fields
    // according to the object.
    dialog.Model.Object = request.Object;
    dialog.Model.LocalObject = std::move(request.LocalObject);
    dialog.Model.AdoptLocal = std::move(request.AdoptLocal);
    dialog.Model.CreateUndoBackup = std::move(request.CreateUndoBackup);
    dialog.Model.UpdateView = std::move(request.UpdateView);
    dialog.Hooks = std::move(request.Hooks);
    dialog.Prepare();
    TInsertObjectResult result;
    result.Accepted = RunModally(dialog, runModal) == QDialog::Accepted;
    if (result.Accepted) {
        result.EditPage = dialog.EditPage;
        // Model.Page may be an id local to the page, so it is resolved while the dialog's hooks
        // still exist, and the caller gets the object's own id.
        const TVekoggetto *page = speclinks::TargetSeenFrom(document, pageTextOf(dialog.Hooks), dialog.Model.Page);
        if (dialog.EditPage && page && page->Kind == testoHtml)
            result.PageToShow = page->Id();
        // Ownership of a newly made object goes to the caller only after acceptance.
        result.Made = std::move(dialog.Model.Made);
    }
    return result;
}
