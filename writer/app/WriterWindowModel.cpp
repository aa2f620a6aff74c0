/*
 * Turns start arguments, stored options, file names and locale numbers into plain values the main
 * window can act on. Numeric options pass through one strict parser and fall back to a default
 * when it rejects them. Save decisions rest on the lower-cased extension, and the ending copy
 * builds on the emergency name, adds a free number and retries the write. Two things keep state
 * between calls: the save reminder's timer, and the word processor service, which must be
 * reachable through plat::services() before it is asked for.
 */
#include "WriterWindowModel.h"

#include "convert/uVekexp.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "writer/dialogs/convert/WordBridge.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace fs = std::filesystem;

namespace writerapp {

namespace {

// The result keeps its dot: "Book.VEK" gives ".vek". A name without a dot gives an empty string,
// and so does one whose only dot comes first, such as ".ini".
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
    // Reading must stop exactly at the end, so "12a" is refused rather than taken as 12. A leading
    // blank or "+" and a number too large for int are refused too; "-5" passes, so callers check
    // the range themselves.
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
    // Joins from the given index up to the first empty argument; whatever follows that one is
    // dropped. An index past the end gives an empty name.
    const auto joinFrom = [&](std::size_t first) {
        std::string joined;
        for (std::size_t i = first; i < args.size() && !args[i].empty(); ++i)
            joined += (joined.empty() ? "" : " ") + args[i];
        return joined;
    };
    // On this system a path begins with "/" too: a keyword is one word after the "/" that names no file.
    std::error_code ec;
    // The early return above guarantees a first character here. "/home/a.vek" has a second "/" and
    // is a path; "/print" is a keyword unless a file of that name lies in the root folder. The
    // error code keeps a failed lookup from throwing.
    const bool keywordForm = args[0][0] == '/' && args[0].find('/', 1) == std::string::npos && !fs::exists(args[0], ec);
    if (!keywordForm) {
        out.documentName = joinFrom(0);
        return out;
    }
    // {"/print", "my", "book.vek"} gives the document "my book.vek" and action 1. An unknown
    // keyword is dropped without a message, but the rest still names the document.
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
    // "7" gives 7, while "2", "-1", "abc" and an empty option all give 3.
    return std::max(3, wholeNumber(option).value_or(3));
}

int SaveReminderInterval(const std::string &promemSave, const std::string &timeSave)
{
    if (promemSave != "1")
        return 0;
    // Only a missing or unreadable number becomes 5 minutes, that is 300000 ms. A readable "0" or
    // a negative number switches the reminder off instead.
    const int minutes = wholeNumber(timeSave).value_or(5);
    return minutes > 0 ? minutes * 60000 : 0;
}

std::string DefaultLibPath(const std::string &option, const std::string &programFolder)
{
    // The option is returned as it was typed, and whether the library exists is not checked here.
    if (!option.empty() && lowerExtension(option) == ".cus")
        return option;
    return programFolder + "Custom/default.cus";
}

TSaveReminder::TSaveReminder() : timer_(std::make_unique<plat::Timer>())
{
    timer_->setEnabled(false);
    // The callback holds this object's address, which is why the class can't be copied.
    timer_->setOnTimer([this] { tick(); });
}

// Defined here because the header only forward-declares plat::Timer, and the unique_ptr needs the
// whole type to delete it.
TSaveReminder::~TSaveReminder() = default;

void TSaveReminder::Load(const std::string &promemSave, const std::string &timeSave)
{
    // With the reminder off the timer keeps its former interval, so Interval() alone does not tell
    // whether it runs; Enabled() does.
    const int interval = SaveReminderInterval(promemSave, timeSave);
    if (interval > 0)
        timer_->setInterval(interval);
    timer_->setEnabled(interval > 0);
}

void TSaveReminder::Restart()
{
    // A save must not switch on a reminder that the options turned off.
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
    // The timer stays enabled on this way out, so a window that is busy now is tried again at the
    // next interval. An unset CanRemind counts as ready.
    if (CanRemind && !CanRemind())
        return;
    // Off while the question is open, so that no second one can come up over it. If Save calls
    // Restart, that call does nothing because the timer is off, and the countdown begins at the
    // end of this method.
    timer_->setEnabled(false);
    if (IsModified && IsModified() && AskYesNo("Remember: do you want to save?") == plat::IdYes && Save)
        Save();
    timer_->setEnabled(true);
}

SaveRoute RouteFor(const std::string &fileName, int saveType)
{
    // The extension wins over the chosen type: "a.vek" is native even with type 2. The type
    // decides only for other names, including those without an extension.
    const std::string ext = lowerExtension(fileName);
    if (ext == ".txt" || ext == ".c" || ext == ".pas" || ext == ".asc" || ext == ".ini")
        return SaveRoute::Text;
    if (ext == ".vek")
        return SaveRoute::Native;
    return saveType == 1 ? SaveRoute::Native : SaveRoute::Export;
}

bool SaveNeedsSaveAs(const std::string &documentName)
{
    // The -1 makes an unknown extension come out as Export, so only a name ending in ".vek", in
    // any case, can be saved without asking for a name.
    return documentName.empty() || documentName == Untitled || RouteFor(documentName, -1) != SaveRoute::Native;
}

std::string EmergencyName(const std::string &documentName)
{
    const fs::path p(documentName);
    // Only the last extension is split off: "book.v2.vek" becomes "book.v2-(EmergencySaving).vek".
    fs::path out = p.parent_path() / (p.stem().string() + "-(EmergencySaving)" + p.extension().string());
    return out.string();
}

std::string EndingCopyName(const std::string &documentName, const std::string &newDocumentsFolder,
                           const std::function<bool(const std::string &)> &taken)
{
    const bool unnamed = documentName.empty() || documentName == Untitled;
    fs::path copy(EmergencyName(unnamed ? (fs::path(newDocumentsFolder) / Untitled).string() : documentName));
    // "notes.txt" ends as "notes-(EmergencySaving).vek", while "BOOK.VEK" keeps its capitals.
    if (lowerExtension(copy.string()) != ".vek")
        copy.replace_extension(".vek");
    // Taken once before the loop, so each number is added to the bare name and the result is "
    // (3)", not " (2) (3)".
    const std::string stem = (copy.parent_path() / copy.stem()).string(), ext = copy.extension().string();
    // Each name tried is a file that exists: the search ends within the folder's count of files.
    for (int n = 2; taken(copy.string()); ++n)
        copy = stem + " (" + std::to_string(n) + ")" + ext;
    return copy.string();
}

EndingCopy WriteEndingCopy(const std::string &documentName, const std::string &newDocumentsFolder,
                           const std::function<bool(const std::string &)> &taken,
                           const std::function<CopyWrite(const std::string &)> &write)
{
    EndingCopy copy;
    for (int tries = 0; tries < kEndingCopyTries; ++tries) {
        // The name is worked out afresh on each try, so Taken can see the file that made the last
        // write fail and the search moves on to the next number.
        copy.name = EndingCopyName(documentName, newDocumentsFolder, taken);
        copy.outcome = write(copy.name);
        if (copy.outcome != CopyWrite::NameTaken)
            return copy;
    }
    // Callers thus never receive NameTaken: running out of tries is reported as a failure, with
    // the last name tried.
    copy.outcome = CopyWrite::Failed;
    return copy;
}

std::string SafeTargetName(const std::string &path)
{
    // The file system takes any name but "/" and NUL: spaces and every script stay as the user typed them; only
    // control characters, which no file dialog can show, become "_".
    const fs::path p(path);
    std::string safe = p.filename().string();
    for (char &c : safe)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '_';
    return p.has_parent_path() ? (p.parent_path() / safe).string() : safe;
}

std::string ExportPrefixFor(const std::string &path)
{
    return ExportPrefixFromFileName(path, 16, PrefixEnd::LastDot);
}

std::string SaveQuestion(const std::string &documentName)
{
    return "Save modifications to " + documentName + "?";
}

std::string DocumentCaption(const std::string &documentName, bool example, const std::string &appTitle)
{
    std::string caption = fs::path(documentName).filename().string();
    if (example)
        caption += " [example]";
    return caption + " - " + appTitle + " - " + WebAddress + " - ";
}

bool IsExistingFile(const std::string &path)
{
    // The error code makes an unreadable path answer false instead of throwing. A folder is false
    // as well.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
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
    // The tested key is also among those written, so the defaults go in once. Each of the two
    // sections has its own test, and one can be filled while the other stays.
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

void ApplyHtmlExportOptions(TVektoHtml &html)
{
    const auto read = [](const char *name) { return ReadWriterKey("htmlexp", name); };
    // The comparison sets the default: with an empty value, a test for "1" leaves the option off
    // and a test against "0" leaves it on.
    html.ExpOrigName = read("expOrigName") == "1";
    html.ExpSepImage = read("expSepImage") == "1";
    html.ExpMetaTitle = read("expMetaTitle") != "0";
    html.ExpMetaKey = read("expMetaKey") != "0";
    html.ExpCompatibleOB = read("expCompatibleOB") == "1";
    html.ExpAlt = read("expAlt") != "0";
    html.ExpTipoExt = wholeNumber(read("expTipoExt")).value_or(0);
    const std::string images = read("expImages");
    html.ImagesFolder = images.empty() ? "images" : images;
}

// ---- the word processor -----------------------------------------------------------------------------------------

namespace {

// The office suite the import and export dialogs run (TWordBridge): looked for on the search path, never started,
// since a start takes the better part of a minute while the window waits.
class OfficeProcessor : public TWordProcessor {
public:
    bool Connect() override { return TWordBridge().Installed(); }
};

} // namespace

std::unique_ptr<TWordProcessor> MakeOfficeProcessor()
{
    return std::make_unique<OfficeProcessor>();
}

TWordProcessor &WordProcessor()
{
    // A processor already placed in the service is kept, which is how a fake takes effect. The
    // service owns the object, so the reference holds only until Processor is replaced or the
    // service goes.
    WordAutomationService &part = plat::services().Get<WordAutomationService>();
    if (!part.Processor)
        part.Processor = MakeOfficeProcessor();
    return *part.Processor;
}

bool DetectWordAutomation(bool helpMode)
{
    WordAutomationService &part = plat::services().Get<WordAutomationService>();
    // Help mode leaves Kind at -10 and answers false, so a later call outside help mode can still
    // detect.
    if (helpMode || part.Kind != -10)
        return part.Kind > 0;
    // 0 already counts as detected, so an unsuccessful search is not repeated in this run.
    part.Kind = 0;
    // A suite that is installed but fails shows when a conversion runs: the dialog reports it and the next start
    // looks again (ReportWordFailure).
    if (WordProcessor().Connect()) {
        WriteOption("LastDetWord", QDateTime::currentDateTime().toString(Qt::ISODate).toStdString());
        part.Kind = 2;
    }
    // Stored in both cases, "2" or "0", whereas the time in "LastDetWord" changes only when a
    // processor is found.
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

std::optional<int> SpellLanguageFromSettings(const std::string &lang, int systemLcid,
                                             const std::vector<int> &registered)
{
    // The user's choice is returned even if no registered speller has that language.
    if (!lang.empty())
        return DigitsToIntDef(lang, 1033);
    if (registered.empty())
        return std::nullopt;
    if (std::find(registered.begin(), registered.end(), systemLcid) != registered.end())
        return systemLcid;
    // The low ten bits of a locale identifier are its language.
    const auto sameLanguage = [systemLcid](int lcid) {
        // Locale 2057 (0x809) and 1033 (0x409) both have 9 in these bits, so a 2057 system with
        // 1040 and 1033 registered gets 1033. A system locale of 0 means none is known and matches
        // nothing.
        return systemLcid != 0 && (lcid & 0x3FF) == (systemLcid & 0x3FF);
    };
    if (const auto it = std::find_if(registered.begin(), registered.end(), sameLanguage); it != registered.end())
        return *it;
    return registered.front();
}

} // namespace writerapp
