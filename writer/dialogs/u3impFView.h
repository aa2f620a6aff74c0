// The import dialog's window (`TFimp`, "Import") over `TFimpModel`: the format list, the Path tab with the file
// list and the chosen files, the automatic import by following links, the options with the new pages'
// background, the status line with its progress bar, and files dropped from the desktop.
#pragma once

#include "u3impF.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

class TFimp : public QDialog {
    Q_OBJECT
public:
    explicit TFimp(TConvertHost host, TPicturePicker *pictures = nullptr, QWidget *parent = nullptr);
    ~TFimp() override;

    TFimpModel &Model() { return model_; }
    void AddImportFile(const std::string &fileName);
    bool BOkClick();

    QListWidget *FormatList, *FileList, *AutoList;
    QTreeWidget *ChosenList;
    QTabWidget *Tabs;
    QWidget *PathTab, *AutoTab, *OptionsTab;
    QLineEdit *EFolder, *EStart;
    QLabel *LMainFile, *Status, *LCount;
    QSpinBox *SLevels, *SParagraphs, *SLevel;
    QCheckBox *CGif, *CSplit, *CSkipTables, *CCommon, *CBackground;
    QPushButton *BAdd, *BDelete, *BDoList, *BPicture, *BColor, *BImport, *BCancel;
    QProgressBar *Progress;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showModel();
    void takeControls();
    void fillFileList();
    TFimpModel model_;
    bool showing_ = false;
};
