// The writer's spelling on pages: the background checks a page schedules run as spelling threads, the
// interactive check walks a page's paragraphs and cells, and a misspelt word offers its suggestions in a menu.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "textbox/uVekbox.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class TOxSpellChecker;
class TVekbox;
class TVekpage;

// Puts the writer's spelling into the services: pages start their background checks as spelling threads of
// Checker (which sleep First before the first text and Between before each further one), and a right click on a
// misspelt word shows the spelling menu. Checker must outlive the services or be closed first.
void InstallPageSpelling(TOxSpellChecker &checker, std::chrono::milliseconds first = std::chrono::milliseconds(300),
                         std::chrono::milliseconds between = std::chrono::milliseconds(100));

// Binds Checker's host events to a walk over every paragraph of Page (headers, footers and cells included) that
// starts at the word holding character CharIndex of paragraph ParaIndex of Box (the page's box or one of its
// cells): each error is selected in its box, each change replaced there, and the end clears the selection shown
// and then calls Ended. What one button of the dialog changed (a Change All with the repeats it corrects on its
// way) is one undo step, under a caption that names the correction.
void PrepareSpellCheck(TVekpage &page, TOxSpellChecker &checker, TVekboxModel &box, int paraIndex, int charIndex,
                       std::function<void()> ended = {});

// The interactive check from At of Box on Page: checking as the user types is off meanwhile and the page's
// background check stops; the dialog runs modally for this page only; at its end the switch comes back and the
// page is checked again in the background. Nothing when Checker is closed.
void CheckSpellingFrom(TVekpage &page, TVekbox &box, const TVekTextPos &at, TOxSpellChecker &checker);

// One entry of the spelling menu of a misspelt word.
struct TSpellMenuItem {
    enum Kind { Suggestion, NoSuggestions, Separator, IgnoreAll, Add, SpellCheck };
    Kind What;
    std::string Caption; // engine text
    bool Enabled = true;
};
// The menu for Word: its suggestions ("(no suggestions)" disabled when none), then "&Ignore all", "&Add" and
// "&Spell check" (F7).
std::vector<TSpellMenuItem> SpellingMenuItems(TOxSpellChecker &checker, const std::string &word);
// Does what Item asks for the misspelt run Start..End of Box: a suggestion replaces the run, the others go to the
// checker's lists, the user dictionary or the interactive check from the run. The page is then checked again and
// the box takes the focus.
void SpellingMenuChosen(TVekbox &box, const TVekTextPos &start, const TVekTextPos &end, const TSpellMenuItem &item,
                        TOxSpellChecker &checker);
