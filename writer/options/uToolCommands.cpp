/*
 * Turns a menu caption into a dialog and tab, decides whether that dialog may open now, and shows
 * it through the host's callbacks. Run looks the caption up, leaves early when help mode or low
 * resources forbid the dialog, and otherwise clears the ready flag, calls show and lets a local
 * destructor put back flag and focus. The search dialog's state is settled before show is called.
 */
#include "writer/options/uToolCommands.h"

#include <map>

namespace writeroptions {

ToolTarget ToolTargetFor(const std::string &caption)
{
    using D = ToolDialog;
    // Captions are compared whole, ampersand and dots included: "Toolbars..." without its "&"
    // finds nothing and gives the default target, None with tab 0.
    static const std::map<std::string, ToolTarget> items = {
        {"&Program options...", {D::ProgramOptions, 0}},
        {"&Options and browsers...", {D::ProgramOptions, 1}},
        {"E&mail options...", {D::MailOptions, 0}},
        {"Current hypertext &properties...", {D::DocumentOptions, 0}},
        {"Pass&word...", {D::DocumentOptions, 1}},
        {"&Page spell check...", {D::PageSpellCheck, 0}},
        {"&Hypertext spell check...", {D::HypertextSpellCheck, 0}},
        {"&Toolbars...", {D::Toolbars, 0}},
        {"&Windows...", {D::Windows, 0}},
        {"&Hypertext search...", {D::HypertextSearch, 0}},
        {"&Link diagram...", {D::HypertextSearch, 1}},
    };
    const auto it = items.find(caption);
    return it == items.end() ? ToolTarget{} : it->second;
}

void SearchDialogState::Open(int tab, const std::string &cercaTop)
{
    // The first call decides for good: after Open(1, "") a later Open(0, "1") leaves onTop false.
    if (created)
        return;
    created = true;
    onTop = tab == 0 && cercaTop == "1";
}

bool TToolCommands::Run(const std::string &caption)
{
    const ToolTarget target = ToolTargetFor(caption);
    const bool help = host_.helpMode && host_.helpMode();
    const bool low = host_.lowResources && host_.lowResources();
    switch (target.dialog) {
    case ToolDialog::None:
        if (host_.focusText)
            host_.focusText();
        return false;
    case ToolDialog::PageSpellCheck:
    case ToolDialog::HypertextSpellCheck:
        if (help)
            return false;
        break;
    case ToolDialog::HypertextSearch:
        if (help || low)
            return false;
        if (!search.created)
            search.Open(target.tab, target.tab == 0 && cercaTop ? cercaTop() : std::string());
        break;
    case ToolDialog::DocumentOptions:
    case ToolDialog::Toolbars:
    case ToolDialog::Windows:
        if (help)
            return false;
        // The three dialogs above are barred by help mode and low resources, the two below by low
        // resources alone.
        [[fallthrough]];
    case ToolDialog::ProgramOptions:
    case ToolDialog::MailOptions:
        if (low)
            return false;
        break;
    }
    // The window is not ready while its dialog runs, and ready again however the dialog ends.
    const bool wasReady = host_.ready ? host_.ready() : true;
    if (host_.setReady)
        host_.setReady(false);
    // Puts back the value read before the dialog, not plain true, so a window that was not ready
    // stays that way.
    struct Restore {
        const ToolCommandsHost &h;
        bool ready;
        ~Restore()
        {
            if (h.setReady)
                h.setReady(ready);
            if (h.focusText)
                h.focusText();
        }
    } restore{host_, wasReady};
    if (host_.show)
        host_.show(target);
    return true;
}

} // namespace writeroptions
