// The object commands' frame and the Insert commands: each dialog's object registered in the document and put at
// the caret as one undo step; a cancelled dialog, or one that made nothing, leaves the text as it was.
#include "writer/app/ObjectCommands.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/CommandMenus.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommands.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/media/MediaDialogs.h"
#include "writer/dialogs/pages/PageDialogs.h"
#include "writer/dialogs/pictures/PictureDialogs.h"
#include "writer/dialogs/tables/TableDialogs.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

// The frame's widget is the QObject parent, so Qt destroys this object along with it. Window,
// frame and parts are held as references and must outlive it. The clipboard hook is set only when
// an editor host already exists at this point.
TObjectCommands::TObjectCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts)
    : QObject(&frame.Widget()), window_(window), frame_(frame), parts_(parts)
{
    buildInsert();
    buildPage();
    buildObjects();
    if (TInsiemeCornici *h = host())
        h->OnImageFromClip = [this](QObject *control, TVekoggetto *&object) { EditorImageFromClip(control, object); };
}

// The handler is registered under the id first, then the action of that same row is handed back
// for the caller to keep.
QAction *TObjectCommands::addItem(const char *id, plat::Handler handler)
{
    frame_.CommandMenus().Handle(id, std::move(handler));
    return frame_.CommandMenus().Action(id);
}

QAction *TObjectCommands::addItems(std::initializer_list<const char *> ids, const plat::Handler &handler)
{
    // Stays null for an empty list; otherwise it keeps the first row's action while the later rows
    // still get the handler.
    QAction *first = nullptr;
    for (const char *id : ids) {
        QAction *action = addItem(id, handler);
        if (!first)
            first = action;
    }
    return first;
}

QAction *TObjectCommands::looseItem(const char *caption, const std::function<void()> &handler)
{
    auto *action = new QAction(caption, &frame_.Widget());
    // With this object as the connection's context, Qt drops the connection when either the action
    // or this object goes away.
    connect(action, &QAction::triggered, this, [handler] { handler(); });
    return action;
}

TInsiemeCornici *TObjectCommands::host() const
{
    return window_.EditorHost();
}

TVekbox *TObjectCommands::currentTextBox() const
{
    TInsiemeCornici *h = host();
    // The cast gives null both when no control is current and when the current one isn't a text
    // box, so callers need a single test.
    return h ? qobject_cast<TVekbox *>(h->CurrentControl()) : nullptr;
}

TVekset &TObjectCommands::document() const
{
    return window_.Document();
}

void TObjectCommands::focusBack()
{
    TInsiemeCornici *h = host();
    // A read-only host is not given the focus.
    if (h && !h->ReadOnly())
        h->FocusCurrentBox();
}

TVekbox *TObjectCommands::currentBox() const
{
    TInsiemeCornici *h = host();
    // Asks for the current box rather than the current control, so the result can differ from
    // currentTextBox().
    return h ? qobject_cast<TVekbox *>(h->CurrentBox()) : nullptr;
}

void TObjectCommands::inserting(bool needsResources, const std::function<void(TVekbox &box)> &body, bool evenInHelpMode)
{
    // Help mode is tested first, so the resource check doesn't run for a command that is refused
    // anyway.
    if ((window_.HelpMode() && !evenInHelpMode) || (needsResources && CheckLowResources(true)))
        return;
    TVekbox *box = currentTextBox();
    if (!box)
        return;
    // The body runs through the window's command wrapper; if the box is destroyed before the body
    // starts, the guarded pointer turns null and the body is skipped.
    QPointer<TVekbox> guard(box);
    window_.Command([&] {
        if (guard)
            body(*guard);
    });
}

// Takes ownership of the object. A null one, as from a cancelled dialog, returns false before the
// document is touched, so callers can pass a dialog's result straight in.
bool TObjectCommands::insertObject(TVekbox &box, std::unique_ptr<TVekoggetto> object)
{
    if (!object)
        return false;
    // Ownership moves into the document's object store here; from now on the object is reached
    // through the returned pointer.
    TVekoggetto *registered = document().Objects().Register(std::move(object), -1);
    if (!registered)
        return false;
    if (!TVekTextEditor(box.Model()).InsertObject(registered, true)) {
        // Nothing stands in the text for it: it must not stay behind as a live object nobody uses.
        TVeksetEditor(document()).DeleteObject(registered->Id());
        return false;
    }
    // Reached only after a successful insertion, so a cancelled or failed one doesn't mark the
    // document modified here.
    window_.SetModified(true);
    return true;
}

bool TObjectCommands::InsertAtCaret(std::unique_ptr<TVekoggetto> object)
{
    TVekbox *box = currentTextBox();
    // Without a current text box insertObject isn't called, and the object is destroyed with the
    // parameter on return.
    return box && insertObject(*box, std::move(object));
}

void TObjectCommands::buildInsert()
{
    ImageButton = addItem("insert.image-map", PM_CALLS(ImageButtonClick));
    ImageButton->setToolTip("Insert image");
    TableButton = addItem("insert.table", PM_CALLS(TableButtonClick));
    TableButton->setToolTip("Insert table");
    AniButton = addItem("insert.animation-sound", PM_CALLS(AniButtonClick));
    AniButton->setToolTip("Insert multimedia");
    AniButton->setStatusTip("Insert sound and/or video");
    FloatingButton = addItem("insert.floating-frame", PM_CALLS(FloatingButtonClick));
    FloatingButton->setToolTip("Insert floating frame");
    HtmlWithinText = addItem("insert.within-text", PM_CALLS(InMezzoAlTestoClick, 0));
    Annotations = addItem("insert.annotations", PM_CALLS(InMezzoAlTestoClick, 1));
    OpenCloseWindows = addItem("insert.open-close-windows", PM_CALLS(InMezzoAlTestoClick, 2));
    Componentepersonalizzato1 = addItem("insert.custom-component", PM_CALLS(Componentepersonalizzato1Click));
    Componentepersonalizzato1->setVisible(false);
    Indice1 = addItem("insert.contents", PM_CALLS(Indice1Click));
    Ancora1 = addItem("insert.anchor", PM_CALLS(Ancora1Click));
    NuovaPagina = addItem("insert.new-page", PM_CALLS(NuovaPaginaClick));
    NuovaPagina->setToolTip("Add new page");
    // The returned action is dropped, so NuovaPagina keeps pointing at the Insert row's item; both
    // rows run the same handler.
    addItem("file.add-new-page", PM_CALLS(NuovaPaginaClick));
    // The Edit menu's item is the one the editing side made already.
    Incollapaginada1 = addItem("insert.paste-page-from", PM_CALLS(Incollapaginada1Click));
}

void TObjectCommands::ImageButtonClick()
{
    inserting(true, [this](TVekbox &box) {
        // The dialog can return several pictures. Each is wrapped in a new object and inserted in
        // turn, and the result is ignored, so one failure doesn't stop the rest.
        for (TVekoggetto *picture : OpenDialog<InsertPicturesDialog>(window_.Dialogs(), {}))
            insertObject(box, TVeksetEditor(document()).AddImmagineNew(picture));
    });
}

void TObjectCommands::TableButtonClick()
{
    inserting(true, [this](TVekbox &box) {
        std::unique_ptr<TVekoggetto> table = OpenDialog<NewTableDialog>(window_.Dialogs(), {});
        // Taken before the move empties the unique_ptr. It is used only once insertObject has
        // succeeded, since otherwise the object may be gone.
        TVekoggetto *made = table.get();
        if (!insertObject(box, std::move(table)))
            return;
        // The author types into the new table's first cell next.
        if (auto *shown = qobject_cast<TVekbox *>(made->Control()); shown && shown->IsTableBox())
            shown->EnterTable(ceRightIntoTable);
        parts_.Editing().UpdateTextControls();
    });
}

void TObjectCommands::AniButtonClick()
{
    // Stays 0 when inserting() refuses to run, so the pictures dialog doesn't follow. The body
    // writes it by reference, and it is read after the command has ended, which makes the pictures
    // a separate command.
    int result = 0;
    inserting(true, [&](TVekbox &box) {
        TMultimediaAnswer answer = OpenDialog<MultimediaDialog>(window_.Dialogs(), false);
        result = answer.Result;
        insertObject(box, std::move(answer.Made));
    });
    // The dialog's picture choice goes on in the pictures dialog (4, Flash, has nothing to run).
    if (result == 3)
        ImageButtonClick();
}

void TObjectCommands::Componentepersonalizzato1Click()
{
    inserting(true,
              [this](TVekbox &box) { insertObject(box, OpenDialog<MultimediaDialog>(window_.Dialogs(), true).Made); });
}

void TObjectCommands::FloatingButtonClick()
{
    inserting(true,
              [this](TVekbox &box) { insertObject(box, OpenDialog<FloatingFrameDialog>(window_.Dialogs(), {})); });
}

void TObjectCommands::InMezzoAlTestoClick(int tag)
{
    // Tags outside 0 to 2 are refused before a command starts or a dialog opens.
    if (tag < 0 || tag > 2)
        return;
    inserting(true,
              [this, tag](TVekbox &box) { insertObject(box, OpenDialog<InsertObjectDialog>(window_.Dialogs(), tag)); });
}

void TObjectCommands::Indice1Click()
{
    // The contents list runs in help mode too, as it always has.
    inserting(
        true,
        [this](TVekbox &box) {
            // An empty optional means no choice was made, and the text is left alone.
            const std::optional<TContentsChoice> chosen = OpenDialog<ContentsDialog>(window_.Dialogs(), {});
            if (!chosen)
                return;
            std::vector<TVekTextEditor::LinkLine> lines;
            // Each outline line becomes a link line pairing its text with its object, in the same
            // order.
            for (const TVekOutlineLine &line : chosen->Lines)
                lines.push_back({line.Text, line.Object});
            TVekTextEditor(box.Model()).InsertLinkList(lines, chosen->LinkMode, chosen->FrameName);
            // The list goes in through the text editor and not through insertObject, so the
            // modified mark has to be set here.
            window_.SetModified(true);
            parts_.Editing().UpdateTextControls();
        },
        true);
}

void TObjectCommands::Ancora1Click()
{
    // Passing false skips the low-resources check, unlike the other inserting commands; help mode
    // still blocks it.
    inserting(false, [this](TVekbox &box) {
        TVekpage *view = PageViewOfBox(&box);
        // The number comes from the page view that holds the box, or is 0 when the box has none.
        const int number = view ? view->NextAnchorNumber() : 0;
        std::unique_ptr<TVekoggetto> anchor = document().Objects().NewObject(shortObj);
        anchor->InitNew();
        anchor->SetSubtype(static_cast<std::uint8_t>(vek::ElementType::Anchor));
        vek::ElementEdit(*anchor).SetSubject(number);
        // The order of the test matters: the link part learns the number only after the anchor is
        // really in the text, so a failed insertion doesn't change its last number.
        if (insertObject(box, std::move(anchor)) && parts_.LinkPart())
            parts_.LinkPart()->SetLastAnchorNumber(number);
    });
}

void TObjectCommands::NuovaPaginaClick()
{
    // Doesn't go through inserting(), since no text box is needed here; the help-mode and resource
    // checks are therefore repeated.
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    window_.Command([this] {
        // Runs before the dialog opens, inside the same command.
        parts_.Editing().RefreshCurrentPage();
        TLinkRequest request;
        request.Mode = 9;
        OpenDialog<LinkDialog>(window_.Dialogs(), request);
    });
}

void TObjectCommands::Incollapaginada1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    window_.Command([this] {
        TLinkRequest request;
        // The same link dialog as for a new page; only the mode, 10 instead of 9, tells the two
        // requests apart.
        request.Mode = 10;
        OpenDialog<LinkDialog>(window_.Dialogs(), request);
    });
}

// The object is passed by reference as both input and output. An early return leaves it untouched,
// so the caller can still hold null afterwards.
void TObjectCommands::EditorImageFromClip(QObject * /*control*/, TVekoggetto *&object)
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    TVekoggetto *made = OpenDialog<ClipboardPictureDialog>(window_.Dialogs(), object);
    // Only a null object is replaced, and only when the dialog made something; an object that was
    // passed in keeps its pointer.
    if (!object && made)
        object = made;
}
