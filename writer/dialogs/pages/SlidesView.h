// The slides dialog (`TFslides`, "Slides") over `TFslidesModel`: the slide list with its times, the page list to
// add from (buttons or dragging), and a preview of the page chosen. Ok writes the chain.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pages/SlidesModel.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class TInsiemeCornici;

class TFslides : public QDialog {
    Q_OBJECT
public:
    explicit TFslides(TVekset *document, QWidget *parent = nullptr);
    ~TFslides() override;

    TFslidesModel Model;
    QLabel *LpagCorr;
    QTreeWidget *ListView1;
    QListWidget *VekListViewPag;
    QToolButton *BCanc, *Bup, *Bdown, *Btutte, *SpeedButton4, *BAddPage;
    QSpinBox *Etempo, *EtempoCorr;
    QCheckBox *CBpreview;
    TInsiemeCornici *Preview;
    QPushButton *BOk, *BAnnulla;

    // Lists the chain after Model.StartPage; False without one.
    bool Fill();
    void RefreshSlides();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void slideSelected();
    void preview();
    bool filling_ = false;
};

// Edits the slides after Page; True when Ok wrote them.
bool RunSlidesDialog(QWidget *parent, TVekset *document, TVekoggetto *page, const TRunModal &runModal = {});
