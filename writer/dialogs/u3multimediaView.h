// The multimedia dialog's window over its model (u3multimediaModel.h): the clip with its player buttons and
// alternative picture, the generic object's HTML editor, the custom component's prototypes and values; and the
// entry the main window's insert and properties commands call.
#pragma once

#include "writer/dialogs/uRunModal.h"

#include "writer/dialogs/u3multimediaModel.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TWrapperPanel;

class TFmultimedia : public QDialog {
public:
    TFmultimedia(TVekset &document, media::TMultimediaHost host, TVekoggetto *object, QWidget *parent = nullptr);
    ~TFmultimedia() override;
    media::TFmultimediaModel Model;

    QTabWidget *Tabs;
    QWidget *MediaTab, *CustomTab;
    QPushButton *BFile, *BPlay, *BPause, *BStop, *BImage, *BNoImage;
    QButtonGroup *RGkind, *RGaction;
    QWidget *SizePanel;
    QSpinBox *EWidth, *EHeight, *ELoops;
    QCheckBox *CBpercent, *CBinfinite;
    QLabel *ImageName;
    TWrapperPanel *Html;
    QListWidget *Prototypes;
    QTableWidget *Grid;
    QCheckBox *CBpreview;
    QWidget *CustomSize;
    QSpinBox *ECustomSize;
    QCheckBox *CBcustomPercent;
    QPushButton *BLibrary, *BOk, *BCancel;

    // FormShow: the model filled, the tabs offered, the controls shown.
    void Prepare();

private:
    void showModel();
    void showGrid();
    void takeControls();
    bool loading_ = false;
};

// Inserts (Object nil) or edits a multimedia object of Document. Returns 1 after OK (Created then holds a new
// object for the caller to insert), 2 after Cancel, 3 for a GIF and 4 for a Flash file chosen.
int RunMultimediaDialog(TVekset &document, TVekoggetto *object, media::TMultimediaHost host,
                        std::unique_ptr<TVekoggetto> *created = nullptr, QWidget *parent = nullptr,
                        const TRunModal &runModal = {});
