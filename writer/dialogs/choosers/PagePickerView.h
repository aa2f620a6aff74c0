// The page picker's window (`TFscegliPag`, "Browse pages") over `TFscegliPagModel`, and the writer's page-picker
// service that the print dialog's "Choose..." uses: one picker kept while it exists, so a picker used again keeps
// its chosen pages.
#pragma once

#include "writer/dialogs/choosers/PagePickerModel.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TInsiemeCornici;

class TFscegliPag : public QDialog {
    Q_OBJECT
public:
    explicit TFscegliPag(QWidget *parent = nullptr);

    TFscegliPagModel &Model() { return model_; }

    QLineEdit *Edit1;
    QPushButton *BCerca, *BAggiungiPagina, *BCestinaFile, *BOk, *BAnnulla;
    QPushButton *BIndietro, *Bcover, *BSummary, *BCurPage;
    QTreeWidget *VekListViewPag, *PagScelte;
    TInsiemeCornici *Preview;
    QCheckBox *CBsegna;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillAvailable();
    void fillChosen();
    void availableSelected();
    void search();

    TFscegliPagModel model_;
};

// Puts the writer's page picker into the services.
void InstallPagePicker();
