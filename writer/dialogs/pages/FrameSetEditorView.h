// The frame-set editor (`TFpropCorn`, "Frame set properties"): the layout of the page shown in the editor edited
// on a frame set of a private document, frame by frame, loaded from a ".frm" template or copied from another page,
// and written back on Ok as the page's frame map. Also the entry the frame-set commands run.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pages/FramePageChoice.h"
#include "writer/dialogs/pages/FrameSetEditorModel.h"

#include <QDialog>
#include <memory>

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

class TFpropCorn : public QDialog {
    Q_OBJECT
public:
    // Editor: the main window's page host, whose shown page gets the layout.
    TFpropCorn(TVekset *document, TVekCustomFrameSet *editor, QWidget *parent = nullptr);
    ~TFpropCorn() override;

    QTabWidget *PageControl1;
    QWidget *TabAdvanced, *TabTemplate, *TabCopy;
    TInsiemeCornici *Editing, *PagePreview, *TemplatePreview, *CopyPreview;
    QPushButton *BSave, *BResume, *BCopyTemplate, *BTemplates, *BCopyPage, *BCopyAll;
    QListWidget *TemplateList, *CopyPages;
    QLabel *LCount;
    QCheckBox *CBborder, *CBscroll, *CBresize;
    QComboBox *CBsize;
    QSpinBox *ESize, *EBorderBetween;
    QLineEdit *EName;
    // The page of the selected frame: "Page in frame:", the page list with its search bar.
    QWidget *PanelPagina;
    QButtonGroup *RGpagina; // "choose existing one", "master", "new"
    QListWidget *VekListViewPag;
    QWidget *SearchBar;
    QLineEdit *ECerca;
    QPushButton *BIndietro;
    TFramePageChoice FramePage;
    QPushButton *BOk, *BAnnulla;
    // The folder the template list shows ("FrameTemplates" in the program folder at first).
    std::string TemplateFolder;
    TVekFrame *Selected() const { return selected_; }

    // The layout as the editor has it, no frame selected.
    void Resume();
    void SelectFrame(TVekFrame *frame);
    // Loads a template file into the editing frame set, every frame without a page; False for a file that is no
    // layout ("File format error!"), the layout then kept.
    bool CopyTemplate(const std::string &path);
    // The frames of Page with every frame without a page, or (All) with the frames' pages kept and the page's own
    // text replaced by the editor's page.
    bool CopyFromPage(int page, bool all);
    void ShowTemplates();
    // Ok's work: the edited layout becomes the frame map of the editor's page.
    void ApplyOk();
    // The search field's text looked up in the page list; the page found becomes the selected frame's.
    void SearchPage();

private:
    // The template and copy tabs: filled when shown, their previews and their copy buttons.
    void connectCopyTabs();
    // The selected frame takes the page choice: its page reference, the list's selection and the preview.
    void applyFramePage();
    void applyProperties();
    void fillProperties();
    TVekset *document_;
    TVekCustomFrameSet *editor_;
    std::unique_ptr<TVekset> private_;
    TVekFrame *selected_ = nullptr;
    std::string resume_;
    bool busy_ = false;
};

// Edits the frames of the page the editor shows; True after Ok. OnTemplates opens it on "Load from template".
bool RunFrameSetEditor(QWidget *parent, TVekset *document, TVekCustomFrameSet *editor, bool onTemplates = false,
                       const TRunModal &runModal = {});
