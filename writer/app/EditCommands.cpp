// The editing side's creation, edit and preview mode, the Edit and Search commands and the window's own keys.
#include "writer/app/EditingCommands.h"

#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "edit/uVekCorniceEdit.h"
#include "edit/uVekTextEdit.h"
#include "foundation/FontcombView.h"
#include "foundation/OxRulerView.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "platform/CommandMenus.h"
#include "platform/PasswordPrompt.h"
#include "platform/Prompter.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/StyleTableEditor.h"
#include "write/UndoEditor.h"
#include "write/VeksetEditor.h"
#include "writer/app/WindowConverters.h"
#include "writer/dialogs/pages/PageDialogs.h"
#include "writer/dialogs/search/SearchWindowView.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <string>

using namespace writerapp;

// Builds the commands, bars and menus first, then hooks into the page host. The order matters:
// showObjectMenu and the loop over the bars dereference the menus and bars, which must exist by
// then.
TEditingUi::TEditingUi(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts)
    : QObject(&frame.Widget()), window_(window), frame_(frame), parts_(parts)
{
    buildEditCommands();
    buildBrowsing();
    buildFormatting();
    buildQuickLinkMenus();
    buildStatus();
    buildModeItems();
    // No object is edited yet: no object menu, and the object tool bars wait for one.
    showObjectMenu(TObjectMenu::None);
    for (TOxToolBar97 *bar : {ToolbarImage, ToolbarTable, ToolbarFloating})
        bar->SetDisabled(true);
    TInsiemeCornici &h = host();
    h.OnEditStart = [this](QObject *control) { EditorEditStart(control); };
    h.OnEditStop = [](QObject *) {};
    h.OnSelectionChange = [this](QObject *control) { EditorSelectionChange(control); };
    h.OnRulerPosChanged = [this](QObject *box) { EditorRulerPosChanged(box); };
    h.OnAddStyle = [this] { RefillStyleCombo(); };
    // A changed frame layout, or a click on a frame of an editable page, counts as a change of the document.
    h.OnFrameSetChanged = [this](QObject *) {
        // The two flags are joined, so a change noted by either the host or the document counts.
        // Help mode leaves the mark alone.
        if (!window_.HelpMode())
            window_.SetModified(host().Modified || document().Modified);
    };
    h.OnClickFrame = [this](QObject *) {
        if (!host().ReadOnly())
            window_.SetModified(true);
    };
    // The window previews key presses: the shortcuts below act before the focused control sees them.
    qApp->installEventFilter(this);
}

// Taken off while this object is still whole, since eventFilter reads frame_ and the host.
TEditingUi::~TEditingUi()
{
    qApp->removeEventFilter(this);
}

// Needs a window that has an editor host: the pointer is dereferenced untested.
TInsiemeCornici &TEditingUi::host() const
{
    return *window_.EditorHost();
}

TVekset &TEditingUi::document() const
{
    return window_.Document();
}

void TEditingUi::command(const std::function<void()> &body)
{
    window_.Command(body);
}

// Does nothing on a read-only host, where there is no box to type in.
void TEditingUi::focusBack()
{
    if (!host().ReadOnly())
        host().FocusCurrentBox();
}

// Nil when the current control is something other than a text box, and when there is none, as
// qobject_cast passes null through. Callers test for it.
TVekbox *TEditingUi::currentTextBox() const
{
    return qobject_cast<TVekbox *>(host().CurrentControl());
}

// ---- edit and preview mode ----------------------------------------------------------------------------------------

void TEditingUi::buildModeItems()
{
    // The read-only item and the edit button stand for one mode with opposite checks; ModeApplied
    // sets them together.
    Sololettura1 = item("edit.read-only", PM_CALLS(Sololettura1Click));
    Sololettura1->setCheckable(true);
    EditButton = item("toolbar-main.edit-preview", PM_CALLS(EditButtonClick));
    EditButton->setCheckable(true);
    // These three run inside AsWindowCommand because item() does not wrap a handler. The two mode
    // handlers above need none: EditButtonClick wraps its own body.
    CoverButton = item("hypertext.cover", AsWindowCommand(window_, PM_CALLS(host().Navigator.ShowCoverPage)));
    SummaryButton = item("hypertext.contents", AsWindowCommand(window_, PM_CALLS(host().Navigator.ShowContentsPage)));
    Ricaricapagina1 = item("hypertext.reload-page", AsWindowCommand(window_, PM_CALLS(ReloadPage)));
}

// Searches the toolbars by object name, then the actions by caption, and returns the first match.
// Where several items share a caption, as the pop-ups' Cut does, the others are not reported.
QObject *TEditingUi::ModeItem(const std::string &name) const
{
    const QString wanted = QString::fromStdString(name);
    for (QToolBar *bar : frame_.Widget().findChildren<QToolBar *>())
        if (bar->objectName() == wanted)
            return bar;
    for (QAction *action : frame_.Widget().findChildren<QAction *>())
        if (action->text() == wanted)
            return action;
    return nullptr;
}

bool TEditingUi::ModeItemVisible(const std::string &name) const
{
    QObject *item = ModeItem(name);
    if (auto *action = qobject_cast<QAction *>(item))
        return action->isVisible();
    // isHidden and not isVisible: a bar that was not hidden still counts as visible while the
    // window around it is not shown yet.
    if (auto *bar = qobject_cast<QToolBar *>(item))
        return !bar->isHidden();
    return false;
}

void TEditingUi::applyModeItems(bool editMode)
{
    // Every item of the window that bears a listed caption follows, in menus, pop-ups and toolbars alike. The
    // window's items are walked once, each looked up by its caption: a walk of them all for every listed caption
    // cost the start as much as the menus' making. A caption listed twice follows its last rule.
    QHash<QString, TModeRule> rules;
    for (const TModeItem &item : EditModeItems())
        rules.insert(QString::fromUtf8(item.name), item.rule);
    // A menu's title is an action as well, so the entry for "&Insert" hides or shows the whole
    // menu. EditorEditStart later sets that menu again to suit the edited control.
    for (QAction *action : frame_.Widget().findChildren<QAction *>())
        if (const auto rule = rules.constFind(action->text()); rule != rules.cend())
            action->setVisible(VisibleInMode(*rule, editMode));
    // A bar is disabled where it does not apply; its visibility mode decides whether it stays in sight.
    for (TOxToolBar97 *bar : frame_.Widget().findChildren<TOxToolBar97 *>())
        if (const auto rule = rules.constFind(bar->objectName()); rule != rules.cend())
            bar->SetDisabled(!VisibleInMode(*rule, editMode));
    // Redo is never offered, nor Cut of a floating frame.
    for (QAction *a : {RedoItem, RedoButton, FloatingCutItem})
        a->setVisible(false);
}

void TEditingUi::Sololettura1Click()
{
    // The check mark has already flipped: the button goes down when the item was checked before the click.
    EditButton->setChecked(!Sololettura1->isChecked());
    // In preview the item is checked; the click clears it, the button goes down, and
    // EditButtonClick reads that as a wish for edit mode.
    EditButtonClick();
}

// Takes the wanted mode from the button's check, asks for the password when edit mode is wanted,
// lets the window switch, and then arranges the controls by the mode the window reports.
void TEditingUi::EditButtonClick()
{
    command([this] {
        const bool wantEdit = EditButton->isChecked();
        // The edit password is kept as Windows-1252 bytes: an answer with a letter that code page lacks is wrong,
        // and the letters are named.
        std::string lacking;
        // Leaving edit mode asks for nothing, as wantEdit is tested first. The callback returns
        // nothing both for a cancelled box and for an answer that does not fit the code page; just
        // the second fills lacking.
        if (wantEdit && !EditModeAllowed(TVeksetEditor(document()).EditPassword(), [&lacking] {
                const auto typed = plat::askPassword({"Editor mode", "Please insert edit password"});
                if (typed && !typed->ok())
                    lacking = typed->lacking;
                return typed && typed->ok() ? std::optional<std::string>(typed->bytes) : std::nullopt;
            })) {
            // A cancelled box, a wrong password and an answer that does not fit all end here, and
            // a filled lacking makes the message longer.
            plat::prompter().message(
                {Identity().title,
                 lacking.empty() ? std::string("Password KO!") : "Password KO! " + plat::passwordLacksText(lacking),
                 plat::MsgIcon::Error, plat::MsgButtons::Ok, true});
            EditButton->setChecked(false);
            return;
        }
        host().Unselect();
        window_.SetEditMode(wantEdit);
        // The rest follows the mode the window applied (help mode stays in preview).
        ModeApplied(window_.EditMode());
        const bool edit = window_.EditMode();
        if (!edit) {
            // The flag is up for the length of this one call, so it must be lowered again before
            // the page is touched below.
            host().SwitchingToPreview = true;
            ScheduleSpellCheck(host());
            host().SwitchingToPreview = false;
            for (int i = 0; i < 4; ++i)
                setPanel(i, "");
            host().SetCurrentControl(nullptr);
            TVektesto *page = host().MainPageObject();
            // A page with a next slide is loaded again whether or not a zone was added, so that
            // branch clears ZoneAdded too. Any other page is loaded again just for an added zone,
            // and then through RefreshCurrentPage, which has conditions of its own.
            if (page && vek::Page(*page).NextSlide() != -1) {
                ReloadPage();
                ZoneAdded = false;
            } else if (ZoneAdded) {
                RefreshCurrentPage();
                ZoneAdded = false;
            }
        } else {
            host().SetCurrentControl(nullptr);
            host().FocusCurrentBox();
            // The box may be of another class, and then there is no caret to place. The caret
            // moves first, so that the text controls are brought up to date for its new position.
            if (auto *box = qobject_cast<TVekbox *>(host().CurrentBox())) {
                box->CaretToStart();
                UpdateTextControls();
            }
        }
    });
}

// Brings the checks, items, bars and ruler in line with a mode that is already in force; it does
// not switch the mode. In edit mode the bars of the single objects are left to EditorEditStart,
// which knows the control.
void TEditingUi::ModeApplied(bool editMode)
{
    EditButton->setChecked(editMode);
    Sololettura1->setChecked(!editMode);
    applyModeItems(editMode);
    collectClipboardItems();
    if (!editMode) {
        // Preview edits nothing: every bar of the edited text or object, and the ruler, wait for edit mode. The ruler
        // goes with its own tool bar (a tool bar's widget does not hide by itself).
        for (TOxToolBar97 *bar :
             {ToolbarFormato, ToolbarParag, ToolbarEdit, ToolbarImage, ToolbarTable, ToolbarInsert, ToolbarFloating})
            bar->SetDisabled(true);
        Ruler->parentWidget()->setVisible(false);
        showObjectMenu(TObjectMenu::None);
    } else {
        clearSimple();
    }
}

void TEditingUi::ReloadPage()
{
    // The number goes by way of -1, so that the second call brings one that differs from the
    // current: page 7 becomes -1 and then 7 again. It has to be read first, because the first call
    // replaces it.
    const int page = host().MainPageNumber();
    host().SetMainPageNumber(-1);
    host().SetMainPageNumber(page);
}

void TEditingUi::RefreshCurrentPage()
{
    // A host without changes keeps its page as shown, and so does help mode.
    if (window_.HelpMode() || !host().Modified)
        return;
    ReloadPage();
}

void TEditingUi::showObjectMenu(TObjectMenu shown)
{
    const std::pair<TObjectMenu, QMenu *> menus[] = {{TObjectMenu::Image, ImageMenu},
                                                     {TObjectMenu::Button, ButtonMenu},
                                                     {TObjectMenu::Table, TableMenu},
                                                     {TObjectMenu::Floating, FloatingMenu},
                                                     {TObjectMenu::Object, ObjectMenu}};
    // At most one entry equals shown, so showing one menu hides the other four. None is not in the
    // list and hides all five.
    for (const auto &[which, menu] : menus)
        menu->menuAction()->setVisible(which == shown);
}

namespace {

// The first cast that succeeds decides, so the general TMyyVisual is tried after the named kinds.
// A null control fails every cast and comes out as Other.
TEditedKind editedKind(QObject *control)
{
    if (qobject_cast<TMyyImage *>(control))
        return TEditedKind::Picture;
    if (qobject_cast<TMyyTable *>(control))
        return TEditedKind::Table;
    if (qobject_cast<TMyyFloating *>(control))
        return TEditedKind::FloatingFrame;
    if (auto *box = qobject_cast<TVekbox *>(control))
        return box->IsEmbedded() ? TEditedKind::EmbeddedTextBox : TEditedKind::TextBox;
    // A visual without an object counts as OtherObject; Obj() is tested before its Kind is read.
    if (auto *visual = qobject_cast<TMyyVisual *>(control))
        return visual->Obj() && visual->Obj()->Kind == bottoneCGI ? TEditedKind::FormButton : TEditedKind::OtherObject;
    return TEditedKind::Other;
}

} // namespace

// Called by the host when a control starts being edited. The kind of the control picks a row of
// EditStartFor, and the row decides the bars, ruler markers, text items, object menu and refresh.
void TEditingUi::EditorEditStart(QObject *control)
{
    if (window_.HelpMode())
        return;
    ToolbarEdit->SetDisabled(false);
    const TEditStart row = EditStartFor(editedKind(control));
    const std::pair<unsigned, TOxToolBar97 *> bars[] = {{tbImage, ToolbarImage},       {tbTable, ToolbarTable},
                                                        {tbFloating, ToolbarFloating}, {tbInsert, ToolbarInsert},
                                                        {tbFormat, ToolbarFormato},    {tbParagraph, ToolbarParag}};
    // Each bar is set one way or the other, so nothing needs to be remembered of the control
    // before. A plain text box has 56: Insert, Formato and Parag come on, while Image (1), Table
    // (2) and Floating (4) go off.
    for (const auto &[bit, bar] : bars)
        bar->SetDisabled((row.toolbars & bit) == 0);
    // ModeApplied hid the ruler's tool bar on the way to preview; the first control edited
    // afterwards brings it back.
    Ruler->parentWidget()->setVisible(true);
    Ruler->SetShowControls(row.rulerControls);
    InsertMenu->menuAction()->setVisible(row.textItems);
    for (QAction *a : {PasteFromItem, FontItem, FontButton, Stileparagrafo1, SuperSubMenu, Nuovostile1, Riformatta1})
        a->setEnabled(row.textItems);
    showObjectMenu(row.menu);
    // The keywords follow the page of a text box. A box may have no page view, and a view no
    // working copy, so both are tested before the copy is dereferenced.
    if (auto *box = qobject_cast<TVekbox *>(control); box)
        if (TVekpage *view = PageViewOfBox(box); view && view->WorkingCopy())
            KeywordsFollowPage(frame_.Widget(), *view->WorkingCopy());
    switch (row.refresh) {
    case TRefresh::Image: UpdateImageControls(); break;
    case TRefresh::Text: UpdateTextControls(); break;
    case TRefresh::Floating: UpdateFloatingControls(); break;
    case TRefresh::Object: UpdateObjectControls(); break;
    }
}

// ---- the Edit commands ------------------------------------------------------------------------------------------

void TEditingUi::buildEditCommands()
{
    EditMenu = frame_.CommandMenus().Menu("&Edit");
    // Moves the handler's own Run into a closure that runs it through command(), and puts that
    // closure in its place. The move must come first, since the assignment overwrites Run.
    const auto wrapped = [this](const char *id, plat::Handler run) {
        run.Run = [this, guarded = std::move(run.Run)] { command(guarded); };
        return item(id, std::move(run));
    };
    // Undo is enabled once there is a step to undo; redo steps are not recorded (the items have no handler).
    UndoItem = wrapped("edit.undo", PM_CALLS(UndoButtonClick));
    RedoItem = frame_.CommandMenus().Action("edit.redo");
    EditCutItem = wrapped("edit.cut", PM_CALLS(EditCut));
    EditCopyItem = wrapped("edit.copy", PM_CALLS(EditCopy));
    EditPasteItem = wrapped("edit.paste", PM_CALLS(EditPaste));
    SymbolItem = wrapped("edit.symbol", PM_CALLS(Simbolo1Click));
    ImportItem = wrapped("edit.import-pages", PM_CALLS(Importa1Click));

    // The pop-ups' clipboard items run the same commands (the floating frame's Cut is never shown).
    for (const char *popup :
         {"popup-child-frame", "popup-single-frame", "popup-table", "popup-simple", "popup-input", "popup-floating",
          "popup-button", "popup-special-link", "popup-general-link", "popup-image", "popup-zone"}) {
        // The ids are joined from the two names, as in "popup-table" and ".cut". Eleven pop-ups
        // with three commands make 33 handlers.
        const std::string id = popup;
        wrapped((id + ".cut").c_str(), PM_CALLS(EditCut));
        wrapped((id + ".copy").c_str(), PM_CALLS(EditCopy));
        wrapped((id + ".paste").c_str(), PM_CALLS(EditPaste));
    }
    // Kept apart because applyModeItems has to hide this item again after its pass over the
    // captions, which would show it in edit mode like any other Cut.
    FloatingCutItem = frame_.CommandMenus().Action("popup-floating.cut");
    CutButton = wrapped("toolbar-main.cut", PM_CALLS(EditCut));
    CopyButton = wrapped("toolbar-main.copy", PM_CALLS(EditCopy));
    PasteButton = wrapped("toolbar-main.paste", PM_CALLS(EditPaste));
    UndoButton = wrapped("toolbar-main.undo", PM_CALLS(UndoButtonClick));
    UndoDropButton = wrapped("toolbar-main.undo-list", PM_CALLS(UndoDropClick));
    RedoButton = frame_.CommandMenus().Action("toolbar-main.redo");
    // Off until there is something to undo; AfterUndo sets the three together, so they do not
    // drift apart.
    for (QAction *a : {UndoItem, UndoButton, UndoDropButton})
        a->setEnabled(false);

    SearchItem = wrapped("search.search", PM_CALLS(SearchOnWordPage, true));
    BooleanSearchItem = wrapped("search.boolean-search", PM_CALLS(SearchOnWordPage, false));
    ReplaceItem = wrapped("search.search-replace", PM_CALLS(SearchOnReplacePage));
    SearchAgainItem = wrapped("search.search-again-in-page", PM_CALLS(Ripetiultimaricerca1Click));
    SearchDocumentItem = wrapped("search.search-again-in-the-hypertext", PM_CALLS(Ripetinellipertesto1Click));
}

// Registers the handler as it is, without the guard of command(). A handler that needs the guard
// gets it from wrapped, from AsWindowCommand or in its own body.
QAction *TEditingUi::item(const char *id, plat::Handler run, std::function<plat::CommandState()> status)
{
    frame_.CommandMenus().Handle(id, std::move(run), std::move(status));
    return frame_.CommandMenus().Action(id);
}

void TEditingUi::EditCut()
{
    if (window_.HelpMode())
        return;
    CutSelection(host());
    UpdateTextControls();
}

// Has no test for help mode, unlike cut and paste: copying leaves the document as it was.
void TEditingUi::EditCopy()
{
    host().CopySelection();
    host().FocusCurrentBox();
}

void TEditingUi::EditPaste()
{
    if (window_.HelpMode())
        return;
    PasteClipboard(host());
    UpdateTextControls();
    focusBack();
}

// Hands the step over as a function instead of running it, so that runUndo can test for help mode
// first and RunUndoStep can do its work around it.
void TEditingUi::UndoButtonClick()
{
    runUndo([this] { return TVekundoListEditor(document().UndoList()).Undo(); });
}

void TEditingUi::UndoDropClick()
{
    // The history box is open already: a second one would undo under the first.
    if (document().UndoList().Busy())
        return;
    runUndo([this] { return TVekundoListEditor(document().UndoList()).ShowHistory(0, UndoDropButton); });
}

// The shared path of the undo command and the history list: refuse in help mode, run the step
// through RunUndoStep, then pass the two objects it reports to AfterUndo.
void TEditingUi::runUndo(const std::function<QObject *()> &step)
{
    if (window_.HelpMode())
        return;
    const TUndoOutcome outcome = RunUndoStep(host(), step, frame_.Widget());
    AfterUndo(outcome.Touched, outcome.Remembered);
}

void TEditingUi::AfterUndo(QObject *touched, QObject *remembered)
{
    // Asked after the step has run, so that undoing the last entry turns the three items off at
    // once.
    const bool can = document().UndoList().CanUndo();
    for (QAction *a : {UndoItem, UndoButton, UndoDropButton})
        a->setEnabled(can);
    // The order is turned round here: the remembered object is listed ahead of the touched one.
    RefocusAfterUndo({remembered, touched});
}

void TEditingUi::Simbolo1Click()
{
    // Help mode is tested first, so there the resource check is not made at all. A true result
    // from the check stops the command.
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    TVekbox *box = currentTextBox();
    if (!box)
        return;
    // A cancelled dialog yields nothing and no character goes in, but the controls and the focus
    // are still put right below, as the dialog had taken the focus.
    if (const std::optional<unsigned char> ch = OpenDialog<SymbolDialog>(window_.Dialogs(), FontName->FontName())) {
        // Inserting as typing does leaves the caret after the character.
        TVekTextEditor(box->Model()).InsertChar(*ch);
    }
    UpdateTextControls();
    focusBack();
}

void TEditingUi::Importa1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    // The number of styles tells whether the import added some: 12 before and 15 after refills the
    // combo, 12 and 12 leaves it. The count is taken now because the import works on the same
    // table.
    const std::size_t before = TVekStyleTableEditor(document().Styles()).StyleNames().size();
    writerapp::RunImport(window_, parts_, {});
    if (TVekStyleTableEditor(document().Styles()).StyleNames().size() != before)
        RefillStyleCombo();
    UpdateTextControls();
    focusBack();
}

// ---- search ------------------------------------------------------------------------------------------------------

namespace {

// The window's search dialog for the "search again" rules.
class SearchDialogAdapter : public TSearchAgainPort {
public:
    SearchDialogAdapter(TWindowFrame &frame, TWindowParts &parts) : frame_(frame), parts_(parts) {}
    // A dialog that was made but is hidden counts as closed. The methods below dereference the
    // dialog without a test, so they may be called only after this returned true or after
    // OpenOnWordPage.
    bool DialogOpen() const override { return parts_.SearchDialog() && parts_.SearchDialog()->isVisible(); }
    bool OnReplacePage() const override { return parts_.SearchDialog()->ActiveTab() == TFcercaModel::Tab::Replace; }
    bool StaysOnTop() const override { return parts_.SearchDialog()->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    void OpenOnWordPage() override { parts_.ShowSearchDialog(TFcercaModel::Tab::Word, frame_.Widget().isMaximized()); }
    void SearchAgainInPage() override { parts_.SearchDialog()->BCNellaPaginaClick(); }
    void ReplaceAgain() override { parts_.SearchDialog()->BsostClick(); }
    void ContinueInDocument() override { parts_.SearchDialog()->BContinuaNellIpertestoClick(); }
    void RestoreMainWindow() override
    {
        // A main window that is not maximised keeps its size and place.
        if (frame_.Widget().isMaximized())
            frame_.Widget().showNormal();
    }

private:
    TWindowFrame &frame_;
    TWindowParts &parts_;
};

} // namespace

void TEditingUi::SearchOnWordPage(bool followMaximised)
{
    if (CheckLowResources(true))
        return;
    // With followMaximised false the dialog is told that the main window is not maximised,
    // whatever its state; the Boolean search command calls it that way.
    parts_.ShowSearchDialog(TFcercaModel::Tab::Word, followMaximised && frame_.Widget().isMaximized());
}

void TEditingUi::SearchOnReplacePage()
{
    if (CheckLowResources(true))
        return;
    parts_.ShowSearchDialog(TFcercaModel::Tab::Replace, false);
}

void TEditingUi::Ripetiultimaricerca1Click()
{
    if (CheckLowResources(true))
        return;
    SearchDialogAdapter dialog(frame_, parts_);
    SearchAgainInPage(dialog, host().ReadOnly());
}

void TEditingUi::Ripetinellipertesto1Click()
{
    if (CheckLowResources(true))
        return;
    // The adapter lives for this call and asks parts_ for the dialog at each question. StaysOnTop
    // therefore speaks of the dialog as it is after OpenOnWordPage.
    SearchDialogAdapter dialog(frame_, parts_);
    SearchAgainInDocument(dialog, window_.EditMode());
}

// ---- keys ------------------------------------------------------------------------------------------------------

namespace {

// Translates Qt's key codes for KeyCommandFor, which knows nothing of Qt. A key not listed becomes
// Other, which leads to no command.
TKey keyOf(int key)
{
    switch (key) {
    case Qt::Key_C: return TKey::C;
    case Qt::Key_V: return TKey::V;
    case Qt::Key_X: return TKey::X;
    case Qt::Key_Z: return TKey::Z;
    case Qt::Key_PageUp: return TKey::PageUp;
    case Qt::Key_PageDown: return TKey::PageDown;
    case Qt::Key_Up: return TKey::Up;
    case Qt::Key_Down: return TKey::Down;
    default: return TKey::Other;
    }
}

} // namespace

// Sits on the application and so sees the events of all its objects. Key presses and shortcut
// overrides for widgets of this window are turned into commands by KeyCommandFor; returning false
// lets an event go on, returning true ends it here.
bool TEditingUi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Qt hands a key to the native window object before the widget; skipping what is not a widget
    // keeps one press from running twice. A dialog is a window of its own, so Ctrl+C in the search
    // dialog stays with the dialog.
    if (!widget || widget->window() != &frame_.Widget())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad bit tells where a key sits, not that a modifier is held, so it must not count
    // among the others below.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool others = (mods & ~Qt::ControlModifier) != Qt::NoModifier;
    const TKeyCommand cmd = KeyCommandFor(keyOf(key->key()), ctrl, others, host().ReadOnly());
    if (cmd == TKeyCommand::None)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed here so no shortcut of a child takes it; the key press comes next.
        if (cmd != TKeyCommand::FocusHost)
            event->accept();
        // The override goes on to the widget, and the command waits for the key press, so it runs
        // once.
        return false;
    }
    switch (cmd) {
    case TKeyCommand::FocusHost:
        // When the focus is already on the host or inside it, it stays where it is.
        if (!host().isAncestorOf(widget) && widget != &host())
            host().setFocus();
        return false; // the key still moves the page
    // The Edit methods do not guard themselves, so they go through command() here, as wrapped does
    // for the menu items.
    case TKeyCommand::Copy: command([this] { EditCopy(); }); break;
    case TKeyCommand::Paste: command([this] { EditPaste(); }); break;
    case TKeyCommand::Cut: command([this] { EditCut(); }); break;
    case TKeyCommand::Undo: command([this] { UndoButtonClick(); }); break;
    case TKeyCommand::None: break;
    }
    // The key ends here. If it went on, a focused text control could carry out the same paste or
    // cut a second time.
    return true;
}
