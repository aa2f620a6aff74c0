/*
 * Holds the state behind a dialog of program settings. Load reads the stored keys, the running
 * switches, the host's hooks and the speller into plain fields; the caller edits these, and Ok
 * writes them back and applies them. One option table drives both directions, so an entry added
 * there is read and written without further code. Ok empties both row lists after writing them, so
 * Load has to run before another Ok, which would otherwise store a browser count of zero.
 */
#include "writer/options/uProgramOptions.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace writeroptions {

namespace {

// The whole text must be one decimal number: "12a" stops at the "a" and fails, as do "", " 12",
// "+12" and a value too big for int. For "12a" `out` has already become 12, so callers may use it
// only after true.
bool parseInt(const std::string &text, int &out)
{
    const char *b = text.data();
    const char *e = b + text.size();
    auto [ptr, ec] = std::from_chars(b, e, out);
    return !text.empty() && ec == std::errc() && ptr == e;
}

// Treats a missing and a malformed value alike. No range is applied: a stored "500" comes back as
// 500.
int intOr(const std::string &text, int def)
{
    int v = 0;
    return parseInt(text, v) ? v : def;
}

// The kinds differ in what an empty or odd value means. In the order of the first three cases, an
// empty value gives off, on, on, and "2" gives off, on, off.
bool switchShown(OptionKind kind, const std::string &value)
{
    switch (kind) {
    case OptionKind::SwitchOffUnlessOne: return value == "1";
    case OptionKind::SwitchOnUnlessZero: return value != "0";
    case OptionKind::SwitchOnWhenOneOrMissing: return value == "1" || value.empty();
    case OptionKind::Number: break;
    }
    return false;
}

// The speller switches of the section "orto", in the order of their check boxes.
constexpr std::pair<const char *, TSpellOption> OrtoOptions[] = {
    {"userDic", spoSuggestFromUserDict}, {"caps", spoIgnoreAllCaps},          {"roman", spoIgnoreRomanNumerals},
    {"repeat", spoFindRepeatWord},       {"start", spoFindUncappedSentences}, {"point", spoFindSpacesBeforePunc},
    {"rate", spoRateSuggestions},
};

const char *onOff(bool on)
{
    return on ? "1" : "0";
}

} // namespace

const std::vector<OptionField> &ProgramOptionFields()
{
    using K = OptionKind;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The figures of a Number entry are default, minimum and maximum; Load takes just the
    // default.
    static const std::vector<OptionField> fields = {
        {"AtStartBlank", K::SwitchOffUnlessOne}, {"maxCacheImg", K::Number, 20, 10, 200},
        {"undoDeep", K::Number, 20, 5, 100},     {"TipOfTheDay", K::SwitchOnWhenOneOrMissing},
        {"AutoHideTip", K::SwitchOffUnlessOne},  {"Virgolette", K::SwitchOffUnlessOne},
        {"BordoSx", K::SwitchOffUnlessOne},      {"Bak", K::SwitchOnUnlessZero},
        {"CercaTop", K::SwitchOffUnlessOne},     {"Alt", K::SwitchOffUnlessOne},
        {"NotSaveTool", K::SwitchOnUnlessZero},  {"SaveTxtHtml", K::SwitchOnUnlessZero},
        {"ElStili", K::SwitchOffUnlessOne},      {"ClipStili", K::SwitchOffUnlessOne},
        {"ElForm", K::SwitchOffUnlessOne},       {"ClipForm", K::SwitchOffUnlessOne},
        {"dbDebug", K::SwitchOffUnlessOne},      {"dbDebugMap", K::SwitchOffUnlessOne},
    };
    return fields;
}

TProgramOptions::TProgramOptions(ProgramOptionsHost host) : host_(std::move(host)) {}

void TProgramOptions::Load()
{
    // The limit shown is the running one, not the stored one, with 3 when the host gives no hook.
    formLim = std::to_string(host_.formLim ? host_.formLim() : 3);

    browsers.clear();
    // A negative or unreadable count means no browsers; with a count of 2, Browser\0 and Browser\1
    // are read.
    const int n = std::max(0, intOr(ReadWriterKey("Browser", "num"), 0));
    for (int i = 0; i < n; ++i) {
        const std::string section = "Browser\\" + std::to_string(i);
        browsers.push_back({ReadWriterKey(section, "Name"), 0, ReadWriterKey(section, "appPath"), {}});
    }

    extensions.clear();
    std::vector<std::string> names;
    ListWriterKeys("ext", names);
    // The subkey's name becomes the row's caption, and Ok builds the subkey from the caption
    // again.
    for (const std::string &ext : names) {
        const std::string section = "ext\\" + ext;
        extensions.push_back({ext, intOr(ReadWriterKey(section, "comp"), 0), ReadWriterKey(section, "appPath"),
                              ReadWriterKey(section, "nam")});
    }

    for (const OptionField &f : ProgramOptionFields()) {
        const std::string value = ReadOption(f.name);
        if (f.kind == OptionKind::Number)
            numbers[f.name] = std::to_string(intOr(value, f.def));
        else
            switches[f.name] = switchShown(f.kind, value);
    }
    promemSave = ReadOption("PromemSave") == "1";
    timeSave = std::to_string(intOr(ReadOption("TimeSave"), 5));
    cursors = intOr(ReadOption("Cursors"), 0);
    // The running value is the default here, so a missing key leaves the switch as it is; a stored
    // number other than 0 means on.
    ProgramSwitches &running = plat::services().Get<ProgramSwitches>();
    folderMonitor = intOr(ReadOption("FolderMonitor"), running.FolderMonitor) != 0;
    suppressDrive = intOr(ReadOption("SuppressDrive"), running.SuppressDrive) != 0;

    // The speller: its languages sorted by name, the first one found the default.
    languages.clear();
    spellerAvailable_ = false;
    if (ProgramSpeller *sp = host_.speller) {
        languages = sp->Languages();
        // Taken before the sort below, while front() is still the first language in the speller's
        // own order.
        const int def = languages.empty() ? 1033 : languages.front().lcid;
        languages = SortedLanguages(std::move(languages));
        // A speller that is already open keeps its language. The result of Reopen is not used,
        // since IsOpen is asked again below.
        if (!sp->IsOpen()) {
            if (host_.setDocumentLanguage)
                host_.setDocumentLanguage(def);
            sp->Reopen(def);
        }
        spellerAvailable_ = sp->IsOpen();
        if (spellerAvailable_) {
            const TSpellOptions o = sp->Options();
            for (const auto &[name, option] : OrtoOptions)
                orto[name] = (o & SpellOptionBit(option)) != 0;
            orto["auto"] = host_.autoSpell && host_.autoSpell();
            orto["progr"] = sp->ShowProgress();
            language = sp->Language();
            const bool listed =
                std::any_of(languages.begin(), languages.end(), [&](const auto &l) { return l.lcid == language; });
            // The list is sorted by now, so the substitute for an unlisted language is the first
            // by name, which may differ from `def`.
            if (!listed && !languages.empty())
                language = languages.front().lcid;
        }
    }
}

int TProgramOptions::Ok()
{
    int lim = 0;
    // A text that is no number changes neither the running limit nor the stored one.
    if (parseInt(formLim, lim) && host_.setFormLim)
        host_.setFormLim(lim);
    if (parseInt(formLim, lim))
        WriteOptionInt("formLim", lim);

    // Rows are numbered afresh from 0, so a deletion closes the gap: with the middle one of three
    // browsers removed, the third goes to Browser\1 and the count becomes 2, where the next Load
    // stops.
    for (std::size_t i = 0; i < browsers.size(); ++i) {
        const std::string section = "Browser\\" + std::to_string(i);
        WriteWriterKey(section, "Name", browsers[i].caption);
        WriteWriterKey(section, "appPath", browsers[i].appPath);
    }
    WriteWriterKeyInt("Browser", "num", static_cast<int>(browsers.size()));
    browsers.clear();

    for (const TExtData &row : extensions) {
        const std::string section = "ext\\" + row.caption;
        WriteWriterKey(section, "appPath", row.appPath);
        WriteWriterKey(section, "nam", row.description);
        WriteWriterKeyInt(section, "comp", row.behaviour);
    }
    extensions.clear();

    for (const OptionField &f : ProgramOptionFields()) {
        if (f.kind == OptionKind::Number) {
            int v = 0;
            // An unusable number leaves the stored value alone, whereas the switches are written
            // each time, so a missing one becomes an explicit "1" or "0".
            if (parseInt(numbers[f.name], v))
                WriteOptionInt(f.name, v);
        } else {
            WriteOption(f.name, onOff(switches[f.name]));
        }
    }
    WriteOptionInt("Cursors", cursors);
    WriteOption("PromemSave", onOff(promemSave));
    int minutes = 0;
    if (parseInt(timeSave, minutes))
        WriteOptionInt("TimeSave", minutes);

    if (spellerShown()) {
        ProgramSpeller &sp = *host_.speller;
        // The options are read after the language switch, and just the bits listed in OrtoOptions
        // are set or cleared; other bits go back as they were read.
        SwitchSpellerLanguage(sp, language, host_.page);
        TSpellOptions o = sp.Options();
        for (const auto &[name, option] : OrtoOptions) {
            WriteWriterKey("orto", name, onOff(orto[name]));
            o = orto[name] ? (o | SpellOptionBit(option)) : (o & ~SpellOptionBit(option));
        }
        sp.SetOptions(o);
        WriteWriterKey("orto", "auto", onOff(orto["auto"]));
        if (host_.setAutoSpell)
            host_.setAutoSpell(orto["auto"]);
        WriteWriterKey("orto", "progr", onOff(orto["progr"]));
        sp.SetShowProgress(orto["progr"]);
    }

    ProgramSwitches &running = plat::services().Get<ProgramSwitches>();
    // Changed before `applied` runs, so that the callback meets the new values both in memory and
    // in the store.
    running.FolderMonitor = folderMonitor ? 1 : 0;
    running.SuppressDrive = suppressDrive ? 1 : 0;
    WriteOptionInt("FolderMonitor", running.FolderMonitor);
    WriteOptionInt("SuppressDrive", running.SuppressDrive);
    if (host_.applied)
        host_.applied();
    return 1;
}

int TProgramOptions::AddExtension(const TExtData &details)
{
    // Path, description and behaviour are kept from the detail fields and only the caption is
    // replaced. The row is not stored until Ok.
    TExtData row = details;
    row.caption = ".new";
    extensions.push_back(row);
    editingCaption = true;
    return static_cast<int>(extensions.size()) - 1;
}

int TProgramOptions::AddBrowser(const std::string &path)
{
    browsers.push_back({"new", 0, path, {}});
    editingCaption = true;
    return static_cast<int>(browsers.size()) - 1;
}

void TProgramOptions::DeleteExtension(int row)
{
    if (row < 0 || row >= static_cast<int>(extensions.size()))
        return;
    // Copied first because the erase destroys the row that holds the name. An empty caption
    // deletes nothing, as it would make the key the bare "ext\".
    const std::string ext = extensions[row].caption;
    extensions.erase(extensions.begin() + row);
    if (!ext.empty())
        DeleteWriterKey("ext\\" + ext);
}

void TProgramOptions::DeleteBrowser(int row)
{
    // Only the list changes here; the stored browsers stay as they are until Ok rewrites them.
    if (row >= 0 && row < static_cast<int>(browsers.size()))
        browsers.erase(browsers.begin() + row);
}

bool TProgramOptions::ResetWindowSettings()
{
    if (plat::prompter().message({"", ResetQuestion, plat::MsgIcon::Question, plat::MsgButtons::YesNo}) != plat::IdYes)
        return false;
    DeleteWriterKey("forms");
    if (host_.placesReset)
        host_.placesReset();
    return true;
}

} // namespace writeroptions
