// The page properties dialog (`TFpropTesto`, "Page properties") over `TFpropTestoModel`: the page's text
// properties, the frame that shows it, header and footer, the head HTML and the next slide; and the entry the
// page and frame property commands run.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pages/PagePropertiesModel.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TInsiemeCornici;
class TVekCustomFrameSet;
class TVekFrame;
class TWrapperPanel;

class TFpropTesto : public QDialog {
    Q_OBJECT
public:
    // Host: the page host showing the page (shown again after a header or footer change, marked modified); Frame:
    // the frame that shows the page, nil when it is not a frame of a frame set.
    TFpropTesto(TVekset *document, TVekoggetto *page, TVekCustomFrameSet *host, TVekFrame *frame,
                TFpropTestoModel::Tab tab, QWidget *parent = nullptr);

    TFpropTestoModel Model;
    QTabWidget *PageControl1;
    QWidget *TabText, *TabFrame, *TabHeader, *TabScript, *TabMore;
    // Text properties
    QLineEdit *ETitolo, *EAlias, *EGruppo, *ENumero;
    QPushButton *BColoreSfondo, *BGlobalSfondo, *BColoreTesto, *BColoreLink, *BColoreVisitato, *BGlobalColori;
    QPushButton *BImmagine, *BPassword;
    QCheckBox *CBsfondo, *CBfisso, *CBsingolo, *CBsequenza, *CBcornice, *CBpopup;
    QLabel *LRevisione;
    // Frame properties
    QLineEdit *ENomeCornice;
    QCheckBox *CBbordo, *CBscroll, *CBresize;
    QComboBox *CBdimensione;
    QSpinBox *EDimensione, *EBordoTra;
    QButtonGroup *RGpagina; // "choose existing one", "master", "new"
    QListWidget *VekListViewPag;
    QWidget *PanelPagina; // the search bar, the list and the preview, hidden for "new"
    QLineEdit *ECerca;
    QPushButton *BCerca, *BIndietro;
    TInsiemeCornici *PreviewPagina;
    // Header and footer
    QButtonGroup *RGintest, *RGpiede;
    QPushButton *BIntest, *BPiede;
    TInsiemeCornici *PreviewIntest, *PreviewPiede;
    // Script/Meta
    TWrapperPanel *WrapperPanel1;
    // More functions, slides
    QCheckBox *CBcambia;
    QSpinBox *ESecondi;
    QPushButton *BSlide;
    QLabel *LSlide;
    QPushButton *BOk, *BAnnulla;

    // Writes the page (and the frame) as Ok does; the dialog is then accepted.
    void ApplyOk();
    // "Search": the typed title looked up in the page list from the selected page.
    void SearchPage();

private:
    void connectTextTab();
    void connectFrameTab();
    void fill();
    void fillPageList();
    void showFramePage();
    // The frame that shows the page; found again by its identity when the editor rebuilt its frames meanwhile
    // (the document options leave and show the page again).
    TVekFrame *frame() const;
    void showEdges();
    void showSlide();
    void chooseColor(std::uint32_t &color, QPushButton *swatch);
    TVekset *document_;
    TVekCustomFrameSet *host_;
    QPointer<TVekFrame> frame_;
    std::int32_t frameId_ = 0;
    bool busy_ = false;
};

// Opens the dialog on a tab; True when Ok wrote the page.
bool RunPagePropertiesDialog(QWidget *parent, TVekset *document, TVekoggetto *page, TVekCustomFrameSet *host,
                             TVekFrame *frame, TFpropTestoModel::Tab tab, const TPageDialogHooks &hooks,
                             const TRunModal &runModal = {});
