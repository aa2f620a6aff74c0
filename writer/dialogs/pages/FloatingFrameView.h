// The floating frame dialog (`TFFloat`) over `TFFloatModel`: name, scrolling, margins and their colour, size,
// the page shown with its preview, and the tag's HTML; and the entries the insert and properties commands run.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pages/FloatingFrameModel.h"
#include "writer/dialogs/pages/PagePropertiesModel.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TInsiemeCornici;
class TWrapperPanel;

class TFFloat : public QDialog {
    Q_OBJECT
public:
    TFFloat(TVekset *document, TVekoggetto *object, std::int32_t hostPage, QWidget *parent = nullptr);

    TFFloatModel Model;
    TPageDialogHooks Hooks;
    QTabWidget *PageControl1;
    QLineEdit *EName;
    QCheckBox *CBscroll, *CBpercent, *CBframes;
    QSpinBox *EMarginH, *EMarginW, *EX, *EY;
    QPushButton *BColor, *BBrowse, *BBack;
    TInsiemeCornici *Preview;
    TWrapperPanel *WrapperPanel1;
    QPushButton *BOk, *BAnnulla;

private:
    void fill();
    void take();
};

// A new floating frame for HostPage (the caller inserts it at the caret); nil after Cancel.
std::unique_ptr<TVekoggetto> RunInsertFloatingFrame(QWidget *parent, TVekset *document, std::int32_t hostPage,
                                                    const TPageDialogHooks &hooks, const TRunModal &runModal = {});
// Edits the frame of a floating-frame control; True after Ok.
bool RunFloatingFrameProperties(QWidget *parent, TVekset *document, TVekoggetto *object, const TPageDialogHooks &hooks,
                                const TRunModal &runModal = {});
