// The search window (`TFcerca`): keyword, word and replace pages over `TFcercaModel`, modeless beside the
// document. Also the page host as the search sees it.
#pragma once

#include "writer/dialogs/search/SearchWindowModel.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TVekCustomFrameSet;
namespace Ui {
class TFcerca;
}

// The search's view of a frame set.
class TFrameSetSearchHost : public TSearchHost {
public:
    explicit TFrameSetSearchHost(TVekCustomFrameSet *frameSet) : frameSet_(frameSet) {}
    int MainPageNumber() const override;
    void ShowPage(int page) override;
    void SetSearchOptions(std::uint8_t options) override;
    bool FindNext(const std::string &text) override;
    bool FindFirst(const std::string &text) override;
    bool FindFirstInMainPage(const std::string &text) override;
    void CaretToPageStart() override;
    bool ReadOnly() const override;
    void NestedOff() override;

private:
    TVekCustomFrameSet *frameSet_;
};

class TFcerca : public QDialog {
    Q_OBJECT
public:
    // Replace: the writer's replacing (null in the reader).
    explicit TFcerca(TReplaceService *replace = nullptr, QWidget *parent = nullptr);
    ~TFcerca() override;

    TFcercaModel &Model() { return *model_; }

    // Called by the main window.
    void BCNellaPaginaClick();
    void BContinuaNellIpertestoClick();
    void BsostClick();
    void ResetPageSearch();
    void ClearResults();
    // Shows the keyword, word or replace page.
    void ShowTab(TFcercaModel::Tab tab);
    TFcercaModel::Tab ActiveTab() const { return currentTab(); }

    QTabWidget *PageControl1;
    QWidget *TSkey, *TSparola, *TSsost;
    QLineEdit *Edit1;
    QPushButton *BCerca;
    QListWidget *VekListViewKW, *VekListViewPag;
    QLabel *Label3;
    QComboBox *Edit2, *Edit3, *Edit5, *Edit6;
    QPushButton *BCNellaPagina, *BContinuaNellIpertesto, *Bcancel, *SpeedButton1;
    QCheckBox *CBcaps1, *CBcomp1;
    QListWidget *VekListViewPagPar;
    QComboBox *EsostSrc, *EsostDest;
    QPushButton *Bsost, *Bcerca2, *BsostTutte, *BSostTutteIpertesto;
    QCheckBox *CBconferma, *CBcaps, *CBcomp, *CBconfT;
    QRadioButton *RGparti0, *RGparti1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFcercaModel::Tab currentTab() const;
    void pull(); // controls -> model
    void push(); // model -> controls
    void fillKeywords();
    void fillResults();
    void fieldChanged(TFcercaModel::Field field);

    std::unique_ptr<Ui::TFcerca> ui_;
    std::unique_ptr<TFrameSetSearchHost> host_;
    std::unique_ptr<TFcercaModel> model_;
    bool busy_ = false;
};
