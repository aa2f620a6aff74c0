// The writer window's tool windows, its Help menu and the F1 of its dialogs: the help and the examples in a
// read-only window of the running program (F1 in a dialog on that dialog's page), the demo, the about box and the
// maker's pages. Joined to TMainForm as one child object.
#pragma once

#include "writer/app/ToolWindowSlots.h"
#include "writer/app/WindowPorts.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QAction;
class QDialog;
class QMenu;
class QWidget;
class TVekoggetto;

class TMainFormTools : public QObject {
    Q_OBJECT
public:
    TMainFormTools(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts, const TProgramSettings &settings);

    writerapp::TToolWindows ToolWindows;
    // The writer's own program file, which the about box describes (unset: this process's program file).
    std::string ProgramFile;

    QMenu *HelpMenu = nullptr;
    // "Save SFX .exe ebook" in the File menu and on the file tool bar.
    QAction *BEbook = nullptr;
    QAction *Help1 = nullptr, *Esempi1 = nullptr, *Esempiineditor1 = nullptr, *Mostrademo1 = nullptr,
            *HelpAbout1 = nullptr, *Contactus1 = nullptr, *LealtreversionidiPellio1 = nullptr;

    // Makes the window of Slot or brings it forward (it is not shown: the caller shows it, modally or not).
    template <typename T, typename Make> T *ShowToolWindow(QPointer<T> &slot, Make &&make)
    {
        T *window = nullptr;
        guarded([&] { window = ToolWindows.Show(slot, std::forward<Make>(make)); });
        return window;
    }

    // F1 in a dialog: the help on the page of the dialog F1 was pressed in (the contents for a window without one).
    void ShowDialogHelp();
    void Help1Click();
    void Esempi1Click();
    void Esempiineditor1Click();
    void HelpAbout();
    void Contactus1Click();
    void LealtreversionidiPellio1Click();
    // "Show &demo...", and the start keyword that asks for it: plays the demo document, then the first-time welcome.
    void ShowDemo();
    // The first-time welcome's tips window: the built-in tips, modal, until it is closed.
    void ShowWelcomeTips();
    // "Save SFX .exe ebook": the reading-path warning, a complete native save, the package's name, the licence
    // statement, then the package (stub, reader, statement and document in one runnable file).
    void SaveSFXebook1Click();
    // The window's start is done: the demo is offered when the start asked for it, or once on a first run where
    // the demo document is installed.
    void Started(bool playDemo);
    // A link naming "DemoWindow" or a frame of the demo: True when the demo showed Target (the window is made
    // for "DemoWindow" when there is none).
    bool ShowInDemo(const std::string &name, TVekoggetto *target, int anchor, int showFrames);

protected:
    // Notes the window F1 is pressed in, before the window's own handlers ask for its help.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The main window disabled and not ready while Body runs.
    void guarded(const std::function<void()> &body);
    std::string programFolder() const;
    // The folder whose "es_vek" holds the examples and the demo.
    std::string examplesBase() const;

    TDocumentWindow &window_;
    TWindowFrame &frame_;
    TWindowParts &parts_;
    QPointer<QWidget> f1Window_;
};
