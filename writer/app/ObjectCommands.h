// The main window's object work that goes through dialogs: the Insert commands, the page, header/footer and frame
// commands, and the object, picture and table commands. One object joined to TMainForm; the dialogs open by id
// through the window's dialog host, the rules without widgets are in ObjectCommandRules.
#pragma once

#include "platform/CommandTable.h"
#include "writer/app/EditCommandRules.h"
#include "writer/app/WindowPorts.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QMenu;
class TInsiemeCornici;
class TMyyFloating;
class TMyyImage;
class TMyyTable;
class TVekbox;
class TVekoggetto;
class TVekset;

class TObjectCommands : public QObject {
    Q_OBJECT
public:
    TObjectCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts);

    // ---- inserting at the caret
    QAction *ImageButton = nullptr, *TableButton = nullptr, *AniButton = nullptr, *FloatingButton = nullptr,
            *HtmlWithinText = nullptr, *Annotations = nullptr, *OpenCloseWindows = nullptr,
            *Componentepersonalizzato1 = nullptr, *Indice1 = nullptr, *Ancora1 = nullptr, *NuovaPagina = nullptr,
            *Incollapaginada1 = nullptr;
    void ImageButtonClick();
    void TableButtonClick();
    void AniButtonClick();
    void Componentepersonalizzato1Click();
    void FloatingButtonClick();
    // Tag 0 HTML or script, 1 annotation, 2 open or close windows.
    void InMezzoAlTestoClick(int tag);
    void Indice1Click();
    void Ancora1Click();
    void NuovaPaginaClick();
    void Incollapaginada1Click();
    // The page host's pasted bitmap: Object receives the picture made when it came in nil.
    void EditorImageFromClip(QObject *control, TVekoggetto *&object);
    // A new object a dialog made while the caret stood in a text box (a plug-in's picture): registered and put at
    // that box's caret in place of its selection. False, and the object dropped, when no text box is current or
    // nothing could stand in the text for it.
    bool InsertAtCaret(std::unique_ptr<TVekoggetto> object);

    // ---- the page and its frames
    QAction *BpropPagina = nullptr, *Nessunaintestazione1 = nullptr, *Nessunpidipagina1 = nullptr,
            *Selezionabrano1 = nullptr, *CopiaSfondo = nullptr, *KeyPageButton = nullptr, *Slides1 = nullptr,
            *Cancellapagine1 = nullptr, *Albumimmaginiefiles1 = nullptr, *PropCorn = nullptr,
            *Caricadisposizionecornici2 = nullptr, *SalvaDispCornici = nullptr, *NestedButton = nullptr,
            *Mostracornici1 = nullptr, *Editacornicedasola1 = nullptr, *Stampacorrentecornice1 = nullptr;
    // Tag: 0 script/meta, 1 frame, 2 text properties, 3 header and footer, 4 slides.
    void DiPagina1Click(int tag);
    void Nessunaintestazione1Click();
    void Nessunpidipagina1Click();
    void Selezionabrano1Click();
    // The pop-ups' "&Select all" and "&Select text in cell": the current text box, the focus left where it is.
    void Selezionatutto3Click();
    void CopiaSfondoincartellaappuntiClick();
    void KeyPageButtonClick();
    void Slides1Click();
    void Cancellapagine1Click();
    void Albumimmaginiefiles1Click();
    void PropCornClick();
    // FromChildFrame: the child-frame pop-up's item, which asks first.
    void CaricadisposizionecorniciClick(bool fromChildFrame);
    void SalvaDispCorniciClick();
    void NestedButtonClick();
    void Mostracornici1Click();
    void Editacornicedasola1Click();
    void Stampacorrentecornice1Click();
    // The folder "Save frameset layout..." opens in; the program's "FrameTemplates" unless set.
    std::string FrameTemplatesFolder;

    // ---- objects, pictures and tables
    QAction *ProprietaOggetto = nullptr, *SeguicollegamentoBtn = nullptr, *PrecFloating = nullptr, *FloatProp = nullptr,
            *EditaFloating = nullptr, *ImageProp = nullptr, *BEditImage = nullptr, *Img100perc = nullptr,
            *Img50perc = nullptr, *AddClickZone = nullptr, *TableProp = nullptr, *Selezionatabella1 = nullptr,
            *AddCol = nullptr, *AddRow = nullptr, *BaggInTab = nullptr;
    // The stored object of the pop-up's control (a page object, or the object an inner control belongs to).
    TVekoggetto *PopupObject();
    void EditObjectProperties(TVekoggetto *object);
    // "&Properties..." of an object menu or pop-up: the pop-up's object.
    void ProprietaOggettoClick();
    void SeguicollegamentoBtnClick();
    TMyyFloating *FindFloating();
    void PrecedenteFloatClick();
    void ProprietaFloatingClick();
    void EditaFloatingClick();
    void ProprietImmag1Click();
    void EditaImgClick();
    void ImgPercentClick(int percent);
    void AddClickZoneClick();
    void CancelClickZoneClick();
    void PrimoPianoClick();
    void SecondoPianoClick();
    // The table of the current control (or the pop-up's) and the cell box the caret is in (nil: the table itself).
    bool FindTable(TMyyTable *&table, TVekbox *&cell);
    void ProprietaTabellaClick();
    void Selezionatabella1Click();
    void AddColClick();
    void AddRowClick();
    void Aggiungi1Click();
    void Eliminacolonna1Click();
    void Eliminariga1Click();

private:
    void buildInsert();
    void buildPage();
    void buildObjects();
    // The item of the command table's row Id, Handler registered as its command.
    QAction *addItem(const char *id, plat::Handler handler);
    // The same for the items of several rows that run one command; the first row's item.
    QAction *addItems(std::initializer_list<const char *> ids, const plat::Handler &handler);
    // An item that no menu holds.
    QAction *looseItem(const char *caption, const std::function<void()> &handler);
    TInsiemeCornici *host() const;
    TVekbox *currentTextBox() const;
    // The page host's current box (the box the caret was last in), whatever control is current.
    TVekbox *currentBox() const;
    void selectAllIn(TVekbox *box, bool takeFocus);
    TVekset &document() const;
    // The frame of the inserting commands: nothing in help mode, on low resources or without a text box; the
    // body runs as one command, then the focus goes back to the text.
    void inserting(bool needsResources, const std::function<void(TVekbox &box)> &body, bool evenInHelpMode = false);
    // Registers a new object of the document and puts it at the box's caret; False when nothing was inserted.
    bool insertObject(TVekbox &box, std::unique_ptr<TVekoggetto> object);
    void focusBack();
    TMyyImage *currentPicture(bool popupToo);
    void tableRows(bool rows, bool insert);

    TDocumentWindow &window_;
    TWindowFrame &frame_;
    TWindowParts &parts_;
};
