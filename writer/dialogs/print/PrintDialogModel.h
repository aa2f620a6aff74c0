// The print dialog's logic: the ordered list of pages to print, the ways pages join it, the printing loop over
// it, the options it keeps, and the predefined page order it edits in its second mode. Widget-free: the pages
// reach paper through a printing call the view supplies (a printable page on the program's printer).
#pragma once

#include "document/uVekorderedTree.h"
#include "platform/Services.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TVekoggetto;
class TVekset;

// How one page goes to paper: its background and its tables' backgrounds, and the printed size of one screen
// pixel in 1/10000 mm.
struct TPrintPageOptions {
    bool Background = false;
    bool TableBackground = false;
    int ImageScale = 2500;
};

struct TPrintListItem {
    std::string Caption;
    std::int64_t Data = -1; // the object's identifier; for a page, its number
    bool Selected = false;
};

class TFprintModel {
public:
    // Identifiers from here on name objects of other kinds than pages: they are never printed.
    static constexpr std::int64_t FirstNonPageId = 16777216;
    static constexpr int ScaleMin = 20, ScaleMax = 20000;

    explicit TFprintModel(TVekset *document);

    // 0 print pages, 1 edit the page order.
    int PrintDialogMode = 0;
    std::vector<TPrintListItem> Items; // PagScelte
    TVekorderedTree Tree;
    TPrintPageOptions Options;
    bool AddWhenBrowsing = true;      // CBsegna
    bool PreviewOnListClick = false;  // CBprev, "clicprintprev"
    bool PreviewOnNodeSelect = false; // CBante, "anteprintprev"

    // What the view shows for the mode; the reader has no order tab, no "All" and no "Choose...".
    bool ReaderBuild() const;
    std::string Caption() const;
    bool OrderTabVisible() const { return !ReaderBuild(); }
    bool PrintTabsVisible() const { return PrintDialogMode == 0; }

    // FormShow: the tree filled (first node selected) and the two switches read; FormClose writes them.
    void Show();
    void Close();

    // Ignored for a negative identifier, one without object and one already listed; True when added.
    bool AddPageToList(std::int64_t id);
    void AddAllInDefaultOrder(); // "All, with default order": the tree's pages, chapters skipped
    void AddAllByNumber();       // "All": every live page slot from 0 up
    // The item at Index trades places with its neighbour; the selection follows it. The new index comes back.
    int MoveUp(int index);
    int MoveDown(int index);
    void DeleteSelected();
    void Select(int index);
    int SelectedIndex() const;

    // "&Print": an empty list takes PreviewPage first; the order is stored; each listed page is printed in list
    // order through PrintOne (identifiers of other kinds skipped). In the writer a protected page is printed only when
    // the author gives its password (document/ProtectedOutput.h). Progress goes from 0 to 100. Returns the pages
    // handed to PrintOne.
    std::function<void(TVekoggetto &page, const TPrintPageOptions &options)> PrintOne;
    std::function<void(int percent)> OnProgress;
    int Print(int previewPage);
    // "&Ok" in the order mode: the order stored.
    void AcceptOrder();

    // The order tab's buttons follow the selected node: a chapter or the root allows both, a page only pages.
    bool CanAddChapter() const;
    bool CanAddPage() const;
    // "Delete and list all pages" after the question was answered Yes.
    void ResetOrderToAllPages();

private:
    TVekset *document_;
};

// The printer-setting keys of the dialog's two switches in the "options" section.
inline constexpr const char *ClickPreviewOption = "clicprintprev";
inline constexpr const char *SelectPreviewOption = "anteprintprev";

// The writer's page picker, put into the services by the writer; the reader has none, and its print dialog
// neither shows nor runs "Choose...". Answers the chosen pages in order, nothing when cancelled.
struct PagePickerService : plat::Service {
    std::function<std::optional<std::vector<ObjectId>>(QWidget *owner)> Pick;
};
