// The link explorer window (`TFricerca`, "Hypertext search - Link explorer") over `TFricercaModel`: the reference
// search tab and the exploration tab, modeless beside the editor; and the entry the main window runs.
#pragma once

#include "writer/dialogs/links/LinkExplorerModel.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

class TFricerca : public QWidget {
    Q_OBJECT
public:
    explicit TFricerca(TVekset *document, QWidget *parent = nullptr);
    ~TFricerca() override;

    TFricercaModel Model;
    // The main window's delete-objects dialog for the selected objects; the object list is reloaded afterwards.
    std::function<void(const std::vector<ObjectId> &ids)> DeleteObjects;
    // The window closed: the main window frees it and forgets it.
    std::function<void(TFricerca *)> OnClosed;

    QTabWidget *PageControl1;
    QWidget *TScerca, *TSdiag;
    QComboBox *CBtipoRic;
    QListWidget *VekListViewOgg, *VekListViewTrov, *VekListViewDa, *VekListViewPer;
    QToolButton *IniziaRicerca, *BVaiAPag, *BReload, *Bcanc, *SpeedButton4, *SpeedButton8;
    QPushButton *BInterrompi;
    QProgressBar *ProgressBar1;
    QLabel *Lcorrente;
    QTimer *Timer1;

    // Another document was opened: both tabs reload when the window is next activated.
    void MarkResultsStale() { Model.MarkResultsStale(); }
    void ReloadObjects();
    void RunSearch();
    void Explore();
    // The lists as the model holds them.
    void Refresh();
    // Closed by its user: it is going and is not shown again.
    bool Closed() const { return closed_; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void reloadActiveTab();
    bool closed_ = false;
};

// The window the main window keeps: made when missing, shown on the exploration of the editor's page.
TFricerca *ShowLinkExplorer(TFricerca *existing, TVekset *document, QWidget *parent);
