// The import dialog's window (`TFimp`, "Import") over `TFimpModel`: the format list, the Path tab with the file
// list and the chosen files, the automatic import by following links, the options with the new pages'
// background, the status line with its progress bar, and files dropped from the desktop.
#pragma once

#include "writer/dialogs/convert/ImportDialogModel.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QSplitter;
class TConvPathPanel;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
namespace Ui {
class TFimp;
}

class TFimp : public QDialog {
    Q_OBJECT
public:
    explicit TFimp(TConvertHost host, TPicturePicker *pictures = nullptr, QWidget *parent = nullptr);
    ~TFimp() override;

    TFimpModel &Model() { return model_; }
    void AddImportFile(const std::string &fileName);
    // The automatic import from StartPage, on its tab, with the pages linked from it listed.
    void StartAutomaticImport(const std::string &startPage);
    bool BOkClick();

    QListWidget *FormatList, *AutoList;
    TConvPathPanel *Path;
    QAbstractItemView *FileList; // the Path tab's file list
    QTreeWidget *ChosenList;
    QTabWidget *Tabs;
    QWidget *PathTab, *AutoTab, *OptionsTab;
    QLineEdit *EFolder, *EStart;
    QLabel *LMainFile, *Status, *LCount;
    QSpinBox *SLevels, *SParagraphs, *SLevel;
    QCheckBox *CGif, *CSplit, *CSkipTables, *CCommon, *CBackground;
    QPushButton *BAdd, *BDelete, *BDoList, *BPicture, *BColor, *BImport, *BCancel, *BWord;
    QProgressBar *Progress;
    QSplitter *Splitter;
    // F1: the writer's help; unset, F1 does nothing.
    std::function<void()> ShowDialogHelp;
    // Runs a window modally (the WinHelp report); unset: its own exec.
    std::function<int(QDialog &)> RunModal;
    // The word-processor button.
    void RedetectWordClick();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showModel();
    void takeControls();
    void fillFileList();
    void showReport(const std::vector<std::string> &lines);
    std::unique_ptr<Ui::TFimp> ui_;
    TFimpModel model_;
    bool showing_ = false;
    bool placed_ = false;
};
