/*
 * Orders the installed languages by name for display and moves the speller from one language to
 * another, returning to the earlier one when the new one cannot be opened.
 */
#include "writer/options/uSpellerLanguage.h"

#include "foundation/uOptionStore.h"

#include <algorithm>

namespace writeroptions {

std::vector<TSpellerLanguageEntry> SortedLanguages(std::vector<TSpellerLanguageEntry> languages)
{
    std::stable_sort(languages.begin(), languages.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    return languages;
}

bool SwitchSpellerLanguage(ProgramSpeller &speller, int lcid, const PageReadOnlyHooks &page)
{
    const int previous = speller.Language();
    if (lcid == previous)
        return true;
    WriteWriterKeyInt("orto", "lang", lcid);
    const bool wasReadOnly = page.get && page.get();
    if (page.set)
        page.set(true);
    const bool opened = speller.Reopen(lcid);
    // `opened` keeps the result of the first attempt, so the function still returns false after
    // the previous language has been reopened.
    if (!opened)
        speller.Reopen(previous);
    if (page.set)
        page.set(wasReadOnly);
    return opened;
}

} // namespace writeroptions
