#include "uMainFormModel.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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
    const bool before = ready;
    ready = false;
    bool completed = true;
    try {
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

TStartArgs ParseStartArgs(const std::vector<std::string> &args)
{
    TStartArgs out;
    if (args.empty() || args[0].empty())
        return out;
    const auto joinFrom = [&](std::size_t first) {
        std::string joined;
        for (std::size_t i = first; i < args.size() && !args[i].empty(); ++i)
            joined += (joined.empty() ? "" : " ") + args[i];
        return joined;
    };
    // On this system a path begins with "/" too: a keyword is one word after the "/" that names no file.
    std::error_code ec;
    const bool keywordForm = args[0][0] == '/' && args[0].find('/', 1) == std::string::npos && !fs::exists(args[0], ec);
    if (!keywordForm) {
        out.documentName = joinFrom(0);
        return out;
    }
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
    return std::max(3, wholeNumber(option).value_or(3));
}

int SaveReminderInterval(const std::string &promemSave, const std::string &timeSave)
{
    if (promemSave != "1")
        return 0;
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
    if (interval > 0)
        timer_->setInterval(interval);
    timer_->setEnabled(interval > 0);
}

void TSaveReminder::Restart()
{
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
    if (CanRemind && !CanRemind())
        return;
    timer_->setEnabled(false);
    if (IsModified && IsModified() && AskYesNo("Remember: do you want to save?") == plat::IdYes && Save)
        Save();
    timer_->setEnabled(true);
}

void TRecentFiles::Add(const std::string &path)
{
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
    for (const std::string &name : reg.getValueNames()) {
        const auto n = wholeNumber(name);
        if (n && *n >= static_cast<int>(items_.size()))
            reg.deleteValue(name);
    }
}

SaveRoute RouteFor(const std::string &fileName, int saveType)
{
    const std::string ext = lowerExtension(fileName);
    if (ext == ".txt" || ext == ".c" || ext == ".pas" || ext == ".asc" || ext == ".ini")
        return SaveRoute::Text;
    if (ext == ".vek")
        return SaveRoute::Native;
    return saveType == 1 ? SaveRoute::Native : SaveRoute::Export;
}

bool SaveNeedsSaveAs(const std::string &documentName)
{
    return documentName.empty() || documentName == Untitled || RouteFor(documentName, -1) != SaveRoute::Native;
}

std::string EmergencyName(const std::string &documentName)
{
    const fs::path p(documentName);
    fs::path out = p.parent_path() / (p.stem().string() + "-(EmergencySaving)" + p.extension().string());
    return out.string();
}

std::string SafeTargetName(const std::string &path)
{
    const fs::path p(path);
    const std::string name = plat::utf8ToCp1252(p.filename().string());
    const std::string safe = plat::cp1252ToUtf8(ReplaceUnsafeChars(name));
    return p.has_parent_path() ? (p.parent_path() / safe).string() : safe;
}

std::string ExportPrefixFor(const std::string &path)
{
    const std::string name = plat::utf8ToCp1252(fs::path(path).filename().string());
    std::string prefix = plat::lowerCase(ReplaceUnsafeChars(name).substr(0, 16));
    const auto dot = prefix.rfind('.');
    if (dot != std::string::npos)
        prefix.erase(dot);
    return prefix;
}

std::string SaveQuestion(const std::string &documentName)
{
    return "Save modifications to " + plat::utf8ToCp1252(documentName) + "?";
}

std::string DocumentCaption(const std::string &documentName, bool example, const std::string &appTitle)
{
    std::string caption = plat::utf8ToCp1252(fs::path(documentName).filename().string());
    if (example)
        caption += " [example]";
    return caption + " - " + appTitle + " - " + WebAddress + " - ";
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
        if (!s.readOnly) {
            if (s.mode == 6)
                return SpecialAction::GotoAnchor;
            return s.hasTarget ? SpecialAction::FollowAsLink : SpecialAction::None;
        }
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
    const std::string lower = plat::lowerAscii(address);
    for (const char *scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (lower.rfind(scheme, 0) == 0)
            return true;
    return false;
}

TProgramLinkPlan PlanProgramLink(const std::string &address, const std::string &documentFolder,
                                 const std::function<std::string(const std::string &)> &readRegistry,
                                 const std::function<std::string(const std::string &)> &expandCdDrive)
{
    TProgramLinkPlan plan;
    const std::string lower = plat::lowerAscii(address);
    const auto local = [&](const std::string &path) {
        if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
            return slashes(path);
        return documentFolder + slashes(path);
    };
    const auto isProgram = [](const std::string &path) {
        const std::string l = plat::lowerAscii(path);
        if (l.find(".exe") != std::string::npos || l.find(".com") != std::string::npos)
            return true;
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
    const auto dot = rest.rfind('.');
    plan.paramsName = "params" + (dot == std::string::npos ? std::string() : rest.substr(dot));
    plan.kind = TProgramLinkPlan::OpenParamsFile;
    plan.target = plan.paramsName;
    return plan;
}

std::string ProgramLinkQuestion(const std::string &target)
{
    return "This link wants to run or open \"" + plat::utf8ToCp1252(target) + "\". Do you want to allow it?";
}

} // namespace writerapp

// ---- first-run settings -----------------------------------------------------------------------------------------

namespace writerapp {

void WritePublishingDefaults()
{
    using Values = std::vector<std::pair<const char *, const char *>>;
    const auto section = [](const char *name, const Values &values) {
        for (const auto &[key, value] : values)
            WriteWriterKey(name, key, value);
    };
    if (ReadWriterKey("pellionet", "numConfTot").empty()) {
        section("pellionet", {{"numConfTot", "1"}, {"numSelectedConf", "0"}});
        section("pellionet\\0", {{"directoryGet", "c:\\temp"},
                                 {"pellioBaseDir", "/scripts/cgi-pellio/"},
                                 {"pellioBaseDir2", "/scripts/cgi-pellio/"},
                                 {"pellioCGI", "pelliod.dll"},
                                 {"pellioUpCGI", "pellioupd.dll"},
                                 {"nomeConf", "DefaultNT"},
                                 {"port", "80"},
                                 {"server", PublishingHost},
                                 {"sezione", "0"},
                                 {"timeout", "30"},
                                 {"user", "default"}});
    }
    if (ReadWriterKey("ftpnet", "numConfTot").empty()) {
        section("ftpnet", {{"numConfTot", "1"},
                           {"numSelectedConf", "0"},
                           {"numSelectedConf0", "0"},
                           {"numSelectedConf1", "0"},
                           {"numSelectedConf2", "0"}});
        section("ftpnet\\0", {{"BaseDir", "/"},
                              {"nomeConf", "Default"},
                              {"port", "21"},
                              {"savePass", "0"},
                              {"server", PublishingFtpHost},
                              {"timeout", "30"},
                              {"user", "anonymous"},
                              {"useScript", "0"}});
    }
}

std::string ExamplesIndexPath(const std::string &programFolder)
{
    const std::string folder = programFolder + "es_vek/";
    for (const char *name : {"indexE.vek", "quick_indexE.vek"}) {
        std::error_code ec;
        if (fs::is_regular_file(folder + name, ec))
            return folder + name;
    }
    return folder + "index.vek";
}

// ---- the word processor -----------------------------------------------------------------------------------------

namespace {

// The office suite run headless for one conversion; its profile lives beside the converted file, so a run never
// touches (or waits on) the user's own office profile.
class OfficeProcessor : public TWordProcessor {
public:
    bool Connect() override
    {
        for (const char *name : {"soffice", "libreoffice"}) {
            program_ = QStandardPaths::findExecutable(name);
            if (!program_.isEmpty())
                return true;
        }
        return false;
    }
    bool ConvertToRtf(const std::string &source, const std::string &target) override
    {
        if (program_.isEmpty() && !Connect())
            return false;
        const QString folder = QString::fromStdString(fs::path(target).parent_path().string());
        QProcess process;
        process.start(program_, {"--headless", "--norestore",
                                 "-env:UserInstallation=" + QUrl::fromLocalFile(folder + "/profile").toString(),
                                 "--convert-to", "rtf", "--outdir", folder, QString::fromStdString(source)});
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        std::error_code ec;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
               fs::is_regular_file(target, ec);
    }

private:
    QString program_;
};

// A folder of the temporary folder that only this user can enter, removed with the object.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "penmoor-probe-XXXXXX").string();
        if (::mkdtemp(pattern.data()) && ::chmod(pattern.c_str(), 0700) == 0)
            path_ = pattern;
    }
    ~PrivateFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace

std::unique_ptr<TWordProcessor> MakeOfficeProcessor()
{
    return std::make_unique<OfficeProcessor>();
}

TWordProcessor &WordProcessor()
{
    WordAutomationPart &part = plat::services().Part<WordAutomationPart>();
    if (!part.Processor)
        part.Processor = MakeOfficeProcessor();
    return *part.Processor;
}

bool DetectWordAutomation(bool helpMode)
{
    WordAutomationPart &part = plat::services().Part<WordAutomationPart>();
    if (helpMode || part.Kind != -10)
        return part.Kind > 0;
    part.Kind = 0;
    TWordProcessor &processor = WordProcessor();
    if (processor.Connect()) {
        WriteOption("LastDetWord", QDateTime::currentDateTime().toString(Qt::ISODate).toStdString());
        // The probe goes into a folder of our own: a shared temporary folder would let another user plant or read
        // the file the processor opens.
        const PrivateFolder folder;
        if (!folder.path().empty()) {
            const std::string probe = folder.path() + "/testHP123.txt";
            std::ofstream(probe) << "test\n";
            if (processor.ConvertToRtf(probe, folder.path() + "/testHP123.rtf"))
                part.Kind = 2;
        }
    }
    WriteOption("LastDetWordN", std::to_string(part.Kind));
    return part.Kind > 0;
}

} // namespace writerapp

namespace writerapp {

TSpellOptions SpellOptionsFromSettings(TSpellOptions options,
                                       const std::function<std::string(const std::string &)> &read)
{
    static constexpr std::pair<const char *, TSpellOption> names[] = {
        {"userDic", spoSuggestFromUserDict}, {"caps", spoIgnoreAllCaps},    {"roman", spoIgnoreRomanNumerals},
        {"start", spoFindUncappedSentences}, {"repeat", spoFindRepeatWord}, {"point", spoFindSpacesBeforePunc},
        {"rate", spoRateSuggestions},
    };
    for (const auto &[name, option] : names) {
        const std::string value = read(name);
        if (value == "1")
            options |= SpellOptionBit(option);
        else if (value == "0")
            options &= ~SpellOptionBit(option);
    }
    return options;
}

std::optional<int> SpellLanguageFromSettings(const std::string &lang)
{
    if (lang.empty())
        return std::nullopt;
    return DigitsToIntDef(lang, 1033);
}

} // namespace writerapp
