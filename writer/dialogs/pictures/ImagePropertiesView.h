// The image properties window over its model (ImagePropertiesModel.h); the pictures it chooses come from the
// insert-image dialog. Its form is ImagePropertiesView.ui.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pictures/ImagePropertiesModel.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;
class TImage;

class TFPropImm : public QDialog {
public:
    explicit TFPropImm(TFPropImmModel &model, QWidget *parent = nullptr);
    TFPropImmModel &Model;

    QTabWidget *Tabs;
    QWidget *TSprop, *TabSheet1, *TSsostituisci;
    QLineEdit *AltText;
    QSpinBox *EditX, *EditY, *OrigX, *OrigY;
    QCheckBox *Percent, *Border, *Transparent, *Stretch;
    QComboBox *Position;
    TImage *Preview, *LowResPreview, *MouseOverPreview, *CandidatePreview, *CurrentPreview;
    QPushButton *AddLowRes, *NoLowRes, *AddMouseOver, *NoMouseOver, *SearchCandidate, *BReplace, *BOk, *BCancel;
    QTimer *Blink;

    // Fills the window from the model; False when there is no picture (the window is not shown).
    bool Prepare();

protected:
    void done(int result) override;

private:
    void refresh();
    void readFields();
    TImageChoice pick(int mode);
    // The pages' titles in the form; Prepare shows the pages the model offers.
    QStringList tabTitles_;
    bool filling_ = false;
};

// Runs the dialog modally for the model; 1 after OK, 2 after Cancel (and when there is no picture).
int RunImageProperties(TFPropImmModel &model, QWidget *parent = nullptr, const TRunModal &runModal = {});
