#include "ProtectedOutput.h"

#include "VekObjects.h"
#include "VekPrivateFolder.h"
#include "platform/CodePages.h"
#include "platform/PasswordPrompt.h"
#include "platform/Prompter.h"
#include "uVekebookpass.h"
#include "uVekogge.h"
#include "uVekset.h"

std::string ProtectedPagePrompt(const std::string &pageName, TProtectedOutput::Use use)
{
    const char *verb = use == TProtectedOutput::Use::Export ? "export" : "print";
    return "\"" + pageName + "\" is protected by a password. Type the password to " + verb +
           " the pages it protects, or Cancel to leave them out:";
}

std::string ProtectedPagesPublicText(TProtectedOutput::Use use)
{
    return use == TProtectedOutput::Use::Export
               ? "The pages of that password will be public: the export writes their words readable by anyone."
               : "The pages of that password will be printed readable by anyone.";
}

bool TProtectedOutput::MayWrite(TVekoggetto &page)
{
    if (!IsProtectedPage(page))
        return true;
    const int slot = ProtectionSlot(vek::Page(page).Protection());
    const auto known = given_.find(slot);
    const bool given = known != given_.end() ? known->second : (given_[slot] = asked(page, slot));
    return given && page.DecodifIfNeeded() && !IsEncodedProtection(vek::Page(page).Protection());
}

bool TProtectedOutput::asked(TVekoggetto &page, int slot)
{
    // Without the author's own password to hold the answer against, nothing shows the answer right.
    const std::string stored =
        page.Set && slot > 0 ? GetPagePassword(slot, page.Set->PrivateFolder().PasswordStoreName()) : std::string();
    if (stored.empty())
        return false;
    plat::InputRequest ask;
    ask.caption = ProtectedPageCaption;
    // The title as its author reads it: its bytes in the book's code page.
    ask.prompt = ProtectedPagePrompt(plat::toUtf8(page.DisplayName(), CodePageOf(page.Set)), use_);
    ask.utf8Prompt = true;
    // The stored password is Windows-1252 bytes: an answer with a letter that code page lacks is wrong, its letters
    // named.
    const std::optional<plat::PasswordAnswer> typed = plat::askPassword(ask);
    if (!typed)
        return false;
    if (!typed->ok() || PageKey(typed->bytes) != PageKey(stored)) {
        const std::string why = typed->ok() ? std::string() : "\n" + plat::passwordLacksText(typed->lacking);
        plat::prompter().message(
            {"", ProtectedPageWrongPassword + why, plat::MsgIcon::Error, plat::MsgButtons::Ok, !typed->ok()});
        return false;
    }
    plat::prompter().message({"", ProtectedPagesPublicText(use_), plat::MsgIcon::Information, plat::MsgButtons::Ok});
    return true;
}
