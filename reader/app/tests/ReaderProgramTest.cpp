// Glassleaf started as `main` starts it: the services filled by the program's one start-up function and the real
// main window offscreen, prompts scripted. Every hook slot of the libraries the reader links is then filled or
// named as a feature the reader does not have; an empty one is named. A copy in the window offers rich text that
// LibreOffice reads with its formatting.
#include "reader/app/ReaderProgram.h"
#include "document/VekObjects.h"
#include "document/VekPrivateFolder.h"
#include "document/uVekebookpass.h"
#include "foundation/MediaPlayer.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/RecentDocs.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyTable.h"
#include "platform/HookSlots.h"
#include "platform/ReplacingFile.h"
#include "platform/Services.h"
#include "reader/app/ReaderCommands.h"
#include "reader/app/u3MainFormReader.h"
#include "reader/app/u3ReaderPopups.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/MenuWalk.h"
#include "testing/OfficeConvert.h"
#include "testing/RealPrompts.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekTransfer.h"
#include "write/VeksetEditor.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A book whose one page, "Cover", says The cover; saved as Name in the test's folder.
std::string coverBook(const char *name)
{
    testing_support::DocumentBuilder b;
    b.page("Cover", "The cover.");
    const std::string book = testing_support::testRoot() + "/" + name;
    EXPECT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    return book;
}

// The reader's window on Book as `main` starts it, the active window.
std::unique_ptr<TMainFormReader> startedReader(const std::string &book)
{
    auto form = std::make_unique<TMainFormReader>();
    form->WindowStepDelay = 60000;
    EXPECT_TRUE(testing_support::ShowActive(*form));
    form->Start({book}, false);
    return form;
}

} // namespace

TEST(ReaderProgram, StartFillsEveryHookSlotOrNamesItAbsent)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainFormReader> form = startedReader(coverBook("book.vek"));
    std::string listed;
    for (const std::string &name : plat::EmptySlots(ReaderProgramSlots()))
        listed += name + "\n";
    EXPECT_EQ(listed, "");
    // The reader's forms ask for the mail settings and its media objects play; its editing is named absent.
    EXPECT_TRUE(MailSettings().Ask);
    EXPECT_TRUE(MediaPlayers().Make);
    // It copies rich text but pastes nothing.
    EXPECT_TRUE(EditHooks().TaggedToRtf);
    EXPECT_FALSE(plat::IsNotInThisProgram("TextEditHooks::TaggedToRtf"));
    EXPECT_FALSE(EditHooks().RtfToTransfer);
    EXPECT_TRUE(plat::IsNotInThisProgram("TextEditHooks::RtfToTransfer"));
    form.reset();
    SetIdentity(ProgramIdentity::writer());
}

// A pipe where the desktop's list of recent documents lies (recently-used.xbel): the reader opening a book neither
// waits on it nor writes over it. The list was read by opening it as it stood, and the open waited for a writer that
// never came, at every book the reader opened. A guard thread plays that writer past a generous time, so a reader
// stuck on the pipe comes free (and the test fails) instead of hanging.
TEST(ReaderProgram, APipeInPlaceOfTheRecentListIsLeftAloneAndTheBookOpens)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    const std::string book = coverBook("piped.vek");
    const std::string list = RecentDocsFile();
    QDir().mkpath(QFileInfo(QString::fromStdString(list)).absolutePath());
    ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    std::atomic<bool> opened{false}, waitedOn{false};
    std::thread guard([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!opened && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A reader holding the pipe open lets a writer in at once; with none, the open fails (ENXIO).
        for (; !opened; std::this_thread::sleep_for(std::chrono::milliseconds(50)))
            if (const int fd = ::open(list.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                waitedOn = true;
                ::close(fd);
            }
    });
    std::unique_ptr<TMainFormReader> form = startedReader(book);
    opened = true;
    guard.join();
    EXPECT_FALSE(waitedOn) << "the reader waited on the pipe";
    EXPECT_EQ(form->Document().VekFileName(), book);
    struct stat st {};
    ASSERT_EQ(::lstat(list.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
    form.reset();
    ::unlink(list.c_str());
    SetIdentity(ProgramIdentity::writer());
}

namespace {

std::string readAll(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// A small red picture of the document placed on a page: the tag that puts it into a page's text (empty when the
// picture could not be made).
std::string placedPicture(testing_support::DocumentBuilder &b)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    const std::string png = testing_support::testRoot() + "/red.png";
    TVekoggetto *picture =
        image.save(QString::fromStdString(png), "PNG") ? TVeksetEditor(b.doc).AddImageFile(png) : nullptr;
    return picture ? "<$" + testing_support::hex(b.placed(picture->Number)->Id()) + ">" : std::string();
}

} // namespace

// Select all (Ctrl+F2) and copy (Ctrl+Ins) in the reader's window: the clipboard holds rich text in which LibreOffice
// finds the bold and the italic words and the numbered list; the reader writes no picture into it.
TEST(ReaderProgram, ACopyIsRichTextThatLibreOfficeReadsWithItsFormatting)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    testing_support::DocumentBuilder b;
    const std::string picture = placedPicture(b);
    ASSERT_FALSE(picture.empty());
    b.page("Cover", "<Z S0 >Plain <Y y1 >strong<Y y0 > and <Y y2 >slanted<Y y0 > words " + picture +
                        "<Z S0 N6 >First point<Z S0 N6 >Second point");
    const std::string book = testing_support::testRoot() + "/book.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    auto form = std::make_unique<TMainFormReader>();
    form->WindowStepDelay = 60000;
    form->resize(640, 480);
    form->Start({book}, false);
    ASSERT_TRUE(testing_support::ShowActive(*form));

    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : form.get(), Qt::Key_F2, Qt::ControlModifier);
    focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : form.get(), Qt::Key_Insert, Qt::ControlModifier);

    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(held && held->hasText());
    EXPECT_NE(held->text().toStdString().find("strong and slanted"), std::string::npos);
    ASSERT_TRUE(held->hasFormat("text/rtf")) << "no rich text beside the plain text";
    const QByteArray rtf = held->data("text/rtf");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(60).toStdString();
    EXPECT_FALSE(rtf.contains("\\pict")) << "the reader writes no pictures";
    const std::string copied = testing_support::testRoot() + "/copied.rtf";
    {
        QFile f(QString::fromStdString(copied));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    const std::string html =
        readAll(testing_support::OfficeConvert(copied, "html:HTML (StarWriter):UTF8", testing_support::testRoot()));
    ASSERT_FALSE(html.empty()) << "LibreOffice could not read the copied rich text";
    EXPECT_TRUE(std::regex_search(html, std::regex("<b>[^<]*strong")) ||
                std::regex_search(html, std::regex("font-weight: ?bold[^>]*>[^<]*strong")))
        << html;
    EXPECT_TRUE(std::regex_search(html, std::regex("<i>[^<]*slanted")) ||
                std::regex_search(html, std::regex("font-style: ?italic[^>]*>[^<]*slanted")))
        << html;
    EXPECT_TRUE(
        std::regex_search(html, std::regex("<ol[^>]*>\\s*<li[^>]*>[\\s\\S]*First\\s+point[\\s\\S]*Second\\s+point")))
        << html;
    form.reset();
    SetIdentity(ProgramIdentity::writer());
}

// Words with a picture among them, selected in the started reader by a drag of the mouse or by "&Select all", and
// copied by Ctrl+C or by the menu's "&Copy": the clipboard holds the words as plain and as rich text (the bold run
// kept, no picture in it), no box stops the reader, the page looks as it did, and the status line says in a sentence
// what became of the picture: beside the words as an image when the clipboard holds one, else left behind.
TEST(ReaderProgram, ACopyOfWordsAroundAPictureTakesTheWordsAndSaysThePictureStayedBehind)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts; // a box of any kind fails the test
    testing_support::DocumentBuilder b;
    const std::string picture = placedPicture(b);
    ASSERT_FALSE(picture.empty());
    b.page("Cover", "<Z S0 >Plain <Y y1 >strong<Y y0 > words " + picture + " after them<Z S0 >Second line");
    const std::string book = testing_support::testRoot() + "/picture.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));

    enum class Select { Drag, SelectAll };
    enum class Copy { CtrlC, Menu };
    const struct {
        const char *what;
        Select select;
        Copy copy;
    } cases[] = {
        {"a drag, then Ctrl+C", Select::Drag, Copy::CtrlC},
        {"Select all, then the menu's Copy", Select::SelectAll, Copy::Menu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000;
        form->resize(640, 480);
        form->Start({book}, false);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        TVekbox *box = testing_support::CurrentEditBox(*form->EditorHost());
        ASSERT_NE(box, nullptr);
        QApplication::clipboard()->setText("before");

        if (c.select == Select::Drag) {
            // From the first word to the last letter of its paragraph, over the picture.
            const auto &paragraphs = box->Model().Paragraphs;
            const auto words = std::find_if(paragraphs.begin(), paragraphs.end(),
                                            [](const auto &p) { return p->Text.rfind("Plain", 0) == 0; });
            ASSERT_NE(words, paragraphs.end());
            const int para = static_cast<int>(words - paragraphs.begin());
            QWindow *window = form->windowHandle();
            const QPoint from = box->mapTo(form.get(), testing_support::PointInBox(*box, para, 0));
            const QPoint to = box->mapTo(form.get(), testing_support::PointInBox(*box, para, (*words)->Length() - 1));
            QTest::mousePress(window, Qt::LeftButton, {}, from);
            QTest::mouseMove(window, from + QPoint(10, 0));
            QTest::mouseMove(window, to);
            QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        } else {
            ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "C&opy", "&Select all"));
        }
        ASSERT_TRUE(box->Model().SelectionExists);
        const QImage drawn = box->grab().toImage();

        if (c.copy == Copy::CtrlC) {
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : form.get(), Qt::Key_C, Qt::ControlModifier);
        } else {
            ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "C&opy", "&Copy"));
        }
        QCoreApplication::processEvents();

        const std::string text = QApplication::clipboard()->text().toStdString();
        EXPECT_NE(text.find("Plain strong words"), std::string::npos) << text;
        EXPECT_NE(text.find("after the"), std::string::npos) << text;
        const QMimeData *held = QApplication::clipboard()->mimeData();
        const QByteArray rtf = held ? held->data("text/rtf") : QByteArray();
        EXPECT_FALSE(rtf.isEmpty()) << "no rich text beside the plain text";
        EXPECT_TRUE(std::regex_search(rtf.toStdString(), std::regex(R"(\\b(?![0-9a-z])[^ ]* strong)")))
            << "no bold run: " << rtf.toStdString();
        EXPECT_TRUE(rtf.contains("after the")) << rtf.toStdString();
        EXPECT_FALSE(rtf.contains("\\pict")) << "the reader writes no pictures";
        EXPECT_EQ(box->Model().UpdateCount, 0);
        EXPECT_EQ(box->grab().toImage(), drawn) << "the page is not drawn as it was";
        EXPECT_TRUE(form->StatusSimpleMode());
        // The note says what the clipboard holds: the picture beside the text as an image, or not at all.
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(form->StatusSimple->text().toStdString(),
                  held->hasImage() ? "Copied the text and its formatting, and its picture as an image."
                                   : "Copied the text and its formatting, without its picture.");
        form.reset();
    }
    SetIdentity(ProgramIdentity::writer());
}

// A right click in a table cell of the started reader opens the table's menu for that cell: "&Select text in cell"
// selects the cell's whole text and "&Copy" then puts it on the clipboard.
TEST(ReaderProgram, ARightClickInATableCellOpensTheTableMenuForThatCell)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    testing_support::DocumentBuilder b;
    TVekoggetto *cover = b.page("Cover");
    TVekoggetto *table = b.gridTable(2, 2);
    testing_support::DocumentBuilder::setText(cover, "Words.<Z S0 ><$" + testing_support::hex(table->Id()) +
                                                         "><Z S0 >North<T><Z S0 >East<T><Z S0 >South<T><Z S0 >West<T>"
                                                         "<Z S0 >After.");
    const std::string book = testing_support::testRoot() + "/table.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    std::unique_ptr<TMainFormReader> form = startedReader(book);
    const QList<TMyyTable *> tables = form->findChildren<TMyyTable *>();
    ASSERT_EQ(tables.size(), 1);
    TVekbox *east = tables.front()->CellAt(0, 1);
    ASSERT_NE(east, nullptr);

    testing_support::ClickInWindow(*east, Qt::RightButton, testing_support::PointInBox(*east, 0, 1));
    ASSERT_TRUE(QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 60000));
    QMenu *menu = testing_support::OpenPopupMenu();
    std::vector<std::string> shown;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            shown.push_back(a->text().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"&Copy", "&Select text in cell", "Copy &background in clipboard",
                                               "&Resize", "E&xit", "&Info...", "Corvane"}));

    ASSERT_TRUE(testing_support::ChooseFromMenu(*menu, "&Select text in cell"));
    EXPECT_TRUE(east->Model().SelectionExists);
    EXPECT_EQ(east->Model().GetSelStart(), std::make_pair(0, 0));
    EXPECT_EQ(east->Model().GetSelEnd(), std::make_pair(0, 4));

    QApplication::clipboard()->clear();
    testing_support::ClickInWindow(*east, Qt::RightButton, testing_support::PointInBox(*east, 0, 1));
    ASSERT_TRUE(QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 60000));
    ASSERT_TRUE(testing_support::ChooseFromMenu(*testing_support::OpenPopupMenu(), "&Copy"));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "East");
    testing_support::ClosePopups();
    form.reset();
    SetIdentity(ProgramIdentity::writer());
}

// Every menu, tool bar and pop-up of the started reader written out (build/rendered/menus-glassleaf.txt) and held
// to the items its design names for them.
TEST(ReaderProgram, EveryItemTheDesignNamesIsInItsPlaceInTheRunningWindow)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainFormReader> form = startedReader(coverBook("dump.vek"));

    std::vector<testing_support::LiveCommand> live;
    for (QAction *top : form->menuBar()->actions())
        if (QMenu *menu = top->menu())
            testing_support::menuwalk::walkMenu(*menu, menu->title().toStdString(), live);
    for (QToolBar *bar : form->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction *>(a))
                live.push_back({"Toolbar " + bar->windowTitle().toStdString(), a->iconText().toStdString(), "", a});
    for (const TReaderPopupMenu &spec : ReaderPopupSet())
        if (QMenu *menu = form->EditorHost()->Menus.Popup(spec.kind))
            testing_support::menuwalk::walkMenu(*menu, "Popup " + spec.name, live);
    std::string dump;
    for (const testing_support::LiveCommand &c : live)
        dump += c.Menu + " | " + c.Caption + (c.Shortcut.empty() ? "" : " | " + c.Shortcut) +
                (c.Action->isVisible() ? "" : " (hidden)") + "\n";
    QDir().mkpath(PM_RENDER_DIR);
    plat::replaceFileWith(std::string(PM_RENDER_DIR) + "/menus-glassleaf.txt",
                          dump + std::to_string(live.size()) + " items\n");

    // Place, caption and whether it shows.
    struct Named {
        std::string place, caption;
        bool shown = true;
    };
    std::vector<Named> named = {
        {"&File", "&Open..."},
        {"&File", "Printer se&ttings..."},
        {"&File", "&Margin settings..."},
        {"&File", "&Print..."},
        {"&File", "Print &current"},
        {"&File", "Print all"},
        {"&File", "&Exit"},
        {"C&opy", "&Copy"},
        {"C&opy", "&Select all"},
        {"&Search", "&Search..."},
        {"&Search", "&Search again in page"},
        {"&Search", "Search again in the ebook..."},
        {"&Search", "Search by keyword..."},
        {"&Search", "&Boolean search..."},
        {"&Ebook", "&Cover"},
        {"&Ebook", "&Contents"},
        {"&Ebook", "P&revious page"},
        {"&Ebook", "&Next page"},
        {"&?", "&Info..."},
        {"&?", "&Reset passwords"},
        {"Toolbar Main", "Previous"},
        {"Toolbar Main", "Next"},
        {"Toolbar Main", "Open"},
        {"Toolbar Main", "Print"},
        {"Toolbar Main", "Cover"},
        {"Toolbar Main", "Contents"},
        {"Toolbar Main", "Search"},
        {"Toolbar Main", "Show frames"},
    };
    for (const char *popup : {"Frame", "Frame child"})
        for (const char *caption : {"&Copy", "&Select all", "Copy &background in clipboard", "&Resize"})
            named.push_back({std::string("Popup ") + popup, caption});
    for (const char *popup : {"Table", "Table child"})
        for (const char *caption : {"&Copy", "&Select text in cell", "Copy &background in clipboard", "&Resize"})
            named.push_back({std::string("Popup ") + popup, caption});
    for (const auto &[popup, caption] : {std::pair{"Floating frame", "P&revious..."},
                                         {"Floating frame", "&Resize"},
                                         {"Click zone", "&Follow link"},
                                         {"Picture", "&Follow link"},
                                         {"Button", "Follo&w link"},
                                         {"Special link", "&Follow link..."}})
        named.push_back({std::string("Popup ") + popup, caption});
    for (const TReaderPopupMenu &spec : ReaderPopupSet())
        for (const char *caption : {"E&xit", "&Info...", "Corvane"})
            named.push_back({"Popup " + spec.name, caption});
    std::string missing;
    for (const Named &n : named) {
        const auto held = std::find_if(live.begin(), live.end(), [&](const testing_support::LiveCommand &c) {
            return c.Menu == n.place && c.Caption == n.caption && c.Action->isVisible() == n.shown;
        });
        if (held == live.end())
            missing += n.place + " | " + n.caption + "\n";
    }
    EXPECT_EQ(missing, "") << "named items the window does not show";
    form.reset();
    SetIdentity(ProgramIdentity::writer());
}

namespace {

// Book as the author saved it: a cover (the secret) under password 1, kept as Kept, and a page "Harbour", the
// contents page when HarbourIsContents. Its writer's store is gone, as it is where a reader gets the book.
void saveProtectedBook(const std::string &book, const std::string &secret, const std::string &kept,
                       bool harbourIsContents = false)
{
    SetIdentity(ProgramIdentity::writer());
    std::filesystem::remove_all(std::filesystem::path(book).parent_path());
    std::filesystem::create_directories(std::filesystem::path(book).parent_path());
    testing_support::DocumentBuilder b;
    b.page("Cover", secret);
    TVekoggetto *harbour = b.page("Harbour", "Words of Harbour.");
    if (harbourIsContents)
        b.doc.Header().setContentsPage(harbour->Number);
    SetPagePassword(1, book, kept);
    b.doc.PrivateFolder().SetPasswordStoreName(PagePasswordStoreName(book));
    vek::PageEdit(*b.doc.Objects().GetObject(testoHtml, 0)).SetProtection(129);
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    std::filesystem::remove(PagePasswordStoreName(book));
}

// The words of the page the reader's window shows, a paragraph a line.
std::string shownWords(TMainFormReader &form)
{
    std::string all;
    if (TVekbox *box = testing_support::CurrentEditBox(*form.EditorHost()))
        for (const auto &p : box->Model().Paragraphs)
            all += p->Text + "\n";
    return all;
}

} // namespace

// A protected cover opened in Glassleaf: the password is asked for in the program's own box, typed characters
// hidden, and compared as Windows-1252 bytes, the code page the password is kept in. An answer with a letter that
// code page lacks is a wrong password, said so with the letters named, and the page stays closed, even where the
// password is question marks, as an older program could keep one in place of letters it lacked.
TEST(ReaderProgram, APagePasswordIsTypedInWindows1252AndALackingLetterIsNamed)
{
    const std::string secret = "Secret tips: water the roses at dawn";
    const struct {
        const char *what;
        std::string kept; // Windows-1252 bytes
        QString typed;
        bool opens;
        QString named; // the letters the refusal names
    } cases[] = {
        {"the password's own letters", "Caf\xE9", QString::fromUtf8("Café"), true, {}},
        {"Japanese where the password is question marks", "??", QString::fromUtf8("東京"), false,
         QString::fromUtf8("東京")},
        {"Polish letters windows-1252 lacks", "sesame", QString::fromUtf8("Łódź"), false, QString::fromUtf8("Łź")},
    };
    const std::string book = testing_support::testRoot() + "/protected/book.vek";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(saveProtectedBook(book, secret, c.kept));

        InstallReaderProgram(plat::services());
        testing_support::RealPrompts answers({c.typed});
        auto form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000;
        form->resize(640, 480);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        form->Start({book}, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.typedAll() && !QApplication::activeModalWidget(); }, 30000));
        ASSERT_GE(answers.seen().size(), 1u) << answers.said();
        EXPECT_EQ(answers.seen()[0].text, "Please insert password #1");
        EXPECT_TRUE(answers.seen()[0].hidden) << "the password box hides what is typed";
        EXPECT_EQ(shownWords(*form).find("water the roses") != std::string::npos, c.opens) << answers.said();
        const std::vector<std::string> said = answers.messages();
        if (c.opens) {
            EXPECT_TRUE(said.empty()) << answers.said();
        } else {
            ASSERT_EQ(said.size(), 1u) << answers.said();
            EXPECT_EQ(said.front().rfind("Wrong password: the page stays closed.", 0), 0u) << said.front();
            EXPECT_NE(said.front().find("cannot hold these letters: " + plat::spacedLetters(c.named).toStdString()),
                      std::string::npos)
                << said.front();
            EXPECT_NE(said.front().find("windows-1252"), std::string::npos) << said.front();
        }
        form.reset();
    }
    SetIdentity(ProgramIdentity::writer());
}

// A protected cover left closed by a wrong answer, as the message says, opens again through the reader's own
// commands: opening the page again asks again (also when the page is the one shown), the right answer opens it,
// Cancel leaves it closed.
TEST(ReaderProgram, APageLeftClosedByAWrongPasswordAsksAgainWhenOpenedAgain)
{
    const struct {
        const char *what;
        bool harbourIsContents; // else the cover is
        std::vector<std::pair<QString, QString>> reopen;
        std::vector<QString> typed; // the answers typed into the boxes in turn; Escape after the last
        bool opens;
    } cases[] = {
        {"Cover while the closed cover shows", true, {{"&Ebook", "&Cover"}}, {"WRONG", "marigold"}, true},
        {"Contents naming the closed cover", false, {{"&Ebook", "&Contents"}}, {"WRONG", "MARIGOLD"}, true},
        {"another page, then Cover", true, {{"&Ebook", "&Contents"}, {"&Ebook", "&Cover"}}, {"WRONG", "MARIGOLD"},
         true},
        {"Cancel in the second box", true, {{"&Ebook", "&Cover"}}, {"WRONG"}, false},
    };
    const std::string book = testing_support::testRoot() + "/closed/book.vek";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(
            saveProtectedBook(book, "Secret tips: water the roses at dawn", "MARIGOLD", c.harbourIsContents));

        InstallReaderProgram(plat::services());
        testing_support::RealPrompts answers(c.typed);
        auto form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000;
        form->resize(640, 480);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        form->Start({book}, false);
        const auto settled = [&](std::size_t inputs) {
            return QTest::qWaitFor(
                [&] {
                    std::size_t asked = 0;
                    for (const auto &s : answers.seen())
                        asked += s.input;
                    return asked >= inputs && !QApplication::activeModalWidget();
                },
                30000);
        };
        ASSERT_TRUE(settled(1)) << answers.said();
        ASSERT_EQ(answers.messages().size(), 1u) << answers.said();
        EXPECT_EQ(answers.messages()[0].rfind("Wrong password: the page stays closed.", 0), 0u) << answers.said();
        const std::string closed = shownWords(*form);
        EXPECT_EQ(closed.find("water the roses"), std::string::npos) << closed;
        EXPECT_NE(closed.find("WRONG PASSWORD!"), std::string::npos) << "the closed page's stand-in: " << closed;

        for (const auto &[menu, item] : c.reopen)
            ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), menu, item));
        if (!settled(2)) {
            ADD_FAILURE() << "opening the page again asks again: " << answers.said();
            continue;
        }
        std::vector<testing_support::RealPrompts::Seen> boxes;
        for (const auto &s : answers.seen())
            if (s.input)
                boxes.push_back(s);
        ASSERT_EQ(boxes.size(), 2u) << answers.said();
        for (const auto &box : boxes) {
            EXPECT_EQ(box.caption, "Quillmere"); // the product's name, as the reader's password box has it
            EXPECT_EQ(box.text, "Please insert password #1");
        }
        const std::string shown = shownWords(*form);
        EXPECT_EQ(shown.find("water the roses") != std::string::npos, c.opens) << shown;
        EXPECT_EQ(answers.messages().size(), 1u) << "a right answer or Cancel says nothing more: " << answers.said();
        form.reset();
    }
    SetIdentity(ProgramIdentity::writer());
}
