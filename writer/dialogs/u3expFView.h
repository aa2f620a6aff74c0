// The export dialog's window (`TFexp`, "Export") over `TFexpModel`: the format list, the pages to export, the
// target folder and main file name, the help-compiler options and the status line.
#pragma once

#include "u3expF.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

class TFexp : public QDialog {
    Q_OBJECT
public:
    explicit TFexp(TConvertHost host, QWidget *parent = nullptr);
    ~TFexp() override;

    TFexpModel &Model() { return model_; }
    void SetTargetFile(const std::string &fileName);

    QListWidget *FormatList;
    QTabWidget *Tabs;
    QTreeWidget *PageList;
    QPushButton *BAll, *BBrowse, *BExport, *BCancel, *BHcpPath;
    QLineEdit *EFolder, *EMainFile, *EHcpPath;
    QLabel *LMainFile, *Status;
    QCheckBox *CTitKey, *CImg, *CRunHcp;
    QRadioButton *RDefaultHcp, *RPathHcp;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Model to controls and back.
    void showModel();
    void takeControls();
    void exportClick();
    TFexpModel model_;
    bool showing_ = false;
};
