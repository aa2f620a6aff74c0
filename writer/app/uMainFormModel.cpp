/*
 * Holds the main window's rules that need no widgets: reading start arguments and option texts,
 * timing the save reminder, choosing how a file is saved, and building file names and captions.
 * Most are plain functions from strings to a result. TSaveReminder is the one with state: Load
 * sets its timer, and each tick asks the window's hooks before it offers to save.
 */
#include "uMainFormModel.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace fs = std::filesystem;

namespace writerapp {

namespace {

std::string lowerExtension(const std::string &path)
{
    return plat::lowerAscii(fs::path(path).extension().string());
}

// The whole text as a decimal number, or nothing.
std::optional<int> wholeNumber(const std::string &text)
{
    int value = 0;
    // The number must fill the whole text: "12" gives 12, while "12x", "5 " and a value too large
    // for int give nothing. A minus sign is accepted, so callers check the range.
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    return value;
}

} // namespace

TStartArgs ParseStartArgs(const std::vector<std::string> &args)
{
    TStartArgs out;
    if (args.empty() || args[0].empty())
        return out;
    const auto joinFrom = [&](std::size_t first) {
        std::string joined;
        // Joining restores a name the command line split at a space: "my", "page.vek" becomes "my
        // page.vek". The first empty argument ends it.
        for (std::size_t i = first; i < args.size() && !args[i].empty(); ++i)
            joined += (joined.empty() ? "" : " ") + args[i];
        return joined;
    };
    // On this system a path begins with "/" too: a keyword is one word after the "/" that names no file.
    std::error_code ec;
    // "/HELP" is a keyword, "/home/a.vek" is a path because of its second slash, and "/tmp" is a
    // path when it exists.
    const bool keywordForm = args[0][0] == '/' && args[0].find('/', 1) == std::string::npos && !fs::exists(args[0], ec);
    if (!keywordForm) {
        out.documentName = joinFrom(0);
        return out;
    }
    // The rest is the document name even when the keyword matches none below; the action fields
    // then keep their defaults.
    out.documentName = joinFrom(1);
    const std::string keyword = plat::upperAscii(args[0].substr(1));
    if (keyword == "PRINT")
        out.nextActionCode = 1;
    else if (keyword == "PPELLIO")
        out.nextActionCode = 2;
    else if (keyword == "PFTP")
        out.nextActionCode = 3;
    else if (keyword == "INIT")
        out.playDemo = true;
    else if (keyword == "HELP")
        out.helpMode = true;
    return out;
}

int FormLimFrom(const std::string &option)
{
    // Three is both the default and the floor: "7" gives 7, "2" and "x" give 3.
    return std::max(3, wholeNumber(option).value_or(3));
}

int SaveReminderInterval(const std::string &promemSave, const std::string &timeSave)
{
    if (promemSave != "1")
        return 0;
    // Unreadable text means 5 minutes, 300000 ms; a readable zero or negative number turns the
    // reminder off.
    const int minutes = wholeNumber(timeSave).value_or(5);
    return minutes > 0 ? minutes * 60000 : 0;
}

std::string DefaultLibPath(const std::string &option, const std::string &programFolder)
{
    if (!option.empty() && lowerExtension(option) == ".cus")
        return option;
    return programFolder + "Custom/default.cus";
}

TSaveReminder::TSaveReminder() : timer_(std::make_unique<plat::Timer>())
{
    timer_->setEnabled(false);
    timer_->setOnTimer([this] { tick(); });
}

TSaveReminder::~TSaveReminder() = default;

void TSaveReminder::Load(const std::string &promemSave, const std::string &timeSave)
{
    const int interval = SaveReminderInterval(promemSave, timeSave);
    // With no positive interval the timer keeps its old one and is only switched off.
    if (interval > 0)
        timer_->setInterval(interval);
    timer_->setEnabled(interval > 0);
}

void TSaveReminder::Restart()
{
    // A reminder the options turned off must not be switched on by a restart.
    if (!timer_->enabled())
        return;
    timer_->setEnabled(false);
    timer_->setEnabled(true);
}

bool TSaveReminder::Enabled() const
{
    return timer_->enabled();
}

int TSaveReminder::Interval() const
{
    return timer_->interval();
}

void TSaveReminder::tick()
{
    // Leaving here keeps the timer running, so the next tick tries again. An unset CanRemind
    // counts as consent.
    if (CanRemind && !CanRemind())
        return;
    // Off while the question and the save run, so no second question opens on top; switched on
    // again whatever the answer.
    timer_->setEnabled(false);
    if (IsModified && IsModified() && AskYesNo("Remember: do you want to save?") == plat::IdYes && Save)
        Save();
    timer_->setEnabled(true);
}

SaveRoute RouteFor(const std::string &fileName, int saveType)
{
    // The extension decides before saveType: "a.txt" with saveType 1 is still Text. Only other
    // extensions look at saveType.
    const std::string ext = lowerExtension(fileName);
    if (ext == ".txt" || ext == ".c" || ext == ".pas" || ext == ".asc" || ext == ".ini")
        return SaveRoute::Text;
    if (ext == ".vek")
        return SaveRoute::Native;
    return saveType == 1 ? SaveRoute::Native : SaveRoute::Export;
}

bool SaveNeedsSaveAs(const std::string &documentName)
{
    // Passing -1 sends unknown extensions to Export, so only a name ending in .vek, in either
    // case, saves without asking for a name.
    return documentName.empty() || documentName == Untitled || RouteFor(documentName, -1) != SaveRoute::Native;
}

std::string EmergencyName(const std::string &documentName)
{
    const fs::path p(documentName);
    // "/d/page.vek" becomes "/d/page-(EmergencySaving).vek", beside the original and with its
    // extension kept.
    fs::path out = p.parent_path() / (p.stem().string() + "-(EmergencySaving)" + p.extension().string());
    return out.string();
}

std::string SafeTargetName(const std::string &path)
{
    const fs::path p(path);
    // Only the last path component is converted and cleaned; the folder part stays as given, since
    // it must still name the same place.
    const std::string name = plat::utf8ToCp1252(p.filename().string());
    const std::string safe = plat::cp1252ToUtf8(ReplaceUnsafeChars(name));
    return p.has_parent_path() ? (p.parent_path() / safe).string() : safe;
}

std::string ExportPrefixFor(const std::string &path)
{
    const std::string name = plat::utf8ToCp1252(fs::path(path).filename().string());
    // The cut to 16 bytes comes before the extension is dropped: "averylongname.html" is cut to
    // "averylongname.ht" and ends as "averylongname".
    std::string prefix = plat::lowerCase(ReplaceUnsafeChars(name).substr(0, 16));
    const auto dot = prefix.rfind('.');
    if (dot != std::string::npos)
        prefix.erase(dot);
    return prefix;
}

std::string SaveQuestion(const std::string &documentName)
{
    // The name is converted, so the returned text is in Windows-1252, not UTF-8.
    return "Save modifications to " + plat::utf8ToCp1252(documentName) + "?";
}

std::string DocumentCaption(const std::string &documentName, bool example, const std::string &appTitle)
{
    std::string caption = plat::utf8ToCp1252(fs::path(documentName).filename().string());
    if (example)
        caption += " [example]";
    return caption + " - " + appTitle + " - " + WebAddress + " - ";
}

} // namespace writerapp
