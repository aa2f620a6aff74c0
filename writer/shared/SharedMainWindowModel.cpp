/*
 * Decides what a main window does with a clicked link, carries out program links, guards commands
 * against re-entry and keeps the recent files list. ActionForLink sorts a link by kind and
 * ActionForSpecial settles the special ones; both only return a decision. Program links are
 * likewise split: PlanProgramLink works out target, arguments and parameter file, and
 * RunProgramLink then asks, writes the file and launches. The registry and the CD drive setting
 * reach the planner through callbacks, though it looks at the disk itself to tell programs from
 * documents.
 */
#include "SharedMainWindowModel.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/DesktopOpen.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace appshared {

namespace {

// The whole text must be a number: "12" gives 12, while "12a", an empty text or a value too large
// for int gives nothing.
std::optional<int> wholeNumber(const std::string &text)
{
    int value = 0;
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    return value;
}

std::string slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

bool RunCommand(bool &ready, const std::function<void()> &body, const std::function<void()> &done)
{
    // The earlier value is put back rather than true, so a command run inside another one leaves
    // ready false until the outer one ends.
    const bool before = ready;
    ready = false;
    bool completed = true;
    try {
        // All three ways out restore ready before done runs, so done sees the state the caller
        // had. A silent abort is swallowed and reported as false; other exceptions go on to the
        // caller after the same cleanup.
        body();
    } catch (const ESilentAbort &) {
        completed = false;
    } catch (...) {
        ready = before;
        if (done)
            done();
        throw;
    }
    ready = before;
    if (done)
        done();
    return completed;
}

void TRecentFiles::Add(const std::string &path)
{
    // The newest file sits at the back. A path already listed moves there without pushing another
    // out; only a new path arriving at a full list drops the oldest, at the front.
    auto it = std::find(items_.begin(), items_.end(), path);
    if (it != items_.end())
        items_.erase(it);
    else if (items_.size() >= Max)
        items_.erase(items_.begin());
    items_.push_back(path);
}

bool TRecentFiles::Remove(const std::string &path)
{
    auto it = std::find(items_.begin(), items_.end(), path);
    if (it == items_.end())
        return false;
    items_.erase(it);
    return true;
}

void TRecentFiles::Load()
{
    items_.clear();
    // Reading in number order keeps oldest to newest. Gaps and duplicates are skipped, so the list
    // closes up and positions may differ from the stored numbers until the next Save.
    for (std::size_t i = 0; i < Max; ++i) {
        const std::string path = ReadWriterKey("RecentFile", std::to_string(i));
        if (!path.empty() && std::find(items_.begin(), items_.end(), path) == items_.end())
            items_.push_back(path);
    }
}

void TRecentFiles::Save() const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        WriteWriterKey("RecentFile", std::to_string(i), items_[i]);
    plat::RegKey reg(plat::RegRoot::CurrentUser);
    if (!reg.openKey(Identity().programKey + "RecentFile", false))
        return;
    // Values left from a longer list would come back at the next Load. With three files now, 0 to
    // 2 were just written, so "3" and "4" are deleted; names that are not whole numbers are left
    // alone.
    for (const std::string &name : reg.getValueNames()) {
        const auto n = wholeNumber(name);
        if (n && *n >= static_cast<int>(items_.size()))
            reg.deleteValue(name);
    }
}

LinkAction ActionForLink(int kind, bool readOnly, bool senderIsPageView)
{
    switch (kind) {
    case 0:
    case 1:
    case 3: return LinkAction::ObjectLink;
    case 2: return LinkAction::Nothing;
    case 10: return LinkAction::SpecialLink;
    case 11: return readOnly && senderIsPageView ? LinkAction::PageOwnSpecialLink : LinkAction::Nothing;
    default: return LinkAction::Unsupported;
    }
}

SpecialAction ActionForSpecial(const TSpecialLinkState &s)
{
    switch (s.kind) {
    case 1:
        // While the document can be edited the show mode hardly matters: mode 6 goes to the
        // anchor, and the other modes just follow the target as a plain link.
        if (!s.readOnly) {
            if (s.mode == 6)
                return SpecialAction::GotoAnchor;
            return s.hasTarget ? SpecialAction::FollowAsLink : SpecialAction::None;
        }
        // This comes before the target check, so a modified page brings up the save question even
        // when the link has no target.
        if (s.pageModified)
            return SpecialAction::AskSavePage;
        if (!s.hasTarget && s.mode != 6)
            return SpecialAction::None;
        switch (s.mode) {
        case 0: return s.clickedIsEditor && s.hasBox ? SpecialAction::ShowInClicked : SpecialAction::None;
        case 1: return SpecialAction::ShowInNamed;
        case 2: return SpecialAction::ShowInSeparate;
        case 3: return SpecialAction::ShowInNew;
        case 4: return s.hasBox ? SpecialAction::ShowInPopup : SpecialAction::None;
        case 5: return SpecialAction::FollowAsLink;
        case 6: return SpecialAction::GotoAnchor;
        default: return SpecialAction::None;
        }
    case 2: return s.anchor == -2 ? SpecialAction::HideMainWindow : SpecialAction::CloseWindow;
    case 3: return SpecialAction::KeywordSearch;
    case 4: return s.hasBox ? SpecialAction::PreviousInOrder : SpecialAction::None;
    case 5: return s.hasBox ? SpecialAction::NextInOrder : SpecialAction::None;
    case 6: return s.readOnly ? SpecialAction::None : SpecialAction::AutoImport;
    default: return SpecialAction::None;
    }
}

bool IsSafeAddress(const std::string &address)
{
    // The leading :: picks the global function; without it the name would resolve to this wrapper,
    // which would call itself. ProgramLinkQuestion below relies on the same thing.
    return ::IsSafeAddress(address);
}

TProgramLinkPlan PlanProgramLink(const std::string &address, const std::string &documentFolder,
                                 const std::function<std::string(const std::string &)> &readRegistry,
                                 const std::function<std::string(const std::string &)> &expandCdDrive)
{
    TProgramLinkPlan plan;
    // The lower-case copy serves only to compare prefixes; targets are cut from address itself, so
    // their case survives.
    const std::string lower = plat::lowerAscii(address);
    // Paths that begin with a slash or hold a colon stand as they are; others are joined to
    // documentFolder, which must therefore end in a slash. With "/docs/", "run:tools\view.exe"
    // gives "/docs/tools/view.exe".
    const auto local = [&](const std::string &path) {
        if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
            return slashes(path);
        return documentFolder + slashes(path);
    };
    const auto isProgram = [](const std::string &path) {
        const std::string l = plat::lowerAscii(path);
        if (l.find(".exe") != std::string::npos || l.find(".com") != std::string::npos)
            return true;
        // Passing ec keeps a missing file from throwing; it then counts as no program. The regular
        // file test is needed because folders carry execute bits too.
        std::error_code ec;
        const auto st = fs::status(path, ec);
        return !ec && fs::is_regular_file(st) &&
               (st.permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
                   fs::perms::none;
    };
    if (lower.rfind("run:", 0) == 0) {
        std::string target = address.substr(4);
        if (plat::lowerAscii(target).rfind("cddrive:", 0) == 0 && expandCdDrive)
            target = expandCdDrive(target);
        target = local(target);
        if (target.empty())
            return plan;
        plan.target = target;
        plan.kind = isProgram(target) ? TProgramLinkPlan::Start : TProgramLinkPlan::ShellOpen;
        return plan;
    }
    if (lower.rfind("prog:", 0) != 0)
        return plan;
    const std::string rest = address.substr(5);
    // A backslash anywhere in the address marks the form that names a program. A path starting
    // with one is a registry path whose value is the program; otherwise the path itself is. Text
    // after the first "?" becomes one single argument, spaces included.
    if (address.find('\\') != std::string::npos) {
        const auto q = rest.find('?');
        const std::string path = rest.substr(0, q);
        const std::string program =
            !path.empty() && path[0] == '\\' ? (readRegistry ? readRegistry(path) : "") : local(path);
        plan.paramsName = "params.txt";
        if (program.empty()) {
            plan.info = "The registry key is empty! (" + address + ")";
            plan.kind = TProgramLinkPlan::OpenParamsFile;
            plan.ask = false; // only our own text file is opened
            return plan;
        }
        plan.kind = TProgramLinkPlan::Start;
        plan.target = local(program);
        if (q != std::string::npos && q + 1 < rest.size())
            plan.arguments.push_back(rest.substr(q + 1));
        return plan;
    }
    // Without a backslash only the extension counts: "prog:list.csv" gives "params.csv", which is
    // then opened by the system's handler for that type.
    const auto dot = rest.rfind('.');
    plan.paramsName = "params" + (dot == std::string::npos ? std::string() : rest.substr(dot));
    plan.kind = TProgramLinkPlan::OpenParamsFile;
    plan.target = plan.paramsName;
    return plan;
}

std::string ProgramLinkQuestion(const std::string &target)
{
    return ::ProgramLinkQuestion(target);
}

void RunProgramLink(TVekset &document, const std::string &address, TVekoggetto *link)
{
    const std::string utf8 = plat::addressFromCp1252(address);
    // The slash is added here because PlanProgramLink joins folder and path by plain
    // concatenation. A document without a folder gives an empty string, and relative targets then
    // stay relative.
    std::string folder = fs::path(document.VekFileName()).parent_path().string();
    if (!folder.empty())
        folder += "/";
    const TProgramLinkPlan plan = PlanProgramLink(
        utf8, folder, [](const std::string &path) { return RegPathString(path, "", true); },
        [&document](const std::string &target) { return document.ExpandCdDrive(target, true); });
    if (plan.kind == TProgramLinkPlan::Nothing)
        return;
    if (!plan.info.empty())
        ShowInfoBox(plan.info);
    if (plan.ask && AskYesNo(Utf8Text{ProgramLinkQuestion(plan.target)}) != plat::IdYes)
        return;
    // The parameter file is written only after the user has agreed, so a refusal leaves nothing
    // behind. If writing fails, nothing is launched.
    std::string params;
    if (!plan.paramsName.empty() && link) {
        try {
            params = document.PrivateFolder().TempFileName(plan.paramsName);
            // The stream is destroyed at the end of the try block, before the launch below hands
            // the file to another program.
            plat::FileStream out(params, plat::FileMode::Create);
            link->WriteAttributes(out);
        } catch (const std::exception &) {
            return;
        }
    }
    std::vector<std::string> arguments = plan.arguments;
    switch (plan.kind) {
    case TProgramLinkPlan::Start:
        // The parameter file goes last, after any argument taken from the address.
        if (!params.empty())
            arguments.push_back(params);
        plat::StartProgram(plan.target, arguments);
        break;
    case TProgramLinkPlan::ShellOpen:
        if (!plat::ShellOpen(plan.target))
            ShowErrorBox(Utf8Text{"Error in file opening: " + plan.target});
        break;
    case TProgramLinkPlan::OpenParamsFile:
        if (!params.empty())
            plat::ShellOpen(params);
        break;
    case TProgramLinkPlan::Nothing: break;
    }
}

void ForgetMissingCdDrive(const std::string &address)
{
    constexpr const char *key = "\\SOFTWARE\\Corvane\\PellioRD\\";
    if (plat::lowerAscii(address).find("cddrive:") == std::string::npos)
        return;
    // The folder is kept as engine text, as a link keeps an address.
    const std::string folder = plat::addressFromCp1252(RegReadString(key, "cddrive"));
    std::error_code ec;
    // is_directory also gives false on an error, so a folder that cannot be examined is forgotten
    // like a missing one.
    if (!folder.empty() && !fs::is_directory(folder, ec))
        RegWriteString(key, "cddrive", "");
}

} // namespace appshared
