// Whether an output of many pages (an export, a print of all pages) may carry a protected page's words. Such a page
// goes out only when the author gives its password for this output: asked the first time a page of that password
// comes (once for all its pages), checked against the password stored beside the book, and the author told that
// those pages will then be readable by anyone. Cancelled, wrong, or with no password stored to check against, the
// page is left out. A page let out has its text decoded first: its encoded bytes never go out.
#pragma once

#include <map>
#include <string>

class TVekoggetto;

class TProtectedOutput {
public:
    enum class Use { Export, Print };
    explicit TProtectedOutput(Use use) : use_(use) {}

    // True for a page (or any other object) without protection, and for a protected page whose password was given
    // and whose text is now plain; False for a protected page left out.
    bool MayWrite(TVekoggetto &page);

private:
    bool asked(TVekoggetto &page, int slot);
    Use use_;
    std::map<int, bool> given_; // by password slot: the answer of this output
};

// The texts of the question and the answers; the question is UTF-8, as the page's name given to it.
inline constexpr const char *ProtectedPageCaption = "Protected page";
std::string ProtectedPagePrompt(const std::string &pageName, TProtectedOutput::Use use);
std::string ProtectedPagesPublicText(TProtectedOutput::Use use);
inline constexpr const char *ProtectedPageWrongPassword =
    "Wrong password: the pages it protects are left out.";
