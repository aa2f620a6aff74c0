/*
 * Carries out the search window's commands on plain public members that the view fills before a
 * call and shows afterwards. A command over the document walks the page slots by number, passes
 * over empty or free ones, lets a per-search password record decide whether an encoded page may be
 * tried, and then tests the page's words. The page host does the showing and selecting, so a page
 * has to be shown before a find can select in it, and the options are handed to the host before
 * its finds. Replacing acts on the selection that the last successful find left.
 */
#include "writer/dialogs/search/SearchWindowModel.h"

#include "document/VekObjects.h"
#include "document/VekPagePass.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "writer/shared/MainWindowServices.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr const char *FindsSection = "finds";

// Gives null for a missing document, an empty slot and a free object alike, so slot loops need one
// test.
TVekoggetto *livePage(TVekset *document, int number)
{
    TVekoggetto *page = document ? document->Objects().GetObject(testoHtml, number) : nullptr;
    return page && !page->IsFree() ? page : nullptr;
}

// While a command runs the writer's main window takes no other (the reader has no such flag to keep).
class NotReady {
public:
    // Remembers the earlier state instead of assuming it was ready, so a guard made inside another
    // command's guard leaves the window not ready when it ends.
    NotReady()
    {
        if (!Identity().reader && MainForm()) {
            was_ = MainForm()->Ready();
            MainForm()->SetReady(false);
            held_ = true;
        }
    }
    ~NotReady()
    {
        // Without held_ the destructor would set a flag the constructor had left alone. The main
        // form is asked for again because it may be gone by now.
        if (held_ && MainForm())
            MainForm()->SetReady(was_);
    }
    // A copy would restore the flag a second time, at the end of its own life.
    NotReady(const NotReady &) = delete;
    NotReady &operator=(const NotReady &) = delete;

private:
    bool was_ = true, held_ = false;
};

// A missing key or a value other than "1" and "0" leaves the box as it was, so the defaults
// survive a first run.
void readSwitch(const char *name, bool &box)
{
    const std::string v = ReadWriterKey(FindsSection, name);
    if (v == "1")
        box = true;
    else if (v == "0")
        box = false;
}

} // namespace

// True means the page may be read, either because no password stands in the way or because this is
// the first request for its slot. With slot 3 unstored, the first page using it passes and the
// next one is refused, unless the password was stored in between.
bool TSearchPasswords::MayTry(TVekoggetto &page)
{
    if (page.Kind != testoHtml)
        return true;
    const std::uint8_t protection = vek::Page(page).Protection();
    if (!IsEncodedProtection(protection))
        return true;
    const int slot = ProtectionSlot(protection);
    if (slot == 0 || !page.Set)
        return true;
    // Looked up in the store itself: the reader's own look-up would ask again.
    const std::string stored = plat::IniFile(PagePasswordStoreName(page.Set->PrivateFolder().PasswordStoreName()))
                                   .readString(PasswordSection, "pass" + std::to_string(slot));
    if (!stored.empty())
        return true;
    // The second part of insert's result is true only when the slot was not in the set, so asking
    // and recording are one step.
    return asked_.insert(slot).second;
}

std::string WordCriterion(TVekoggetto &page, const std::string &word1, const std::string &word2,
                          const std::string &word3, const std::string &word4, bool matchCase)
{
    return page.FindWords(word1, word2, matchCase ? 2 : 0, word4, word3);
}

// The comparison is exact, so "Casa" and "casa" are two entries. A text already listed keeps its
// place and does not move to the front.
void AddToHistory(std::vector<std::string> &history, const std::string &text)
{
    if (text.empty() || std::find(history.begin(), history.end(), text) != history.end())
        return;
    history.insert(history.begin(), text);
}

int TFcercaModel::TextCodePage() const
{
    return CodePageOf(document_);
}

// In the reader the service is dropped even if one is passed, which closes the replace commands
// through ReplaceVisible().
TFcercaModel::TFcercaModel(TVekset *document, TSearchHost *host, TReplaceService *replace)
    : document_(document), host_(host), replace_(Identity().reader ? nullptr : replace)
{
}

bool TFcercaModel::ReplaceVisible() const
{
    return replace_ && host_ && !host_->ReadOnly();
}

bool TFcercaModel::replacing() const
{
    return ReplaceVisible();
}

// Whole words with case respected gives 1 | 2 = 3; the defaults, part words with case ignored,
// give 0. The second bit is the reverse of IgnoreCaps.
std::uint8_t TFcercaModel::SearchOptions() const
{
    return static_cast<std::uint8_t>((WholeWord ? 1 : 0) | (IgnoreCaps ? 0 : 2));
}

void TFcercaModel::setOptions()
{
    if (host_)
        host_->SetSearchOptions(SearchOptions());
}

void TFcercaModel::status(const std::string &text) const
{
    if (MainForm())
        MainForm()->SetStatusText(text);
}

void TFcercaModel::Show()
{
    try {
        LoadKeywords();
    } catch (const std::exception &) {
        // A keyword list that cannot be read leaves the window usable for words.
    }
    const std::string from = ReadWriterKey(FindsSection, "startFrom");
    int value = 0;
    // The parsed number is taken only when it is 0 or 1; otherwise StartFrom keeps its present
    // value.
    if (!from.empty() && std::from_chars(from.data(), from.data() + from.size(), value).ec == std::errc() &&
        (value == 0 || value == 1))
        StartFrom = value;
    readSwitch("wholeword", WholeWord);
    readSwitch("ignorecaps", IgnoreCaps);
    readSwitch("conf1", ConfirmOne);
    readSwitch("confAll", ConfirmAll);
}

void TFcercaModel::SaveSearchOptions() const
{
    WriteWriterKeyInt(FindsSection, "startFrom", StartFrom);
    WriteWriterKey(FindsSection, "wholeword", WholeWord ? "1" : "0");
    WriteWriterKey(FindsSection, "ignorecaps", IgnoreCaps ? "1" : "0");
    WriteWriterKey(FindsSection, "conf1", ConfirmOne ? "1" : "0");
    WriteWriterKey(FindsSection, "confAll", ConfirmAll ? "1" : "0");
}

void TFcercaModel::ClearResults()
{
    // The keyword pointers are replaced first, then the index and page list that belonged to the
    // old ones are dropped.
    LoadKeywords();
    SelectedKeyword = -1;
    SelectedKeywordIndex = -1;
    KeywordPages.clear();
}

void TFcercaModel::ResetPageSearch()
{
    PageSearchCaption = PageSearchIdle;
    PageSearchEnabled = true;
}

// ---- keywords

void TFcercaModel::LoadKeywords()
{
    Keywords.clear();
    if (!document_)
        return;
    // The list borrows pointers from the document's objects and owns nothing, so it must be loaded
    // again when those objects change.
    for (int n = 0; n < document_->Objects().SlotCount(keyword); ++n)
        if (TVekoggetto *k = document_->Objects().GetObject(keyword, n); k && !k->IsFree())
            Keywords.push_back(k);
}

int TFcercaModel::SearchKeyword()
{
    if (Keyword.empty())
        return -1;
    if (Keywords.empty()) {
        ShowInfoBox("No keywords defined. Please use \"Hypertext >Keywords\" to define keywords.");
        return -1;
    }
    // Both sides are lowered in the document's code page, so accented letters compare by the
    // book's own character set.
    const std::string wanted = plat::lowerCase(Keyword, TextCodePage());
    const int count = static_cast<int>(Keywords.size());
    // Starting after the selected keyword lets repeated searches step through the matches. With
    // five keywords and index 3 selected the order is 4, 0, 1, 2, 3, so the selected one is tried
    // last and a sole match is found again.
    const int start = SelectedKeywordIndex >= 0 ? SelectedKeywordIndex + 1 : 0;
    for (int i = 0; i < count; ++i) {
        const int at = (start + i) % count;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (plat::lowerCase(Keywords[static_cast<std::size_t>(at)]->DisplayName(), TextCodePage()).rfind(wanted, 0) ==
            0) {
            KeywordSelected(at);
            return at;
        }
    }
    return -1;
}

void TFcercaModel::KeywordSelected(int index)
{
    // An index of -1, as a list without a current row reports, leaves the earlier selection and
    // its pages untouched.
    if (index < 0 || index >= static_cast<int>(Keywords.size()))
        return;
    SelectedKeywordIndex = index;
    TVekoggetto *k = Keywords[static_cast<std::size_t>(index)];
    KeywordPagesCaption = "Pages containing \"" + k->DisplayName() + "\"";
    SelectedKeyword = NumberOfId(k->Id());
    KeywordPages.clear();
    for (int n = 0; document_ && n < document_->Objects().SlotCount(testoHtml); ++n)
        if (TVekoggetto *page = livePage(document_, n))
            for (int s = 0; s < vek::Page::KeywordCount; ++s)
                if (vek::Page(*page).Keyword(s) == SelectedKeyword) {
                    // Leaving the slot loop at the first match lists a page once even if it
                    // carries the keyword twice.
                    KeywordPages.push_back(page);
                    break;
                }
}

void TFcercaModel::KeywordPageSelected(int index)
{
    if (host_ && index >= 0 && index < static_cast<int>(KeywordPages.size()))
        host_->ShowPage(KeywordPages[static_cast<std::size_t>(index)]->Number);
}

// ---- words

TFcercaModel::Field TFcercaModel::FieldChanged(Field field)
{
    // A changed word makes a new page search possible after PageSearch() had disabled it at the
    // page's end.
    if (field == Field::Word) {
        PageSearchEnabled = true;
        return Field::Word;
    }
    // This is a reference, so clearing it below empties the field that was typed in.
    std::string &typed = field == Field::And1 ? And1 : field == Field::Or ? Or : And2;
    // The first word must be filled before the others count. Typing "a" in And2 while Word is
    // empty moves it to Word, and this test comes before the move to Or.
    if (Word.empty() && !typed.empty()) {
        Word = typed;
        typed.clear();
        return Field::Word;
    }
    // The second "and" without its "or" word moves up to it.
    if (field == Field::And2 && Or.empty() && !And2.empty()) {
        Or = And2;
        And2.clear();
        return Field::Or;
    }
    return field;
}

void TFcercaModel::ClearWords()
{
    Word.clear();
    And1.clear();
    Or.clear();
    And2.clear();
}

void TFcercaModel::PageSearch()
{
    if (Word.empty() || !host_)
        return;
    NotReady busy;
    // Stays disabled when nothing more is found, until the word changes or ResetPageSearch() runs.
    PageSearchEnabled = false;
    setOptions();
    AddToHistory(WordHistory, Word);
    if (host_->FindNext(Word)) {
        PageSearchCaption = PageSearchFound;
        PageSearchEnabled = true;
        return;
    }
    // The caret returns to the top so that a later search covers the page from its start.
    host_->CaretToPageStart();
    status(PageSearchDone);
    PageSearchCaption = PageSearchDone;
}

bool TFcercaModel::pageMatches(TVekoggetto &page, TSearchPasswords &passwords, std::string &word)
{
    // Comes before the word test, which needs the page's text; a slot already asked for is refused
    // here without reading.
    if (!passwords.MayTry(page))
        return false;
    word = WordCriterion(page, Word, And1, Or, And2, !IgnoreCaps);
    return !word.empty();
}

void TFcercaModel::HypertextSearch()
{
    if (Word.empty() || !host_ || !document_)
        return;
    NotReady busy;
    HypertextSearchEnabled = false;
    setOptions();
    AddToHistory(WordHistory, Word);
    AddToHistory(And1History, And1);
    AddToHistory(OrHistory, Or);
    AddToHistory(And2History, And2);
    TSearchPasswords passwords;
    bool found = false;
    // Begins after the page shown, which PageSearch() covers. A host without a page reports -1, so
    // the walk then begins at slot 0.
    for (int n = host_->MainPageNumber() + 1; n < document_->Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *page = livePage(document_, n);
        std::string word;
        if (!page || !pageMatches(*page, passwords, word))
            continue;
        host_->ShowPage(n);
        // The word that met the criteria is looked for in the main page first. If it is not there,
        // nested frames are turned off before the second find.
        if (!host_->FindFirstInMainPage(word)) {
            host_->NestedOff();
            host_->FindFirst(word);
        }
        found = true;
        break;
    }
    if (!found) {
        host_->ShowPage(0);
        status("Hypertext search complete");
    }
    HypertextSearchEnabled = true;
    // The page shown has changed, so the page search gets its first caption back and can run in
    // the new page.
    ResetPageSearch();
}

void TFcercaModel::ListPagesMeetingCriteria()
{
    Results.clear();
    if (!document_)
        return;
    // One record serves the whole walk; a new one for each page would ask for the same slot again.
    TSearchPasswords passwords;
    TVekPagePass pass(document_, TVekPagePass::Walk::Rising);
    for (int n = 0; n < document_->Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *page = pass.Page(n);
        std::string word;
        try {
            // The number and name are copied while the page is at hand. The try block lies inside
            // the loop, so a page that fails is left out and the walk goes on.
            if (page && !page->IsFree() && pageMatches(*page, passwords, word))
                Results.push_back({page->Number, page->DisplayName()});
        } catch (const std::exception &) {
            // A page that cannot be read does not match.
        }
    }
}

void TFcercaModel::ResultSelected(int index)
{
    if (!host_ || index < 0 || index >= static_cast<int>(Results.size()))
        return;
    host_->ShowPage(Results[static_cast<std::size_t>(index)].Number);
    setOptions();
    // A page may have met the criteria through the second pair alone, so Or is tried when Word is
    // not found.
    if (!host_->FindNext(Word) && !Or.empty())
        host_->FindNext(Or);
}

// ---- replacing

// The question before a replacement names the word as the page writes it, in the book's code page.
Utf8Text TFcercaModel::replaceQuestion() const
{
    return Utf8Text{"Replace " + plat::toUtf8(Source, TextCodePage()) + "?"};
}

void TFcercaModel::ReplaceNext()
{
    // An empty Target stops this command, whereas SearchAndAsk() lets it through and replaces the
    // word with nothing.
    if (!replacing() || Source.empty() || Target.empty())
        return;
    NotReady busy;
    setOptions();
    AddToHistory(SourceHistory, Source);
    AddToHistory(TargetHistory, Target);
    if (!host_->FindNext(Source)) {
        status("Page replace complete");
        return;
    }
    // A refusal leaves the word selected and unchanged, so the next call searches on from there.
    if (!ConfirmOne || AskYesNo(replaceQuestion()) == plat::IdYes)
        replace_->ReplaceSelection(Target);
}

void TFcercaModel::SearchAndAsk()
{
    if (!replacing() || Source.empty())
        return;
    NotReady busy;
    setOptions();
    AddToHistory(SourceHistory, Source);
    if (!host_->FindNext(Source)) {
        status("Page replace complete");
        return;
    }
    if (AskYesNo(replaceQuestion()) == plat::IdYes)
        replace_->ReplaceSelection(Target);
}

// Expects a host, a non-empty Source and options already set, which both callers see to.
// Cancelling keeps the replacements made so far.
bool TFcercaModel::replaceAllFromCaret()
{
    // Every occurrence found is either replaced or stepped over, so the walk ends at the page's end.
    while (host_->FindNext(Source)) {
        if (ConfirmAll) {
            const int answer = AskYesNoCancel(replaceQuestion());
            if (answer == plat::IdCancel)
                return false;
            if (answer == plat::IdNo)
                continue;
        }
        replace_->ReplaceSelection(Target);
    }
    return true;
}

// Works from the caret, not from the top of the page. Having nothing to do counts as true, since
// false is kept for a cancel.
bool TFcercaModel::ReplaceAllInPage()
{
    if (!replacing() || Source.empty())
        return true;
    NotReady busy;
    setOptions();
    AddToHistory(SourceHistory, Source);
    AddToHistory(TargetHistory, Target);
    if (!replaceAllFromCaret())
        return false;
    status("Page replace complete");
    return true;
}

void TFcercaModel::ReplaceAllInHypertext()
{
    if (!replacing() || Source.empty() || !document_)
        return;
    NotReady busy;
    setOptions();
    AddToHistory(SourceHistory, Source);
    AddToHistory(TargetHistory, Target);
    // The maximum turns the -1 of a host without a page into slot 0.
    int n = StartFrom == 0 ? 0 : std::max(0, host_->MainPageNumber());
    TSearchPasswords passwords;
    while (n < document_->Objects().SlotCount(testoHtml)) {
        if (livePage(document_, n)) {
            if (host_->MainPageNumber() != n)
                host_->ShowPage(n);
            // The first page is also done from its top, even when the search begins at the page
            // shown.
            host_->CaretToPageStart();
            if (!replaceAllFromCaret())
                return;
        }
        // The next page slot whose text holds the word.
        int next = n + 1;
        for (; next < document_->Objects().SlotCount(testoHtml); ++next)
            if (TVekoggetto *page = livePage(document_, next);
                page && passwords.MayTry(*page) && !WordCriterion(*page, Source, {}, {}, {}, !IgnoreCaps).empty())
                break;
        // With seven slots, a start at 2 and the word also on page 5, n goes from 2 to 5 and then
        // to 7, which ends the outer loop.
        n = next;
    }
    status("Hypertext replace complete");
}

// The keyword tab has no action for F3 or F4, so the keys do nothing there.
void TFcercaModel::F3(Tab tab)
{
    if (tab == Tab::Replace)
        ReplaceNext();
    else if (tab == Tab::Word)
        PageSearch();
}

void TFcercaModel::F4(Tab tab)
{
    if (tab == Tab::Replace)
        ReplaceAllInHypertext();
    else if (tab == Tab::Word)
        HypertextSearch();
}
