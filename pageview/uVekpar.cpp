/*
 * Steps through the paragraphs of a box and of the table cells nested in it, and runs text search
 * and spell checking on that walk. TVekParWalk keeps a tree of nodes that is built as it goes:
 * Next calls advance, which expands the current paragraph into one child per cell, descends, and
 * climbs back through Owner. StartAt rebuilds the tree along the path found by findPath, and
 * pending_ makes the following Next give the current paragraph without moving. The nodes hold
 * plain pointers to boxes and tables, so these must outlive the walk.
 */
#include "uVekpar.h"

#include "document/uVekset.h"
#include "platform/CodePages.h"

#include <algorithm>

namespace {

// Tables inside cells inside tables: deeper than this a text is taken to name its own table again.
constexpr int kMaxTableDepth = 64;

// The table objects of a paragraph in text order, each once.
std::vector<TVekoggetto *> tablesOf(const TVekparag &p)
{
    std::vector<TVekoggetto *> tables;
    for (int i = 0; i < p.Length(); ++i) {
        TVekoggetto *o = p.ObjectAt(i);
        // Should one object answer at several characters, its cells would otherwise be walked once
        // for each of them.
        if (o && o->Kind == tabellaHtml && std::find(tables.begin(), tables.end(), o) == tables.end())
            tables.push_back(o);
    }
    return tables;
}

int charOf(const TVekparag &p, const TVekoggetto *object)
{
    for (int i = 0; i < p.Length(); ++i)
        if (p.ObjectAt(i) == object)
            return i;
    return -1;
}

} // namespace

// End is exclusive. Both positions are resolved before the old selection is cleared and the new
// ends are set.
void SelectInBox(TVekboxModel &box, int para, int start, int end)
{
    TVekTextPos from, to;
    from.ParaIndex = to.ParaIndex = para;
    from.CharIndex = start;
    to.CharIndex = end;
    box.ResolvePosition(from);
    box.ResolvePosition(to);
    box.ClearSelection();
    box.SetSelectionEnds(from, to);
    box.SelectionShown = box.SelectionExists;
}

// ---- the tree

TVekparag *TVekpar::Paragraph() const
{
    // ParIndex equal to Count() is the normal state of a finished list, and advance relies on the
    // nil it gives here.
    return ParIndex >= 0 && ParIndex < Count() ? Box->Paragraphs[static_cast<std::size_t>(ParIndex)].get() : nullptr;
}

void TVekpar::Expand(TPageObjects *page)
{
    Children.clear();
    ChildIndex = 0;
    // Set even when no cells are found, so that advance does not expand the same paragraph again.
    Expanded = true;
    const TVekparag *p = Paragraph();
    if (!p || !page)
        return;
    for (TVekoggetto *table : tablesOf(*p)) {
        TVekTableCells *cells = page->TableOf(*table);
        if (!cells)
            continue;
        for (int r = 0; r < cells->RowCount(); ++r)
            for (int c = 0; c < cells->ColCount(); ++c) {
                // Children come row by row: a table of 2 rows and 3 columns gives (0,0), (0,1),
                // (0,2), (1,0) and so on. The child keeps a plain pointer to this node.
                auto child = std::make_unique<TVekpar>(cells->Cell(r, c), this);
                child->Table = table;
                child->Row = r;
                child->Col = c;
                Children.push_back(std::move(child));
            }
    }
}

// ---- the walk

TVekParWalk::TVekParWalk(TVekboxModel &root, TPageObjects *page, int mode)
    : root_(std::make_unique<TVekpar>(root, nullptr)), current_(root_.get()), page_(page), mode_(mode)
{
}

bool TVekParWalk::yields(const TVekpar &node) const
{
    const TVekparag *p = node.Paragraph();
    return p && (mode_ == AllParagraphs || p->Mark == 0);
}

bool TVekParWalk::expands(const TVekpar &node) const
{
    // A paragraph that is passed over also keeps its tables closed.
    return yields(node);
}

void TVekParWalk::expand(TVekpar &node)
{
    if (expands(node)) {
        node.Expand(page_);
    } else {
        node.Children.clear();
        node.ChildIndex = 0;
        node.Expanded = true;
    }
}

bool TVekParWalk::advance()
{
    TVekpar *n = current_;
    // Expansion waits until the walk leaves the paragraph. Nodes prepared by StartAt are already
    // expanded and keep their cursor.
    if (n->Paragraph() && !n->Expanded)
        expand(*n);
    for (;;) {
        while (n->ChildIndex < static_cast<int>(n->Children.size())) {
            auto &child = n->Children[static_cast<std::size_t>(n->ChildIndex)];
            // A cell without paragraphs is dropped here and never becomes the current node.
            if (child && child->Count() > 0) {
                child->ParIndex = 0;
                child->Expanded = false;
                current_ = child.get();
                return true;
            }
            child.reset();
            ++n->ChildIndex;
        }
        // The cells are done, so the node moves to its next paragraph, which starts unexpanded.
        n->Children.clear();
        n->ChildIndex = 0;
        n->Expanded = false;
        // The test stops ParIndex at Count(), so further calls at the end do not push it beyond.
        if (n->ParIndex < n->Count())
            ++n->ParIndex;
        if (n->ParIndex < n->Count()) {
            current_ = n;
            return true;
        }
        TVekpar *owner = n->Owner;
        if (!owner) {
            current_ = n;
            return false;
        }
        // The owner's entry for the finished cell goes (and the node with it).
        current_ = owner;
        // current_ has moved to the owner first, because this reset destroys the node it pointed
        // to. The loop then tries the owner's next cell.
        owner->Children[static_cast<std::size_t>(owner->ChildIndex)].reset();
        ++owner->ChildIndex;
        n = owner;
    }
}

bool TVekParWalk::Next()
{
    if (ended_)
        return false;
    for (;;) {
        bool have;
        // The first call and the one after Stay or StartAt take this way. If the box is empty
        // there is no paragraph to give and advance finds the end.
        if (pending_) {
            pending_ = false;
            have = current_->Paragraph() != nullptr || advance();
        } else {
            have = advance();
        }
        if (!have) {
            ended_ = true;
            return false;
        }
        if (yields(*current_)) {
            // Recorded for yielded paragraphs only, and kept after the end so that FindText still
            // has a place for its empty selection.
            lastBox_ = current_->Box;
            lastPar_ = current_->ParIndex;
            return true;
        }
    }
}

// Searches depth first and compares boxes by address. Each step is pushed before the descent and
// popped when it fails, so on success path holds just the tables from the root to target; it stays
// empty when target is the root box.
bool TVekParWalk::findPath(TVekboxModel &in, TVekboxModel &target, std::vector<TVekTablePathStep> &path, int depth)
{
    if (&in == &target)
        return true;
    if (!page_ || depth >= kMaxTableDepth)
        return false;
    for (int i = 0; i < static_cast<int>(in.Paragraphs.size()); ++i) {
        const TVekparag &p = *in.Paragraphs[static_cast<std::size_t>(i)];
        for (TVekoggetto *table : tablesOf(p)) {
            TVekTableCells *cells = page_->TableOf(*table);
            if (!cells)
                continue;
            for (int r = 0; r < cells->RowCount(); ++r)
                for (int c = 0; c < cells->ColCount(); ++c) {
                    path.push_back({&in, i, charOf(p, table), table, r, c});
                    if (findPath(cells->Cell(r, c), target, path, depth + 1))
                        return true;
                    path.pop_back();
                }
        }
    }
    return false;
}

bool TVekParWalk::StartAt(TVekboxModel &box, int paraIndex)
{
    std::vector<TVekTablePathStep> path;
    // Both tests come before the tree is replaced, so a False from here leaves the walk as it was.
    if (paraIndex < 0 || paraIndex >= static_cast<int>(box.Paragraphs.size()) || !findPath(*root_->Box, box, path, 0))
        return false;
    // A fresh root on the same box drops the cursors and children of the earlier walk.
    root_ = std::make_unique<TVekpar>(*root_->Box, nullptr);
    TVekpar *node = root_.get();
    for (const TVekTablePathStep &step : path) {
        node->ParIndex = step.ParaIndex;
        // The cells on the way are entered whatever the mode: the walk starts where the user stands.
        node->Expand(page_);
        const auto it = std::find_if(node->Children.begin(), node->Children.end(), [&](const auto &c) {
            return c->Table == step.Table && c->Row == step.Row && c->Col == step.Col;
        });
        if (it == node->Children.end())
            return false;
        // With the cursor on this cell, advance later goes on with the cell after it instead of
        // starting the table over.
        node->ChildIndex = static_cast<int>(it - node->Children.begin());
        node = it->get();
    }
    node->ParIndex = paraIndex;
    current_ = node;
    Path = std::move(path);
    pending_ = true;
    ended_ = false;
    return true;
}

// ---- searching

bool IsWordSeparator(unsigned char c)
{
    // The underscore separates words; digits, control characters and bytes from 0x7F up do not.
    return (c >= ' ' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

int FindInParagraph(const std::string &paragraph, const std::string &text, int from, bool matchCase, bool wholeWords,
                    int codePage)
{
    const auto n = static_cast<int>(paragraph.size()), len = static_cast<int>(text.size());
    if (len == 0)
        return -1;
    const auto fold = [matchCase, codePage](char c) {
        const auto u = static_cast<unsigned char>(c);
        return matchCase ? u : plat::lowerChar(u, codePage);
    };
    // The last place tried is n - len: with 10 characters and a text of 4 that is 6.
    for (int at = std::max(from, 0); at + len <= n; ++at) {
        int i = 0;
        while (i < len && fold(paragraph[static_cast<std::size_t>(at + i)]) == fold(text[static_cast<std::size_t>(i)]))
            ++i;
        if (i < len)
            continue;
        // A match inside a word does not end the search: "cat" in "concat cat" is refused at 3,
        // where "n" precedes it, and accepted at 7.
        if (wholeWords) {
            const bool before = at == 0 || IsWordSeparator(static_cast<unsigned char>(paragraph[at - 1]));
            const bool after =
                at + len == n ||
                IsWordSeparator(static_cast<unsigned char>(paragraph[static_cast<std::size_t>(at + len)]));
            if (!before || !after)
                continue;
        }
        return at;
    }
    return -1;
}

// Mode 0 keeps the search out of paragraphs whose Mark is not 0.
TVekTextSearch::TVekTextSearch(TVekboxModel &root, TPageObjects *page, std::uint8_t options)
    : walk_(root, page, 0), options_(options)
{
}

bool TVekTextSearch::StartAt(TVekboxModel &box, int paraIndex, int charIndex)
{
    if (!walk_.StartAt(box, paraIndex))
        return false;
    startChar_ = std::max(charIndex, 0);
    return true;
}

bool TVekTextSearch::FindText(const std::string &text, TVekFoundText &found)
{
    if (text.empty())
        return false;
    while (walk_.Next()) {
        const TVekparag &p = *walk_.Paragraph();
        // The start character counts for the first paragraph of this call only; the later ones are
        // searched from 0.
        const int from = startChar_;
        startChar_ = 0;
        const int at = FindInParagraph(p.Text, text, from, (options_ & MatchCase) != 0, (options_ & WholeWords) != 0,
                                       CodePageOf(walk_.Box() ? walk_.Box()->Document() : nullptr));
        if (at < 0)
            continue;
        const int length = static_cast<int>(text.size());
        found = {walk_.Box(), walk_.ParIndex(), at, length};
        SelectInBox(*found.Box, found.ParaIndex, at, at + length);
        // The next search goes on after this match.
        walk_.Stay();
        // Matches do not overlap: "aa" in "aaaa" is found at 0, then at 2, and the next call moves
        // on to the following paragraph.
        startChar_ = at + length;
        return true;
    }
    // The walk has ended, so later calls come straight here until StartAt succeeds.
    if (TVekboxModel *box = walk_.LastBox())
        SelectInBox(*box, walk_.LastParIndex(), 0, 0);
    return false;
}

// ---- the background spelling's snapshot

TParInfoForThread::TParInfoForThread(TVekboxModel &box, TPageObjects *page, int mode)
    : Walk(box, page, TVekParWalk::AllParagraphs), Mode(mode)
{
}

std::string TParInfoForThread::NextText()
{
    // Cleared first, so that after the last paragraph Misspelling and ParagraphChecked have
    // nothing to act on.
    Paragraph = nullptr;
    ParagraphBox = nullptr;
    ParIndex = -1;
    while (Walk.Next()) {
        TVekparag *p = Walk.Paragraph();
        if (p->Text.empty() || (Mode == UncheckedOnly && !p->SpellMarks.empty()))
            continue;
        Paragraph = p;
        ParagraphBox = Walk.Box();
        ParIndex = Walk.ParIndex();
        // One mark per byte of text. From now on the paragraph has marks, and a run with
        // UncheckedOnly passes over it.
        p->SpellMarks.assign(p->Text.size(), ' ');
        return p->Text;
    }
    return {};
}

void TParInfoForThread::Misspelling(int start, int length)
{
    // Subtracting avoids an overflow of start + length: in a text of 10, a length of 4 is accepted
    // at 6 and refused at 7.
    if (!Paragraph || start < 0 || length <= 0 || start > Paragraph->Length() - length)
        return;
    std::string &marks = Paragraph->SpellMarks;
    // If the text has changed its length since NextText, the old marks no longer line up and start
    // again as blanks.
    if (marks.size() != Paragraph->Text.size())
        marks.assign(Paragraph->Text.size(), ' ');
    std::fill_n(marks.begin() + start, length, '!');
}

void TParInfoForThread::ParagraphChecked()
{
    if (!Paragraph || !ParagraphBox || Paragraph->Text == " ")
        return;
    if (ParagraphBox->Observer)
        ParagraphBox->Observer->InvalidateRows(Paragraph->Top, Paragraph->Bottom);
}
