// The export dialog's logic.
#include "writer/dialogs/convert/ExportDialogModel.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/VekPagePass.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "platform/Shell.h"
#include "writer/dialogs/convert/WordBridge.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Turns "C:\out" into "C:/out/". An empty folder stays empty, as a lone "/" would mean the root of
// the file system.
std::string withSlash(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Drops the folder and just the last extension: "/books/my.guide.old" with ".rtf" gives
// "my.guide.rtf".
std::string nameWithExtension(const std::string &name, const std::string &extension)
{
    const QFileInfo info(q(name));
    return (info.completeBaseName() + q(extension)).toStdString();
}

// Takes null, so a failed lookup can be passed in directly. Objects of other kinds and freed ones
// are refused.
bool isLivePage(TVekoggetto *object)
{
    return object && object->Kind == testoHtml && !object->IsFree();
}

// When a file was last changed (invalid when it does not exist): a converter that reports its own write errors
// leaves its target as it was.
QDateTime stamp(const std::string &path)
{
    return QFileInfo(q(path)).lastModified();
}

const char *const kCompilerPage = "https://www.corvane.example/help-compilers";

// The failures of one export, told in one message at its end.
class FailureList {
public:
    void Add(const std::string &what) { items_.push_back(what); }
    bool Empty() const { return items_.empty(); }
    void Tell() const
    {
        if (items_.empty())
            return;
        std::string text = "The export did not complete:";
        for (const std::string &i : items_)
            text += "\n" + i;
        ShowErrorBox(text);
    }

private:
    std::vector<std::string> items_;
};

} // namespace

TFexpModel::TFexpModel(TConvertHost host) : host_(std::move(host))
{
    // The table has to be filled before the first selectFormat below, which looks formats up in
    // it.
    Formats = ExportFormats(host_.HasWordProcessor());
    HcpPath = ReadHcpPath();
    // The page list reads the document through the HTML converter.
    for (TVekconv *c : std::initializer_list<TVekconv *>{host_.Html, host_.Rtf, host_.Txt})
        if (c)
            c->LinkedVekset = host_.Document;
    List.LinkedVektoHtml = host_.Html;
    // Starts on the one-file RTF format, found by its code. Nothing is saved, as no format was
    // chosen before it.
    selectFormat(IndexOfCode(2), false);
}

TFexpModel::~TFexpModel()
{
    // The options are kept whenever the model goes away, whether or not an export ran. They go
    // under the code of the format current at that moment.
    if (Current >= 0)
        WriteExpOptions(Code(), Options);
    WriteHcpPath(HcpPath);
}

int TFexpModel::IndexOfCode(std::uint8_t code) const
{
    for (std::size_t i = 0; i < Formats.size(); ++i)
        if (Formats[i].Code == code)
            return static_cast<int>(i);
    // A format not in the table gives -1, as code 6 does without a word processor; selectFormat
    // then changes nothing.
    return -1;
}

// Makes a format current and rebuilds all that depends on it: options, main file name, page list
// and checks. The save flag tells whether the edited options of the format being left are stored
// first.
void TFexpModel::selectFormat(int index, bool save)
{
    if (index < 0 || index >= static_cast<int>(Formats.size()))
        return;
    // Must come before Current changes, because Code() names the section the options are written
    // to.
    if (save && Current >= 0)
        WriteExpOptions(Code(), Options);
    Current = index;
    Options = ReadExpOptions(Code());
    const TExpFormat &f = Format();
    // The name starts again from the document's: for "guide.old" format 2 gives "guide.rtf". A
    // format without a main extension keeps the name it finds, less any folder.
    if (!f.MainExtension.empty() && host_.Document)
        MainFileName = nameWithExtension(host_.Document->VekFileName(), f.MainExtension);
    MainFileName = QFileInfo(q(MainFileName)).fileName().toStdString();
    AllState = 0;
    AllCaption = "All";
    List.ListType = f.ListType;
    if (host_.Html)
        host_.Html->ExportPath = Options.Folder;
    List.FillList();
    // Checked runs parallel to List.Rows(), index by index, so it is sized anew after each
    // FillList.
    Checked.assign(List.Rows().size(), false);
    if (f.CheckAll) {
        // AllState was set to 0 above, so this one click switches it to 1 and checks each row.
        AllClick();
        uncheckProtectedPages();
    }
}

// Runs after all rows were checked, so protected pages start unchecked but can still be checked by
// hand. AllState is left alone, and the next AllClick clears the list.
void TFexpModel::uncheckProtectedPages()
{
    const auto &rows = List.Rows();
    TVekPagePass pass(host_.Document);
    for (std::size_t i = 0; i < rows.size() && host_.Document; ++i)
        if (rows[i].Data >= 0 && KindOfId(rows[i].Data) == testoHtml)
            if (TVekoggetto *page = pass.Page(NumberOfId(rows[i].Data)); page && IsProtectedPage(*page))
                Checked[i] = false;
}

void TFexpModel::SetTargetFile(const std::string &fileName)
{
    const int index = FindFormatForFile(Formats, fileName);
    // A name no format knows, the empty name included, leaves format, folder and main name as they
    // are.
    if (index < 0)
        return;
    selectFormat(index, false);
    const QFileInfo info(q(fileName));
    MainFileName = info.fileName().toStdString();
    // Set after selectFormat, which has just loaded the stored folder. "/tmp/out/Book.rtf" gives
    // the main name "Book.rtf" and the folder "/tmp/out/"; a relative name is resolved against the
    // current directory.
    Options.Folder = withSlash(info.absolutePath().toStdString());
}

void TFexpModel::AllClick()
{
    AllState = 1 - AllState;
    // The caption tells what the next click will do, not the present state.
    AllCaption = AllState ? "None" : "All";
    Checked.assign(List.Rows().size(), AllState == 1);
}

// Only adds checks: rows checked before stay so, and ids that are not in the list are ignored.
void TFexpModel::CheckPages(const std::vector<ObjectId> &ids)
{
    const auto &rows = List.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::find(ids.begin(), ids.end(), rows[i].Data) != ids.end())
            Checked[i] = true;
}

// Feeds both displays, the dialog's status line and the window's own. Page 3 of 12 in phase 1
// reads "Exporting, phase 1: 25%".
void TFexpModel::ExportProgress(int page, int total, int phase)
{
    Status = ExportProgressText(phase, page, total);
    if (OnStatus)
        OnStatus();
    if (host_.Progress)
        host_.Progress(page, total, phase);
}

// Turns the checked rows into page numbers. Rows with negative data stand for no object and are
// passed over, as are objects that are not live pages.
std::vector<int> TFexpModel::CheckedPages() const
{
    std::vector<int> pages;
    const auto &rows = List.Rows();
    TVekPagePass pass(host_.Document);
    for (std::size_t i = 0; i < rows.size() && host_.Document; ++i) {
        if (!Checked[i] || rows[i].Data < 0)
            continue;
        if (KindOfId(rows[i].Data) == testoHtml)
            pass.Page(NumberOfId(rows[i].Data));
        TVekoggetto *object = host_.Document->Objects().ObjectById(rows[i].Data);
        if (isLivePage(object))
            pages.push_back(static_cast<int>(object->Number));
    }
    // The rows are sorted for finding a page; a file of many pages follows the book instead.
    return host_.Document ? InBookOrder(*host_.Document, std::move(pages)) : pages;
}

std::string TFexpModel::mainName() const
{
    return QFileInfo(q(MainFileName)).fileName().toStdString();
}

// Makes missing parent folders too, and succeeds when the folder is already there.
bool TFexpModel::makeFolder(const std::string &folder) const
{
    return QDir().mkpath(q(folder));
}

// Goes through each page slot of the document, not just the checked pages, and reports it as phase
// 0. Needs a document, which Export has tested for.
void TFexpModel::upgradePages()
{
    TVekset *doc = host_.Document;
    const int slotCount = doc->Objects().SlotCount(testoHtml);
    TVekPagePass pass(doc); // a page upgraded stays, the others go back to the file
    for (int n = 0; n < slotCount; ++n) {
        TVekoggetto *page = pass.Page(n);
        if (isLivePage(page))
            page->UpgradePageText();
        ExportProgress(n, slotCount, 0);
    }
}

bool TFexpModel::Export()
{
    // Saved before any work starts, so the choices are kept even when the export fails.
    WriteExpOptions(Code(), Options);
    WriteHcpPath(HcpPath);
    if (!host_.Document)
        return false;
    const auto progress = [this](QObject *, int page, int total, int phase) { ExportProgress(page, total, phase); };
    // The converters are lent by the window, so they are pointed at this document and this model's
    // progress again for each export.
    for (TVekconv *c : std::initializer_list<TVekconv *>{host_.Html, host_.Rtf, host_.Txt})
        if (c) {
            c->LinkedVekset = host_.Document;
            c->OnExpProgress = progress;
        }
    // A protected page goes out only with its password, asked once per password for the whole export.
    const TProtectedExport protectedPages({host_.Html, host_.Rtf, host_.Txt});
    const std::string folder = withSlash(Options.Folder);
    // Whatever a format's export does not handle itself ends here as one message and false, so
    // callers of Export need not catch these exceptions.
    try {
        switch (Code()) {
        case 0: return ExportHtmlSite(folder, nullptr);
        case 1: return ExportHtmlHelp(folder);
        case 2: return ExportRtf(folder, false);
        case 3: return ExportRtfPerPage(folder, nullptr);
        case 4: return ExportRtf(folder, true);
        case 5: return ExportText(folder);
        case 6:
        case 7: return ExportWord(folder, Code() == 7);
        default: return false;
        }
    } catch (const std::exception &e) {
        ShowErrorBox(std::string("The export did not complete:\n") + e.what());
        return false;
    }
}

// Writes the site in three passes: the checked pages, then the objects they link to, then the
// pictures both kinds use. Each pass depends on the lists filled by the one before. A file that
// fails is noted and the rest goes on; the result is true only when no file failed. The page list,
// if given, receives the numbers of the pages for the help project.
bool TFexpModel::ExportHtmlSite(const std::string &folderIn, std::vector<int> *pageList,
                                const std::vector<std::string> &filesBeside)
{
    if (!host_.Html || !host_.Document)
        return false;
    // Its destructor puts the main page back on each way out, the early return and exceptions
    // included.
    TMainPageHold hold(host_);
    TVektoHtml &h = *host_.Html;
    TVekset &doc = *host_.Document;
    const std::string folder = withSlash(folderIn);
    h.ExportPath = folder;
    h.FilesBeside = filesBeside;
    h.StartSite();
    // Without the folder no file could be written, so this stops at once instead of listing a
    // failure per file.
    if (!makeFolder(folder)) {
        ShowErrorBox("Error creating directory: \"" + folder + "\" check the \"path\" tab.");
        return false;
    }
    FailureList failures;
    // Names are given as the pages link to them; the files are named as the file system spells them.
    const auto write = [&](const std::string &name, auto &&make) {
        const std::string path = folder + htmlout::SiteFile(name);
        // The content is made inside the try as well, so an error while building a page is noted
        // against its path and the loop goes on.
        try {
            htmlout::WriteSiteFile(path, make(), &h.SiteSweep());
        } catch (const std::exception &) {
            failures.Add(path);
        }
    };
    try {
        h.WriteStyleSheet();
    } catch (const std::exception &) {
        failures.Add(folder + h.SitePrefix() + "_style.css");
    }
    h.AfterExport();

    TObjectList pictures;
    TObjectList linked;
    const auto &rows = List.Rows();
    const int rowCount = static_cast<int>(rows.size());
    for (int i = 0; i < rowCount; ++i) {
        const auto &row = rows[static_cast<std::size_t>(i)];
        TVekoggetto *page = row.Data >= 0 ? doc.Objects().ObjectById(row.Data) : nullptr;
        if (!Checked[static_cast<std::size_t>(i)] || !isLivePage(page))
            continue;
        const TPageTextUse use(page); // a site of many pages holds one page's text at a time
        // Asked before the page enters the page list, so a page that is held back does not turn up
        // in the help contents or index either.
        if (!h.MayWrite(*page))
            continue;
        if (pageList)
            pageList->push_back(static_cast<int>(page->Number));
        ExportProgress(i, rowCount, 1);
        // Writing a page also collects what it shows and links to, in the two lists that passes 2
        // and 3 work through.
        write(h.ObjectFileName(page, 0), [&] { return h.WritePage(page, 0, pictures, &linked); });
        try {
            h.WriteRedirectPage(page, folder);
        } catch (const std::exception &) {
            failures.Add("the redirect page of " + page->DisplayName());
        }
    }
    // Pass 2: what the pages open in frames and windows of their own; they collect pictures, no further links.
    const int linkedCount = static_cast<int>(linked.Count());
    for (int i = 0; i < linkedCount; ++i) {
        TVekoggetto *object = linked.At(static_cast<std::size_t>(i));
        // Freed objects and these two kinds of link get no file of their own.
        if (!object || object->IsFree() || object->Kind == internetLink || object->Kind == speclink)
            continue;
        const TPageTextUse use(object);
        if (!h.MayWrite(*object))
            continue;
        // Only pages belong in the help project's page list.
        if (pageList && object->Kind == testoHtml &&
            std::find(pageList->begin(), pageList->end(), object->Number) == pageList->end())
            pageList->push_back(static_cast<int>(object->Number));
        ExportProgress(i, linkedCount, 2);
        const std::string name = h.ObjectFileName(object, 1);
        // An empty name means that there is nothing to write for this object.
        if (!name.empty())
            write(name, [&] { return h.WritePage(object, 1, pictures, nullptr); });
    }
    // Pass 3: the pictures and files the pages show.
    const int pictureCount = static_cast<int>(pictures.Count());
    for (int i = 0; i < pictureCount; ++i) {
        TVekoggetto *object = pictures.At(static_cast<std::size_t>(i));
        if (!object || object->IsFree())
            continue;
        ExportProgress(i, pictureCount, 3);
        const std::string name = h.ObjectFileName(object, 2);
        if (name.empty())
            continue;
        const std::string path = folder + htmlout::SiteFile(name);
        // A name may hold a subfolder, which has to exist before the file is written.
        QDir().mkpath(QFileInfo(q(path)).absolutePath());
        // A file of the user's site, made with the user's umask.
        std::vector<std::string> errors;
        const std::string bytes = object->PrimaryBytes(&errors);
        try {
            // A picture read with errors is not written, even if some bytes came back. The throw
            // takes it to the same failure entry as a write error.
            if (!errors.empty())
                throw std::runtime_error(path);
            htmlout::WriteSiteFile(path, bytes, &h.SiteSweep());
        } catch (const std::exception &) {
            failures.Add(path);
        }
    }
    failures.Tell();
    return failures.Empty();
}

// Exports the site first, since contents, index and project are built from the page numbers it
// gathers. A main name "Guide.chm" gives Guide.HHP, Guide.HHC and Guide.HHK next to the pages.
bool TFexpModel::ExportHtmlHelp(const std::string &folder)
{
    TVekset &doc = *host_.Document;
    // The project files are named after the main name without its ".chm".
    const std::string stem = QFileInfo(q(mainName())).completeBaseName().toStdString();
    const std::string base = folder + stem;
    const TVekoggetto *order = FindOrderHolder(doc, testoHtml);
    // Only a hint: without a page order the export goes on.
    if (!order || order->PrimaryBytes().empty())
        ShowInfoBox("You should use \"Hypertext >Predefined page order - TOC\" to define the Table of contents!");
    std::vector<int> pages;
    // One failed file is enough to stop here, before any project file is written or a compiler
    // started.
    if (!ExportHtmlSite(folder, &pages, TVektoHtml::HelpProjectFiles(stem)))
        return false;
    TVektoHtml &h = *host_.Html;
    const std::string project = base + ".HHP";
    try {
        h.WriteHelpContents(base + ".HHC", pages);
        h.WriteHelpIndex(base + ".HHK", pages, Options.TitlesAsKeywords);
        h.WriteHelpProject(project, pages);
    } catch (const std::exception &e) {
        ShowErrorBox(std::string("The help project could not be written, so the help compiler was not started:\n") +
                     e.what());
        return false;
    }
    // Removes the one left by an earlier build, whether or not the compiler runs this time.
    QFile::remove(q(base + ".chw"));
    if (!Options.RunHcp)
        return true;
    const std::string program = host_.ProgramFor(project);
    if (program.empty()) {
        ShowInfoBox(std::string("Help compiler not found. See ") + kCompilerPage +
                    " in order to get it. If installed yet, run it then open the .HHP file.");
        // Still a success: the project is written and can be compiled by hand.
        return true;
    }
    return startCompiler(program, {project});
}

// Writes the checked pages into one RTF file. With winHelp it adds the contents and project files
// and may start the help compiler; a compiler that is not found does not make the export fail.
bool TFexpModel::ExportRtf(const std::string &folder, bool winHelp)
{
    if (!host_.Rtf)
        return false;
    TVektortf &r = *host_.Rtf;
    r.ExportPath = folder;
    r.ExportFileName = folder + mainName();
    upgradePages();
    if (!makeFolder(folder)) {
        ShowErrorBox("Error creating directory: \"" + folder + "\"");
        return false;
    }
    const std::string target = r.LocalExportFileName();
    // Taken before writing, as the change of this time is how success is told. A new file goes
    // from invalid to valid; a target that could not be written keeps its old time and counts as
    // failed.
    const QDateTime before = stamp(target);
    const std::vector<int> pages = CheckedPages();
    if (!winHelp) {
        r.ExportPages(pages);
        return stamp(target).isValid() && stamp(target) != before;
    }
    // Switches the mode off even when ExportPages throws. The converter is shared, and a later
    // plain RTF export would otherwise run in help mode.
    struct HelpMode {
        TVektortf &r;
        ~HelpMode() { r.WinHelpMode = false; }
    } helpMode{r};
    r.WinHelpMode = true;
    r.TitleAsKeyword = Options.TitlesAsKeywords;
    r.EmbedPictures = Options.ImagesInRtf;
    r.ExportPages(pages);
    // Switched off right after the pages, so the contents and project files below are written with
    // the mode off.
    r.WinHelpMode = false;
    // The topic file reports its own write error; without it there is nothing to compile.
    if (!stamp(target).isValid() || stamp(target) == before)
        return false;
    const std::string project = r.HelpFile(".HPJ");
    try {
        r.WriteHelpContents(r.HelpFile(".CNT"), pages);
        r.WriteHelpProject(project, pages);
    } catch (const std::exception &e) {
        ShowErrorBox(std::string("The help project could not be written, so the help compiler was not started:\n") +
                     e.what());
        return false;
    }
    if (!Options.RunHcp)
        return true;
    // Done only when a compiler is wanted, so that an old help file is not taken for the new
    // result. With RunHcp off the old one stays.
    QFile::remove(q(r.HelpFile(".hlp")));
    if (Options.DefaultHcp) {
        const std::string program = host_.ProgramFor(project);
        if (program.empty()) {
            ShowInfoBox(std::string("Help compiler not found. See ") + kCompilerPage +
                        " in order to get it. If installed yet, run it then open the .HPJ file.");
            return true;
        }
        return startCompiler(program, {"/C", project});
    }
    const QFileInfo compiler(q(HcpPath));
    // The path is the user's own entry, so it is tested before use. A bad one is reported, but the
    // RTF and project files are complete and the result stays true.
    if (HcpPath.empty() || !compiler.isFile() || !compiler.isExecutable()) {
        ShowInfoBox("File not found: " + HcpPath);
        return true;
    }
    return startCompiler(HcpPath, {"/C", project});
}

// Starts the program without waiting for a result from it: true means that it was started or is
// missing, false that it exists but could not be started.
bool TFexpModel::startCompiler(const std::string &program, const std::vector<std::string> &arguments)
{
    const QFileInfo info(q(program));
    if (!info.isFile() || !info.isExecutable()) {
        ShowInfoBox("File not found: " + program);
        return true; // the exported files are there; only the compiler is missing
    }
    if (!plat::StartProgram(program, arguments)) {
        ShowInfoBox("Error WiEx: " + program + " could not be started.");
        return false;
    }
    return true;
}

// Writes one file per checked page and goes on after a failure, which only turns the result to
// false. The names list, if given, receives just the files really written, so a caller can use
// those even when the result is false.
bool TFexpModel::ExportRtfPerPage(const std::string &folder, std::vector<std::string> *names)
{
    if (!host_.Rtf)
        return false;
    TVektortf &r = *host_.Rtf;
    TVekset &doc = *host_.Document;
    r.ExportPath = folder;
    upgradePages();
    if (!makeFolder(folder)) {
        ShowErrorBox("Error creating directory: \"" + folder + "\"");
        return false;
    }
    bool ok = true;
    const auto &rows = List.Rows();
    const int rowCount = static_cast<int>(rows.size());
    for (int i = 0; i < rowCount; ++i) {
        const auto &row = rows[static_cast<std::size_t>(i)];
        TVekoggetto *page = row.Data >= 0 ? doc.Objects().ObjectById(row.Data) : nullptr;
        if (!Checked[static_cast<std::size_t>(i)] || !isLivePage(page))
            continue;
        const TPageTextUse use(page);
        if (!r.MayWrite(*page))
            continue;
        // Set anew for each page, before LocalExportFileName is asked for the target whose time is
        // compared.
        r.ExportFileName = folder + r.RtfFileName(page);
        const std::string target = r.LocalExportFileName();
        const QDateTime before = stamp(target);
        r.ExportPage(static_cast<int>(page->Number));
        ExportProgress(i, rowCount, 1);
        if (stamp(target).isValid() && stamp(target) != before) {
            if (names)
                names->push_back(target);
        } else {
            ok = false;
        }
    }
    return ok;
}

bool TFexpModel::ExportText(const std::string &folder)
{
    if (!host_.Txt)
        return false;
    TVektoTxt &t = *host_.Txt;
    t.ExportPath = folder;
    if (!makeFolder(folder)) {
        ShowErrorBox("Error creating directory: \"" + folder + "\"");
        return false;
    }
    t.ExportFileName = folder + mainName();
    // CheckedPages gives the pages in book order, so the text follows the book and not the sorted
    // list.
    t.ExportPages(CheckedPages());
    return true;
}

// Goes by way of RTF: the pages are first written as RTF into a temporary folder, and the word
// processor then converts those files into the target folder.
bool TFexpModel::ExportWord(const std::string &folder, bool perPage)
{
    if (!host_.Word || !host_.Rtf)
        return false;
    // The intermediate RTF files live in a private folder of the document's temporary folder, gone afterwards.
    const QString temp = q(host_.Document->PrivateFolder().TempFolder());
    // QTemporaryDir makes only its own folder, so the one above it has to exist first.
    QDir().mkpath(temp);
    // The X's are replaced by random characters. The folder is removed when work goes out of
    // scope, which is after Convert has returned.
    QTemporaryDir work(temp + "/rtftmp-XXXXXX");
    if (!work.isValid()) {
        ShowErrorBox("Error creating directory: \"" + temp.toStdString() + "\"");
        return false;
    }
    const std::string rtfFolder = withSlash(work.path().toStdString());
    std::vector<std::string> rtfFiles;
    if (perPage) {
        // The result is not needed: the pages that were written are converted, and an empty list
        // is caught below.
        ExportRtfPerPage(rtfFolder, &rtfFiles);
    } else {
        // ExportRtf takes its file name from MainFileName, so "Guide.doc" becomes "Guide.rtf" for
        // this call and is put back after it.
        const std::string keep = MainFileName;
        MainFileName = nameWithExtension(mainName(), ".rtf");
        const std::string rtfFile = rtfFolder + MainFileName;
        const bool written = ExportRtf(rtfFolder, false);
        MainFileName = keep;
        if (written)
            rtfFiles.push_back(rtfFile);
    }
    if (rtfFiles.empty())
        return false;
    // Shows phase 3 at 0% while the word processor works.
    ExportProgress(0, 1, 3);
    const TWordBridge::Result result = host_.Word->Convert(rtfFiles, "doc", folder);
    if (!result.Ok) {
        ReportWordFailure();
        return false;
    }
    return true;
}
