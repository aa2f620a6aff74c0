/*
 * Holds the state behind the page properties dialog between reading a page and writing it back.
 * Load copies the stored attributes into plain fields, the user's actions change those fields, and
 * Ok puts them back through a page editor. Page has to be set before Load or Ok, and InFrame
 * before OpenTab, since the opened-tab flags decide what is saved. Header and footer references
 * travel as one number in the page but as an Edge plus a page number here, with edgeOf and refOf
 * converting between them.
 */
#include "writer/dialogs/pages/PagePropertiesModel.h"

#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "foundation/uMsgDir.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "write/ObjectEditor.h"

#include <charconv>

namespace {

constexpr std::int32_t kNoEdge = -2, kGlobalEdge = -1;

// Accepts a whole number only if the entire text is one and it fits 16 signed bits. "12" gives 12,
// while "12a", " 12", "" and "40000" give nothing.
std::optional<int> wholeNumber(const std::string &text)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return value;
}

// Splits a stored reference: -2 is None, -1 is Global, and 12 becomes Here with page 12. The page
// is set to -1 in the first two cases, so no old number stays behind.
TFpropTestoModel::Edge edgeOf(std::int32_t ref, ObjectId &page)
{
    page = -1;
    if (ref == kNoEdge)
        return TFpropTestoModel::Edge::None;
    if (ref == kGlobalEdge)
        return TFpropTestoModel::Edge::Global;
    page = ref;
    return TFpropTestoModel::Edge::Here;
}

std::int32_t refOf(TFpropTestoModel::Edge edge, ObjectId page)
{
    switch (edge) {
    case TFpropTestoModel::Edge::None: return kNoEdge;
    case TFpropTestoModel::Edge::Global: return kGlobalEdge;
    // "Defined here" with no page chosen is stored as the global reference, because a negative
    // page number would collide with the two markers.
    case TFpropTestoModel::Edge::Here: return page >= 0 ? page : kGlobalEdge;
    }
    return kGlobalEdge;
}

// The dialog shows colours without their top byte.
std::uint32_t rgbOf(TColor colour)
{
    return static_cast<std::uint32_t>(colour) & 0xFFFFFF;
}

} // namespace

std::optional<std::uint32_t> TPageDialogHooks::Color(std::uint32_t start) const
{
    // The hook gets the start colour unchanged; only the prompter gets it resolved to a plain RGB
    // value.
    if (ChooseColor)
        return ChooseColor(start);
    plat::ColorRequest request;
    // A system colour (a new floating frame's margin is the button face) starts as the colour it stands for.
    request.color = static_cast<std::uint32_t>(ColorToRGB(static_cast<TColor>(start))) & 0xFFFFFFu;
    return plat::prompter().color(request);
}

std::string PasswordCaption(std::uint8_t protection, const std::function<std::string(int slot)> &passwordOf,
                            bool *shown)
{
    if (shown)
        *shown = false;
    // 0 and 255 both mean no password. Otherwise values above 127 share slots with the low ones:
    // 130 and 2 both lead to slot 2. A slot whose password is empty also reads as none.
    if (protection == 0 || protection == 255)
        return "Pass: [none]";
    const int slot = protection > 127 ? protection - 128 : protection;
    const std::string password = passwordOf ? passwordOf(slot) : std::string();
    if (password.empty())
        return "Pass: [none]";
    if (shown)
        *shown = true;
    return "Pass: #" + std::to_string(slot) + " (" + password + ")";
}

TFpropTestoModel::TFpropTestoModel(TVekset *document) : FramePage(document), document_(document) {}
TFpropTestoModel::~TFpropTestoModel() = default;

// Answers whichever picture is held, even while UseBackPicture is off, so the choice survives
// unticking the box.
TVekoggetto *TFpropTestoModel::BackPicture() const
{
    return createdPicture_ ? createdPicture_.get() : registeredPicture_;
}

void TFpropTestoModel::SetBackPicture(TVekoggetto *registered, std::unique_ptr<TVekoggetto> created)
{
    // At most one of the two pointers is set, and a created picture wins over a registered one.
    // Passing neither clears the picture and also switches off the fixed background, which has no
    // meaning without one.
    createdPicture_ = std::move(created);
    registeredPicture_ = createdPicture_ ? nullptr : registered;
    UseBackPicture = BackPicture() != nullptr;
    if (!UseBackPicture)
        FixedBackground = false;
}

bool TFpropTestoModel::Load()
{
    if (!Page) {
        ShowErrorBox("OggettoTesto NIL");
        return false;
    }
    const vek::Page r(*Page);
    Title = r.Title();
    // A cleared alias is no alias.
    Alias = r.HasExportName() ? r.ExportName() : std::string();
    BackColor = rgbOf(r.BackColor());
    TextColor = rgbOf(r.TextColor());
    LinkColor = rgbOf(r.LinkColor());
    VisitedColor = rgbOf(r.VisitedColor());
    // A number that leads to no picture, or to a freed one, loads as no background picture.
    TVekoggetto *picture = document_ ? document_->Objects().GetObject(immagine, r.BackPicture()) : nullptr;
    SetBackPicture(picture && !picture->IsFree() ? picture : nullptr, nullptr);
    FixedBackground = UseBackPicture && r.FixedBackground();
    AvoidSingleFrame = r.NoSingleFrame();
    GroupText = std::to_string(r.Group());
    OrderText = std::to_string(r.Order());
    InSequence = !r.OutOfSequence();
    Header = edgeOf(r.HeaderPage(), HeaderPage);
    Footer = edgeOf(r.FooterPage(), FooterPage);
    NextPage = r.NextSlide();
    // A negative next page means no page change, so the delay then shows as 0 and the page is
    // normalised to -1.
    ChangePage = NextPage >= 0;
    Seconds = ChangePage ? r.SlideDelay() : 0;
    if (!ChangePage)
        NextPage = -1;
    Revision = r.Revision();
    ContainsFrame = r.FrameSet() >= 0;
    Popup = r.FrameSet() == -2;
    LoadPassword();
    return true;
}

void TFpropTestoModel::LoadPassword()
{
    if (!Page)
        return;
    TVekset *doc = document_;
    PasswordText = PasswordCaption(
        vek::Page(*Page).Protection(),
        [doc](int slot) {
            return doc ? GetPagePassword(slot, doc->PrivateFolder().PasswordStoreName()) : std::string();
        },
        &PasswordShown);
}

void TFpropTestoModel::OpenTab(Tab tab)
{
    // The frame tab counts as opened only for a page in a frame; without one there is no frame
    // record to write.
    if (tab == Tab::Frame && InFrame)
        frameOpened_ = true;
    if (tab == Tab::More)
        slidesOpened_ = true;
}

void TFpropTestoModel::UseGlobalBackground()
{
    if (!document_)
        return;
    const VekHeader &h = document_->Header();
    BackColor = static_cast<std::uint32_t>(h.pageColor()) & 0xFFFFFF;
    TVekoggetto *picture = document_->Objects().GetObject(immagine, h.backPicture());
    // A default without a picture removes the page's own picture as well, and the fixed flag with
    // it.
    SetBackPicture(picture && !picture->IsFree() ? picture : nullptr, nullptr);
}

void TFpropTestoModel::UseGlobalColors()
{
    if (!document_)
        return;
    const VekHeader &h = document_->Header();
    TextColor = static_cast<std::uint32_t>(h.textColor()) & 0xFFFFFF;
    LinkColor = static_cast<std::uint32_t>(h.linkColor()) & 0xFFFFFF;
    VisitedColor = static_cast<std::uint32_t>(h.visitedColor()) & 0xFFFFFF;
}

// The current page goes in as the preset and is overwritten only by a choice; cancelling leaves it
// as it was.
bool TFpropTestoModel::browse(ObjectId &page)
{
    const std::optional<ObjectId> chosen = plat::CallSlot("TPageDialogHooks::ChoosePage", Hooks.ChoosePage, page);
    if (chosen)
        page = *chosen;
    return chosen.has_value();
}

bool TFpropTestoModel::BrowseHeader()
{
    const bool chosen = browse(HeaderPage);
    // The switch to Here waits for a real choice, so a cancelled browse keeps None or Global.
    if (chosen)
        Header = Edge::Here;
    return chosen;
}

bool TFpropTestoModel::BrowseFooter()
{
    const bool chosen = browse(FooterPage);
    if (chosen)
        Footer = Edge::Here;
    return chosen;
}

bool TFpropTestoModel::BrowseNextPage()
{
    const bool chosen = browse(NextPage);
    if (chosen)
        ChangePage = true;
    return chosen;
}

void TFpropTestoModel::AliasTyped(const std::string &text, bool showsCoverPage)
{
    if (text.empty() || !showsCoverPage || coverWarned_)
        return;
    // Set before the box opens, so typing handled while it is showing cannot bring up a second
    // one.
    coverWarned_ = true;
    ShowWarningBox("Please use instead \"Hypertext >Current hypertext properties\", second tab, \"Cover file name "
                   "(Html)\" to change the file name for the Cover page / Home page, and keep this box blank!!");
}

bool TFpropTestoModel::Ok()
{
    if (!Page)
        return false;
    const vek::PageEdit r(*Page);
    // TitleTyped runs only for a changed title; pressing OK on an untouched one does not count as
    // typing.
    if (Title != r.Title()) {
        r.SetTitle(Title);
        TVekoggettoEditor(*Page).TitleTyped();
    }
    // The alias is cut to the stored length first, and one made only of spaces is stored as empty,
    // which Load reads as no alias.
    std::string alias = Alias.substr(0, vek::Page::ExportNameMax);
    if (alias.find_first_not_of(' ') == std::string::npos)
        alias.clear();
    if (!alias.empty()) {
        const std::string lower = plat::lowerCase(alias);
        const auto endsWith = [&](const char *ext) {
            const std::string e(ext);
            return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
        };
        // The test uses the lower-case copy, so "HOME.HTM" passes. The box only informs: the alias
        // is stored either way.
        if (!endsWith(".htm") && !endsWith(".html"))
            ShowErrorBox("The file name should end in .htm or .html");
    }
    r.SetExportName(alias);
    r.SetBackColor(static_cast<TColor>(rgbOf(BackColor)));
    r.SetTextColor(static_cast<TColor>(rgbOf(TextColor)));
    r.SetLinkColor(static_cast<TColor>(rgbOf(LinkColor)));
    r.SetVisitedColor(static_cast<TColor>(rgbOf(VisitedColor)));
    std::int32_t pictureNumber = -1;
    if (UseBackPicture && BackPicture()) {
        // A new picture must be registered before its number can be stored. The registered pointer
        // is kept, so BackPicture still answers after Ok. Without a document the number stays -1.
        if (createdPicture_ && document_) {
            registeredPicture_ = document_->Objects().Register(std::move(createdPicture_));
        }
        if (registeredPicture_)
            pictureNumber = registeredPicture_->Number;
    }
    r.SetBackPicture(pictureNumber);
    r.SetFixedBackground(pictureNumber >= 0 && FixedBackground);
    r.SetNoSingleFrame(AvoidSingleFrame);
    // A number that cannot be read leaves the stored one.
    if (const auto group = wholeNumber(GroupText))
        r.SetGroup(*group);
    if (const auto order = wholeNumber(OrderText))
        r.SetOrder(*order);
    r.SetOutOfSequence(!InSequence);
    if (WriteHeadHtml)
        WriteHeadHtml(*Page);
    // If the slides tab was never opened, the stored delay and next page stay untouched. The delay
    // is held to -1 to 10000, so 20000 is saved as 10000.
    if (slidesOpened_) {
        r.SetSlideDelay(std::clamp(Seconds, -1, 10000));
        r.SetNextSlide(ChangePage ? NextPage : -1);
    }
    // The old references are read before the setters run, since the return value compares them
    // with what the page holds afterwards.
    const ObjectId oldHeader = r.HeaderPage(), oldFooter = r.FooterPage();
    r.SetHeaderPage(refOf(Header, HeaderPage));
    r.SetFooterPage(refOf(Footer, FooterPage));
    return oldHeader != r.HeaderPage() || oldFooter != r.FooterPage();
}
