// The import dialog's logic.
#include "writer/dialogs/convert/ImportDialogModel.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "convert/uVektortfRead.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/convert/WordBridge.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

const char *const kNoFile = "You should choose one file at least";

// The extensions a drop may start with.
bool droppable(const std::string &name)
{
    static const std::set<std::string> first = {".txt", ".ini", ".asc", ".rtf", ".pas", ".c", ".cpp", ".doc", ".wri"};
    return first.count(LowerFileExtension(name)) != 0;
}

// The text pages that are free slots now.
std::set<int> freeTextSlots(TVekset &doc)
{
    std::set<int> freeSlots;
    for (int n = 0; n < doc.Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, n);
        if (!page || page->IsFree())
            freeSlots.insert(n);
    }
    return freeSlots;
}

// What the author is told once a split import put links to its pages on the page that was open.
std::string contentsAddedText(std::size_t links, TVekoggetto *page)
{
    const std::string where = page ? "the page \"" + page->DisplayName() + "\"" : "the page that was open";
    return links == 1
               ? "1 link to the imported page was added to " + where + ", after the caret."
               : std::to_string(links) + " links to the imported pages were added to " + where + ", after the caret.";
}

// The letters an import met that the book cannot hold, named in a warning (how many, which).
void reportLacking(const TVekconv *converter)
{
    if (!converter)
        return;
    if (const std::string report = converter->LackingReport(); !report.empty())
        ShowWarningBox(Utf8Text{report});
}

} // namespace

// Formats has to be filled before IndexOfCode() can search it. The list must hold code 1, the
// starting format, because readOptions() takes its index unchecked.
TFimpModel::TFimpModel(TConvertHost host, TPicturePicker *pictures) : host_(std::move(host)), pictures_(pictures)
{
    Formats = ImportFormats(host_.HasWordProcessor());
    readOptions(IndexOfCode(1));
}

// The current format's options are written however the dialog ends, after a cancel too. Those of
// the other formats were written by SelectFormat() when they were left.
TFimpModel::~TFimpModel()
{
    if (Current >= 0)
        WriteImpOptions(Code(), Options);
}

int TFimpModel::IndexOfCode(std::uint8_t code) const
{
    for (std::size_t i = 0; i < Formats.size(); ++i)
        if (Formats[i].Code == code)
            return static_cast<int>(i);
    return -1;
}

void TFimpModel::readOptions(int index)
{
    // Set first, because Code() on the next line has to answer for the new format.
    Current = index;
    Options = ReadImpOptions(Code());
    FileListFolder = Options.Folder;
    if (!AutoTabShown())
        AutoTab = false;
}

// An index outside the list, such as -1 for no selection, changes nothing. The old options are
// written before readOptions() moves Current, otherwise they would be stored under the new
// format's code.
void TFimpModel::SelectFormat(int index)
{
    if (index < 0 || index >= static_cast<int>(Formats.size()))
        return;
    WriteImpOptions(Code(), Options);
    readOptions(index);
}

void TFimpModel::AddImportFile(const std::string &fileName)
{
    // Paths keep their case: on this system two names that differ in case are two files.
    if (std::find(Chosen.begin(), Chosen.end(), fileName) == Chosen.end())
        Chosen.push_back(fileName);
    FileListFolder = QFileInfo(q(fileName)).absolutePath().toStdString() + '/';
    const int index = FindFormatForFile(Formats, fileName);
    // A file that fits no format leaves the current one in place. Current and Options are set
    // directly, since readOptions() would also replace the folder just taken from the file with
    // the saved one.
    if (index >= 0) {
        Current = index;
        Options = ReadImpOptions(Code());
    }
}

bool TFimpModel::MatchesFormat(const std::string &fileName) const
{
    return ExtensionListHolds(Formats[static_cast<std::size_t>(Current)].Extensions, fileName);
}

void TFimpModel::DropFiles(const std::vector<std::string> &names)
{
    if (names.empty() || !droppable(names.front()))
        return;
    std::size_t from = 0;
    if (Chosen.empty()) {
        AddImportFile(names.front());
        from = 1;
    }
    for (std::size_t i = from; i < names.size(); ++i)
        if (MatchesFormat(names[i]) && std::find(Chosen.begin(), Chosen.end(), names[i]) == Chosen.end())
            Chosen.push_back(names[i]);
}

void TFimpModel::AddSelected()
{
    for (const std::string &s : Selected)
        if (std::find(Chosen.begin(), Chosen.end(), s) == Chosen.end())
            Chosen.push_back(s);
}

// Rows are erased from the highest down, so the remaining indexes stay right. With a, b, c, d and
// rows 1, 3, 1 the sorted list is 3, 1: d goes, then b, leaving a and c. Without the unique step
// the second 1 would take c as well. Rows past the end are skipped.
void TFimpModel::RemoveChosen(const std::vector<std::size_t> &rows)
{
    std::vector<std::size_t> sorted = rows;
    std::sort(sorted.rbegin(), sorted.rend());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const std::size_t r : sorted)
        if (r < Chosen.size())
            Chosen.erase(Chosen.begin() + static_cast<std::ptrdiff_t>(r));
}

// Builds PageList from the start page followed by the files found through its links. The old list
// is emptied first, so with no start page or no HTML converter it ends up empty.
void TFimpModel::BDetListaClick()
{
    PageList.clear();
    if (StartPage.empty() || !host_.Html)
        return;
    PageList.push_back(StartPage);
    ProgressVisible = true;
    ProgressPosition = 0;
    // Hides the progress bar on every way out of the method, an exception from the converter
    // included.
    struct Hide {
        TFimpModel &m;
        ~Hide() { m.ProgressVisible = false; }
    } hide{*this};
    // The list can be asked for before BOkClick() has linked the converters to the document, so
    // the link is made here too.
    host_.Html->LinkedVekset = host_.Document;
    const auto found =
        host_.Html->CollectLinkedFiles(StartPage, std::clamp(Levels, 0, 200), [this] { ImportProgress(0, 0, 10); });
    PageList.insert(PageList.end(), found.begin(), found.end());
}

// Background may point into ownBackground_, so it is cleared before the picture is destroyed.
void TFimpModel::dropBackground()
{
    Background = nullptr;
    ownBackground_.reset();
}

void TFimpModel::PickBackground()
{
    if (!pictures_)
        return;
    // A picture held by this model is not registered in the document, so the picker is given no
    // current picture in that case.
    TVekoggetto *current = ownBackground_ ? nullptr : Background;
    TPicturePicker::Choice choice = pictures_->Pick(current);
    // A cancelled or empty choice returns before anything is dropped, so the previous background
    // stays.
    if (!choice.Ok || (!choice.Registered && !choice.Unregistered))
        return;
    dropBackground();
    if (choice.Unregistered) {
        ownBackground_ = std::move(choice.Unregistered);
        // Background now borrows from ownBackground_. The picture enters the document later, when
        // BOkClick() registers it.
        Background = ownBackground_.get();
    } else {
        Background = choice.Registered;
    }
    UseBackground = true;
}

void TFimpModel::SetUseBackground(bool on)
{
    UseBackground = on;
    if (!on)
        dropBackground();
}

// Phase 10 has no known total: each call moves the bar one step, and it starts again at 0 after
// 99. Other phases hide the bar and write a percentage, so page 3 of 8 gives 300 / 8 = 37%. A
// total of 0 gives 0%, and the long long keeps page * 100 from overflowing.
void TFimpModel::ImportProgress(int page, int total, int phase)
{
    if (phase == 10) {
        if (!ProgressVisible) {
            ProgressVisible = true;
            ProgressPosition = 0;
        }
        if (++ProgressPosition >= 100)
            ProgressPosition = 0;
    } else {
        const long long percent = total > 0 ? static_cast<long long>(page) * 100 / total : 0;
        Status = "Importing, phase " + std::to_string(phase) + ": " + std::to_string(percent) + "%";
        ProgressVisible = false;
    }
    if (OnStatus)
        OnStatus();
}

// False means the import did not start, for want of files or of a document. True means it ran; the
// result of importFiles() is not passed on.
bool TFimpModel::BOkClick()
{
    // Dropped before the registration below, so a picture the user has switched off does not get
    // into the document.
    if (!UseBackground)
        dropBackground();
    std::vector<std::string> files;
    if (AutoTab && AutoTabShown()) {
        // A list collected earlier is used as it stands, with any changes made to it; otherwise it
        // is collected now.
        if (PageList.empty())
            BDetListaClick();
        files = PageList;
    } else {
        // With nothing chosen, the first selected file is taken. AddImportFile() may change the
        // format as well, which is why Code() is read after this, at the call of importFiles().
        if (Chosen.empty() && !Selected.empty())
            AddImportFile(Selected.front());
        files = Chosen;
    }
    if (files.empty()) {
        ShowWarningBox(kNoFile);
        return false;
    }
    if (!host_.Document)
        return false;
    // Register() takes over the picture, so Background must point to the object it returns. This
    // comes after the checks for files and document, so an import that cannot start adds no
    // picture.
    if (ownBackground_) {
        Background = host_.Document->Objects().Register(std::move(ownBackground_));
        ownBackground_.reset();
    }
    const auto progress = [this](QObject *, int page, int total, int phase) { ImportProgress(page, total, phase); };
    // All the converters present are prepared, whichever the format uses, so none keeps a
    // background, colour or progress callback from an earlier run.
    for (TVekconv *c : std::initializer_list<TVekconv *>{host_.Html, host_.Rtf, host_.Txt})
        if (c) {
            c->LinkedVekset = host_.Document;
            c->OnExpProgress = progress;
            c->ImportBackground = Background;
            c->ImportPageColor = BackgroundColor;
            c->ForgetLacking();
        }
    importFiles(Code(), files);
    Accepted = true;
    for (TVekconv *c : std::initializer_list<TVekconv *>{host_.Html, host_.Rtf, host_.Txt})
        reportLacking(c);
    return true;
}

// Needs a document, which BOkClick() has checked. Codes 5 and 6 go through the word processor to
// RTF and then continue as codes 1 and 2. Code 3 is also read as RTF, but without the contents
// step.
bool TFimpModel::importFiles(std::uint8_t code, const std::vector<std::string> &files)
{
    switch (code) {
    case 0: importHtml(files); return true;
    case 1:
    case 2: return importRtf(code, files, Options.SplitByHeadings);
    case 3: return importRtf(code, files, false);
    case 4: {
        if (!host_.Txt)
            return false;
        const int first = host_.Txt->ImportFiles(files, 1);
        if (first >= 0 && host_.SetMainPageNumber)
            host_.SetMainPageNumber(first);
        return first >= 0;
    }
    case 5:
    case 6: {
        const QString temp = q(host_.Document->PrivateFolder().TempFolder());
        // QTemporaryDir does not create missing parent folders, so the temp folder has to exist
        // first.
        QDir().mkpath(temp);
        QTemporaryDir work(temp + "/rtftmpI-XXXXXX");
        if (!work.isValid())
            return false;
        std::vector<std::string> rtf;
        toRtf(files, work.path().toStdString(), rtf);
        // What was converted before a failure is still imported; the folder goes with Work.
        return !rtf.empty() && importRtf(code == 5 ? 1 : 2, rtf, Options.SplitByHeadings);
    }
    default: return false;
    }
}

void TFimpModel::importHtml(const std::vector<std::string> &files)
{
    if (!host_.Html)
        return;
    // The notice is shown once; the stored option keeps it away from later imports.
    if (ReadOption("impHTML") != "1") {
        ShowInfoBox("This program is not intended for perfect HTML import. You might obtain a better result with "
                    "Copy and Paste from the browser.");
        WriteOption("impHTML", "1");
    }
    // No page is shown while the import runs. The old number is kept so that it can be put back
    // after an exception or when nothing was imported; without a getter it is -1.
    const int saved = host_.MainPageNumber ? host_.MainPageNumber() : -1;
    if (host_.SetMainPageNumber)
        host_.SetMainPageNumber(-1);
    TVektoHtml &h = *host_.Html;
    h.ImpPreview = false;
    h.ImpSkipTable = Options.SkipTables;
    int first = -1;
    try {
        first = h.ImportFiles(files, 1);
        // Runs after all the files are in and before the first imported page is shown.
        TVeksetEditor(*host_.Document).ResolveAutoImports();
    } catch (...) {
        if (host_.SetMainPageNumber)
            host_.SetMainPageNumber(saved);
        throw;
    }
    if (host_.SetMainPageNumber)
        host_.SetMainPageNumber(first >= 0 ? first : saved);
}

// Imports the files and then, if contents is set, links the new pages to the page that was open.
// contents governs just that last step; splitting at headings follows Options.
bool TFimpModel::importRtf(std::uint8_t code, const std::vector<std::string> &files, bool contents)
{
    if (!host_.Rtf)
        return false;
    TVekset &doc = *host_.Document;
    // Both values must be taken before the import, because they are what tells its pages from the
    // ones already there.
    const std::set<int> freeBefore = freeTextSlots(doc);
    const int slotsBefore = doc.Objects().SlotCount(testoHtml);
    const int current = host_.MainPageNumber ? host_.MainPageNumber() : 0;

    TRtfReadOptions o;
    o.ConvertPictures = Options.AllToGif;
    o.SplitAtHeadings = Options.SplitByHeadings;
    // The choice about common contents counts for code 2 alone; the other codes have it on.
    o.CommonContents = code == 2 ? Options.CommonSummary : true;
    o.MaxHeadingLevel = Options.MaxHeadingLevel;
    o.MaxParagraphs = Options.ParagraphsPerPage;
    o.WinHelp = code == 3;
    TRtfImportReport log;
    const int first = ImportRtfFiles(*host_.Rtf, files, code != 2, o, &log);

    // Code 3 ends here: it reports pages, keywords and links that were not imported, with "none"
    // when there are no such links, and then shows the first page.
    if (code == 3) {
        std::vector<std::string> report{"  Imported pages:"};
        report.insert(report.end(), log.Pages.begin(), log.Pages.end());
        report.push_back("  Imported keywords:");
        report.insert(report.end(), log.Keywords.begin(), log.Keywords.end());
        report.push_back("  Non imported links:");
        if (log.Links.empty())
            report.push_back("none");
        report.insert(report.end(), log.Links.begin(), log.Links.end());
        if (ShowReport)
            ShowReport(report);
        if (first >= 0 && host_.SetMainPageNumber)
            host_.SetMainPageNumber(first);
        return first >= 0;
    }
    if (!contents) {
        if (first >= 0 && host_.SetMainPageNumber)
            host_.SetMainPageNumber(first);
        return first >= 0;
    }
    // The contents: the pages the import made get titles and navigation lines, and the page that was shown gets
    // a list of links to them.
    if (host_.SetMainPageNumber)
        host_.SetMainPageNumber(current);
    std::vector<int> made;
    // An import can fill free slots as well as add new ones. With slots 0 to 4, of which 2 was
    // free, an import that fills 2 and adds 5 gives 2 here and 5 in the next loop. The loops cover
    // separate ranges, so no page is listed twice.
    for (const int n : freeBefore) {
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, n);
        if (page && !page->IsFree())
            made.push_back(n);
    }
    for (int n = slotsBefore; n < doc.Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, n);
        if (page && !page->IsFree())
            made.push_back(n);
    }
    for (const int n : made) {
        TVekoggetto *page = doc.Objects().GetObject(testoHtml, n);
        TVekoggettoEditor(*page).TitleFromText();
        TVekoggettoEditor(*page).AppendNavigationLine(current);
    }
    // The page that was open changes too: the author is told where the links went.
    if (!made.empty() && host_.InsertLinkList && host_.InsertLinkList(made))
        ShowInfoBox(contentsAddedText(made.size(), doc.Objects().GetObject(testoHtml, current)));
    return first >= 0;
}

// Fills rtf with what was written even when the conversion fails. importFiles() goes on with such
// a partial list, while ImportAsNewEbook() stops on false.
bool TFimpModel::toRtf(const std::vector<std::string> &files, const std::string &folder, std::vector<std::string> &rtf)
{
    if (!host_.Word) {
        ReportWordFailure();
        return false;
    }
    ImportProgress(0, static_cast<int>(files.size()), 1);
    const TWordBridge::Result result = host_.Word->Convert(files, "rtf", folder);
    rtf = result.Written;
    if (!result.Ok)
        ReportWordFailure();
    return result.Ok;
}

// Turns one document into a linked book with page 0 as its contents page. It uses the RTF
// converter alone, without a background picture, and replaces whatever was chosen before.
bool TFimpModel::ImportAsNewEbook(const std::string &fileName)
{
    dropBackground();
    UseBackground = false;
    Chosen = {fileName};
    TVekset *doc = host_.Document;
    if (!doc || !host_.Rtf)
        return false;
    for (TVekconv *c : std::initializer_list<TVekconv *>{host_.Rtf}) {
        c->LinkedVekset = doc;
        c->OnExpProgress = [this](QObject *, int page, int total, int phase) { ImportProgress(page, total, phase); };
        c->ImportBackground = nullptr;
        c->ImportPageColor = BackgroundColor;
    }
    const QString temp = q(doc->PrivateFolder().TempFolder());
    QDir().mkpath(temp);
    QTemporaryDir work(temp + "/rtftmpI-XXXXXX");
    std::vector<std::string> rtf;
    // An RTF file is read where it lies, so the temporary folder matters just for the other types,
    // which the word processor converts first.
    if (LowerFileExtension(fileName) == ".rtf") {
        rtf = {fileName};
    } else if (!work.isValid() || !toRtf({fileName}, work.path().toStdString(), rtf)) {
        Accepted = true;
        return false;
    }
    TRtfReadOptions o;
    o.ConvertPictures = Options.AllToGif;
    o.SplitAtHeadings = Options.SplitByHeadings;
    o.CommonContents = true;
    o.MaxHeadingLevel = Options.MaxHeadingLevel;
    o.MaxParagraphs = Options.ParagraphsPerPage;
    const int first = ImportRtfFiles(*host_.Rtf, rtf, true, o);
    Accepted = true;
    reportLacking(host_.Rtf);
    if (first < 0) {
        ShowErrorBox("Nothing could be imported from " + fileName);
        return false;
    }
    // Page 0 is shown before InsertLinkList() runs, so the links to the new pages land there.
    if (host_.SetMainPageNumber)
        host_.SetMainPageNumber(0);
    std::vector<int> made;
    // Starts at 1 because page 0 holds the links. Every used page after it counts as imported,
    // with no comparison against the slots from before, as importRtf() makes.
    for (int n = 1; n < doc->Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *page = doc->Objects().GetObject(testoHtml, n);
        if (page && !page->IsFree()) {
            TVekoggettoEditor(*page).TitleFromText();
            TVekoggettoEditor(*page).AppendNavigationLine(0);
            made.push_back(n);
        }
    }
    if (!made.empty() && host_.InsertLinkList)
        host_.InsertLinkList(made);
    ShowInfoBox("The document has been converted to hyperlinked form.\nThe program uses page markers or Headings "
                "(where available).\nUse cut & paste and CTRL+ CTRL- to adjust.");
    return true;
}

bool TFimpModel::RedetectWordProcessor()
{
    // Written before the question, so the option is changed even when the user answers no.
    WriteOption("LastDetWordN", "-10");
    if (AskYesNo("Reload import list? This will require few seconds.") != plat::IdYes)
        return false;
    // Asks the host to look again. Formats is left as it is here; the constructor fills it from
    // the host's answer.
    if (host_.DetectWordAgain)
        host_.DetectWordAgain();
    return true;
}
