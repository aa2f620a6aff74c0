// The main window's link commands: links on selected text, pictures and click zones through the link and
// special-links dialogs (TObjectCommands::Dialogs), following them, quick special links to pages and the cover, a
// link made from the selected text itself, and the "(continue...)" paragraph linked to the following page. Joined
// to TMainForm as one object; the rules are in LinkCommandRules.
#pragma once

#include "frames/uVekCornice.h"
#include "writer/app/WindowPorts.h"

#include <QObject>

#include <functional>

class QAction;
class TMyyImage;
class TMyyZona;
class TVekbox;
class TVekoggetto;

class TLinkCommands : public QObject {
    Q_OBJECT
public:
    TLinkCommands(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts);

    QAction *Collegamentoautoreferente1 = nullptr; // "Autore&ferenced link"
    QAction *Linktofollowingpage1 = nullptr;       // "Link to following page..."
    QAction *DefCollSpecZone = nullptr;            // zone "D&efine special link..."
    QAction *Definiscicollancora1 = nullptr;       // "Define link to last inserted anchor"

    // The anchor number the insert commands gave last in this run; -1 before any.
    int LastAnchorNumber() const { return lastAnchor_; }
    void SetLastAnchorNumber(int number);

    void Collegamentoautoreferente1Click();
    void Linktofollowingpage1Click();
    void DefCollSpecZoneClick();
    void Definiscicollancora1Click();

    // ---- through the link dialogs
    QAction *LinkImmagine = nullptr;                 // image toolbar "Link for image"
    QAction *Collegamentospeciale1 = nullptr;        // "&Special link..."
    QAction *Linktoshoppingcart1 = nullptr;          // "Lin&k to shopping cart..."
    QAction *Linktoexternalfile1 = nullptr;          // "Link to external file..."
    QAction *Linktoembeddedfile1 = nullptr;          // "Link to embedded file..."
    QAction *Proprietcollegamento2 = nullptr;        // Format "Link &properties..."
    QAction *Seguicollegamentodoppioclic1 = nullptr; // "Follow lin&k (double click)"
    QAction *Copertina2 = nullptr;                   // "Cover" of the quick special links
    // The link a special-link or general-link pop-up was opened on: set as the pop-up opens, from the page host's
    // record, and read once by the pop-up's command, which finds the link again through the box it names.
    TClickedLink ClickedLink;

    // Tab 0 link, 1 external file, 2 embedded file. True when a link was made or removed.
    bool LinkSelection(int tab);
    // The link dialog's choice (nil: none) on the selected text or the current click zone.
    void ApplyLink(TVekoggetto *target);
    // Cart: the shopping-cart item. True when a link was made or removed.
    bool SpecialLinkSelection(bool cart);
    void LinkButtonClick();
    // From the special-link pop-up (its clicked link), or from the Format menu (the caret's link): the special-links
    // dialog on that link; an accepted edit is a change of the page.
    void Proprietcollegamento1Click();
    void Proprietcollegamento2Click();
    void Seguicollegamentodoppioclic1Click();
    // The special-link pop-up's and the general-link pop-up's "&Follow link": the text box the pop-up opened on
    // follows the clicked link by the identifier its text names it by.
    void SeguicollegamentoClick();
    // The general-link pop-up's "Edit file...": the album on the object the clicked link names (when the pop-up
    // opened on a text box), after the page's changes are stored.
    void EditFileClick();
    void LinkImmagineClick();
    void DefCollSpecImageClick();
    // "&Follow link" of the picture pop-up and the Image menu: the pop-up's picture, else the current one.
    void Segui1Click();
    void LinkZoneClick();
    // The zone pop-up's "&Follow link": the pop-up's zone, else the current one.
    void SeguiCollZoneClick();
    // A special link to page Page (when it exists) on the selection, or on the current page object.
    void QuickSpecialLink(int page);
    void Copertina2Click();

private:
    void buildDialogCommands();
    // The format tool bar's link button: Qt has turned it over before this runs; the click decides.
    void LinkToolButtonClick();
    // The link dialog on Tab (see LinkSelection) as one command; nothing in help mode.
    void LinkOnTabClick(int tab);
    // The image tool bar's link button: it shows whether the picture has a link, so the click decides that.
    void LinkImmagineButtonClick();
    TMyyZona *currentZone() const;
    // The current zone; without one the problem box (nothing in help mode).
    TMyyZona *zoneOrProblem(const char *problem) const;
    void focusAndRefresh();
    // The special-links dialog in a mode on a link (nil: a new one) whose link goes on the selection: True on OK.
    bool specialLink(int mode, TVekoggetto *link);
    TVekbox *currentTextBox() const;
    // The picture of the current control (a zone stands for its picture).
    TMyyImage *linkPicture() const;
    TClickedLink takeClickedLink();
    // The special-links dialog on Link (mode 2).
    void editSpecialLink(TVekoggetto *link);
    // A picture inside a text box is selected there as its one character first; False when it cannot be.
    bool selectInBox(QWidget *control) const;
    // Sets a toggling button to State without it counting as a click.
    static void setDown(QAction *button, bool state);

    TDocumentWindow &window_;
    TWindowFrame &frame_;
    TWindowParts &parts_;
    int lastAnchor_ = -1;
};
