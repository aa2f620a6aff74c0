// The paragraph-style dialogs' windows over their models: the styles dialog in its three modes with its example
// (TFstili), the import of styles from another hypertext (TFimpStili) and the style-choice question (TFstileRif);
// and the entries the main window's commands call.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/styles/StyleChoiceModel.h"
#include "writer/dialogs/styles/StyleImportModel.h"
#include "writer/dialogs/styles/StylesModel.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class TFColorComboBox;
class TFFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TOxFileComboBox;
class TOxFileListView;
class TVekListView;
class TVekstyleView;
namespace Ui {
class TFstili;
}

// Chooses a hypertext file to read styles from (the other-hypertext chooser); empty when cancelled.
using THypertextChooser = std::function<std::string()>;

class TFimpStili : public QDialog {
public:
    explicit TFimpStili(TVekset &target, QWidget *parent = nullptr);
    styles::TFimpStiliModel Model;
    THypertextChooser ChooseFile;
    QLineEdit *EditFileAI;
    QPushButton *CercaFileAI, *BTrovaFile, *BFileGoBack, *Btutti, *BOk, *BCancel;
    // The file panel: the drive and folder box over the file list; its view buttons (big icons, small icons,
    // list) and the style list's.
    TOxFileComboBox *OxFileComboBoxAI;
    TOxFileListView *FileListAI;
    std::array<QToolButton *, 3> FileViewButtons, StyleViewButtons;
    QWidget *PanelStiliAI;
    QListWidget *VekListViewAI;
    TVekstyleView *VekstyleView1;
    // Hidden: how many times the list was refreshed since the dialog was shown.
    QLabel *RefreshCount;
    // What a search, a tick or a selection leads to: the selected file's path into the field, the file read, the
    // list and the example shown, OK enabled.
    void UpdateStyleList();
    // "Search": the list goes to the typed path's folder and selects the line its name finds.
    void Search();

protected:
    // The refresh count starts again, the example shows a fresh style and the style panel is hidden.
    void showEvent(QShowEvent *event) override;

private:
    void fileViewStyle(int style);
    bool filling_ = false;
    int refreshes_ = 0;
};

// What the styles dialog asks of the program: the document marked modified, the other hypertext to import styles
// from (unset: a file dialog), and the page host letting go of its page while a style is deleted (its edits stored
// first) and showing it again afterwards.
struct TStylesDialogHooks {
    std::function<void()> OnModified;
    THypertextChooser ChooseImportFile;
    std::function<void()> LeavePage;
    std::function<void()> ShowPage;
};

class TFstili : public QDialog {
public:
    TFstili(TVekset &document, QWidget *parent = nullptr);
    ~TFstili() override;
    styles::TFstiliModel Model;
    THypertextChooser ChooseImportFile;
    // Runs the import dialog modally (unset: its own exec).
    TRunModal RunModal;
    bool Loading = false;

    QWidget *PanelStili, *PanelStile;
    // The styles; a caption edited in place renames its style.
    TVekListView *Vekstili;
    QPushButton *BImportaSt, *BCanc;
    QLineEdit *Enome;
    QLabel *Note;
    QTabWidget *Tabs;
    // The program's font and colour boxes; "..." opens the colour dialog, as the colour box's "Custom" does.
    TFFontComboBox *FontName;
    QSpinBox *FontSize;
    TFColorComboBox *FontColor, *LinkColor;
    QPushButton *BcustomFC, *BcustomLC;
    QToolButton *BoldButton, *ItalicButton, *UndButton, *BoldLink, *ItalicLink, *UndLink;
    QButtonGroup *Alignment, *RGnumb, *RGmis;
    std::array<QDoubleSpinBox *, styles::kLengthCount> Lengths;
    QCheckBox *CBint, *cbLkSiz;
    QSpinBox *ELinkSize;
    TVekstyleView *VekstyleView1;
    QPushButton *BOk, *BCancel;

    // FormShow: the model filled for its mode, the controls from the working copy.
    bool Prepare();
    // Fills the controls from the working copy (their change events do nothing meanwhile).
    void ShowStyle();
    // A caption being edited in the list is ended (kept); True when there was one, and the dialog then stays.
    bool EndCaptionEditing();
    // Closing is refused while a caption is being edited.
    void done(int result) override;

private:
    void fillList();
    void deleteSelected();
    // The form's widgets into the members, and the button groups over them.
    void bindForm();
    void takeText();
    void takeLink();
    std::unique_ptr<Ui::TFstili> ui_;
};

class TFstileRif : public QDialog {
public:
    explicit TFstileRif(QWidget *parent = nullptr);
    styles::TFstileRifModel Model;
    QLabel *Label1;
    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton *Button1, *Button2;
    void Prepare(); // FormShow: Label1 from the model, the first choice focused
};

// The commands' entries. The styles dialog in Mode (0 all styles, 1 modify, 2 create); Result gets the style
// stored after OK. Returns the modal result (1 OK, 2 Cancel).
int RunStylesDialog(TVekset &document, int mode, TVekoggetto *styleToEdit, TVekoggetto *prototype,
                    TVekoggetto **result = nullptr, TStylesDialogHooks hooks = {}, QWidget *parent = nullptr,
                    const TRunModal &runModal = {});
// Styles imported from another hypertext; 1 after OK, 2 after Cancel.
int RunStyleImportDialog(TVekset &document, THypertextChooser choose = {}, QWidget *parent = nullptr,
                         const TRunModal &runModal = {});
// The style-choice question for the style named Name (its book's bytes, read in CodePage): 1 redefine the style,
// 3 reformat the selection, 2 Cancel (also when the window is closed).
int RunStyleChoiceDialog(const std::string &name, int codePage = plat::kWesternCodePage, QWidget *parent = nullptr,
                         const TRunModal &runModal = {});
