/*
 * Wires a small HTML editor and its toolbars to a model that holds the rules. Clicks and menu
 * entries become model calls, the model writes back through an editor adapter into the frame set,
 * and UpdateCommands() then copies the model's answer onto buttons, panels and menus. The frame
 * set shows a private document; document, adapter and model depend on one another in that order,
 * so the destructor takes them down from the model backwards. Actions on template files run
 * through guarded(), which shows their errors and refreshes the view. The drop-down list lives
 * outside the panel, frees itself on closing and hands back its row through a callback.
 */
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "document/VekObjects.h"
#include "ui_RawHtmlPanel.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "edit/uVekCorniceEdit.h"
#include "edit/uVekTextEdit.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyVisual.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/UndoEditor.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/choosers/ChoosersView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>

#include <stdexcept>

namespace {

constexpr const char *kPasteCaption = "Text ins in wrapper";

// The text edited is the main document's (its objects' notes and attributes, written into its pages as they stand):
// the private document reads and keeps it in the main document's code page, so that what is shown and typed is that
// book's letters, and a letter it lacks is refused as typed, as on its pages.
void takeMainCodePage(TVekset &document)
{
    // Called after Clear() has renewed the document and again when the main document is set. With
    // no main document an empty set name is passed.
    document.SetCharSet(document.WrapperSet ? document.WrapperSet->GetCharSet() : std::string());
}

// The two kinds whose value is a row in a list of strings. They carry the row's text in the
// object's primary stream besides the number in Subject; the other kinds carry the number alone.
bool isListReference(int subtype)
{
    return subtype == wrapper::RefParameter || subtype == wrapper::RefFile;
}

} // namespace

// The frame set as the model's editor: the private document's one page, plain text pasted as code (reference codes
// become reference objects), references inserted as embedded objects, the text read back in plain-text form.
class TWrapperPanel::Editor : public wrapper::TWrapperEditor {
public:
    Editor(TVekframeSet &frameSet, TVekset &document) : fs_(frameSet), doc_(document) {}

    // The order matters: the frame set lets go of its page before New() empties the document, and
    // gets a new page once the code page is taken over again. The flag is reset last, so that the
    // renewal itself does not count as a change.
    void Clear() override
    {
        fs_.SetMainPageNumber(-1);
        doc_.New();
        takeMainCodePage(doc_);
        fs_.SetMainPageNumber(NewPage(doc_));
        fs_.Modified = false;
    }
    // Without a text box the text is dropped and the modified flag stays as it was. Otherwise no
    // selection is left behind after the paste.
    void PasteText(const std::string &text) override
    {
        TVekbox *b = focusedBox();
        if (!b)
            return;
        TVekTextEditor(b->Model()).PasteText(text, kPasteCaption, true);
        b->ClearSelection();
        fs_.Modified = true;
    }
    // Builds the object completely, registers it with the private document, then places it in the
    // text. False means that the text is unchanged, and the model tells the user so.
    bool InsertReference(const wrapper::TReference &reference) override
    {
        TVekbox *b = focusedBox();
        if (!b)
            return false;
        std::unique_ptr<TVekoggetto> made = doc_.Objects().NewObject(shortObj);
        made->InitNew();
        made->SetSubtype(static_cast<std::uint8_t>(reference.Subtype));
        vek::ElementEdit(*made).SetSubject(reference.Value);
        // For example {RefParameter, 2, "Width"} becomes an object with subject 2 and the primary
        // bytes "Width"; ReferenceProperties() reads both back the same way.
        if (isListReference(reference.Subtype))
            made->SetPrimary(std::make_unique<plat::MemoryStream>(reference.Text));
        // The document owns the object from here on; the pointer returned is borrowed.
        TVekoggetto *object = doc_.Objects().Register(std::move(made));
        if (!object)
            return false;
        // An object that found no place in the text is deleted again, or the document would keep
        // one that its text does not hold.
        if (!TVekTextEditor(b->Model()).InsertObject(object, true)) {
            TVeksetEditor(doc_).DeleteObject(object->Id());
            return false;
        }
        fs_.Modified = true;
        return true;
    }
    // The plain text is obtained by selecting everything and converting the selection, so a
    // selection the user had does not survive the call. It asks for the current box, not the
    // focused control, and therefore works while the focus is on a button or another tab.
    std::string Text() const override
    {
        auto *b = qobject_cast<TVekbox *>(fs_.CurrentBox());
        if (!b)
            return {};
        b->Model().SelectAll();
        std::string text = b->Model().TextAttributes().SelectionToText();
        b->ClearSelection();
        return text;
    }
    void CaretToStart() override { fs_.Navigator.CaretToPageStart(); }
    bool Modified() const override { return fs_.Modified; }
    void SetModified(bool modified) override { fs_.Modified = modified; }

private:
    // The editor's current text box, focused when the current control is none.
    TVekbox *focusedBox()
    {
        if (!qobject_cast<TVekbox *>(fs_.CurrentControl()))
            fs_.FocusCurrentBox();
        // Focusing may still leave a control that is no text box; then the frame set's current box
        // is taken, and null comes back when there is none.
        if (auto *b = qobject_cast<TVekbox *>(fs_.CurrentControl()))
            return b;
        return qobject_cast<TVekbox *>(fs_.CurrentBox());
    }

    // Both are borrowed from the panel, which destroys this adapter before either of them.
    TVekframeSet &fs_;
    TVekset &doc_;
};

// ---- the floating list

TFloatListBox::TFloatListBox(std::vector<std::string> items, QWidget *button)
    : QListWidget(nullptr), model_(std::move(items))
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The list has no parent to free it: closing does, which is why handle() must end in close()
    // or deleteLater().
    setAttribute(Qt::WA_DeleteOnClose);
    for (const std::string &item : model_.Items())
        addItem(plat::toQString(item));
    if (model_.Current() >= 0)
        setCurrentRow(model_.Current());
    // An empty list has no row to measure, so the font's height stands in.
    const int itemHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
    // The list is fitted into the screen that holds the button, then the primary one, and a fixed
    // 1024 by 768 area if there is neither.
    const QScreen *screen = button->screen() ? button->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const wrapper::TFloatListRect r =
        wrapper::PlaceFloatList({at.x(), at.y(), at.width(), at.height()},
                                {area.x(), area.y(), area.width(), area.height()}, itemHeight, count());
    setGeometry(r.Left, r.Top, r.Width, r.Height);
    // Connected after the first row is set, since the model starts on that row itself. From here
    // on the arrow keys move the model's row, which is the one Enter accepts.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) { model_.SetCurrent(row); });
    // Switching to another application ends the list without a choice. With the list as context
    // object the connection goes when the list does.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            handle(wrapper::TFloatListModel::Event::Deactivated);
    });
}

TFloatListBox::~TFloatListBox()
{
    // Destroyed while open (its button's panel went): closed without a choice.
    if (!reported_ && OnClosed) {
        // Set before the call, as in handle(), so that the closing is reported once.
        reported_ = true;
        OnClosed(std::nullopt);
    }
}

// Keys, clicks, hiding and deactivation meet here. The model decides whether the event ends the
// list; a click beside the entries, for one, leaves it open and nothing is reported.
void TFloatListBox::handle(wrapper::TFloatListModel::Event event, int row)
{
    model_.Handle(event, row);
    if (model_.Open() || reported_)
        return;
    // Must be set before close(): closing raises hideEvent(), which enters this method again with
    // FocusLost and has to find the list already reported.
    reported_ = true;
    // Moved out, so that the destructor later finds no callback to run.
    const auto report = std::move(OnClosed);
    OnClosed = nullptr;
    // Closed before the report, so that the insertion can take the focus back into the editor.
    if (isVisible())
        close();
    else
        deleteLater(); // hidden already: closing would not free it
    // The model can still be read: WA_DeleteOnClose frees the widget later, from the event loop,
    // not inside close().
    if (report)
        report(model_.Chosen());
}

// Enter and Escape are kept from the base class, as they end the list. Other keys go to it, and a
// row they move to reaches the model through currentRowChanged.
void TFloatListBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: handle(wrapper::TFloatListModel::Event::Enter); return;
    case Qt::Key_Escape: handle(wrapper::TFloatListModel::Event::Escape); return;
    default: QListWidget::keyPressEvent(event);
    }
}

// The base class goes first, so that it finishes its own handling before handle() may close the
// list.
void TFloatListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (const QModelIndex index = indexAt(event->position().toPoint()); index.isValid())
        handle(wrapper::TFloatListModel::Event::Click, index.row());
}

// If the first release of the pair has already chosen the row, handle() finds the list reported
// and does nothing more.
void TFloatListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const QModelIndex index = indexAt(event->position().toPoint()); index.isValid())
        handle(wrapper::TFloatListModel::Event::DoubleClick, index.row());
}

// Reached when a click outside dismisses the pop-up, which ends it without a choice, and also from
// the close() in handle(), where the choice is already settled.
void TFloatListBox::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    handle(wrapper::TFloatListModel::Event::FocusLost);
}

// ---- the panel

TWrapperPanel::TWrapperPanel(QWidget *parent, std::string programFolder)
    : QFrame(parent), Vekset1(std::make_unique<TVekset>())
{
    if (programFolder.empty())
        programFolder = QCoreApplication::applicationDirPath().toStdString();
    Vekset1->MaxCacheImg = 60;
    Vekset1->SetUndoDeep(0); // the undo list keeps its own least depth
    Ui::RawHtmlPanel ui;
    ui.setupUi(this);
    // The ui object is gone when the constructor ends; the widgets belong to the panel, so their
    // addresses are kept in members.
    Label1 = ui.Label1;
    PanelNormal2 = ui.PanelNormal2;
    CBmodelli = ui.CBmodelli;
    BLoad = ui.BLoad;
    BSaveAs = ui.BSaveAs;
    BSave = ui.BSave;
    // refreshFile() shows it once the model has a template file to write back to.
    BSave->setVisible(false);
    PanelNormal1 = ui.PanelNormal1;
    BImage = ui.BImage;
    BImageGeneric = ui.BImageGeneric;
    BLink = ui.BLink;
    BLinkGeneric = ui.BLinkGeneric;
    BTextPage = ui.BTextPage;
    BMainObject = ui.BMainObject;
    BMainGeneric = ui.BMainGeneric;
    LSize = ui.LSize;
    BSizeX = ui.BSizeX;
    EditX = ui.EditX;
    BSizeY = ui.BSizeY;
    EditY = ui.EditY;
    CBPercent = ui.CBPercent;
    PanelProt = ui.PanelProt;
    BParameter = ui.BParameter;
    BFile = ui.BFile;
    PanelProt->setVisible(false);
    EditHtml = ui.EditHtml;
    EditHtml->Wrapper = true;
    EditHtml->SetReadOnly(false);
    EditHtml->SetShowBoundaries(true);
    EditHtml->SetSaveOnExit(false);
    BCut = ui.BCut;
    BCopy = ui.BCopy;
    BPaste = ui.BPaste;
    BUndo = ui.BUndo;
    Lfile = ui.Lfile;

    // Has to follow the assignments above, because some entries click the buttons and the menus
    // are attached to EditHtml. It must also precede the ref() calls below, which connect the
    // entries it makes.
    buildMenus();
    // A label and a plain panel have no clicked signal; eventFilter() turns a left release on them
    // into OnClick.
    Label1->installEventFilter(this);
    PanelNormal1->installEventFilter(this);
    EditHtml->SetLinkedVekset(Vekset1.get());
    EditHtml->OnGetHint = [](TVekoggetto &object) { return "File: " + object.PrimaryBytes(); };
    EditHtml->OnProperties = [this](TVekoggetto &object) { ReferenceProperties(object); };
    // Set before model_ exists, which is why UpdateCommands() tests for it.
    EditHtml->OnSelectionChange = [this](QObject *) { UpdateCommands(); };

    // The model keeps the adapter's bare pointer, so the adapter is made first and destroyed after
    // it.
    editor_ = std::make_unique<Editor>(*EditHtml, *Vekset1);
    model_ = std::make_unique<wrapper::TWrapperPanelModel>(std::move(programFolder), editor_.get());
    // The dialog works on a copy of the list. The copy goes back to the model when both the dialog
    // and its model say accepted; a cancelled choice leaves the caller's list as it was.
    model_->OnChooseFromList = [this](TFlistModel &list) {
        TFlist dialog(this);
        dialog.Model = list;
        dialog.Fill();
        if (RunModally(dialog, RunModal) != QDialog::Accepted || !dialog.Model.Accepted)
            return false;
        list = dialog.Model;
        return true;
    };
    // Gives the private document its first page: the model calls Clear() on the adapter, which
    // makes the page, then puts one space in it and marks it unmodified.
    model_->ClearText();
    // Text page, size and main object references stay hidden until the host allows them.
    SetCanIns(false, false, false);

    // The activated signal comes from the user's choice, not from setCurrentIndex(), and
    // refreshing_ also covers the time while the box is being refilled.
    connect(CBmodelli, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!refreshing_)
            guarded([&] { model_->ChooseTemplate(index); });
    });
    connect(BLoad, &QPushButton::clicked, this, [this] { guarded([&] { model_->Load(); }); });
    connect(BSaveAs, &QPushButton::clicked, this, [this] {
        guarded([&] {
            model_->SaveAs();
            refreshTemplates();
        });
    });
    connect(BSave, &QPushButton::clicked, this, [this] { guarded([&] { model_->Save(); }); });
    // Ties a button and its menu entry to one insertion. The inner lambda captures by value, since
    // it runs long after this constructor has returned. Neither the template list nor the file
    // label changes here, so UpdateCommands() alone follows.
    const auto ref = [this](QPushButton *b, QAction *entry, int subtype, bool generic) {
        const auto insert = [this, subtype, generic] {
            model_->InsertReference(subtype, generic);
            UpdateCommands();
        };
        connect(b, &QPushButton::clicked, this, insert);
        connect(entry, &QAction::triggered, this, insert);
    };
    ref(BImage, MImage, wrapper::RefImage, false);
    ref(BImageGeneric, MImageGeneric, wrapper::RefImage, true);
    ref(BLink, MLink, wrapper::RefLink, false);
    ref(BLinkGeneric, MLinkGeneric, wrapper::RefLink, true);
    ref(BTextPage, MTextPage, wrapper::RefTextPage, false);
    ref(BMainObject, MMainObject, wrapper::RefMainObject, false);
    ref(BMainGeneric, MMainGeneric, wrapper::RefMainObject, true);
    // The size references are generic: the host is not asked for a number and the value stays -1.
    ref(BSizeX, MSizeX, wrapper::RefSizeX, true);
    ref(BSizeY, MSizeY, wrapper::RefSizeY, true);
    connect(BParameter, &QPushButton::clicked, this, [this] { dropFloatList(BParameter, false); });
    connect(BFile, &QPushButton::clicked, this, [this] { dropFloatList(BFile, true); });
    connect(BCut, &QPushButton::clicked, this, &TWrapperPanel::CutClick);
    connect(BCopy, &QPushButton::clicked, this, &TWrapperPanel::CopyClick);
    connect(BPaste, &QPushButton::clicked, this, &TWrapperPanel::PasteClick);
    connect(BUndo, &QPushButton::clicked, this, &TWrapperPanel::UndoClick);
    UpdateCommands();
}

TWrapperPanel::~TWrapperPanel()
{
    // The callback captures this panel, so it is removed before the list is deleted; otherwise the
    // list's destructor would report to a panel that is being taken down.
    if (floatList_) {
        floatList_->OnClosed = nullptr;
        delete floatList_.data();
    }
    model_.reset(); // the model reaches the editor until it goes
    editor_.reset();
    // The editor shows a page of the private document: it goes first.
    EditHtml->SetMainPageNumber(-1);
    EditHtml->SetLinkedVekset(nullptr);
    // Deleted by hand: left to QWidget's destructor as a child, it would outlive Vekset1, which
    // goes with the members before that.
    delete EditHtml;
    EditHtml = nullptr;
}

void TWrapperPanel::buildMenus()
{
    PopupEditor = new QMenu(this);
    InsertMenu = PopupEditor->addMenu(QStringLiteral("&Insert"));
    const auto entry = [](QMenu *menu, const char *caption, QKeySequence key = {}) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setShortcut(key);
        return a;
    };
    MImage = entry(InsertMenu, "Image &reference...");
    MImageGeneric = entry(InsertMenu, "Generic &image reference");
    MLink = entry(InsertMenu, "&Page or file reference...");
    MLinkGeneric = entry(InsertMenu, "&Generic page or file reference");
    MTextPage = entry(InsertMenu, "&Text page...");
    MSizeX = entry(InsertMenu, "Size &X");
    MSizeY = entry(InsertMenu, "Size &Y");
    MMainObject = entry(InsertMenu, "&Main object...");
    MMainGeneric = entry(InsertMenu, "Generic ref to main ob&ject");
    InsertSeparator = PopupEditor->addSeparator();
    MCut = entry(PopupEditor, "Cu&t", QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    MCopy = entry(PopupEditor, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    MPaste = entry(PopupEditor, "&Paste", QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    MLoad = entry(PopupEditor, "&Load...");
    MSave = entry(PopupEditor, "&Save...");
    MSelectAll = entry(PopupEditor, "S&elect all");
    MUndo = entry(PopupEditor, "&Undo", QKeySequence(Qt::ALT | Qt::Key_Backspace));
    // The entries are brought up to date as the menu opens, so that they match the selection and
    // the undo list of that moment.
    connect(PopupEditor, &QMenu::aboutToShow, this, &TWrapperPanel::UpdateCommands);
    connect(MCut, &QAction::triggered, this, &TWrapperPanel::CutClick);
    connect(MCopy, &QAction::triggered, this, &TWrapperPanel::CopyClick);
    connect(MPaste, &QAction::triggered, this, &TWrapperPanel::PasteClick);
    connect(MUndo, &QAction::triggered, this, &TWrapperPanel::UndoClick);
    connect(MSelectAll, &QAction::triggered, this, &TWrapperPanel::SelectAllClick);
    // Going through click() gives the entry the button's own handler, with guarded() around it.
    // The save entry below clicks BSaveAs and so asks for a file name.
    connect(MLoad, &QAction::triggered, BLoad, &QPushButton::click);
    connect(MSave, &QAction::triggered, BSaveAs, &QPushButton::click);

    PopupReference = new QMenu(this);
    RProperties = entry(PopupReference, "&Properties...");
    RCut = entry(PopupReference, "Cu&t");
    RCopy = entry(PopupReference, "&Copy");
    // The reference becomes the current control, so that the frame set's clipboard commands act on it.
    const auto onReference = [this](const std::function<void(QObject * control)> &run) {
        // The reference is looked up when the entry fires, not when the menu is built; if there is
        // none, nothing runs.
        if (QObject *control = menuReference())
            run(control);
    };
    connect(RProperties, &QAction::triggered, this, [this, onReference] {
        onReference([this](QObject *control) {
            if (auto *visual = qobject_cast<TMyyVisual *>(control); visual && visual->Obj())
                ReferenceProperties(*visual->Obj());
        });
    });
    connect(RCut, &QAction::triggered, this, [this, onReference] {
        onReference([this](QObject *control) {
            EditHtml->SetCurrentControl(control);
            CutClick();
        });
    });
    connect(RCopy, &QAction::triggered, this, [this, onReference] {
        onReference([this](QObject *control) {
            EditHtml->SetCurrentControl(control);
            CopyClick();
        });
    });
    // Two slots of the frame set are filled: Frame with the editing menu, and Comment with the
    // menu of the reference objects.
    EditHtml->Menus.SetPopup(TFramePopup::Frame, PopupEditor);
    EditHtml->Menus.SetPopup(TFramePopup::Comment, PopupReference);
}

// The type is tested before the cast, since other events are no QMouseEvent. The event is passed
// on to the base class in either case, so the watched widget still gets it.
bool TWrapperPanel::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Label1 || watched == PanelNormal1) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && OnClick)
        OnClick();
    return QFrame::eventFilter(watched, event);
}

QObject *TWrapperPanel::menuReference() const
{
    return PopupComponentOf(PopupReference);
}

// Runs an action on templates and shows a failure as a message. The refresh follows a failure too,
// because an action may throw halfway: SaveAs() has already taken the new file name when writing
// fails.
void TWrapperPanel::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        plat::prompter().message({"", error.what(), plat::MsgIcon::Error, plat::MsgButtons::Ok});
    }
    refreshFile();
    refreshTemplates();
    UpdateCommands();
}

// The model's list and index count, and the box is rebuilt from them. The flag and the blocker
// keep clear(), addItem() and setCurrentIndex() from being taken for a choice.
void TWrapperPanel::refreshTemplates()
{
    refreshing_ = true;
    const QSignalBlocker quiet(CBmodelli);
    CBmodelli->clear();
    for (const std::string &name : model_->Templates())
        CBmodelli->addItem(QString::fromStdString(name));
    CBmodelli->setCurrentIndex(model_->TemplateIndex());
    refreshing_ = false;
}

void TWrapperPanel::refreshFile()
{
    Lfile->setText(QString::fromStdString(model_->FileLabel()));
    BSave->setVisible(model_->SaveVisible());
}

void TWrapperPanel::UpdateCommands()
{
    if (!model_)
        return; // still being built
    // What Cut and Copy act on follows from the current control: a text box counts through its
    // selected text, another control through being selected itself. A text box is not counted as
    // an object, so one of the two answers passed to the model is false.
    QObject *current = EditHtml->CurrentControl();
    auto *box = qobject_cast<TVekbox *>(current);
    auto *object = box ? nullptr : qobject_cast<TDragCustomControl *>(current);
    const wrapper::TWrapperCommands c = model_->Commands(
        object && object->IsSelected(), box && box->Model().SelectionExists, Vekset1->UndoList().CanUndo());
    PanelNormal1->setVisible(c.ReferenceBar);
    PanelNormal2->setVisible(c.TemplateBar);
    PanelProt->setVisible(c.ParameterBar);
    InsertMenu->menuAction()->setVisible(c.InsertMenu);
    InsertSeparator->setVisible(c.InsertMenu);
    BTextPage->setVisible(c.TextPage);
    MTextPage->setVisible(c.TextPage);
    for (QWidget *w : std::initializer_list<QWidget *>{LSize, BSizeX, BSizeY, EditX, EditY, CBPercent})
        w->setVisible(c.SizeRefs);
    MSizeX->setVisible(c.SizeRefs);
    MSizeY->setVisible(c.SizeRefs);
    for (QPushButton *b : {BMainObject, BMainGeneric})
        b->setVisible(c.MainObject);
    MMainObject->setVisible(c.MainObject);
    MMainGeneric->setVisible(c.MainObject);
    BCut->setEnabled(c.Cut);
    MCut->setEnabled(c.Cut);
    BCopy->setEnabled(c.Copy);
    MCopy->setEnabled(c.Copy);
    BUndo->setEnabled(c.Undo);
    MUndo->setEnabled(c.Undo);
}

void TWrapperPanel::SetCaption(const std::string &caption)
{
    model_->Caption = caption;
    Label1->setText(plat::toQString(caption));
}

// The templates are not read again here. The list is filled from SetMask() and SaveAs(), and for
// the normal kind alone, so the kind has to be set before the mask.
void TWrapperPanel::SetKind(wrapper::TWrapperKind kind)
{
    if (kind == model_->Kind)
        return;
    model_->Kind = kind;
    UpdateCommands();
}

void TWrapperPanel::SetMask(const std::string &mask)
{
    // Goes through guarded() because a new mask can change the template list, the chosen row and
    // the text, and the view must follow.
    guarded([&] { model_->SetMask(mask); });
}

void TWrapperPanel::SetCanIns(bool object, bool size, bool text)
{
    model_->CanInsObj = object;
    model_->CanInsDim = size;
    model_->CanInsText = text;
    UpdateCommands();
}

int TWrapperPanel::GetSizeX() const
{
    return EditX->value();
}
int TWrapperPanel::GetSizeY() const
{
    return EditY->value();
}
void TWrapperPanel::SetSizeX(int value)
{
    // A spin box brings a value outside its range to the nearer bound, so GetSizeX() may return
    // another number than the one given here. The same holds for SetSizeY().
    EditX->setValue(value);
}
void TWrapperPanel::SetSizeY(int value)
{
    EditY->setValue(value);
}
bool TWrapperPanel::IsPercent() const
{
    return CBPercent->isChecked();
}
void TWrapperPanel::SetPercent(bool percent)
{
    CBPercent->setChecked(percent);
}

void TWrapperPanel::SetMainVekset(TVekset *document)
{
    // The document is borrowed. Text loaded after this call is read with its character set, as
    // loading passes through Clear(), which takes the set over again.
    Vekset1->WrapperSet = document;
    takeMainCodePage(*Vekset1);
}

TVekset *TWrapperPanel::MainVekset() const
{
    return Vekset1->WrapperSet;
}

void TWrapperPanel::JoinHost(TVekset *mainDocument, const wrapper::TReferencePick &pick)
{
    SetMainVekset(mainDocument);
    // The host's callback is captured by reference and must outlive its use by the panel. While it
    // is empty the value stays as the model passed it: an image reference starts at -1 and is then
    // not inserted.
    model_->OnGetRif = [&pick](int subtype, std::int32_t &value) {
        if (pick)
            pick(subtype, value);
    };
}

void TWrapperPanel::LoadFromStream(plat::Stream *stream)
{
    if (!stream) {
        model_->LoadFromStream(nullptr);
    } else {
        // The whole stream is read, wherever its position stands. The buffer is cut to the count
        // really read, so that a short read leaves no zero bytes at the end.
        std::string bytes(static_cast<std::size_t>(stream->size()), '\0');
        stream->setPosition(0);
        bytes.resize(stream->read(bytes.data(), bytes.size()));
        model_->LoadFromStream(&bytes);
    }
    UpdateCommands();
}

std::int64_t TWrapperPanel::SaveToStream(std::unique_ptr<plat::MemoryStream> &stream)
{
    std::optional<std::string> bytes;
    // Zero means unmodified, not empty: an emptied text still gives five bytes, the four of the
    // prefix and the closing zero.
    if (model_->SaveToStream(bytes) == 0)
        return 0;
    if (!stream)
        stream = std::make_unique<plat::MemoryStream>();
    // Emptied first, or the tail of a longer earlier text would stay behind the new one.
    stream->clear();
    stream->write(bytes->data(), bytes->size());
    return stream->size();
}

void TWrapperPanel::CutClick()
{
    CutSelection(*EditHtml);
    UpdateCommands();
}

void TWrapperPanel::CopyClick()
{
    EditHtml->CopySelection();
    // The click may have taken the focus to the button; it goes back to the text, so that typing
    // can go on.
    EditHtml->FocusCurrentBox();
    UpdateCommands();
}

void TWrapperPanel::PasteClick()
{
    PasteClipboard(*EditHtml);
    EditHtml->FocusCurrentBox();
    UpdateCommands();
}

void TWrapperPanel::SelectAllClick()
{
    SelectAll(*EditHtml);
    UpdateCommands();
}

void TWrapperPanel::UndoClick()
{
    // The step is taken from the private document's own undo list, not from the main document's.
    const TUndoOutcome outcome = RunUndoStep(
        *EditHtml, [this] { return TVekundoListEditor(Vekset1->UndoList()).Undo(); }, *this);
    UpdateCommands();
    RefocusAfterUndo(outcome);
}

// Reads the object into a plain TReference, lets the model edit that, and writes it back if the
// edit was accepted; after a refusal the object is untouched. The stored text is read and written
// for the two list kinds alone.
void TWrapperPanel::ReferenceProperties(TVekoggetto &object)
{
    EditHtml->FocusCurrentBox();
    wrapper::TReference reference{object.Subtype(), vek::Element(object).Subject(), {}};
    if (isListReference(reference.Subtype))
        reference.Text = object.PrimaryBytes();
    if (!model_->EditReference(reference))
        return;
    vek::ElementEdit(object).SetSubject(reference.Value);
    if (isListReference(reference.Subtype))
        object.SetPrimary(std::make_unique<plat::MemoryStream>(reference.Text));
    // The text is written back only when modified: a changed reference is a change of the text.
    EditHtml->Modified = true;
    // The object may have no control, or one of another type; then there is nothing to redraw.
    if (auto *visual = qobject_cast<TMyyVisual *>(object.Control()))
        visual->UpdateView();
}

void TWrapperPanel::dropFloatList(QPushButton *button, bool files)
{
    // One list at a time, whichever of the two buttons asks.
    if (floatList_)
        return;
    // The list works on a copy of the entries and reports a row number. The row is looked up in
    // the model's own list later, so that list should not change while this one is open.
    auto *list = new TFloatListBox(files ? model_->Files : model_->Parameters, button);
    floatList_ = list;
    button->setEnabled(false);
    // The button may be gone when the list reports, so it is watched, not held by a bare pointer.
    QPointer<QPushButton> guard(button);
    list->OnClosed = [this, guard, files](std::optional<int> chosen) {
        // Released first: handle() has closed the list by now, and the next click must be able to
        // open another.
        floatList_ = nullptr;
        if (guard)
            guard->setEnabled(true);
        if (chosen)
            files ? model_->InsertFile(*chosen) : model_->InsertParameter(*chosen);
        UpdateCommands();
    };
    list->show();
    list->setFocus();
}
