// The windows of the special-links dialog (`TFLinkSpec`, over TFLinkSpecModel) and of the insert-object dialog
// (`TFcommenti`, over TFcommentiModel), with the frame-layout preview, the window-attributes panel and the
// raw-HTML panel; and `RunSpecialLinkDialog` / `RunInsertObjectDialog`, the calls the rest of the writer uses.
#pragma once

#include "platform/RunModal.h"

#include "document/uVekset.h"
#include "writer/dialogs/links/InsertObjectModel.h"
#include "writer/dialogs/links/SpecialLinkModel.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <QComboBox>
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TDatiFinPanel;
class TVektesto;
class TInsiemeCornici;
class TWrapperPanel;

// A name box that fills its list the first time it drops down (with the hourglass meanwhile).
class TNameCombo : public QComboBox {
public:
    explicit TNameCombo(QWidget *parent = nullptr);
    std::function<std::vector<std::string>()> Names;
    // The code page the names are kept in.
    std::function<int()> CodePage;
    void Refill() { filled_ = false; }
    void showPopup() override;

private:
    bool filled_ = false;
};

// The main window's parts a target chooser needs: the working text of the page the link goes on (the page of the
// editor's selected control), which the target ids are seen from, and the recent pages. Without a page text the
// ids are the stored ones and a made, unregistered target is registered in the document.
struct TTargetHooks {
    std::function<TVektesto *()> PageText;
    std::function<void(TVekoggetto *page)> AddRecentPage;
    // How the link dialog that chooses a target runs (unset: its own exec), and its F1.
    TRunModal RunModal;
    std::function<void()> ShowDialogHelp;
    // The raw-HTML panel's reference buttons: the main window's picture or link dialog in pick mode.
    wrapper::TReferencePick PickReference;
};

class TFLinkSpec : public QDialog {
    Q_OBJECT
public:
    // ProgramFolder: where the raw-HTML panel's templates live; empty: the program's own.
    explicit TFLinkSpec(TVekset &document, QWidget *parent = nullptr, const std::string &programFolder = {});
    ~TFLinkSpec() override;

    TFLinkSpecModel Model;
    TTargetHooks Hooks;

    QTabWidget *Outer, *Kinds;
    QWidget *TopBar;
    QLabel *LabelTab;
    QTimer *HintTimer;
    // Anchor.
    QPushButton *BVisual;
    QLabel *LAnchor, *LPressOk, *LAnchorNote;
    QSpinBox *Eancora;
    // Normal.
    QButtonGroup *RGnormal;
    // Independent window or pop-up.
    TDatiFinPanel *Fin;
    QButtonGroup *RGwindow;
    // In frame or window.
    QLineEdit *EFrame;
    QPushButton *BSelect;
    TInsiemeCornici *FramePreview;
    // Close window.
    TNameCombo *CBclose;
    QCheckBox *CBmain;
    // Other, auto import, cart.
    QButtonGroup *RGother;
    QLineEdit *EPath;
    std::array<QLineEdit *, 4> ECart;
    // The target panel.
    QWidget *TargetPanel;
    QPushButton *BTarget;
    QLabel *LTarget;
    QButtonGroup *RGshows;
    TWrapperPanel *Html;
    QPushButton *BOk, *BCancel;

    // FormShow: the caller sets Model.Mode and Model.LinkObject first. Random: the product code's number.
    void Prepare(int random = -1);
    // The kind tab of a model tab.
    QWidget *PageOf(TFLinkSpecModel::Tab tab) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tabChanged();
    void chooseTarget(bool visual);
    void selectFrame();
    void readControls();
    void ok();
    std::int32_t localId(TVekoggetto *object, std::unique_ptr<TVekoggetto> made);
    TVekoggetto *targetOf(std::int32_t id);

    TVekset &document_;
    TVekset frameDocument_; // the frame preview's pages
};

class TFcommenti : public QDialog {
    Q_OBJECT
public:
    explicit TFcommenti(TVekset &document, QWidget *parent = nullptr, const std::string &programFolder = {});
    ~TFcommenti() override;

    TFcommentiModel Model;
    TTargetHooks Hooks;
    // "Ok, E&dit" was pressed: the caller shows the chosen page.
    bool EditPage = false;

    QTabWidget *Tabs, *ShowTabs;
    QLineEdit *EAuthor;
    QPlainTextEdit *MNote, *MProgram;
    QCheckBox *CBinHtml;
    TWrapperPanel *Html;
    QPushButton *BPage;
    QLabel *LPage;
    QButtonGroup *RGshownAs, *RGtarget;
    TDatiFinPanel *Fin;
    QWidget *FramePanel;
    QLineEdit *EFrame;
    TNameCombo *CBclose;
    QCheckBox *CBmain;
    QPushButton *BOk, *BOkEdit, *BCancel;

    // FormShow: the caller sets Model.Object (nil to insert) and the model's hooks first.
    void Prepare(const std::string &author = LoginName());
    QWidget *PageOf(TFcommentiModel::Tab tab) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choosePage();
    void showPage();
    void targetChanged();
    void ok(bool edit);

    TVekset &document_;
};

struct TSpecialLinkRequest {
    int Mode = TFLinkSpecModel::NewLink;
    TVekoggetto *LinkObject = nullptr;
    // Whether the page the link goes on holds an anchor (the anchor notes and OK on "Anchor" follow it).
    bool PageHasAnchors = false;
    std::function<void(TVekoggetto &link)> ApplyLink;
    TTargetHooks Hooks;
};
struct TSpecialLinkResult {
    bool Accepted = false;
    TVekoggetto *Link = nullptr;       // the link written
    std::unique_ptr<TVekoggetto> Made; // owns it when it is new and not yet registered
};
TSpecialLinkResult RunSpecialLinkDialog(TVekset &document, TSpecialLinkRequest request, QWidget *parent = nullptr,
                                        const TRunModal &runModal = {});

struct TInsertObjectRequest {
    TVekoggetto *Object = nullptr; // nil: a new object
    std::function<TVekoggetto *(ObjectId id)> LocalObject;
    std::function<ObjectId(std::unique_ptr<TVekoggetto> link)> AdoptLocal;
    // An edited object's control: its undo entry before the change, its view after it.
    std::function<void(TVekoggetto &object)> CreateUndoBackup, UpdateView;
    TTargetHooks Hooks;
};
struct TInsertObjectResult {
    bool Accepted = false;
    bool EditPage = false;             // "Ok, E&dit": show the chosen page
    ObjectId PageToShow = -1;          // then the stored id of that text page
    std::unique_ptr<TVekoggetto> Made; // the new object, to insert at the caret
};
TInsertObjectResult RunInsertObjectDialog(TVekset &document, TInsertObjectRequest request, QWidget *parent = nullptr,
                                          const TRunModal &runModal = {});
