// The contents dialog (`TFindice`, "Insert summary") and the anchor number dialog (`TFancora`, "Anchor") over
// their models, with the entries the insert commands run.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pages/ContentsModel.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TVekorderedTreeView;

class TFindice : public QDialog {
    Q_OBJECT
public:
    explicit TFindice(TVekset *document, QWidget *parent = nullptr);

    TFindiceModel Model;
    QTabWidget *PageControl1;
    QCheckBox *CBsel;
    QTreeWidget *VekListViewPag;
    TVekorderedTreeView *VekorderedTree1;
    QButtonGroup *RGcoll;
    QLineEdit *Eframe;
    QPushButton *BOk, *BAnnulla;

    void FillPages();
};

class TFancora : public QDialog {
    Q_OBJECT
public:
    explicit TFancora(QWidget *parent = nullptr);
    QSpinBox *Eancora;
    QPushButton *BOk, *BAnnulla;
};

struct TContentsChoice {
    std::vector<TVekOutlineLine> Lines;
    int LinkMode = 1;
    std::string FrameName;
};
// The contents to insert; nothing after Cancel.
std::optional<TContentsChoice> RunContentsDialog(QWidget *parent, TVekset *document, const TRunModal &runModal = {});
// The anchor's new number; nothing after Cancel.
std::optional<int> RunAnchorDialog(QWidget *parent, int value, const TRunModal &runModal = {});
