// What the option dialogs need of the program's speller: its installed languages, and switching its language
// with the page host kept from editing meanwhile. The program hands its checker through; tests a fake.
#pragma once

#include "foundation/SpellEngine.h"

#include <functional>
#include <string>
#include <vector>

namespace writeroptions {

struct TSpellerLanguageEntry {
    std::string name;
    int lcid = 0;
};

class ProgramSpeller {
public:
    virtual ~ProgramSpeller() = default;
    // The installed languages in the order they were found.
    virtual std::vector<TSpellerLanguageEntry> Languages() = 0;
    virtual bool IsOpen() = 0;
    virtual int Language() = 0;
    // Closes, takes the language and opens again; false when it could not be opened.
    virtual bool Reopen(int lcid) = 0;
    virtual TSpellOptions Options() = 0;
    virtual void SetOptions(TSpellOptions options) = 0;
    virtual bool ShowProgress() = 0;
    virtual void SetShowProgress(bool on) = 0;
};

// The installed languages sorted by name, as the language boxes list them.
std::vector<TSpellerLanguageEntry> SortedLanguages(std::vector<TSpellerLanguageEntry> languages);

// The page host's read-only switch, which a language change holds on while the speller is reopened.
struct PageReadOnlyHooks {
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// A language other than the speller's is written as "orto" "lang" and the speller reopened with it, the page host
// read-only meanwhile; a language that cannot be opened gives way to the previous one. True when `lcid` is the
// speller's language afterwards.
bool SwitchSpellerLanguage(ProgramSpeller &speller, int lcid, const PageReadOnlyHooks &page);

} // namespace writeroptions
