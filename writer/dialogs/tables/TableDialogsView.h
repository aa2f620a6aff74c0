// The table dialogs' windows over their models: the new table with its live 3 x 3 preview (TFnewTab), the table
// properties with the table, cell and HTML tabs (TFtabelle), and the rows-and-columns question (TFaggInTab); and
// the entries the main window's commands call: each runs its dialog modally and applies the answer. Their forms are
// NewTableView.ui, TablePropertiesView.ui and AddRowsColumnsView.ui.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/tables/AddRowsColumnsModel.h"
#include "writer/dialogs/tables/NewTableModel.h"
#include "writer/dialogs/tables/TablePropertiesModel.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TImage;
class TMyyTable;
class TVekCustomFrameSet;
class TWrapperPanel;

class TFnewTab : public QDialog {
public:
    explicit TFnewTab(TVekset &main, QWidget *parent = nullptr);
    ~TFnewTab() override;
    tables::TFnewTabModel Model;
    QSpinBox *ERows, *ECols;
    QListWidget *Looks;
    QCheckBox *CBborder;
    QRadioButton *RBcolor, *RBimage;
    QPushButton *BImage, *BColor, *BColor2, *SwatchA, *SwatchB, *BOk, *BCancel;
    TVekCustomFrameSet *Preview;
    // Builds the sample again (never while it is being built).
    void RefreshPreview();
    TVekset &PreviewDocument() { return *preview_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showColours();
    TVekset &main_;
    std::unique_ptr<TVekset> preview_;
    bool building_ = false;
};

class TFtabelle : public QDialog {
public:
    TFtabelle(TVekoggetto *table, std::optional<std::pair<int, int>> caretCell, QWidget *parent = nullptr);
    // Closing empties the previews before the model frees the pictures never registered.
    ~TFtabelle() override;
    tables::TFtabelleModel Model;
    bool Loaded = false;
    QTabWidget *Tabs;
    QWidget *TableTab, *CellTab;
    // Table tab
    QButtonGroup *TableKind;
    QPushButton *BTableImage, *BTableColor, *TableSwatch;
    TImage *TableImage; // the chosen picture's preview
    QSpinBox *EInternal, *ESpacing, *EBorder, *EXSize;
    QCheckBox *CBborder, *CBpercent;
    // Cell tab
    QButtonGroup *CellKind;
    QPushButton *BCellImage, *BCellColor, *CellSwatch;
    TImage *CellImage;
    QComboBox *CBapply, *CBcolumnKind;
    QSpinBox *EColumnSize;
    TWrapperPanel *Html;
    QPushButton *BOk, *BCancel;

private:
    void showModel();
    int busy_ = 0;
};

class TFaggInTab : public QDialog {
public:
    explicit TFaggInTab(QWidget *parent = nullptr);
    tables::TFaggInTabModel Model;
    QButtonGroup *RGadd, *RGposition;
    QSpinBox *ENumber;
    QPushButton *BOk, *BCancel;
};

// The commands' entries. The new table for Main (nil after Cancel), unregistered, for the caller to insert.
std::unique_ptr<TVekoggetto> RunNewTableDialog(TVekset &main, tables::TPicturePick pick, QWidget *parent = nullptr,
                                               const TRunModal &runModal = {});
// The properties of the table on its page; the caret cell when the caret is in one; PickReference answers the
// "Html" tab's reference buttons. True after OK.
bool RunTablePropertiesDialog(TMyyTable &table, QObject *caretCell, tables::TPicturePick pick,
                              QWidget *parent = nullptr, const TRunModal &runModal = {},
                              wrapper::TReferencePick pickReference = {});
// Rows or columns added around the caret cell. True after OK when the table took them.
bool RunAddRowsColumnsDialog(TMyyTable &table, QObject *caretCell, QWidget *parent = nullptr,
                             const TRunModal &runModal = {});
