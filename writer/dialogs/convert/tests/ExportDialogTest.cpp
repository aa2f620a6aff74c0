// The export dialog's logic driving the converters: the format a target file picks, the pages checked at start,
// options kept after Cancel, progress, and whole exports of a small document checked by the files they leave.
#include "FakeOffice.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/PictureFixtures.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCorniceModel.h"
#include "platform/Shell.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/convert/ExportDialogModel.h"
#include "writer/dialogs/convert/WordBridge.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::hex;

namespace {

std::vector<std::string> listFiles(const QString &folder)
{
    std::vector<std::string> names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.push_back(QDir(folder).relativeFilePath(it.next()).toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

std::string frameRecord(std::int32_t own, std::int32_t parent, const std::string &name, std::uint8_t align,
                        std::int32_t page, std::uint8_t hasChildren)
{
    TFrameRecord r;
    r.OwnId = own;
    r.ParentId = parent;
    r.SetName(name);
    r.AlignKindValue = align;
    r.Page = page;
    r.HasChildren = hasChildren;
    r.SizePercent = 50;
    return r.Write();
}

class ExportDialog : public ::testing::Test {
protected:
    testing_support::ScriptedPrompter prompts; // any prompt a test does not expect fails it
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVektoHtml html;
    TVektortf rtf;
    TVektoTxt txt;
    QTemporaryDir dir;
    QString out = dir.path() + "/out";
    int mainPage = 1;
    std::vector<int> shownPages; // every page the host was told to show
    TVekoggetto *cover = nullptr, *frames = nullptr, *about = nullptr;

    void SetUp() override
    {
        QFile vek(dir.path() + "/Book.vek");
        vek.open(QIODevice::WriteOnly);
        vek.close();
        doc.SetVekFileName(vek.fileName().toStdString());
        doc.SetExpPrefix("book");
        cover = b.page("Welcome");
        frames = b.page("Frames");
        about = b.page("About");
        TVekoggetto *sky = b.picture("sky");
        vek::PictureEdit(*sky).SetFileName("sky.gif");
        DocumentBuilder::setData(sky, "GIF89a");
        TVekoggetto *shown = b.placed(sky->Number);
        setText(cover, "<Z S0 >Look <$" + hex(shown->Id()) + "> at the <$" + hex(frames->Id()) + ">frames<%>");
        TVekoggetto *map = b.make(mappaFrame);
        vek::FrameSetEdit(*map).SetModelValue(58);
        DocumentBuilder::setData(map, frameRecord(1, -1, "top", 1, -1, 1) + frameRecord(2, 1, "left", 0, 0, 0) +
                                          frameRecord(3, 1, "right", 1, 2, 0));
        vek::PageEdit(*frames).SetFrameSet(map->Number);
        setText(frames, "<Z S0 >without frames");
        vek::PageEdit(*about).SetExportName("../x.htm");
        setText(about, "<Z S0 >About us");
    }
    static void setText(TVekoggetto *page, const std::string &text)
    {
        DocumentBuilder::setData(page, text + std::string(1, '\0'));
    }
    TConvertHost host(const TWordBridge *word = nullptr)
    {
        TConvertHost h;
        h.Document = &doc;
        h.Html = &html;
        h.Rtf = &rtf;
        h.Txt = &txt;
        h.MainPageNumber = [this] { return mainPage; };
        h.SetMainPageNumber = [this](int n) {
            mainPage = n;
            shownPages.push_back(n);
        };
        h.Word = word;
        return h;
    }
    // What the word-processor exports leave in the document's temporary folder.
    std::vector<std::string> leftovers()
    {
        std::vector<std::string> names = listFiles(QString::fromStdString(doc.PrivateFolder().TempFolder()));
        std::erase_if(names, [](const std::string &n) { return n.find("rtftmp") == std::string::npos; });
        return names;
    }
    void exportAs(TFexpModel &m, std::uint8_t code)
    {
        m.SelectFormat(m.IndexOfCode(code));
        m.Options.Folder = out.toStdString();
        m.Options.RunHcp = false;
        EXPECT_TRUE(m.Export()) << int(code);
    }
};

TEST_F(ExportDialog, TheTargetFilePicksFormatNameAndFolder)
{
    const struct {
        std::string file;
        int code;
        std::string main, folder; // empty folder: the stored one stays
    } cases[] = {
        {"/srv/site/index.htm", 0, "index.htm", "/srv/site/"},
        {"/srv/help/Guide.HHP", 1, "Guide.HHP", "/srv/help/"},
        {"/srv/doc/book.rtf", 2, "book.rtf", "/srv/doc/"},
        {"/srv/doc/book.xyz", 2, "Book.rtf", ""},
    };
    for (const auto &c : cases) {
        TFexpModel m(host());
        const std::string stored = m.Options.Folder;
        m.SetTargetFile(c.file);
        EXPECT_EQ(int(m.Code()), c.code) << c.file;
        EXPECT_EQ(m.MainFileName, c.main) << c.file;
        EXPECT_EQ(m.Options.Folder, c.folder.empty() ? stored : c.folder) << c.file;
    }
}

TEST_F(ExportDialog, PerPageFormatsStartUncheckedAndExportNothing)
{
    FakeOffice office(dir.path());
    const TWordBridge word(office.Program());
    for (const std::uint8_t code : {3, 7}) {
        TFexpModel m(host(&word));
        m.SelectFormat(m.IndexOfCode(code));
        EXPECT_EQ(std::count(m.Checked.begin(), m.Checked.end(), true), 0) << int(code);
        EXPECT_EQ(m.AllCaption, "All");
        m.Options.Folder = out.toStdString();
        m.Export();
        EXPECT_EQ(listFiles(out), std::vector<std::string>{}) << int(code);
    }
    EXPECT_TRUE(office.Runs().empty());
    // Formats that start checked check every page, and "All" toggles.
    TFexpModel m(host());
    std::vector<int> all = m.CheckedPages();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.AllCaption, "None");
    m.AllClick();
    EXPECT_TRUE(m.CheckedPages().empty());
    m.CheckPages({about->Id(), 12345});
    EXPECT_EQ(m.CheckedPages(), std::vector<int>{2});
}

TEST_F(ExportDialog, OptionsOutliveACancelledDialog)
{
    {
        TFexpModel m(host());
        m.SelectFormat(m.IndexOfCode(4));
        m.Options.TitlesAsKeywords = true;
        m.Options.Folder = dir.path().toStdString();
        m.HcpPath = "/opt/hc/hcw";
        m.SelectFormat(m.IndexOfCode(5)); // leaving a format keeps its options
        m.Options.RunHcp = false;
    } // Cancel: the dialog goes away without exporting
    TFexpModel m(host());
    EXPECT_EQ(m.HcpPath, "/opt/hc/hcw");
    m.SelectFormat(m.IndexOfCode(4));
    EXPECT_TRUE(m.Options.TitlesAsKeywords);
    EXPECT_EQ(m.Options.Folder, dir.path().toStdString() + "/");
    m.SelectFormat(m.IndexOfCode(5));
    EXPECT_FALSE(m.Options.RunHcp);
}

TEST_F(ExportDialog, ProgressCountsRowsOfThePassAndStartsAtZero)
{
    std::vector<std::string> seen, forwarded;
    TConvertHost h = host();
    // The window's status bar hears the same progress the dialog shows.
    h.Progress = [&](int page, int total, int phase) { forwarded.push_back(ExportProgressText(phase, page, total)); };
    TFexpModel m(h);
    m.OnStatus = [&] { seen.push_back(m.Status); };
    m.SelectFormat(m.IndexOfCode(3));
    m.AllClick();
    m.Options.Folder = out.toStdString();
    m.Export();
    EXPECT_EQ(forwarded, seen);
    const std::vector<std::string> pagesPhase(std::find(seen.begin(), seen.end(), "Exporting, phase 1: 0%"),
                                              seen.end());
    EXPECT_EQ(pagesPhase, (std::vector<std::string>{"Exporting, phase 1: 0%", "Exporting, phase 1: 33%",
                                                    "Exporting, phase 1: 66%"}));

    // The site's list has the style sheet's row first: the pages are rows 1 to 3 of 4.
    seen.clear();
    m.SelectFormat(m.IndexOfCode(0));
    m.Options.Folder = out.toStdString();
    m.Export();
    std::vector<std::string> first;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(first),
                 [](const std::string &s) { return s.rfind("Exporting, phase 1", 0) == 0; });
    EXPECT_EQ(first, (std::vector<std::string>{"Exporting, phase 1: 25%", "Exporting, phase 1: 50%",
                                               "Exporting, phase 1: 75%"}));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Exporting, phase 2: 0%"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Exporting, phase 3: 0%"), seen.end());
}

TEST_F(ExportDialog, ASiteIsWrittenInThreePassesAndStaysInItsFolder)
{
    TFexpModel m(host());
    exportAs(m, 0);
    // Pass 1 the pages and their redirects ("x.htm" from the alias "../x.htm", inside the folder), pass 2 the
    // frame set's pages, pass 3 the picture; nothing lands beside the folder.
    EXPECT_EQ(listFiles(dir.path()),
              (std::vector<std::string>{"Book.vek", "out/book-000002.html", "out/book-index.html",
                                        "out/book_000001.html", "out/book_000002.html", "out/book_i000000.gif",
                                        "out/book_index.html", "out/book_style.css", "out/index.htm", "out/x.htm"}));
    EXPECT_EQ(mainPage, 1) << "the host gets its page back";
    EXPECT_EQ(shownPages, (std::vector<int>{-1, 1}));
}

TEST_F(ExportDialog, RtfTextAndWordFilesOfTheCheckedPages)
{
    FakeOffice office(dir.path());
    const TWordBridge word(office.Program());
    TFexpModel m(host(&word));
    EXPECT_EQ(m.MainFileName, "Book.rtf");
    exportAs(m, 2);
    exportAs(m, 5);
    exportAs(m, 6);
    m.SelectFormat(m.IndexOfCode(7));
    m.AllClick();
    m.Options.Folder = out.toStdString();
    EXPECT_TRUE(m.Export());
    EXPECT_EQ(listFiles(out), (std::vector<std::string>{"Book.doc", "Book.rtf", "Book.txt", "book000001.doc",
                                                        "book000002.doc", "bookindex.doc"}));
    // One run per export, each from a private folder of the document's temporary folder that is gone afterwards.
    const auto runs = office.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[1].find("bookindex.rtf"), std::string::npos);
    EXPECT_NE(runs[1].find("book000002.rtf"), std::string::npos);
    EXPECT_TRUE(leftovers().empty());
    const std::string text = [&] {
        QFile f(out + "/Book.txt");
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }();
    EXPECT_NE(text.find("About us"), std::string::npos);
}

// A prefix beyond ASCII ("Café", kept in Windows-1252 like the hypertext's other options) names the RTF file of each
// page as the file system spells it.
TEST_F(ExportDialog, RtfFilesPerPageAreNamedInTheLettersOfThePrefix)
{
    doc.SetExpPrefix("caf\xE9");
    TFexpModel m(host());
    m.SelectFormat(m.IndexOfCode(3));
    m.AllClick();
    m.Options.Folder = out.toStdString();
    EXPECT_TRUE(m.Export());
    EXPECT_EQ(listFiles(out), (std::vector<std::string>{"caf\xC3\xA9" "000001.rtf", "caf\xC3\xA9" "000002.rtf",
                                                        "caf\xC3\xA9" "index.rtf"}));
}

TEST_F(ExportDialog, AFailedConversionIsToldOnceAndResetsTheWordProcessor)
{
    FakeOffice office(dir.path(), "book000001.rtf");
    const TWordBridge word(office.Program());
    prompts.expectMessage("MsWord not installed, or nonsupported MsWord language. \nIt might be sufficient to close "
                          "then restart the program and MSWord.");
    TFexpModel m(host(&word));
    m.SelectFormat(m.IndexOfCode(7));
    m.AllClick();
    m.Options.Folder = out.toStdString();
    EXPECT_FALSE(m.Export());
    EXPECT_EQ(ReadOption("LastDetWordN"), "-10");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ExportDialog, AFailedHelpProjectIsToldAndStartsNoCompiler)
{
    std::vector<std::string> started;
    plat::services().Get<plat::ShellService>().Start = [&](const std::string &program,
                                                           const std::vector<std::string> &args) {
        started.push_back(program);
        for (const auto &a : args)
            started.push_back(a);
        return true;
    };
    const std::string compiler = (dir.path() + "/hcrtf").toStdString();
    {
        QFile f(QString::fromStdString(compiler));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    TConvertHost h = host();
    h.FindExecutable = [&](const std::string &) { return compiler; };
    TFexpModel m(h);
    m.SelectFormat(m.IndexOfCode(4));
    m.Options.Folder = out.toStdString();
    m.Options.RunHcp = true;

    // A written project starts the registered compiler with its own arguments, no shell between.
    EXPECT_TRUE(m.Export());
    const std::string project = out.toStdString() + "/Book.HPJ";
    EXPECT_EQ(started, (std::vector<std::string>{compiler, "/C", project}));

    // A folder standing where the project goes: the write fails, is told, and no compiler starts.
    started.clear();
    QFile::remove(QString::fromStdString(project));
    QDir().mkpath(QString::fromStdString(project));
    prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Error});
    EXPECT_FALSE(m.Export());
    EXPECT_TRUE(started.empty());
    EXPECT_NE(prompts.seen().at(0).text.find("help compiler was not started"), std::string::npos);
}

// A picture kept under its own name never takes the name of a file the export writes beside the pages (the HTML
// Help project and its compiler's files, the help topics and their project): it gets a number, the project file
// keeps its bytes and the page or topic refers to the picture's file.
TEST_F(ExportDialog, AKeptPictureYieldsToTheFilesOfTheHelpProjects)
{
    const std::string gif = picture_fixtures::gifBytes(
        2, 2, {picture_fixtures::FixtureFrame{2, 2, std::vector<unsigned char>(4, 2), false, 0}});
    TVekoggetto *sky = doc.Objects().GetObject(immagine, 0);
    DocumentBuilder::setData(sky, gif);
    html.ExpOrigName = true;
    const struct {
        int code;
        std::string main, stored, file; // the main file, the picture's stored name and the file written for it
        std::string beside, holds;      // a file of the project and a text it begins with (empty: not written)
    } cases[] = {
        {1, "Book.chm", "book.hhk", "book_2.hhk", "Book.HHK", "<!DOCTYPE HTML PUBLIC"},
        {1, "Book.chm", "BOOK.HHP", "BOOK_2.HHP", "Book.HHP", "[OPTIONS]"},
        {1, "Book.chm", "book.chw", "book_2.chw", "", ""}, // the compiler's old index, removed before it runs
        {1, "Book.chm", "bookLOGFILE.txt", "bookLOGFILE_2.txt", "", ""},
        {1, "Book.chm", "sky.gif", "sky.gif", "Book.HHP", "[OPTIONS]"},
        {4, "Sky.BMP", "sky.gif", "sky_2.bmp", "Sky.BMP", "{\\rtf1"},
        {4, "Book.rtf", "Book.gif", "Book.bmp", "Book.HPJ", "[OPTIONS]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored + " in the export of " + c.main);
        QDir(out).removeRecursively();
        vek::PictureEdit(*sky).SetFileName(c.stored);
        if (c.code == 1)
            prompts.expectMessage(
                "You should use \"Hypertext >Predefined page order - TOC\" to define the Table of contents!");
        TFexpModel m(host());
        m.SelectFormat(m.IndexOfCode(static_cast<std::uint8_t>(c.code)));
        m.MainFileName = c.main;
        m.Options.Folder = out.toStdString();
        m.Options.RunHcp = false;
        ASSERT_TRUE(m.Export());
        const auto bytesOf = [&](const std::string &name) {
            QFile f(out + "/" + QString::fromStdString(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
        };
        const std::vector<std::string> files = listFiles(out);
        EXPECT_EQ(std::count(files.begin(), files.end(), c.file), 1) << "the picture's file is missing";
        if (!c.beside.empty()) {
            EXPECT_EQ(bytesOf(c.beside).rfind(c.holds, 0), 0u) << c.beside << " holds another file's bytes";
        }
        // What refers to the picture finds its bytes.
        if (c.code == 1) {
            EXPECT_NE(bytesOf("index.htm").find("SRC=\"" + c.file + "\""), std::string::npos);
            EXPECT_EQ(bytesOf(c.file), gif);
        } else {
            EXPECT_NE(bytesOf(c.main).find("\\{bmc " + c.file + "\\}"), std::string::npos);
            EXPECT_EQ(QImage(out + "/" + QString::fromStdString(c.file)).pixel(0, 0),
                      picture_fixtures::paletteColor(2));
        }
    }
}

TEST_F(ExportDialog, AFolderThatCannotBeMadeIsToldAndTheHostKeepsItsPage)
{
    QFile blocker(dir.path() + "/file");
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    const std::string folder = dir.path().toStdString() + "/file/site/";
    prompts.expectMessage("Error creating directory: \"" + folder + "\" check the \"path\" tab.");
    TFexpModel m(host());
    m.SelectFormat(m.IndexOfCode(0));
    m.Options.Folder = folder;
    EXPECT_FALSE(m.Export());
    EXPECT_EQ(mainPage, 1);
}

} // namespace
