// A speller for the option dialogs' tests whose languages and failures are scripted.
#pragma once

#include "writer/options/uSpellerLanguage.h"

#include <algorithm>
#include <vector>

namespace writeroptions {

class FakeSpeller : public ProgramSpeller {
public:
    std::vector<TSpellerLanguageEntry> langs{{"Italian", 1040}, {"English", 1033}};
    std::vector<int> failing;
    int lang = 1033;
    bool open = true;
    TSpellOptions options = DefaultSpellOptions;
    bool progress = true;
    // Holds the argument of each Reopen call in call order, failed ones included, so a test can
    // check the fallback sequence.
    std::vector<int> reopened;

    std::vector<TSpellerLanguageEntry> Languages() override { return langs; }
    bool IsOpen() override { return open; }
    int Language() override { return lang; }
    // The language is adopted and recorded even when opening fails. With failing = {1040},
    // Reopen(1040) returns false and leaves lang at 1040 and open at false, and a later
    // Reopen(1033) opens the speller again.
    bool Reopen(int lcid) override
    {
        reopened.push_back(lcid);
        lang = lcid;
        open = std::find(failing.begin(), failing.end(), lcid) == failing.end();
        return open;
    }
    TSpellOptions Options() override { return options; }
    void SetOptions(TSpellOptions o) override { options = o; }
    bool ShowProgress() override { return progress; }
    void SetShowProgress(bool on) override { progress = on; }
};

} // namespace writeroptions
