// The walks over every paragraph of a page: a tree of paragraph lists (a box's and, below each table paragraph,
// its cells' boxes) stepped through in reading order, the text search and the background spelling's snapshot
// that ride on it. Widget-free: it reads box models and reaches table cells through the page model.
#pragma once

#include "textbox/uVekbox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPageSpellRun;

// One node of the paragraph tree: a paragraph list (a box's or a cell's), the current paragraph, and the child
// nodes of that paragraph (one per cell of each of its tables, row by row) with a cursor over them. A child that
// is done is cleared from its owner's list.
class TVekpar {
public:
    TVekpar(TVekboxModel &box, TVekpar *owner) : Box(&box), Owner(owner) {}

    TVekboxModel *Box;
    TVekpar *Owner;
    int ParIndex = 0;
    std::vector<std::unique_ptr<TVekpar>> Children;
    int ChildIndex = 0;
    bool Expanded = false;
    // Which table cell the node stands for (nil in the root).
    TVekoggetto *Table = nullptr;
    int Row = 0, Col = 0;

    int Count() const { return static_cast<int>(Box->Paragraphs.size()); }
    // The current paragraph; nil past the end.
    TVekparag *Paragraph() const;
    // Makes the child nodes of the current paragraph's table cells (tables without cells on this page have none).
    void Expand(TPageObjects *page);
};

// One table on the way from a walk's root box down to a cell: the paragraph and character of the table in its
// parent box, the table and the cell taken.
struct TVekTablePathStep {
    TVekboxModel *Parent = nullptr;
    int ParaIndex = 0;
    int CharIndex = 0;
    TVekoggetto *Table = nullptr;
    int Row = 0, Col = 0;
};

// The walk over a box's paragraphs and the cells of its tables, depth first in reading order: a paragraph, then
// the cells of its tables, then the next paragraph. Mode 5 enters header and footer paragraphs and their tables;
// any other mode passes over them.
class TVekParWalk {
public:
    static constexpr int AllParagraphs = 5;

    // Page answers the cells of tables (TPageObjects::TableOf); nil: tables are not entered.
    TVekParWalk(TVekboxModel &root, TPageObjects *page, int mode);

    int Mode() const { return mode_; }
    // Moves to the next paragraph (the first call: the first one, or the one StartAt chose); False at the end.
    bool Next();
    // The next Next gives the paragraph where the walk stands again.
    void Stay() { pending_ = !ended_; }
    // Where the walk stands: nil before the first step and past the end.
    TVekparag *Paragraph() const { return current_ && !ended_ && !pending_ ? current_->Paragraph() : nullptr; }
    TVekboxModel *Box() const { return current_ ? current_->Box : nullptr; }
    int ParIndex() const { return current_ ? current_->ParIndex : -1; }
    // The last paragraph the walk reached (its box nil before any).
    TVekboxModel *LastBox() const { return lastBox_; }
    int LastParIndex() const { return lastPar_; }
    // Positions the walk so that Next gives paragraph ParaIndex of Box: the root box or a cell of its tables, at
    // any depth. The tables on the way are recorded in Path. False (the walk unchanged) when Box is not found or
    // ParaIndex is outside it.
    bool StartAt(TVekboxModel &box, int paraIndex);
    std::vector<TVekTablePathStep> Path;

    TVekpar &Root() { return *root_; }

private:
    bool advance();
    bool yields(const TVekpar &node) const;
    bool expands(const TVekpar &node) const;
    void expand(TVekpar &node);
    bool findPath(TVekboxModel &in, TVekboxModel &target, std::vector<TVekTablePathStep> &path, int depth);

    std::unique_ptr<TVekpar> root_;
    TVekpar *current_;
    TPageObjects *page_;
    int mode_;
    bool pending_ = true; // Next gives the current paragraph without moving
    bool ended_ = false;
    TVekboxModel *lastBox_ = nullptr;
    int lastPar_ = -1;
};

// The characters that end a word for a whole-word search: blank to "/", ":" to "@", "[" to "`" and "{" to "~".
bool IsWordSeparator(unsigned char c);
// Where Text occurs in Paragraph from From on, -1 when not: letter case folded over the code page the text is
// written in unless MatchCase; with WholeWords only where the characters around it are the paragraph's edges or
// separators.
int FindInParagraph(const std::string &paragraph, const std::string &text, int from, bool matchCase, bool wholeWords,
                    int codePage);

// Selects characters Start..End-1 of paragraph Para of Box in its model (shown).
void SelectInBox(TVekboxModel &box, int para, int start, int end);

// A match: paragraph ParaIndex of Box, characters Start..Start+Length-1.
struct TVekFoundText {
    TVekboxModel *Box = nullptr;
    int ParaIndex = -1;
    int Start = 0, Length = 0;
};

// The search walk of a page: it starts at a position (StartAt) and each FindText continues after the last match.
class TVekTextSearch {
public:
    static constexpr std::uint8_t WholeWords = 1, MatchCase = 2;

    TVekTextSearch(TVekboxModel &root, TPageObjects *page, std::uint8_t options);
    std::uint8_t Options() const { return options_; }
    // The search starts at character CharIndex of paragraph ParaIndex of Box (the root box or a cell). False when
    // Box is not part of the page; the search then starts at the beginning.
    bool StartAt(TVekboxModel &box, int paraIndex, int charIndex);
    // The next match from where the search stands: it is selected in the box that holds it and Found tells
    // where. Without one an empty selection stands at the start of the last paragraph reached; False. An empty
    // Text finds nothing and changes nothing.
    bool FindText(const std::string &text, TVekFoundText &found);
    // The box of the last paragraph the search reached; nil before any.
    TVekboxModel *LastBox() const { return walk_.LastBox(); }

private:
    TVekParWalk walk_;
    std::uint8_t options_;
    int startChar_ = 0;
};

// The snapshot a background spelling run works on: a walk (mode 5) over a box's paragraphs and cells, where it
// stands, and which paragraphs it checks. Its operations are the bodies of the run's call-backs; they run on the
// GUI thread.
class TParInfoForThread {
public:
    static constexpr int UncheckedOnly = 0, Everything = 1;

    TParInfoForThread(TVekboxModel &box, TPageObjects *page, int mode);

    TVekParWalk Walk;
    int ParIndex = -1;
    TVekparag *Paragraph = nullptr;
    TVekboxModel *ParagraphBox = nullptr;
    int Mode;
    TPageSpellRun *Thread = nullptr; // the run checking it (not owned)

    // The next paragraph to check (mode 0: one without marks; mode 1: every one) with its marks reset to blanks;
    // empty when the walk is done. Empty paragraphs are passed over: an empty text ends the run.
    std::string NextText();
    // Marks characters Start..Start+Length-1 of the current paragraph misspelled ("!"); nothing unless the range
    // lies within its text.
    void Misspelling(int start, int length);
    // The current paragraph was checked: its rows are painted again unless it is the single blank of a table.
    void ParagraphChecked();
};
