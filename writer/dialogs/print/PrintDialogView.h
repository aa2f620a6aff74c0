// The print dialog's window (`TFprint`): the page list with its preview to pick pages from, the page-order tree
// with its own preview, the options and the print buttons, over `TFprintModel`. Also the printing of one page on
// the program's printer, which the dialog's model calls for each listed page.
#pragma once

#include "writer/dialogs/print/PrintDialogModel.h"

#include "document/uVekorderedTreeView.h"

#include <QDialog>

class QCheckBox;
class QMenu;
class QAction;
class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TInsiemeCornici;
class TPageSetupDialog;

// Prints Page through a printable page with Options on PageSetup's printer: a job of its own, or a page of Job.
void PrintPageOnPrinter(TVekoggetto &page, const TPrintPageOptions &options, TPageSetupDialog *pageSetup,
                        QPainter *job = nullptr);

class TFprint : public QDialog {
    Q_OBJECT
public:
    explicit TFprint(QWidget *parent = nullptr);
    ~TFprint() override;

    TFprintModel &Model() { return model_; }
    // 0 print pages, 1 page order; set before showing.
    int PrintDialogMode = 0;

    // FormShow runs when the window is shown; "Print all" calls these two itself on a window it never shows.
    void FormShow();
    void BtutteClick();
    void BOkClick();

    // ---- controls (named as the form names them)
    QTabWidget *Tabs;
    QWidget *TSstampa, *TSordine, *TSOpzioni;
    QTreeWidget *PagScelte;
    QPushButton *BAggiungiPagina, *Btutte, *BCorrente, *SpeedButton2, *Bup, *Bdown, *BdelPage;
    QPushButton *BIndietro, *BCurPag, *BSummary, *BCover;
    TInsiemeCornici *Preview;
    QCheckBox *CBsegna, *CBprev;
    TVekorderedTreeView *VekorderedTree1;
    QLabel *Label1;
    QPushButton *BaddCapitolo, *BupN, *BdownN, *BFullExpand, *BCancella, *BaddPagina, *BScegli;
    QPushButton *BindietroOrd, *BCurPageO, *BsummaryO, *BcoverO;
    TInsiemeCornici *PreviewOrd;
    QCheckBox *CBante;
    // The tree's pop-up: "Add &chapter", "Add chapter after", "Add &page", "Add page after", "&Cancel".
    QMenu *PopOrdina;
    QAction *AddChapterItem, *AddChapterAfterItem, *AddPageItem, *AddPageAfterItem;
    QCheckBox *CBsfondo, *CBsfondoTab;
    QSpinBox *Escale;
    QPushButton *BOk, *Bokey, *BAnnulla;
    QProgressBar *ProgressBar1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The order tree's pop-up and each preview's.
    void buildMenus();
    void fillList();
    void fillTree();
    void treeSelectionChanged();
    void listClicked();
    void addPageFrom(TInsiemeCornici *preview);
    // A chapter or a node for the order preview's page, last under the selection's chapter or after the selection.
    void addChapter(TVekorderedTree::Place place);
    void addOrderPage(TVekorderedTree::Place place);
    // The page that follows the one Preview shows in its slide show, shown there; False when there is none.
    bool nextSlide(TInsiemeCornici *preview);

    void choosePages();
    void acceptOrder();
    void markModified();
    void placeFromRegistry();

    TFprintModel model_;
    bool filling_ = false;
    bool placed_ = false;
};
