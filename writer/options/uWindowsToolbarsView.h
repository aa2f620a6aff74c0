// The "Windows" and "Toolbars" dialogs: thin views over TWindowsList and TToolbarsList (uWindowsToolbars.h).
#pragma once

#include "writer/options/uWindowsToolbars.h"

#include <QDialog>

class QButtonGroup;
class QListWidget;
class QMainWindow;

namespace writeroptions {

// The program's visible windows other than the main window and the dialog itself.
std::vector<ListedWindow> VisibleOtherWindows(const QWidget *mainWindow, const QWidget *dialog);
// The main window's toolbars with their dock and place.
std::vector<ListedToolbar> MainWindowToolbars(QMainWindow &mainWindow);

class TFFinestre : public QDialog {
    Q_OBJECT
public:
    explicit TFFinestre(QWidget *mainWindow);
    TWindowsList &Model() { return model_; }
    QListWidget *ListBox1() const { return list_; }
    void BchiudiClick();
    void BMostraClick();
    void BchiudiTuttoClick();

private:
    void fill();
    TWindowsList model_;
    QListWidget *list_ = nullptr;
};

class TFtoolbar : public QDialog {
    Q_OBJECT
public:
    explicit TFtoolbar(QMainWindow &mainWindow);
    TToolbarsList &Model() { return model_; }
    QListWidget *ListaTool() const { return list_; }
    void ChooseMode(TVisibleMode mode);
    void ApplyGlobal(TVisibleMode mode);

private:
    TToolbarsList model_;
    QListWidget *list_ = nullptr;
    QButtonGroup *sel_ = nullptr, *glob_ = nullptr;
};

} // namespace writeroptions
