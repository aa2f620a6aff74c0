/*
 * Carries a special link between its stored object and plain field values. Show reads the object
 * into a tab and its fields, the caller changes the fields, and Ok turns them back through build
 * into one TSpecialLink, which WriteSpecialLink stores. Active decides which tab's fields count.
 * Ok asks about names and the target before it writes, so a refused or cancelled name leaves the
 * object alone.
 */
#include "writer/dialogs/links/SpecialLinkModel.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "platform/Prompter.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <exception>

using namespace speclinks;

namespace {

// Indexed by NormalChoice, so the order must match the inverse mapping in Show: 1 is replace, 2 is
// a new browser, anything else normal.
constexpr int kNormalHow[] = {HowNormal, HowReplace, HowNewBrowser};

// Counts lines from 0 and returns an empty string when the text has too few. In
// "id7\r\n5\r\n$\r\n", index 1 starts at 5, finds the next break at 6 and gives "5"; index 3
// starts at 11, the end of the text, and gives an empty string.
std::string lineOf(const std::string &text, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t next = text.find("\r\n", start);
        if (next == std::string::npos)
            return {};
        start = next + 2;
    }
    const std::size_t end = text.find("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

void TFLinkSpecModel::Show(int randomProduct)
{
    // A link made by an earlier OK and not yet taken by the link operation may be the one edited now.
    if (!Made || LinkObject != Made.get())
        Made.reset();
    // The proposed product code is the remainder by 100000, so 123456 gives "id23456".
    Cart = {"id" + std::to_string(randomProduct % 100000), "0", "$", ""};
    Target = LinkAnchor = -1;
    // Edit mode without an object counts as a new link: only the starting tab is chosen, and the
    // remaining fields stay as they are.
    if (Mode != EditLink || !LinkObject) {
        Active = Mode == NewCartLink ? Tab::Cart : Tab::Anchor;
        return;
    }
    if (Html) {
        const plat::MemoryStream *secondary = LinkObject->Secondary();
        const std::string bytes = secondary ? secondary->data() : std::string();
        Html->LoadFromStream(secondary ? &bytes : nullptr);
    }
    const vek::SpecialLink r(*LinkObject);
    Target = r.Target();
    LinkAnchor = r.Anchor();
    TargetIsFrameSet = static_cast<std::uint8_t>(r.TargetIs());
    // The record holds a single name; it goes to all three fields, so whichever tab is shown finds
    // it.
    FrameName = CloseName = WindowName = r.WindowName();
    const vek::SpecialAction subtype = r.Subtype();
    const auto how = static_cast<std::uint8_t>(r.Mode());
    const std::string primary = LinkObject->PrimaryBytes();
    // The primary stream's meaning depends on the subtype: a path for an import, four lines for a
    // cart. Neither may reach the window panel as its record.
    if (subtype != vek::SpecialAction::AutoImport && subtype != vek::SpecialAction::ShoppingCart)
        WindowRecord = primary;
    switch (subtype) {
    case vek::SpecialAction::Jump:
        switch (how) {
        case HowNamed: Active = Tab::Frame; break;
        case HowIndependent:
        case HowPopup:
            Active = Tab::Window;
            Popup = how == HowPopup;
            break;
        case HowAnchor:
            Active = Tab::Anchor;
            Eancora = r.Anchor();
            break;
        // A mode with no case of its own lands here and shows choice 0.
        default: Active = Tab::Normal; NormalChoice = how == HowReplace ? 1 : how == HowNewBrowser ? 2 : 0;
        }
        break;
    case vek::SpecialAction::CloseWindow:
        Active = Tab::CloseWindow;
        CloseMain = r.Anchor() == kCloseMain;
        break;
    case vek::SpecialAction::AutoImport:
        Active = Tab::AutoImport;
        AutoImportPath = primary;
        break;
    case vek::SpecialAction::ShoppingCart:
        Active = Tab::Cart;
        for (int i = 0; i < 4; ++i)
            Cart[i] = lineOf(primary, i);
        break;
    default: {
        // Keywords window, previous page, next page, in the order the list shows them.
        const int other = static_cast<int>(subtype) - static_cast<int>(vek::SpecialAction::KeywordsWindow);
        Active = Tab::Other;
        OtherChoice = other >= 0 && other <= 2 ? other : 0;
    }
    }
}

// The frame name is judged whatever tab is open, the other two only on their own tab. Empty names
// raise no question, since WindowNameRefusal accepts them.
bool TFLinkSpecModel::namesAccepted() const
{
    const plat::TextCodec codec = CodecOf(&document_);
    const auto bad = [&codec](const std::string &name) { return !WindowNameRefusal(codec, name).empty(); };
    const bool asked = bad(FrameName) || (Active == Tab::Window && bad(WindowName)) ||
                       (Active == Tab::CloseWindow && bad(CloseName));
    return !asked || plat::prompter().message({"",
                                             "You defined an identifier using spaces and special chars. This "
                                             "might cause problems. Are you sure?",
                                             plat::MsgIcon::Question, plat::MsgButtons::YesNo}) == plat::IdYes;
}

// Starts from the edited link's values and lets the open tab override them. Tabs that set no
// Primary leave it unset, and WriteSpecialLink then clears the object's primary stream.
TSpecialLink TFLinkSpecModel::build()
{
    TSpecialLink link;
    // The edited link's target and anchor, unless chosen again.
    link.Anchor = LinkAnchor;
    link.Target = Target;
    if (Html) {
        std::optional<std::string> secondary;
        if (Html->SaveToStream(secondary) > 0)
            link.Secondary = std::move(secondary);
    }
    link.TargetIsFrameSet = TargetIsFrameSet;
    link.Name = ReplaceUnsafeChars(FrameName);
    switch (Active) {
    case Tab::Anchor:
        link.How = HowAnchor;
        link.Anchor = Eancora;
        link.Target = -1;
        break;
    case Tab::Normal:
        // A button group with nothing checked reports -1, so the index is checked and falls back
        // to 0.
        link.How = static_cast<std::uint8_t>(kNormalHow[NormalChoice >= 0 && NormalChoice < 3 ? NormalChoice : 0]);
        break;
    case Tab::Window:
        link.How = Popup ? HowPopup : HowIndependent;
        link.Primary = WindowRecord;
        link.Name = WindowName;
        break;
    case Tab::Frame: link.How = HowNamed; break;
    case Tab::CloseWindow:
        link.Subtype = vek::SpecialAction::CloseWindow;
        link.Name = CloseName;
        // A close-window link has no anchor; the field tells the main window (-2) from a named one
        // (-1), and Show reads it back the same way.
        link.Anchor = CloseMain ? kCloseMain : kCloseNamed;
        break;
    case Tab::Other:
        // Keeps the offset within 0 to 2 even for a negative choice: -1 gives (-1 + 3) % 3 = 2.
        link.Subtype = static_cast<vek::SpecialAction>(static_cast<int>(vek::SpecialAction::KeywordsWindow) +
                                                       (OtherChoice % 3 + 3) % 3);
        break;
    case Tab::Cart:
        link.Subtype = vek::SpecialAction::ShoppingCart;
        link.Primary = CartLines(Cart[0], Cart[1], Cart[2], Cart[3]);
        break;
    case Tab::AutoImport:
        link.Subtype = vek::SpecialAction::AutoImport;
        link.Primary = AutoImportPath;
        break;
    }
    return link;
}

bool TFLinkSpecModel::Ok()
{
    if (!OkEnabled() || !namesAccepted())
        return false;
    try {
        TSpecialLink link = build();
        if (link.Subtype == vek::SpecialAction::Jump && (link.How == HowNamed || link.How == HowIndependent)) {
            // Asked before anything is written: cancelling goes back to the dialog with the object untouched. Asked
            // again, the question says why the name before was refused.
            const plat::TextCodec codec = CodecOf(&document_);
            std::string refusal = WindowNameRefusal(codec, link.Name);
            // The first round with an empty name asks the plain question. If the answer is empty
            // too, the next round adds that a name is needed; an answer such as "1a" comes back
            // with the digit refusal.
            for (bool asked = false; link.Name.empty() || !refusal.empty(); asked = true) {
                if (link.Name.empty() && asked)
                    refusal = std::string("The window needs a name.\n") + WindowNameRule;
                std::optional<std::string> name = AskWindowName(codec, refusal);
                if (!name)
                    return false;
                link.Name = *name;
                refusal = WindowNameRefusal(codec, link.Name);
            }
        }
        const bool choose = link.Subtype == vek::SpecialAction::Jump && (Mode == NewLink || Mode == NewCartLink);
        bool chosen = false;
        if (choose && ChooseTarget) {
            // When the chooser is cancelled the link keeps build's target and is still written,
            // but it is not applied below.
            std::int32_t anchor = link.Anchor, target = -1;
            chosen = ChooseTarget(link.How == HowAnchor, anchor, target);
            if (chosen) {
                link.Anchor = anchor;
                link.Target = link.How == HowAnchor ? -1 : target;
            }
        }
        TVekoggetto *object = LinkObject;
        // Owns the new object until the write succeeds; an exception before that destroys it and
        // leaves LinkObject null.
        std::unique_ptr<TVekoggetto> made;
        if (!object) {
            made = NewSpecialLink(document_);
            object = made.get();
        }
        WriteSpecialLink(*object, link);
        if (made) {
            Made = std::move(made);
            LinkObject = Made.get();
        }
        // Subtypes other than Jump need no target and are applied at once, except an import. A
        // Jump is applied only when a target was just chosen, so editing one merely rewrites its
        // object.
        if (ApplyLink &&
            (link.Subtype != vek::SpecialAction::Jump ? link.Subtype != vek::SpecialAction::AutoImport : chosen))
            ApplyLink(*object);
    } catch (const std::exception &error) {
        plat::prompter().message({"", error.what(), plat::MsgIcon::Error, plat::MsgButtons::Ok});
        return false;
    }
    return true;
}
