// The format, paragraph and object toolbars, the Insert, Format and Tools menus and the object menus; the
// character, paragraph, ruler and paragraph-style commands on the current text box.
#include "writer/app/EditingCommands.h"

#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekParaEdit.h"
#include "edit/uVekTextEdit.h"
#include "edit/uVekboxEdit.h"
#include "foundation/FontcombView.h"
#include "foundation/OxRulerView.h"
#include "foundation/OxSpinView.h"
#include "foundation/u3LowResources.h"
#include "foundation/u3MyFont.h"
#include "foundation/uConvert.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "textbox/uVekParaAttributes.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/StyleTableEditor.h"
#include "write/UndoEditor.h"
#include "write/VeksetEditor.h"
#include "writer/app/LinkCommands.h"
#include "writer/dialogs/parts/DialogFactory.h"
#include "writer/dialogs/styles/StyleDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <initializer_list>
#include <tuple>

using namespace writerapp;

namespace {

// Escape in a box of the format tool bars leaves it for the page, as a choice made there does.
class EscapeToPage : public QObject {
public:
    // The filter is made a child of the box it watches, so the box owns it and deletes it; callers
    // need not keep the pointer.
    EscapeToPage(QWidget *box, std::function<void()> toPage) : QObject(box), toPage_(std::move(toPage))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // Returning true ends the event here, so the box does not also act on the Escape; other
        // keys and events pass through untouched.
        toPage_();
        return true;
    }

private:
    std::function<void()> toPage_;
};

} // namespace

// Fetches the menus and tool bars first, because the boxes made further down take those bars as
// parents and are inserted into them. After that it ties each command to its handler. Most
// handlers go through onTextBox, which finds the text box when the command runs, so nothing here
// depends on a page being open.
void TEditingUi::buildFormatting()
{
    plat::CommandMenus &menus = frame_.CommandMenus();
    InsertMenu = menus.Menu("&Insert");
    FormatMenu = menus.Menu("Fo&rmat");
    ToolsMenu = menus.Menu("&Tools");
    ImageMenu = menus.Menu("&Image");
    ButtonMenu = menus.Menu("&Button");
    TableMenu = menus.Menu("T&able");
    FloatingMenu = menus.Menu("&Floating frame");
    ObjectMenu = menus.Menu("&Object");
    // Run by the insert commands (TObjectCommands).
    PasteFromItem = menus.Action("insert.paste-page-from");

    // The table's tool bars by their captions, named for the saved tool bar layout and the edit-mode items.
    const std::tuple<TOxToolBar97 **, const char *, const char *> bars[] = {
        {&ToolbarFormato, "Format", "ToolbarFormato"}, {&ToolbarParag, "Paragraphs", "ToolbarParag"},
        {&ToolbarInsert, "Insert", "ToolbarInsert"},   {&ToolbarImage, "Image", "ToolbarImage"},
        {&ToolbarTable, "Table", "ToolbarTable"},      {&ToolbarFloating, "Floating frame", "ToolbarFloating"}};
    for (const auto &[bar, caption, name] : bars) {
        *bar = qobject_cast<TOxToolBar97 *>(menus.ToolBar(caption));
        (*bar)->setObjectName(name);
    }

    // ---- characters
    FontItem = item("format.font", PM_CALLS(SelectFont));
    FontButton = item("toolbar-format.font", PM_CALLS(SelectFont));
    FontName = new TFFontComboBox(ToolbarFormato, frame_.Widget()); // its list loaded once the window is on screen
    FontName->setObjectName("FontName");
    FontName->setToolTip("Changes font");
    // Only fonts that scale to every size the size box offers.
    FontName->SetTrueTypeOnly(true);
    FontName->setMinimumWidth(150);
    FontName->OnClick = [this](QObject *) { FontNameClick(); };
    // The three boxes are each inserted directly before the bold button, so their order on the bar
    // is the order of these calls: name, colour, size, bold.
    ToolbarFormato->insertWidget(menus.Action("toolbar-format.bold"), FontName);
    FontColor = new TFColorComboBox(ToolbarFormato);
    FontColor->setObjectName("FontColor");
    FontColor->OnClick = [this](QObject *) { FontColorClick(); };
    // The colour prompt starts from the colour the box shows; a cancelled prompt gives no value
    // and leaves the box as it was.
    FontColor->OnCustomColor = [this](QObject *) {
        const auto shown = static_cast<std::uint32_t>(FontColor->ColorValue());
        if (const std::optional<std::uint32_t> chosen = plat::prompter().color({"", shown}))
            FontColor->SetColorValue(static_cast<TColor>(*chosen));
    };
    ToolbarFormato->insertWidget(menus.Action("toolbar-format.bold"), FontColor);
    FontSize = new TOxSpinEdit(ToolbarFormato);
    FontSize->setObjectName("FontSize");
    FontSize->setFixedWidth(50);
    FontSize->SetMaxValue(1638);
    FontSize->OnReturn = [this](QObject *) { ApplyFontSize(); };
    FontSize->OnBtnClick = [this](QObject *) { ApplyFontSize(); };
    ToolbarFormato->insertWidget(menus.Action("toolbar-format.bold"), FontSize);
    // Checkable, because the click handler reads the button's new checked state to know whether to
    // add or remove the style.
    BoldButton = item("toolbar-format.bold", PM_CALLS(BoldButtonClick));
    BoldButton->setCheckable(true);
    ItalicButton = item("toolbar-format.italic", PM_CALLS(ItalicButtonClick));
    ItalicButton->setCheckable(true);
    // Run by the link commands.
    LinkButton = menus.Action("toolbar-format.link");
    LinkButton->setCheckable(true);

    SuperSubMenu = menus.Menu("Fo&rmat > &Superscript - Subscript")->menuAction();
    Normale1 = item("format.normal", PM_CALLS(SetVertPos, vpNormal));
    Apice1 = item("format.superscript", PM_CALLS(SetVertPos, vpSuperscript));
    Pedice1 = item("format.subscript", PM_CALLS(SetVertPos, vpSubscript));

    // ---- paragraphs (the alignments one group of the table; at most one list kind)
    LeftAlign = item("toolbar-paragraphs.align-left", PM_CALLS(AlignButtonClick, 0));
    // The number is the alignment value AlignButtonClick writes into the paragraph unchanged. It
    // does not follow the order of the buttons: centre is 2 and right is 1.
    CenterAlign = item("toolbar-paragraphs.center", PM_CALLS(AlignButtonClick, 2));
    RightAlign = item("toolbar-paragraphs.align-right", PM_CALLS(AlignButtonClick, 1));
    Justify = item("toolbar-paragraphs.justified", PM_CALLS(AlignButtonClick, 3));
    auto *lists = new QActionGroup(this);
    // The optional form of exclusion lets the pressed button be released again, leaving both up,
    // which is how a list is turned off.
    lists->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction **button : {&BulletsButton, &NumberButton}) {
        const char *id =
            button == &BulletsButton ? "toolbar-paragraphs.bullet-list" : "toolbar-paragraphs.numbered-list";
        *button = menus.Action(id);
        (*button)->setCheckable(true);
        lists->addAction(*button);
        // Copied so that the handler holds the action itself; the loop variable is gone by the
        // time the button is pressed.
        QAction *pressed = *button;
        menus.Handle(id, PM_CALLS(BulletsButtonClick, pressed));
    }
    RiduciRientroButton = item("toolbar-paragraphs.reduce-indent", PM_CALLS(IndentButtonClick, false));
    AumentaRientroButton = item("toolbar-paragraphs.increase-indent", PM_CALLS(IndentButtonClick, true));

    // ---- paragraph styles
    ParStyle = new QComboBox(ToolbarParag);
    ParStyle->setObjectName("ParStyle");
    ParStyle->setToolTip("Change style");
    ParStyle->setStatusTip("Apply or define a paragraph style");
    ParStyle->setEditable(true);
    // A typed name is not added to the list by the combo itself; the list is filled only by
    // RefillStyleCombo from the document's styles.
    ParStyle->setInsertPolicy(QComboBox::NoInsert);
    ParStyle->setMinimumWidth(140);
    ParStyle->setEditText("[no style...]");
    // This signal comes from a user's choice even when the same entry is picked again, and
    // ChooseComboStyle relies on that to offer its choices for a style the paragraph already has.
    // Changes made while the window updates its controls are ignored.
    connect(ParStyle, &QComboBox::activated, this, [this] {
        if (!frame_.UpdatingControls())
            command([this] { ChooseComboStyle(); });
    });
    connect(ParStyle->lineEdit(), &QLineEdit::returnPressed, this, [this] { ParStyleReturn(); });
    QAction *styleButton = item("toolbar-paragraphs.style", PM_CALLS(Stileparagrafo1Click));
    ToolbarParag->insertWidget(styleButton, ParStyle);
    for (QWidget *box : std::initializer_list<QWidget *>{FontName, FontColor, FontSize, ParStyle})
        new EscapeToPage(box, [this] { focusBack(); });
    Stili1 = item("format.styles", PM_CALLS(StyleParButtonClick));
    Stili1->setStatusTip("Edit styles");
    Stileparagrafo1 = item("format.paragraph-style", PM_CALLS(Stileparagrafo1Click));
    Stileparagrafo1->setStatusTip("Edit current paragraph's style");
    Nuovostile1 = item("format.new-style", PM_CALLS(Nuovostile1Click));
    Nuovostile1->setStatusTip("Create a new style");
    // ApplyComboStyle opens no command of its own, since its other callers already run inside one;
    // called straight from the menu it needs this wrapper.
    Riformatta1 = item("format.reformat", AsWindowCommand(window_, PM_CALLS(ApplyComboStyle)));
    Riformatta1->setStatusTip("Update current selection with current style");

    // ---- the object toolbars' commands that follow the selection (the object commands run the zone and
    // column items)
    // Run by the link commands.
    LinkImmagine = menus.Action("toolbar-image.link-for-image");
    LinkImmagine->setObjectName("LinkImmagine");
    LinkImmagine->setCheckable(true);
    LinkZone = menus.Action("toolbar-image.link-zone");
    PrimoPiano = menus.Action("toolbar-image.bring-to-front");
    SecondoPiano = menus.Action("toolbar-image.send-to-back");
    CancelClickZone = menus.Action("toolbar-image.delete-zone");
    CancColonna = menus.Action("table.delete-column");
    CancRiga = menus.Action("table.delete-row");
    CancColonnaPopup = menus.Action("popup-table.delete-column");
    CancRigaPopup = menus.Action("popup-table.delete-row");

    // ---- the ruler over the page host
    QToolBar *rulerBar = frame_.Widget().addToolBar("Ruler");
    rulerBar->setObjectName("ToolbarRuler");
    Ruler = new TOxRuler(rulerBar);
    Ruler->setObjectName("Ruler");
    // RulerChanged sets the paragraph to the same unit before it writes the positions, so a change
    // of unit here must be made there too.
    Ruler->SetUnitOfMeasure(umMillimeters);
    Ruler->SetDivisions(10);
    Ruler->setMinimumWidth(400);
    Ruler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Ruler->setFixedHeight(26);
    rulerBar->addWidget(Ruler);
    // Makes one handler for each kind of move. The handler reads all three positions from the
    // ruler when the move ends, and the kind tells RulerChanged which of them to write.
    const auto rulerMoved = [this](TRulerMove move) {
        return [this, move](QObject *) {
            RulerChanged(move, Ruler->Model().Indent(), Ruler->Model().MargLeft(), Ruler->Model().MargRight());
        };
    };
    Ruler->OnIndentChangedAfterMove = rulerMoved(TRulerMove::Indent);
    Ruler->OnLeftChangedAfterMove = rulerMoved(TRulerMove::Left);
    Ruler->OnIAndLChangedAfterMove = rulerMoved(TRulerMove::IndentAndLeft);
    Ruler->OnRightChangedAfterMove = rulerMoved(TRulerMove::Right);
    Ruler->OnMoveStart = [this](QObject *) { RulerMoveStart(); };
    Ruler->OnMoveStop = [this](QObject *) { RulerMoveStop(); };
    // Without a current text box the target is set to null rather than left as the ruler passed
    // it.
    Ruler->OnGetTarget = [this](QObject *, QWidget *&target) {
        TVekbox *box = currentTextBox();
        target = box ? qobject_cast<QWidget *>(PageViewOfBox(box)) : nullptr;
    };
}

// ---- characters --------------------------------------------------------------------------------------------------

void TEditingUi::onTextBox(bool inHelpMode, const std::function<void(TVekbox &box)> &change)
{
    // While the window sets its own controls their change events are no commands.
    if ((window_.HelpMode() && !inHelpMode) || frame_.UpdatingControls())
        return;
    // The box is looked up inside the command, so without one nothing changes and the focus stays
    // where it is. The body borrows the caller's change by reference, so it has to run before this
    // function returns.
    command([&] {
        TVekbox *box = currentTextBox();
        if (!box)
            return;
        change(*box);
        // Runs after the change so that the tool bars show what the text now has, and also when
        // the change gave up early, as after a cancelled font dialog.
        UpdateTextControls();
        focusBack();
    });
}

void TEditingUi::SelectFont()
{
    // Tested before the command starts, so that neither help mode nor a shortage of resources gets
    // as far as opening the dialog.
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    onTextBox(false, [this](TVekbox &box) {
        TVekTextEditor editor(box.Model());
        TMyFont start;
        // The dialog opens on the font of the current text rather than on a default one.
        editor.AssignTo(start);
        const std::optional<TMyFont> chosen = OpenDialog<FontDialog>(window_.Dialogs(), start);
        if (!chosen)
            return;
        const TMyFont &font = *chosen;
        // The dialog's font is one change to the author: the four attributes it sets are undone together.
        TVekset *document = box.Model().Document();
        // The mark is the undo list's push count before the first setter; JoinSince later folds
        // everything pushed after it into one entry. It must therefore be taken before any
        // attribute is set.
        const std::uint64_t mark = document ? document->UndoList().UndoPushes() : 0;
        editor.SetColor(font.Color);
        // An empty name means no font name to apply, so the text keeps its own while colour, style
        // and size are still set.
        if (!font.Name.empty())
            editor.SetFontName(font.Name);
        editor.SetStyle(font.Style);
        editor.SetSize(font.Size);
        if (document)
            TVekundoListEditor(document->UndoList()).JoinSince(mark, "Apply font " + font.Name);
    });
}

void TEditingUi::ApplyFontSize()
{
    onTextBox(false, [this](TVekbox &box) {
        const int size = FontSizeFrom(FontSize->text().toStdString());
        TVekTextEditor(box.Model()).SetSize(size);
        // Puts the size actually applied back into the box: typing "abc" applies and shows 10,
        // typing 0 applies and shows 1.
        FontSize->SetValue(size);
    });
}

void TEditingUi::FontNameClick()
{
    onTextBox(false, [this](TVekbox &box) {
        TVekTextEditor(box.Model()).SetFontName(FontName->FontName());
        // Noted inside the change, so a pick that found no text box does not count as applied and
        // a following Return can still try it.
        fontNameReturn_.Picked();
    });
}

void TEditingUi::FontNameReturn()
{
    // Asking also clears the mark, so a pick silences one Return only, and the Return after that
    // applies the name again.
    if (fontNameReturn_.ReturnApplies())
        FontNameClick();
}

void TEditingUi::FontColorClick()
{
    onTextBox(false, [this](TVekbox &box) { TVekTextEditor(box.Model()).SetColor(FontColor->ColorValue()); });
}

namespace {

// The argument down is the button's state after the click, since a checkable action switches
// before its handler runs. Only the one style goes into the set to add or the set to remove.
void toggleStyle(TVekbox &box, TFontStyle style, bool down)
{
    if (down)
        TVekTextEditor(box.Model()).ChangeStyle({style}, {});
    else
        TVekTextEditor(box.Model()).ChangeStyle({}, {style});
}

} // namespace

void TEditingUi::BoldButtonClick()
{
    // Bold and italic pass true and so work in help mode as well, where the other text commands
    // here are refused.
    onTextBox(true, [this](TVekbox &box) { toggleStyle(box, fsBold, BoldButton->isChecked()); });
}

void TEditingUi::ItalicButtonClick()
{
    onTextBox(true, [this](TVekbox &box) { toggleStyle(box, fsItalic, ItalicButton->isChecked()); });
}

void TEditingUi::SetVertPos(std::uint8_t position)
{
    onTextBox(false, [position](TVekbox &box) { TVekTextEditor(box.Model()).SetVertPos(position); });
}

// ---- paragraphs --------------------------------------------------------------------------------------------------

void TEditingUi::AlignButtonClick(int tag)
{
    onTextBox(false, [tag](TVekbox &box) { TVekParaEditor(box.Model()).SetAlignment(static_cast<std::uint8_t>(tag)); });
}

void TEditingUi::BulletsButtonClick(QAction *)
{
    // The state of both buttons decides, not which one was pressed. Pressing bullets while
    // numbering is down releases numbering and gives nbBullet; pressing bullets again leaves both
    // up and gives nbNone.
    onTextBox(false, [this](TVekbox &box) {
        TVekParaEditor(box.Model())
            .SetNumbering(NumberingFromButtons(BulletsButton->isChecked(), NumberButton->isChecked()));
    });
}

void TEditingUi::IndentButtonClick(bool increase)
{
    onTextBox(false, [increase](TVekbox &box) {
        TVekParaAttributes &para = box.Model().ParaAttributes();
        // The step is the ruler's 10 mm, in the paragraph's own unit as the indents are read and written.
        const TIndents now{para.GetLeftMargin(), para.GetFirstIndent()};
        // With left 15 and first 8, a reduction gives left 5 and first 0, while an increase gives
        // left 25 and keeps first at 8.
        const TIndents next = increase ? IncreaseIndent(now) : ReduceIndent(now);
        TVekParaEditor(para).SetLeftMargin(next.left);
        // Increasing never alters the first-line indent and reducing does so only when it would
        // pass the left margin, so the attribute is written only when it differs.
        if (next.first != now.first)
            TVekParaEditor(para).SetFirstIndent(next.first);
    });
}

void TEditingUi::RulerChanged(TRulerMove move, double indent, double left, double right)
{
    onTextBox(false, [&](TVekbox &box) {
        TVekParaAttributes &para = box.Model().ParaAttributes();
        // The unit is set before any position is written, because the ruler's numbers are
        // millimetres and would be read in the paragraph's previous unit otherwise.
        TVekParaEditor(para).SetMeasureUnit(static_cast<std::uint8_t>(umMillimeters));
        // A combined move passes this test and the next one. With indent 5.8 and left 20.3 it
        // writes 5 and 20, and the right margin is not touched.
        if (move == TRulerMove::Indent || move == TRulerMove::IndentAndLeft)
            TVekParaEditor(para).SetFirstIndent(static_cast<float>(RulerUnits(indent)));
        if (move == TRulerMove::Left || move == TRulerMove::IndentAndLeft)
            TVekParaEditor(para).SetLeftMargin(static_cast<float>(RulerUnits(left)));
        if (move == TRulerMove::Right)
            TVekParaEditor(para).SetRightMargin(static_cast<float>(RulerUnits(right)));
    });
}

void TEditingUi::RulerMoveStart()
{
    // A blinking caret would paint over the guide line the drag draws across the page.
    TVekbox *box = currentTextBox();
    // A caret that was not blinking is not remembered, so the end of the drag will not start it.
    caretStoppedBox_ = box && box->CaretMark()->Blinking() ? box : nullptr;
    if (caretStoppedBox_)
        caretStoppedBox_->CaretMark()->SetBlinking(false);
}

void TEditingUi::RulerMoveStop()
{
    // Only the caret the drag stopped starts again, and only while its box still exists.
    if (TVekbox *box = caretStoppedBox_.data())
        box->CaretMark()->SetBlinking(true);
    // Forgetting the box makes a second stop without a new start do nothing.
    caretStoppedBox_ = nullptr;
}

// ---- paragraph styles --------------------------------------------------------------------------------------------

void TEditingUi::RefillStyleCombo()
{
    // Emptying and refilling the combo raises its change signals; under the guard the handlers do
    // not take them for the user's commands.
    TUpdatingGuard guard(frame_.UpdatingControls());
    // Clearing an editable combo empties its text as well, so the text is kept here and put back
    // at the end.
    const QString text = ParStyle->currentText();
    ParStyle->clear();
    // Must come before the names are read: styles are found by name through StyleByName, and two
    // entries with one name could not be told apart in the list.
    TVekStyleTableEditor(document().Styles()).MakeStyleNamesUnique();
    std::vector<std::string> names = TVekStyleTableEditor(document().Styles()).StyleNames();
    // Sorted by the bytes of the book's code page, so capitals come before small letters: "Zeta"
    // stands ahead of "alpha".
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        ParStyle->addItem(CodecOf(&document()).Decode(name));
    ParStyle->setEditText(text);
}

namespace {

// The callers here pass mode 0 to open the dialog on all styles, 1 to edit the given style and 2
// to make a new one from the prototype. They act on the document only when the answer's Ok is set.
StylesAnswer runStyles(TDialogHost &host, int mode, TVekoggetto *styleToEdit, TVekoggetto *prototype)
{
    return OpenDialog<StylesDialog>(host, StylesRequest{mode, styleToEdit, prototype});
}

// The style name Box holds, as the book's bytes; nothing (after the refusal) when the book's code page lacks letters
// of it, for no style can bear such a name.
std::optional<std::string> styleNameIn(TVekset &document, const QComboBox &box)
{
    return keptText::Take(CodecOf(&document), box.currentText(), "The style's name");
}

} // namespace

void TEditingUi::showEditedStyle(const std::string &name)
{
    // The refill restores the old text of the combo, so the edited name has to be set after it.
    RefillStyleCombo();
    ParStyle->setEditText(CodecOf(&document()).Decode(name));
}


void TEditingUi::ApplyComboStyle()
{
    const std::optional<std::string> name = styleNameIn(document(), *ParStyle);
    TVekbox *box = currentTextBox();
    // A refused or empty name, or no text box, leaves the paragraph's style alone; the focus still
    // returns to the page.
    if (name && !name->empty() && box) {
        TVekParaEditor(box->Model()).SetStyle(*name);
        UpdateTextControls();
    }
    focusBack();
}

// Decides what choosing a style means. A style other than the paragraph's is applied at once. The
// paragraph's own style does nothing if the text matches it; if the text was formatted
// differently, the user is asked whether to change the style or to apply it again.
void TEditingUi::ChooseComboStyle()
{
    TVekbox *box = currentTextBox();
    if (window_.HelpMode() || !box)
        return;
    const std::optional<std::string> typed = styleNameIn(document(), *ParStyle);
    if (!typed) {
        focusBack();
        return;
    }
    const std::string &name = *typed;
    if (TVekParaEditor(box->Model()).GetStyleName() != name) {
        ApplyComboStyle();
        return;
    }
    if (!TVekTextEditor(box->Model()).DiffersFromStyle(name)) {
        focusBack();
        return;
    }
    const int choice = OpenDialog<StyleChoiceDialog>(window_.Dialogs(), name);
    // Answer 1 redefines the style from the text, 3 applies the style again over the text's own
    // formatting, and any other answer changes nothing.
    if (choice == 1) {
        // The prototype gathers the paragraph's attributes first and then the text's, and hands
        // the dialog both as the style's proposed new look.
        std::unique_ptr<TVekoggetto> prototype = TVekParaEditor(box->Model()).MakeStyleObject();
        TVekTextEditor(box->Model()).CopyToStyleObject(*prototype);
        TVekoggetto *style = TVekStyleTableEditor(document().Styles()).StyleByName(name);
        if (runStyles(window_.Dialogs(), 1, style, prototype.get()).Ok) {
            // A changed style can alter other paragraphs that use it, so the pages are laid out
            // again and not just this box.
            host().ReformatFramePages();
            focusBack();
            UpdateTextControls();
        }
    } else if (choice == 3) {
        ApplyComboStyle();
    } else {
        focusBack();
    }
}

void TEditingUi::ParStyleReturn()
{
    if (window_.HelpMode() || !currentTextBox())
        return;
    command([this] {
        {
            // While this is held, a choice signalled by the combo is ignored, so one Return does
            // not run ChooseComboStyle twice. The inner block releases it before the controls are
            // updated.
            TUpdatingGuard guard(frame_.UpdatingControls());
            // A name no style has yet makes a new style of that name: the book keeps it, or refuses it here.
            const std::optional<std::string> name = styleNameIn(document(), *ParStyle);
            // Leaves the whole command, not just the block, so after a refused name the controls
            // are not reset.
            if (!name)
                return;
            if (TVekStyleTableEditor(document().Styles()).StyleByName(*name))
                ChooseComboStyle();
            else
                NewStyleDialog(*name, true);
        }
        UpdateTextControls();
    });
}

void TEditingUi::Nuovostile1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    command([this] {
        // The lookup's pointer serves as the answer, non-null meaning taken: with "New style 0"
        // and "New style 1" in the table the proposal is "New style 2".
        NewStyleDialog(ProposedStyleName([this](const std::string &n) {
                           return TVekStyleTableEditor(document().Styles()).StyleByName(n);
                       }),
                       false);
    });
}

// Opens the styles dialog on a prototype built from the current paragraph and text, or on a blank
// paragraph style when there is no text box. The prototype belongs to this function and lives
// until the dialog has closed. The argument apply also gives the new style to the current
// paragraph.
void TEditingUi::NewStyleDialog(const std::string &name, bool apply)
{
    std::unique_ptr<TVekoggetto> prototype;
    if (TVekbox *box = currentTextBox()) {
        prototype = TVekParaEditor(box->Model()).MakeStyleObject();
        TVekTextEditor(box->Model()).CopyToStyleObject(*prototype);
    } else {
        prototype = document().Objects().NewObject(stileParagrafo);
        prototype->InitNew();
    }
    // Set after the copying, so that nothing taken over from the paragraph can replace the
    // proposed name.
    prototype->SetName(name);
    const StylesAnswer answer = runStyles(window_.Dialogs(), 2, nullptr, prototype.get());
    if (!answer.Ok)
        return;
    // Uses the name from the dialog, where the user may have altered the proposal. It must come
    // before ApplyComboStyle, which reads the style to apply from the combo's text.
    showEditedStyle(answer.EditedName);
    if (apply)
        ApplyComboStyle();
}

void TEditingUi::StyleParButtonClick()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    command([this] {
        TVekbox *box = currentTextBox();
        // The current paragraph's style is preselected; without a text box the dialog still opens,
        // with no style given.
        TVekoggetto *style =
            box ? TVekStyleTableEditor(document().Styles()).StyleByName(TVekParaEditor(box->Model()).GetStyleName())
                : nullptr;
        if (runStyles(window_.Dialogs(), 0, style, nullptr).Ok) {
            RefillStyleCombo();
            UpdateTextControls();
        }
        focusBack();
    });
}

void TEditingUi::Stileparagrafo1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    command([this] {
        TVekbox *box = currentTextBox();
        if (box) {
            // Unlike the general styles command this one edits the current paragraph's style, so
            // without a text box it only returns the focus.
            TVekoggetto *style =
                TVekStyleTableEditor(document().Styles()).StyleByName(TVekParaEditor(box->Model()).GetStyleName());
            if (const StylesAnswer answer = runStyles(window_.Dialogs(), 1, style, nullptr); answer.Ok) {
                showEditedStyle(answer.EditedName);
                // The box's text takes on the edited style before the controls are updated,
                // otherwise they would show the attributes from before the edit.
                ReapplyStyles(*box);
                UpdateTextControls();
            }
        }
        focusBack();
    });
}
