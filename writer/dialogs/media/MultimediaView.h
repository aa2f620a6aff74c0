// The multimedia dialog's window over its model (MultimediaModel.h): the clip with its player buttons and
// alternative picture with its preview, the generic object's HTML editor, the custom component's prototype tree
// and its values in the parameter grid with the preview of the row's page, file or picture; and the entry the main
// window's insert and properties commands call.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/media/MultimediaModel.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TImage;
class TOxPropList;
class TVekCustomFrameSet;
class TVekorderedTreeView;
class TWrapperPanel;
struct TProp;
namespace Ui {
class TFmultimedia;
}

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
    TImage *ImagePreview;
    TWrapperPanel *Html;
    QWidget *LibraryPanel; // the prototype tree with the library button
    TVekorderedTreeView *Prototypes;
    TOxPropList *Grid;
    QCheckBox *CBpreview;
    // The selected row's preview: a page, the "Edit file..." button of an embedded file, or a picture.
    TVekCustomFrameSet *PreviewPage;
    QPushButton *BEditFile;
    TImage *PreviewPicture;
    QWidget *CustomSize;
    QSpinBox *ECustomSize;
    QCheckBox *CBcustomPercent;
    QPushButton *BLibrary, *BOk, *BCancel;

    // FormShow: the model filled, the tabs offered, the controls shown.
    void Prepare();

private:
    void showModel();
    void showGrid();
    void showRowPreview(const TProp *prop);
    void takeControls();
    std::unique_ptr<Ui::TFmultimedia> ui_;
    bool loading_ = false;
    TVekoggetto *editedFile_ = nullptr;
};

// Inserts (Object nil) or edits a multimedia object of Document. Returns 1 after OK (Created then holds a new
// object for the caller to insert), 2 after Cancel, 3 for a GIF and 4 for a Flash file chosen.
int RunMultimediaDialog(TVekset &document, TVekoggetto *object, media::TMultimediaHost host,
                        std::unique_ptr<TVekoggetto> *created = nullptr, QWidget *parent = nullptr,
                        const TRunModal &runModal = {});
