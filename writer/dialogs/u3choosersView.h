// The small choosers' windows over their models (u3choosersModel.h, u3trovaFileModel.h): the choice list, the
// error list, the open-HTML choice and the file search.
#pragma once

#include "writer/dialogs/u3choosersModel.h"
#include "writer/dialogs/u3trovaFileModel.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TFlist : public QDialog {
public:
    explicit TFlist(QWidget *parent = nullptr);
    TFlistModel Model;
    QListWidget *ListBox;
    QPushButton *BOk, *BCancel;
    // The model's items into the list, with its preselection.
    void Fill();
};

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
    void Prepare(); // FormShow
};

class TFTrovaFile : public QDialog {
public:
    explicit TFTrovaFile(int fileKind, QWidget *parent = nullptr);
    TFTrovaFileModel Model;
    QComboBox *CBtype, *CBplace;
    QLineEdit *EName;
    QRadioButton *RByType, *RByName;
    QCheckBox *CBsub;
    QListWidget *Results;
    QPushButton *BSearch, *BOk, *BClose;

private:
    void refresh();
};
