// The search window's logic: pages by keyword, a word (with "and" and "or" words) in the page and on through the
// following pages, the list of all pages meeting the words, and the writer's replacing. Widget-free: it acts on
// the page host through `TSearchHost` and replaces through `TReplaceService`, which the reader does not have.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TVekoggetto;
class TVekset;
struct Utf8Text;

// What the search asks of the page host that shows the document.
class TSearchHost {
public:
    virtual ~TSearchHost() = default;
    virtual int MainPageNumber() const = 0;
    virtual void ShowPage(int page) = 0;
    // 1 whole words, 2 match case.
    virtual void SetSearchOptions(std::uint8_t options) = 0;
    // The next occurrence after the caret, selected; the first one in the current box's page; the first one in
    // the main page.
    virtual bool FindNext(const std::string &text) = 0;
    virtual bool FindFirst(const std::string &text) = 0;
    virtual bool FindFirstInMainPage(const std::string &text) = 0;
    virtual void CaretToPageStart() = 0;
    virtual bool ReadOnly() const = 0;
    // Nested frames shown no more (the word may lie in a page a frame nests).
    virtual void NestedOff() = 0;
};

// Replaces the text the last find selected (the writer's editing).
class TReplaceService {
public:
    virtual ~TReplaceService() = default;
    virtual void ReplaceSelection(const std::string &with) = 0;
};

// A search over many pages asks for each password slot at most once: a slot that was asked for and is still
// not stored is passed over for the rest of the search, whatever the answer was.
class TSearchPasswords {
public:
    // False when Page is encoded with a slot asked for already in this search and still without password.
    bool MayTry(TVekoggetto &page);

private:
    std::set<int> asked_;
};

// Word1 and Word2, or Word3 and Word4: the first word that met its pair on Page, empty when none did. An empty
// second word lets the first decide alone, an empty first word takes the second's place, and an empty first pair
// takes the second pair's place. Letter case counts only with MatchCase.
std::string WordCriterion(TVekoggetto &page, const std::string &word1, const std::string &word2,
                          const std::string &word3, const std::string &word4, bool matchCase);

class TFcercaModel {
public:
    // Replace may be null (the reader): then there is no replace page.
    TFcercaModel(TVekset *document, TSearchHost *host, TReplaceService *replace);

    enum class Tab { Keyword, Word, Replace };
    int TextCodePage() const;
    enum class Field { Word, And1, Or, And2 };

    // ---- fields and switches
    std::string Keyword;              // Edit1
    // Words of the pages' text, in the document's code page (TextCodePage), as their histories.
    std::string Word, And1, Or, And2; // Edit2, Edit3, Edit5, Edit6
    std::string Source, Target;       // EsostSrc, EsostDest
    std::vector<std::string> WordHistory, And1History, OrHistory, And2History, SourceHistory, TargetHistory;
    bool IgnoreCaps = true;  // CBcaps and its mirror CBcaps1
    bool WholeWord = false;  // CBcomp and CBcomp1
    bool ConfirmOne = false; // CBconferma
    bool ConfirmAll = true;  // CBconfT
    int StartFrom = 1;       // RGparti: 0 page 0, 1 the present page

    std::string PageSearchCaption = "Search in &page...";
    bool PageSearchEnabled = true;
    bool HypertextSearchEnabled = true;
    static constexpr const char *PageSearchIdle = "&Search in page  F3";
    static constexpr const char *PageSearchFound = "&Continue in page  F3";
    static constexpr const char *PageSearchDone = "Page search complete";

    // ---- keyword page
    int SelectedKeyword = -2;
    std::string KeywordPagesCaption = "Pages containing selected keyword:";
    std::vector<TVekoggetto *> Keywords;     // VekListViewKW
    std::vector<TVekoggetto *> KeywordPages; // VekListViewPag
    int SelectedKeywordIndex = -1;
    // ---- word page
    // A page that met the criteria: its number and the name the list shows. The search keeps no pointer to the
    // page, which it lets go of as it walks on (TVekPagePass).
    struct Found {
        std::int32_t Number = 0;
        std::string Name;
        bool operator==(const Found &) const = default;
    };
    std::vector<Found> Results; // VekListViewPagPar

    // The reader's build and a page host in preview keep the replace page hidden.
    bool ReplaceVisible() const;
    std::uint8_t SearchOptions() const;

    // FormShow and FormClose: the keyword list reloaded, the switches read and written (subsection "finds").
    void Show();
    void SaveSearchOptions() const;
    // After another document was opened.
    void ClearResults();
    // After every page change.
    void ResetPageSearch();

    void LoadKeywords();
    // "Search": the first keyword whose caption begins with Keyword (wrapping past the selected one); nothing for
    // an empty text; the information box without keywords. The index found, -1 when none.
    int SearchKeyword();
    void KeywordSelected(int index);
    void KeywordPageSelected(int index);

    // Text typed into a field; returns the field that gets the focus.
    Field FieldChanged(Field field);
    void ClearWords();      // "<"
    void PageSearch();      // F3 on the word page
    void HypertextSearch(); // F4 on the word page
    // "All pages that meet criteria".
    void ListPagesMeetingCriteria();
    void ResultSelected(int index);

    // ---- replace page (writer)
    void ReplaceNext();  // "Search/&Replace  F3"
    void SearchAndAsk(); // "&Search"
    // "Replace &all in page": False when cancelled.
    bool ReplaceAllInPage();
    void ReplaceAllInHypertext(); // "All in &hypertext"
    // F3 and F4 by the tab shown.
    void F3(Tab tab);
    void F4(Tab tab);

private:
    bool replacing() const;
    void setOptions();
    bool pageMatches(TVekoggetto &page, TSearchPasswords &passwords, std::string &word);
    // Replaces the occurrences from the caret on; False when cancelled.
    bool replaceAllFromCaret();
    Utf8Text replaceQuestion() const;
    void status(const std::string &text) const;

    TVekset *document_;
    TSearchHost *host_;
    TReplaceService *replace_;
};

// Adds Text at the front of History unless it is empty or there already.
void AddToHistory(std::vector<std::string> &history, const std::string &text);
