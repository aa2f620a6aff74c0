// The main window's link commands that need no link dialog: a link made from the selected text itself, the
// "(continue...)" paragraph linked to the following page, and the click-zone special-link items. Joined to
// TMainForm as one object; the rules are in uLinkCommands.
#pragma once

#include <QObject>

#include <functional>

class QAction;
class TMainForm;
class TMyyZona;
class TVekoggetto;

class TLinkCommands : public QObject {
    Q_OBJECT
public:
    explicit TLinkCommands(TMainForm &form);

    // The special-links dialog on a click zone: mode 0 new, 2 edit `link`. Unset, the zone item does nothing.
    std::function<void(int mode, TVekoggetto *link)> SpecialLinkDialog;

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

private:
    TMyyZona *currentZone() const;
    // The current zone; without one the problem box (nothing in help mode).
    TMyyZona *zoneOrProblem(const char *problem) const;
    void focusAndRefresh();

    TMainForm &form_;
    int lastAnchor_ = -1;
};
