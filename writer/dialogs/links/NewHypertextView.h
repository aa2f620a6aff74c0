// The new-hypertext window (`TFNewHyp`, "New hypertext:") over TFNewHypModel: templates and existing documents
// with a live preview of the selected one in a document of the window's own; and `RunNewHypertextDialog`.
#pragma once

#include "platform/RunModal.h"

#include "document/uVekset.h"
#include "writer/dialogs/choosers/ChoosersModel.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TInsiemeCornici;
class TListViewStyle;
class TOxFileListView;

class TFNewHyp : public QDialog {
    Q_OBJECT
public:
    // ProgramFolder: where "HypTemplates" is looked for; empty: the writer's program folder.
    explicit TFNewHyp(QWidget *parent = nullptr, const std::string &programFolder = {});
    ~TFNewHyp() override;

    TFNewHypModel Model;
    TVekset VeksetMod; // what both previews show
    // F1: the program's help (nothing without it).
    std::function<void()> ShowHelp;

    QTabWidget *Tabs;
    QWidget *TSmodel, *TSdaEsis, *TSnuovo;
    TOxFileListView *ModelliList, *FileListAI;
    QLineEdit *EditMod, *EditFileAI;
    QPushButton *CercaMod, *BPrevDir, *CercaFileAI, *BTrovaFile, *BOk, *BAnnulla;
    TInsiemeCornici *PreviewMod, *PreviewAI;
    // "Big icons", "Small icons", "List" of each tab's list.
    TListViewStyle *ModelliStyle, *FileAIStyle;

    // FormShow: the caller presets Model.ChosenPath (or leaves it empty) first.
    void Prepare();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void update();
    void searchTemplate();
    void searchExisting();
    void ok();

    std::string templates_;
};

// Runs the window: nothing after Cancel, an empty path for a new empty document, else the chosen document.
// Preset: a document to copy, shown on "From existing one".
std::optional<std::string> RunNewHypertextDialog(const std::string &preset = {}, QWidget *parent = nullptr,
                                                 const TRunModal &runModal = {},
                                                 const std::function<void()> &showHelp = {});
