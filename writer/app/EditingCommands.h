// The main window's editing side: edit and preview mode, the Edit and Search commands, browsing by page number and
// the recent-page lists, the status panels and command state that follow the selection, and the character,
// paragraph and style commands. One object joined to TMainForm; the rules it follows are in EditCommandRules,
// PageBrowsingRules, StatusBarTexts and FormatCommandRules.
#pragma once

#include "foundation/uTB97extView.h"
#include "platform/CommandTable.h"
#include "writer/app/EditCommandRules.h"
#include "writer/app/FormatCommandRules.h"
#include "writer/app/WindowPorts.h"

#include <QAction>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class TFColorComboBox;
class TVekconv;
struct TConvertHost;
class TFFontComboBox;
class TInsiemeCornici;
struct TMyFont;
class TOxRuler;
class TOxSpinEdit;
class TVekbox;
class TVekoggetto;
class TVekset;
class TVektesto;
namespace plat {
class Timer;
}

// Run as one command of Window, still named as it was bound.
inline plat::Handler AsWindowCommand(TDocumentWindow &window, plat::Handler run)
{
    run.Run = [&window, body = std::move(run.Run)] { window.Command(body); };
    return run;
}

class TEditingUi : public QObject {
    Q_OBJECT
public:
    TEditingUi(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts);
    ~TEditingUi() override;

    // ---- edit and preview mode
    QAction *EditButton = nullptr;   // checked = edit mode
    QAction *Sololettura1 = nullptr; // "&Read only", checked = preview mode
    QAction *Ricaricapagina1 = nullptr, *CoverButton = nullptr, *SummaryButton = nullptr;
    // A click zone was added: the page is refreshed when preview mode is entered.
    bool ZoneAdded = false;
    void EditButtonClick();
    void Sololettura1Click();
    void EditorEditStart(QObject *control);
    // The window applied a mode (also when a document opens): the buttons, items and object menus follow.
    void ModeApplied(bool editMode);
    // The item of the window (a menu's or toolbar's caption, or a toolbar's object name) as the mode switch sees it.
    QObject *ModeItem(const std::string &name) const;
    bool ModeItemVisible(const std::string &name) const;
    // The page shown again from the document once it was changed (stores the edited copy).
    void RefreshCurrentPage();
    void ReloadPage();

    // ---- the Edit and Search commands
    QMenu *EditMenu = nullptr;
    QAction *EditCutItem = nullptr, *EditCopyItem = nullptr, *EditPasteItem = nullptr, *UndoItem = nullptr,
            *RedoItem = nullptr, *SymbolItem = nullptr, *ImportItem = nullptr, *FloatingCutItem = nullptr;
    QAction *CutButton = nullptr, *CopyButton = nullptr, *PasteButton = nullptr, *UndoButton = nullptr,
            *RedoButton = nullptr, *UndoDropButton = nullptr;
    QAction *SearchItem = nullptr, *BooleanSearchItem = nullptr, *ReplaceItem = nullptr, *SearchAgainItem = nullptr,
            *SearchDocumentItem = nullptr;
    void EditCut();
    void EditCopy();
    void EditPaste();
    void UndoButtonClick();
    // The steps picked in the undo history under its button.
    void UndoDropClick();
    void AfterUndo(QObject *touched, QObject *remembered);
    void Simbolo1Click();
    void Importa1Click();
    void SearchOnWordPage(bool followMaximised);
    void SearchOnReplacePage();
    void Ripetiultimaricerca1Click();
    void Ripetinellipertesto1Click();

    // ---- page browsing and recent pages
    TOxToolBar97 *ToolbarEdit = nullptr;
    TOxSpinEdit *PageNumber = nullptr;
    QAction *Pagina11 = nullptr, *Pagina12 = nullptr, *ShowFramesItem = nullptr;
    QMenu *Vaiapagina1 = nullptr, *PopupMenuChPag = nullptr;
    QAction *N37 = nullptr, *N39 = nullptr, *Vaiaprossimaslide1 = nullptr;
    void PageChanged(int page);
    void BrowseToTypedPage();
    void Pagina11Click(int tag);
    void AddRecentPageItem(int page);
    void ClearRecentPages();
    void FillRecentPages();
    void RefreshRecentPageCaptions();
    void GoToRecentPage(int page);
    void PopupMenuChPagPopup();
    void GoToHeaderOrFooter(bool footer);
    // The header (footer) page of the page shown in the current box; null when it has none.
    TVekoggetto *HeaderOrFooterPage(bool footer) const;
    // The page the shown page names as the next of its slide show; null when it names none.
    TVekoggetto *NextSlidePage() const;
    void ScegliDaAnteprima1Click();
    bool PageNumberRed() const;
    // The pages a recent list holds, top first.
    std::vector<int> RecentPages(QMenu *menu) const;
    // The five "&Quick special link to" submenus: of the Insert menu, the Image menu, the picture and zone
    // pop-ups and the frame pop-ups (moved into the frame pop-up being opened), each "Cover", a separator, then
    // the recent pages.
    std::array<QMenu *, 5> QuickLinkMenus{};

    // ---- status and command state
    std::array<QLabel *, 4> Panels{};
    QAction *LinkZone = nullptr, *PrimoPiano = nullptr, *SecondoPiano = nullptr, *CancelClickZone = nullptr;
    // "Link for image": down when the picture has a link where the mouse was last.
    QAction *LinkImmagine = nullptr;
    QAction *CancColonna = nullptr, *CancRiga = nullptr;
    // The table pop-up's delete items, enabled with those of the Table menu.
    QAction *CancColonnaPopup = nullptr, *CancRigaPopup = nullptr;
    void EditorSelectionChange(QObject *control);
    // The control the last object pop-up menu opened on; every selection change forgets it.
    QObject *PopupControl() const { return popupControl_.data(); }
    void SetPopupControl(QObject *control) { popupControl_ = control; }
    // The pop-up's control for the command that acts on it: read once, then forgotten.
    QObject *TakePopupControl()
    {
        QObject *control = popupControl_.data();
        popupControl_ = nullptr;
        return control;
    }
    void UpdateTextControls();
    void UpdateImageControls();
    void UpdateFloatingControls();
    void UpdateObjectControls();
    void EnableClipboardCommands(bool enable);
    void ShowModifiedState();
    void ExportProgress(int page, int total, int phase);
    // The converters report their progress here: a converter of the window's own, and the host lent to the
    // export and import dialogs.
    void JoinProgress(TVekconv &converter);
    void JoinProgress(TConvertHost &converterHost);
    void EditorRulerPosChanged(QObject *box);
    std::string PanelText(int panel) const;

    // ---- character, paragraph and style commands
    TOxToolBar97 *ToolbarFormato = nullptr, *ToolbarParag = nullptr, *ToolbarInsert = nullptr, *ToolbarImage = nullptr,
                 *ToolbarTable = nullptr, *ToolbarFloating = nullptr;
    QMenu *InsertMenu = nullptr, *FormatMenu = nullptr, *ToolsMenu = nullptr;
    // The five object menus.
    QMenu *ImageMenu = nullptr, *ButtonMenu = nullptr, *TableMenu = nullptr, *FloatingMenu = nullptr,
          *ObjectMenu = nullptr;
    QAction *FontButton = nullptr, *BoldButton = nullptr, *ItalicButton = nullptr, *LinkButton = nullptr;
    QAction *LeftAlign = nullptr, *CenterAlign = nullptr, *RightAlign = nullptr, *Justify = nullptr;
    QAction *BulletsButton = nullptr, *NumberButton = nullptr, *RiduciRientroButton = nullptr,
            *AumentaRientroButton = nullptr;
    QAction *Normale1 = nullptr, *Apice1 = nullptr, *Pedice1 = nullptr;
    QAction *Stili1 = nullptr, *Stileparagrafo1 = nullptr, *Nuovostile1 = nullptr, *Riformatta1 = nullptr,
            *PasteFromItem = nullptr, *FontItem = nullptr, *SuperSubMenu = nullptr;
    TFFontComboBox *FontName = nullptr;
    TFColorComboBox *FontColor = nullptr;
    TOxSpinEdit *FontSize = nullptr;
    QComboBox *ParStyle = nullptr;
    TOxRuler *Ruler = nullptr;
    // "&Font..." and the Font button: the font dialog on the selection's font; its font applied as one undo step.
    void SelectFont();
    void ApplyFontSize();
    void FontNameClick();
    void FontNameReturn();
    void FontColorClick();
    void BoldButtonClick();
    void ItalicButtonClick();
    void SetVertPos(std::uint8_t position);
    void AlignButtonClick(int tag);
    void BulletsButtonClick(QAction *pressed);
    void IndentButtonClick(bool increase);
    // The ruler's markers released: which ones moved, the positions in the ruler's unit.
    enum class TRulerMove { Indent, Left, IndentAndLeft, Right };
    void RulerChanged(TRulerMove move, double indent, double left, double right);
    // A ruler marker is taken and let go: the current box's caret does not blink meanwhile.
    void RulerMoveStart();
    void RulerMoveStop();
    void RefillStyleCombo();
    void ApplyComboStyle();
    void ChooseComboStyle();
    void ParStyleReturn();
    void Nuovostile1Click();
    void NewStyleDialog(const std::string &name, bool apply);
    void StyleParButtonClick();
    void Stileparagrafo1Click();

    // Toolbars keep their widgets when docked elsewhere: the contents the window must keep are the widgets' own.

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildModeItems();
    // "Go to next slide" of the page pop-up: the page the shown one names as its slide show's next.
    void Vaiaprossimaslide1Click();
    void buildEditCommands();
    // The item of the command table's row Id, Run registered as its command.
    QAction *item(const char *id, plat::Handler run, std::function<plat::CommandState()> status = {});
    void buildBrowsing();
    void buildStatus();
    void buildFormatting();
    void applyModeItems(bool editMode);
    void runUndo(const std::function<QObject *()> &step);
    void collectClipboardItems();
    // Change on the current text box as one command (nothing without one), then the controls and the focus.
    void onTextBox(bool inHelpMode, const std::function<void(TVekbox &box)> &change);
    // The style box refilled, showing the style a dialog edited.
    void showEditedStyle(const std::string &name);
    TVekbox *currentTextBox() const;
    TVekset &document() const;
    TInsiemeCornici &host() const;
    void command(const std::function<void()> &body);
    void focusBack();
    void showPage(int page);
    bool pageIsLive(int page) const;
    void setPageNumberRed(bool red);
    void showObjectMenu(writerapp::TObjectMenu menu);
    void setPanel(int panel, const std::string &text);
    void showSimple(const std::string &text);
    void clearSimple();
    void addRecentEntry(QMenu *menu, QAction *separator, int page, const std::function<void(int)> &onClick);
    void buildQuickLinkMenus();

    TDocumentWindow &window_;
    TWindowFrame &frame_;
    TWindowParts &parts_;
    bool updatingControls_ = false;
    QPointer<QObject> popupControl_;
    writerapp::TFontNameReturn fontNameReturn_;
    plat::Timer *timerRuler_ = nullptr;
    QPointer<QObject> rulerBox_;
    bool pageNumberRed_ = false;
    std::vector<QPointer<QAction>> clipboardItems_;
    // The link items that need a selection, and the Format menu's items on the caret's link.
    std::vector<QPointer<QAction>> linkItems_;
    QPointer<QAction> linkPropertiesItem_, followLinkItem_;
    // The separators after which the quick special-link submenus list their pages (N38, N40, N41, N43, N50).
    std::array<QAction *, 5> quickSeparators_{};
    // The box whose caret a ruler drag stopped, while it does.
    QPointer<TVekbox> caretStoppedBox_;
};

// Sets a flag for the lifetime of the object and restores what it was.
class TUpdatingGuard {
public:
    explicit TUpdatingGuard(bool &flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~TUpdatingGuard() { flag_ = before_; }
    TUpdatingGuard(const TUpdatingGuard &) = delete;
    TUpdatingGuard &operator=(const TUpdatingGuard &) = delete;

private:
    bool &flag_;
    bool before_;
};
