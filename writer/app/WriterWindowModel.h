// What the writer's main window decides without widgets: the start arguments, the option-driven settings
// (FormLim, the save reminder, the custom library), the recent files, where a save goes and under which name,
// the export prefix, how links and program links are followed, the caption and the silent abort of a command.
#pragma once

#include "foundation/SpellEngine.h"
#include "platform/Services.h"
#include "writer/shared/SharedMainWindowModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {
class Timer;
}
class TVektoHtml;

namespace writerapp {

// The parts both programs share.
using appshared::ActionForLink;
using appshared::ActionForSpecial;
using appshared::ESilentAbort;
using appshared::IsSafeAddress;
using appshared::LinkAction;
using appshared::PlanProgramLink;
using appshared::ProgramLinkQuestion;
using appshared::RunCommand;
using appshared::SpecialAction;
using appshared::TProgramLinkPlan;
using appshared::TRecentFiles;
using appshared::TSpecialLinkState;
using appshared::Untitled;
using appshared::WebAddress;

// ---- start arguments --------------------------------------------------------------------------------------------

struct TStartArgs {
    std::string documentName;
    int nextActionCode = 0; // 1 print, 2 and 3 publishing (no action), 0 none
    bool helpMode = false;
    bool playDemo = false;
};
// The arguments after the program name. A first argument of one word after a "/" that names no file is a keyword
// (any case) and the document name is the rest joined with single blanks; otherwise every argument makes the
// document name (absolute paths begin with "/" here).
TStartArgs ParseStartArgs(const std::vector<std::string> &args);

// ---- option-driven settings -------------------------------------------------------------------------------------

// The tool-window capacity from option "FormLim": 3 when missing or not a number, never below 3.
int FormLimFrom(const std::string &option);
// The save reminder's interval in ms from "PromemSave" and "TimeSave" (minutes, default 5); 0 when it is off.
int SaveReminderInterval(const std::string &promemSave, const std::string &timeSave);
// The custom-component library: option "DefaultLib" when it ends in ".cus" (any case), else "Custom/default.cus"
// in the program folder (ending with "/").
std::string DefaultLibPath(const std::string &option, const std::string &programFolder);

// The reminder: every interval, when the window is ready and the document modified, asks
// "Remember: do you want to save?" and saves on Yes. Runs on the services' timer clock.
class TSaveReminder {
public:
    TSaveReminder();
    ~TSaveReminder();
    TSaveReminder(const TSaveReminder &) = delete;
    TSaveReminder &operator=(const TSaveReminder &) = delete;

    std::function<bool()> CanRemind; // ready, not in help mode, no search running
    std::function<bool()> IsModified;
    std::function<void()> Save;

    // Applies the two options (enables or disables the timer).
    void Load(const std::string &promemSave, const std::string &timeSave);
    // A native save happened: the countdown starts again.
    void Restart();
    bool Enabled() const;
    int Interval() const;

private:
    void tick();
    std::unique_ptr<plat::Timer> timer_;
};

// ---- names and saving -------------------------------------------------------------------------------------------

// Where a save of FileName goes: ".txt", ".c", ".pas", ".asc", ".ini" as text, ".vek" native, anything else by
// the file type chosen (1 native, 2 or -1 the export dialog).
enum class SaveRoute { Native, Text, Export };
SaveRoute RouteFor(const std::string &fileName, int saveType);
// A plain Save must go through Save as: the document has no name yet, or its name is one a native save would not
// write (an imported text or a name for the export dialog).
bool SaveNeedsSaveAs(const std::string &documentName);
// "book.vek" -> "book-(EmergencySaving).vek", in the same folder.
std::string EmergencyName(const std::string &documentName);
// Where the unsaved changes go when the program must end with nobody there to answer the save question: the
// emergency copy of DocumentName in its own folder, an unnamed document's ("Untitled") in NewDocumentsFolder. The
// copy is a native document, so a name of another type gets ".vek". It replaces nothing: while Taken says a name is
// in use, " (2)", " (3)" ... go before the extension.
std::string EndingCopyName(const std::string &documentName, const std::string &newDocumentsFolder,
                           const std::function<bool(const std::string &)> &taken);
// What writing the ending copy under one name came to: Write makes a new file that replaces nothing, so a name
// taken after Taken looked (a file made in between) is NameTaken, and nothing of that file is touched.
enum class CopyWrite { Written, NameTaken, Failed };
struct EndingCopy {
    std::string name; // the name written, or the last one tried
    CopyWrite outcome = CopyWrite::Failed;
};
// The names tried at most: each was free when looked at and taken when written.
inline constexpr int kEndingCopyTries = 100;
// The ending copy written through Write under EndingCopyName's name; a name taken in between gives way to the next.
EndingCopy WriteEndingCopy(const std::string &documentName, const std::string &newDocumentsFolder,
                           const std::function<bool(const std::string &)> &taken,
                           const std::function<CopyWrite(const std::string &)> &write);
// The file-name part of a path with its control characters made "_" (the folder is kept as it is); any other
// name is the user's and stays.
std::string SafeTargetName(const std::string &path);

// True for a regular file that exists; an empty name is none.
bool IsExistingFile(const std::string &path);
// The export prefix for a chosen file: its name with unsafe characters replaced, cut to 16 characters,
// lower-cased, then without extension.
std::string ExportPrefixFor(const std::string &path);
// "Save modifications to %s?" with the name (UTF-8, as the name is).
std::string SaveQuestion(const std::string &documentName);

// The window caption (UTF-8, as the name is): the file-name part, " [example]" for an example document, " - " +
// the application title, then " - " + the web address + " - ".
std::string DocumentCaption(const std::string &documentName, bool example, const std::string &appTitle);

// ---- first-run settings -----------------------------------------------------------------------------------------

// The network and FTP publishing settings a first run starts with. A section whose "numConfTot" holds anything is
// left as it is, so a user's own settings are never overwritten.
void WritePublishingDefaults();
constexpr const char *PublishingHost = "pellio.corvane.example";
constexpr const char *PublishingFtpHost = "ftp.corvane.example";

// The speller's options after the section "orto" of the options: each of "userDic", "caps", "roman", "start",
// "repeat", "point" and "rate" set to "1" sets its option, "0" clears it, anything else leaves it.
TSpellOptions SpellOptionsFromSettings(TSpellOptions options,
                                       const std::function<std::string(const std::string &)> &read);
// The speller's language from "lang" of "orto", the user's choice, when it holds one (1033 when it is not a
// number). Without one the language is the one a desktop user expects from the registered spellers (`registered`,
// in the order the registry lists them): the system locale's (`systemLcid`), else another country's form of its
// language, else the first registered one; None when no speller is registered (the designed one stays).
std::optional<int> SpellLanguageFromSettings(const std::string &lang, int systemLcid,
                                             const std::vector<int> &registered);

// The examples index in the folder "es_vek" of ProgramFolder (ending with "/"): "indexE.vek", else
// "quick_indexE.vek", else "index.vek" (that one even when it does not exist).
std::string ExamplesIndexPath(const std::string &programFolder);

// The window's HTML converter takes the options of the section "htmlexp" when the window is made: "expOrigName"
// and "expSepImage" on at "1", "expMetaTitle", "expMetaKey" and "expAlt" on unless "0", "expCompatibleOB" on at
// "1", the page extension "expTipoExt" (0 ".htm" when missing or not a number) and the pictures folder
// "expImages" ("images" when empty). A program that stored nothing so writes ".htm" pages with ALT texts.
void ApplyHtmlExportOptions(TVektoHtml &html);

// ---- the word processor -----------------------------------------------------------------------------------------

// The word processor the import and export dialogs convert through. Here a headless office suite plays the part;
// tests install a fake.
class TWordProcessor {
public:
    virtual ~TWordProcessor() = default;
    // True when the processor is installed; it is not started.
    virtual bool Connect() = 0;
};
// The office suite of the dialogs' conversions, found on the search path; Connect fails when it is not installed.
std::unique_ptr<TWordProcessor> MakeOfficeProcessor();

// The program-wide automation state: Kind -10 not yet detected (every start), 0 none, 2 an installed processor.
// Processor unset: the office suite.
struct WordAutomationService : plat::Service {
    int Kind = -10;
    std::unique_ptr<TWordProcessor> Processor;
};
TWordProcessor &WordProcessor();

// Detects the word processor once per run, outside help mode and while the kind is -10, and keeps the kind in the
// option "LastDetWordN". True when a processor can be used. Cheap: the window does not wait on it.
bool DetectWordAutomation(bool helpMode);

} // namespace writerapp
