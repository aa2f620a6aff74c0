// The small choosers' windows over their models (ChoosersModel.h, FileSearchModel.h): the choice list, the
// error list, the open-HTML choice and the file search.
#pragma once

#include "document/uVekset.h"
#include "writer/dialogs/choosers/ChoosersModel.h"
#include "writer/dialogs/choosers/FileSearchModel.h"
#include "platform/RunModal.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TInsiemeCornici;

class TFlist : public QDialog {
public:
    explicit TFlist(QWidget *parent = nullptr);
    TFlistModel Model;
    QListWidget *ListBox;
    QPushButton *BOk, *BCancel;
    // The model's items into the list, with its preselection.
    void Fill();
};

// A fixed-size window that keeps no place.
class TFlistErr : public QDialog {
public:
    explicit TFlistErr(const std::vector<std::string> &errors, QWidget *parent = nullptr);
    QListWidget *ListaErr;
};

class TFScegliApriHtml : public QDialog {
public:
    explicit TFScegliApriHtml(QWidget *parent = nullptr);
    TFScegliApriHtmlModel Model;
    QWidget *RGkind, *RGvek;
    QButtonGroup *KindGroup, *VekGroup;
    QLabel *Label1;
    QPushButton *BCerca, *Button1, *Button2;
    // How "Search..." runs the file search (unset: its own exec).
    TRunModal RunModal;
    void Prepare(); // FormShow
};

// The caller may preset Model.ByType, Model.Name and Model.Recursive (and the caption) before showing it.
class TFTrovaFile : public QDialog {
public:
    explicit TFTrovaFile(int fileKind, QWidget *parent = nullptr);
    ~TFTrovaFile() override;
    TFTrovaFileModel Model;
    TVekset PreviewDocument; // the chosen hypertext, shown by PreviewPage
    QComboBox *CBtype, *CBplace;
    QLineEdit *EName;
    QRadioButton *RByType, *RByName;
    QCheckBox *CBsub;
    QListWidget *Results;
    QStackedWidget *PreviewArea;
    TInsiemeCornici *PreviewPage;
    QLabel *PreviewPicture;
    QPushButton *BSearch, *BOk, *BClose;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void preview();
    bool shown_ = false;
};
