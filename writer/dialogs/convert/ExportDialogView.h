// The export dialog's window (`TFexp`, "Export") over `TFexpModel`: the format list, the pages to export, the
// target folder and main file name, the help-compiler options and the status line.
#pragma once

#include "writer/dialogs/convert/ExportDialogModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QStackedWidget;
class TConvPathPanel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
namespace Ui {
class TFexp;
}

class TFexp : public QDialog {
    Q_OBJECT
public:
    explicit TFexp(TConvertHost host, QWidget *parent = nullptr);
    ~TFexp() override;

    TFexpModel &Model() { return model_; }
    void SetTargetFile(const std::string &fileName);

    QListWidget *FormatList;
    QTabWidget *Tabs;
    // The pages in report view, and in the icon and list views ("Big icons", "Small icons", "List").
    QTreeWidget *PageList;
    QListWidget *PageIcons;
    QPushButton *BAll, *BBrowse, *BExport, *BCancel, *BHcpPath, *BHtml, *BBigIcons, *BSmallIcons, *BReport;
    TConvPathPanel *Path;
    QLineEdit *EFolder, *EMainFile, *EHcpPath;
    QLabel *LMainFile, *Status;
    QCheckBox *CTitKey, *CImg, *CRunHcp;
    QRadioButton *RDefaultHcp, *RPathHcp;
    // F1: the writer's help; unset, F1 does nothing.
    std::function<void()> ShowDialogHelp;
    // "Html...": the HTML options; unset, the button is not shown.
    std::function<void()> ShowHtmlOptions;
    // The page view: 0 big icons, 1 small icons, 2 report (the start).
    void SetPageView(int view);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Model to controls and back.
    void showModel();
    void takeControls();
    void exportClick();
    // The page checks into the report view from the icon view, and back.
    void iconsToReport();
    void reportToIcons();
    std::unique_ptr<Ui::TFexp> ui_;
    TFexpModel model_;
    QStackedWidget *pageViews_;
    bool showing_ = false;
    bool placed_ = false;
};
