// The link dialog's window (`TFCollega`) over `collega::TFCollegaModel`: the tabs of each mode with their page
// lists, previews and file browsers, the private documents that preview other files, and `RunLinkDialog`, the one
// call the rest of the writer uses to choose where something points.
#pragma once

#include "platform/RunModal.h"

#include "document/uVekset.h"
#include "writer/dialogs/links/LinkDialogModel.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TInsiemeCornici;
class TListViewStyle;
class TOxFileComboBox;
class TOxFileListView;
class TVekListView;

// What a caller asks of the link dialog.
struct TLinkRequest {
    int Mode = 0;
    int InitialTab = 0;
    TVekoggetto *StartObject = nullptr; // a page, a link object or an embedded file to preselect
    std::int32_t AnchorNumber = -1;
    std::string PasteSourceFile; // mode 10: a hypertext and page shown at once
    ObjectId PasteSourcePage = 0;
    std::function<void(TVekoggetto *object)> OnLink;
    std::function<void(TVekoggetto *page)> ShowPage;
    std::function<void(const std::string &text, const std::string &background, bool caretToStart)> InsertCopy;
    // F1: the main window's help on the dialog.
    std::function<void()> ShowDialogHelp;
    // The main window's "File Save As", offered when another hypertext is chosen while this one is untitled.
    std::function<void()> SaveAs;
    // The main window's delete-objects dialog over listed addresses or embedded files (without it the delete
    // buttons are hidden).
    std::function<void(const std::vector<TVekoggetto *> &objects)> DeleteObjects;
};

// What it answers. Object is the chosen or made object; Made owns it when it is new and unregistered.
struct TLinkChoice {
    bool Accepted = false;
    TVekoggetto *Object = nullptr;
    std::unique_ptr<TVekoggetto> Made;
    int Jump = 1;
    std::int32_t Anchor = -1;
};

class TFCollega : public QDialog {
    Q_OBJECT
public:
    explicit TFCollega(TVekset &document, QWidget *parent = nullptr);
    ~TFCollega() override;

    collega::TFCollegaModel Model;
    TVekoggetto *StartObject = nullptr;
    std::string PasteSourceFile;
    ObjectId PasteSourcePage = 0;
    // Where "Templates" is looked for; the writer's program folder unless a test sets it.
    std::string ProgramFolder;
    // The main window's parts: "File Save As" for an untitled document, and the delete-objects dialog (the
    // delete buttons are hidden without it).
    std::function<void()> SaveAs;
    std::function<void(const std::vector<TVekoggetto *> &objects)> DeleteObjects;
    // F1: the main window's help on the dialog (nothing without it).
    std::function<void()> ShowDialogHelp;

    // Private documents of the previews of other files.
    TVekset VeksetAI, VeksetMod, VeksetHtml;

    QTabWidget *PageControl1;
    QWidget *TSlinkInterno, *TSaltroIpertesto, *TSinternet, *TSzip, *TSmodelli, *TSlinkInternoC, *TSaltroIpertestoC,
        *TShtml, *TSvuota;
    QWidget *TopBar;
    QLabel *LabelTab;
    // "Hypertext page" (moved to the copy tab when that is active).
    QWidget *PanelInterno;
    TVekListView *VekListView1;
    QLineEdit *EditCerca;
    QPushButton *BCerca, *BIndietro, *BCover, *BSummary, *BCurPage;
    QLabel *LCount, *LCopyNote, *LUpdated;
    // Preview shows the selected page as stored; PreviewTmp stands in for it while that page is the one the
    // editor is changing, with a scratch copy of the editor's text.
    TInsiemeCornici *Preview, *PreviewTmp;
    // The previews' context menu: "Next slide...".
    QMenu *PreviewMenu;
    QAction *NextSlideAction;
    // The splitters whose left-hand panels keep their widths between showings.
    QSplitter *SplitInterno, *SplitAI, *SplitInternet;
    // "Other hypertext page" (moved likewise).
    QWidget *PanelAI;
    TOxFileListView *FileListAI;
    TOxFileComboBox *ComboAI;
    QLineEdit *EditFileAI, *ElinkAI;
    QPushButton *BUpAI, *BCercaAI, *BTrovaAI, *BIndietroAI, *BCoverAI, *BSummaryAI;
    TVekListView *VekListViewAI;
    TInsiemeCornici *PreviewAI;
    // "Internet address - run program".
    TVekListView *ListInternet;
    QButtonGroup *RGkind;
    QPushButton *BAdd, *BDelInternet;
    // "Included file".
    QTabWidget *ZipTabs;
    QComboBox *CBfilter;
    TOxFileListView *FileListZip;
    QPushButton *BUpZip, *BRefreshZip, *BDelArchive;
    TVekListView *ListArchive;
    QLineEdit *EditArchive;
    // "From template".
    TOxFileListView *FileListMod;
    QLineEdit *EditMod;
    QPushButton *BRefreshMod;
    TInsiemeCornici *PreviewMod;
    // The HTML page tab.
    TOxFileListView *FileListHtml;
    QLineEdit *EditHtml;
    QPushButton *BUpHtml, *BTrovaHtml, *BFromHyp;
    QCheckBox *CBpreview, *CBfast;
    QLabel *LHtmlSource;
    TInsiemeCornici *PreviewHtml;
    // The bars.
    QPushButton *BOk, *BCancel, *BNoJump;
    QWidget *PanelAncor;
    QSpinBox *EditAncor;
    QCheckBox *CBsfondo;
    QTimer *HintTimer, *FlashTimer, *SelectTimer;
    // The view buttons of the page list, the other-hypertext browser, the disk and archive lists and the HTML
    // browser.
    TListViewStyle *PageListStyle, *OtherFilesStyle, *DiskStyle, *ArchiveStyle, *HtmlStyle;

    // FormShow: the caller sets the model's inputs and StartObject, then prepares the window and shows it.
    void Prepare();
    // The tab a page of the page control stands for.
    collega::Tab TabOf(QWidget *page) const;
    QWidget *PageOf(collega::Tab tab) const;
    void ActivateTab(collega::Tab tab);
    // Puts an anchor number into EditAncor as a click on an anchor does, flashing it.
    void AnchorClicked(std::int32_t number);
    // Brings OK's state up to date with what is chosen.
    void UpdateOk();
    // "Next slide...": the page that follows the previewed one in its slide show; False when there is none.
    bool NextSlide();
    // Whether the preview shows the scratch copy of the editor's text.
    bool PreviewFollowsEditor() const;
    // The widths of the left-hand panels, as kept under the dialog's placement.
    void RestorePanelWidths();
    void SavePanelWidths();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildInterno();
    void buildOther();
    void buildInternet();
    void buildZip();
    void buildTemplates();
    void buildHtml();
    void tabChanged();
    void preselect();
    void previewPage(TVekoggetto *page);
    // Shows the editor's text of Page in PreviewTmp; False (nothing shown there) when Page is not the page the
    // editor changes or the copy fails.
    bool followEditor(TVekoggetto *page);
    void showScratch(bool on);
    // The preview that shows what Preview stands for: PreviewTmp while it follows the editor.
    TInsiemeCornici *mainPreview() const;
    void searchPages();
    void otherFileSelected();
    void otherPageSelected();
    void internetAdd(int kind);
    // The delete button of an object list: the selected objects through DeleteObjects, the list reloaded.
    void deleteListed(TVekListView *list);
    void templateSelected();
    void htmlSelected();
    // Imports the chosen HTML file into the HTML preview's document, in the code page of this hypertext, as the
    // new page will hold it; False when nothing was imported.
    bool importHtml(bool fast);
    void fromHypertext();
    // Runs the search of a search box; false for anything else.
    bool searchIn(QObject *box);
    void ok(bool jump);
    void closeDown();
    void syncModel();
    void setAnchorColour(bool flashOn);
    TInsiemeCornici *activePreview() const;

    TVekset &document_;
    std::map<QWidget *, collega::Tab> tabs_;
    std::string loadedAI_, loadedMod_, loadedHtml_;
    std::string htmlSource_;
    int htmlSourcePage_ = 0;
    // What the last HTML import says of the letters this hypertext cannot hold; empty when there were none.
    std::string htmlLacking_;
    // The transfer text copied from a preview, by the preview and page it came from.
    const TInsiemeCornici *copiedFrom_ = nullptr;
    int copiedPage_ = -1;
    int flashes_ = 0;
    // The editor's text the scratch preview was made from.
    std::string scratchText_;
    // The splitters the user moved during this showing: only their panels' widths are kept.
    std::set<QSplitter *> moved_;
};

// A file list's search box: a typed path opens its folder first; then the item of its name (without case) is
// selected. False when there is none.
bool SearchFileList(TOxFileListView *list, const std::string &typed);

// Runs the link dialog modally for a request on the document; the main window's services give the parent.
TLinkChoice RunLinkDialog(TVekset &document, const TLinkRequest &request, QWidget *parent = nullptr,
                          const TRunModal &runModal = {});
