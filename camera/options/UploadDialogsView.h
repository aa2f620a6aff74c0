// The local save settings and camera cycler dialogs on screen: thin views over camera/options/UploadDialogs, opened by
// the upload page on the options dialog's working copy.
#pragma once

#include "camera/options/OptionsView.h"
#include "camera/options/UploadDialogs.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QScrollArea;

namespace cam {

class TStillFrameOptionsFrm : public QDialog {
public:
    explicit TStillFrameOptionsFrm(QWidget *parent = nullptr);
    TStillFrameOptions &Model() { return model_; }
    // The boxes from the model, and back.
    void ShowModel();
    void ReadBoxes();
    void EditEntered(QWidget *edit);
    void EditLeft(QWidget *edit);

    QLineEdit *txtGrabFileName = nullptr;
    QLineEdit *txtGrabFolder = nullptr;
    QPushButton *btnBrowse = nullptr;
    QRadioButton *optIncrementMethod[3] = {};
    TNumberBox *txtIncrementIndex = nullptr;
    TNumberBox *txtIncrementFileCount = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TStillFrameOptions model_;
};

// Opens the local save dialog on the working copy; True after OK (the page then counts as modified). Run
// replaces the modal showing (tests answer the dialog there); unset: exec().
bool EditLocalSave(TUserProfile &working, QWidget *parent, const std::function<int(TStillFrameOptionsFrm &)> &run = {});

class TCameraCyclerFrm : public QDialog {
public:
    explicit TCameraCyclerFrm(QWidget *parent = nullptr);
    TCameraCycler &Model() { return model_; }
    // Builds the rows' lists from the model.
    void ShowRows();
    void EditEntered(QWidget *edit);
    void EditLeft(QWidget *edit);

    QToolButton *btnAddTimer = nullptr;
    QToolButton *btnDeleteTimer = nullptr;
    TNumberBox *txtCamCyclerInterval = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QWidget *Panel = nullptr;
    std::vector<QComboBox *> Cameras;
    std::vector<QComboBox *> Servers;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void UpdateDelete();
    TCameraCycler model_;
    bool shown_ = false;
};

// Opens the cycler dialog on the working copy with the page's server names and selected server; True when it
// changed the list. Run as for EditLocalSave.
bool EditCameraCycler(TUserProfile &working, const std::vector<std::string> &devices, int defaultCamera,
                      const std::vector<std::string> &servers, int defaultServer, QWidget *parent,
                      const std::function<int(TCameraCyclerFrm &)> &run = {});

} // namespace cam
