// qtwindow: the peer of the programs' start-up, a minimal Qt main window as a Qt programmer writes one: a menu bar
// of four menus, a tool bar with the usual file and edit buttons, a text edit filling the window, a status bar.
// It reports its first paint as our programs do (platform/FirstPaint.h, compiled into it from the same source) and
// links Qt Widgets alone.
//   qtwindow
#include "platform/FirstPaint.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    plat::Services services;
    plat::ScopedServices scope(services);
    plat::InstallFirstPaintReport(services);

    QMainWindow window;
    window.setWindowTitle("Untitled - Editor");
    QStyle *style = window.style();
    QToolBar *tools = window.addToolBar("Standard");
    const auto add = [&](QMenu *menu, const char *caption, QKeySequence keys, QStyle::StandardPixmap icon) {
        QAction *action = menu->addAction(caption);
        action->setShortcut(keys);
        if (icon != QStyle::SP_CustomBase) {
            action->setIcon(style->standardIcon(icon));
            tools->addAction(action);
        }
    };
    QMenu *file = window.menuBar()->addMenu("&File");
    add(file, "&New", QKeySequence::New, QStyle::SP_FileIcon);
    add(file, "&Open...", QKeySequence::Open, QStyle::SP_DialogOpenButton);
    add(file, "&Save", QKeySequence::Save, QStyle::SP_DialogSaveButton);
    add(file, "&Print...", QKeySequence::Print, QStyle::SP_CustomBase);
    file->addSeparator();
    add(file, "E&xit", QKeySequence::Quit, QStyle::SP_CustomBase);
    QMenu *edit = window.menuBar()->addMenu("&Edit");
    add(edit, "&Undo", QKeySequence::Undo, QStyle::SP_ArrowBack);
    add(edit, "&Redo", QKeySequence::Redo, QStyle::SP_ArrowForward);
    add(edit, "Cu&t", QKeySequence::Cut, QStyle::SP_CustomBase);
    add(edit, "&Copy", QKeySequence::Copy, QStyle::SP_CustomBase);
    add(edit, "&Paste", QKeySequence::Paste, QStyle::SP_CustomBase);
    add(edit, "&Find...", QKeySequence::Find, QStyle::SP_FileDialogContentsView);
    QMenu *format = window.menuBar()->addMenu("F&ormat");
    add(format, "&Bold", QKeySequence::Bold, QStyle::SP_CustomBase);
    add(format, "&Italic", QKeySequence::Italic, QStyle::SP_CustomBase);
    QMenu *help = window.menuBar()->addMenu("&Help");
    add(help, "&Contents", QKeySequence::HelpContents, QStyle::SP_DialogHelpButton);
    add(help, "&About", {}, QStyle::SP_CustomBase);
    auto *text = new QTextEdit(&window);
    text->setPlainText("Some words to show.");
    window.setCentralWidget(text);
    window.statusBar()->showMessage("Ready");
    window.resize(800, 600);
    plat::ReportFirstPaint(window);
    window.show();
    return QApplication::exec();
}
