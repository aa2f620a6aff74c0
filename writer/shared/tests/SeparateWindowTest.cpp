// Separate and pop-up windows on screen (offscreen): a window record applied to the bars and the size, a page
// of the main document and of another document, the window keeping its document when the main one is replaced,
// links inside a pop-up handed to the main window, "<<<new" giving a window per click, the window's history, and
// the file-link dialog's buttons.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/Shell.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMainForm.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/shared/FileLinkDialog.h"
#include "writer/shared/SeparateWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Each test gets a main document loaded from a saved file, an editor linked to it, and a fake main
// form that records the calls made to it and hands out real separate windows. Tests either build a
// window directly or ask the host for one when its being freed by the main window matters.
class SeparateWindow : public ::testing::Test {
protected:
    std::unique_ptr<TVekset> mainDoc = std::make_unique<TVekset>();
    std::unique_ptr<TInsiemeCornici> editor;
    std::unique_ptr<FakeMainForm> host;
    std::vector<std::unique_ptr<TFseparato>> windows; // what the host made
    std::string fileA, fileB;

    void SetUp() override
    {
        InstallTextBoxFactory();
        fileA = saveDocument("a.vek", {"Alpha cover", "Alpha second", "Alpha third"});
        fileB = saveDocument("b.vek", {"Beta cover", "Beta second"});
        ASSERT_TRUE(mainDoc->LoadFromFile(fileA));
        editor = std::make_unique<TInsiemeCornici>();
        // This is the size a window takes when it has no record of its own; several tests below
        // compare with 520 by 410.
        editor->resize(520, 410);
        editor->SetLinkedVekset(mainDoc.get());
        host = std::make_unique<FakeMainForm>(mainDoc.get(), editor.get());
        // The name is ignored and a new window is made on every call, so the number of windows
        // equals the number of requests.
        host->onFindOrCreateSeparateWindow = [this](const std::string &) {
            windows.push_back(std::make_unique<TFseparato>());
            return windows.back().get();
        };
        // The slot is emptied but not erased, so the indexes of the other windows stay valid and a
        // test can look for null to see that a window was freed.
        host->onFreeWindow = [this](QObject *form) {
            for (auto &w : windows)
                if (w.get() == form)
                    w.reset();
        };
    }
    void TearDown() override
    {
        // The windows go first because they may still show the main document. The host holds plain
        // pointers to the document and the editor, so it goes before the editor, and the document
        // is destroyed last, with the fixture.
        windows.clear();
        host.reset();
        editor.reset();
    }

    // Writes a document with one page per title to the temporary folder and returns its path. The
    // title becomes the page's display name, which is how the tests tell pages apart.
    static std::string saveDocument(const std::string &name, const std::vector<std::string> &titles)
    {
        DocumentBuilder b;
        for (const std::string &t : titles)
            b.page(t, "This is the page " + t + ".");
        const std::string path = QDir::tempPath().toStdString() + "/" + name;
        EXPECT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
        return path;
    }
    // An empty string means that the window has no main page, so a comparison with a title fails
    // instead of crashing.
    static std::string shownTitle(TFseparato &w)
    {
        TVektesto *page = w.Preview->MainPageObject();
        return page ? page->DisplayName() : std::string();
    }
    // Closing and freeing are put off to the event loop, so a test must call this before it can
    // see them happen.
    static void run() { QCoreApplication::processEvents(); }
};

TEST_F(SeparateWindow, TheWindowRecordSetsBarsMenuAndSize)
{
    TFseparato w;
    TDatiFinestraRec r;
    r.Left = 30;
    r.Top = 40;
    r.Width = 350;
    r.Height = 260;
    r.AddressBar = 0;
    r.Toolbar = 1;
    r.StatusBar = 0;
    r.MenuBar = 1;
    r.Resizable = 0;
    // The record goes through its byte form, as the window reads it from a stream and not from the
    // structure.
    plat::MemoryStream stream(r.toBytes());
    stream.setPosition(22); // the record is read from the start whatever the position
    w.ApplyWindowData(&stream, "help");
    EXPECT_EQ(w.WindowName, "help");
    EXPECT_EQ(w.WindowData, r);
    // The toolbar flag alone keeps the panel visible, while the history bar inside it is hidden
    // because the address flag is 0.
    EXPECT_FALSE(w.Panel1->isHidden());
    EXPECT_FALSE(w.ToolbarFile->isHidden());
    EXPECT_TRUE(w.ToolbarHistory->isHidden());
    EXPECT_TRUE(w.statusBar()->isHidden());
    EXPECT_FALSE(w.menuBar()->isHidden());
    EXPECT_EQ(w.pos(), QPoint(30, 40));
    EXPECT_EQ(w.minimumSize(), QSize(350, 260)) << "not resizable: held at the record's size";
    EXPECT_EQ(w.maximumSize(), QSize(350, 260));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // Without a record: every bar, the menu, the main window's size, resizable again.
    w.ApplyWindowData(nullptr, "help");
    EXPECT_FALSE(w.Panel1->isHidden());
    EXPECT_FALSE(w.ToolbarHistory->isHidden());
    EXPECT_FALSE(w.statusBar()->isHidden());
    // The fixed size from the first record must be lifted here, or the window couldn't grow from
    // 350 by 260 to the editor's size.
    EXPECT_EQ(w.size(), QSize(520, 410));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // A record cut short counts as none rather than half a record.
    plat::MemoryStream shortStream(std::string(10, '\x01'));
    w.ApplyWindowData(&shortStream, "x");
    EXPECT_FALSE(w.ToolbarHistory->isHidden());
}

TEST_F(SeparateWindow, ShowsPagesOfTheMainDocumentAndOfAnotherInItsOwnComponentAndRendersThem)
{
    TFseparato w;
    w.ApplyWindowData(nullptr, "side");
    // Pages are counted from 0, so index 1 is "Alpha second".
    ASSERT_TRUE(w.ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 1), -1, skNamed, 2));
    EXPECT_EQ(w.Preview->LinkedVekset(), mainDoc.get()) << "the main document is shared, not loaded again";
    EXPECT_EQ(shownTitle(w), "Alpha second");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Panel1->isHidden()) << "a named window shows no tool panel";
    EXPECT_EQ(w.windowTitle().toStdString(), "Alpha second; Window:\"side\"");

    TVekset other;
    ASSERT_TRUE(other.LoadFromFile(fileB));
    // The page belongs to a document that isn't the main one, so the window opens that file in its
    // own Vekset1 and finds the same page there. It isn't linked to the local document it was
    // given, and so doesn't depend on how long that one lives.
    w.ShowLinkTarget(nullptr, other.Objects().GetObject(testoHtml, 1), -1, skUnchanged, 2);
    EXPECT_EQ(w.Preview->LinkedVekset(), w.Vekset1.get());
    EXPECT_EQ(w.Vekset1->VekFileName(), fileB);
    EXPECT_EQ(shownTitle(w), "Beta second");

    // A set size and a round of events come before the picture is taken, so that the layout has
    // settled when the pixels are counted.
    w.resize(420, 300);
    run();
    const QImage image = w.grab().toImage();
    EXPECT_TRUE(SaveRendering(image, "separate_window"));
    EXPECT_GT(DarkPixels(image, QRect(0, 0, image.width(), image.height())), 50) << "the page's text is drawn";
}

TEST_F(SeparateWindow, KeepsItsOwnDocumentWhenTheMainDocumentIsReplaced)
{
    TFseparato w;
    w.ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 2), -1, skNamed, 2);
    ASSERT_EQ(shownTitle(w), "Alpha third");
    // The hook runs while the main document still has its old name, the last moment at which the
    // window can note which file it was showing. Noting it after the change would give the new
    // file.
    mainDoc->OnBeforeNew = [&w] { w.RememberMainDocument(); };
    mainDoc->SetVekFileName(fileB);
    ASSERT_EQ(mainDoc->VekFileName(), fileB);
    // The window now loads the remembered file into its own document and returns to the page it
    // was on. The remembered name is then cleared, so it can't be applied a second time.
    w.KeepOwnDocument();
    EXPECT_EQ(w.Preview->LinkedVekset(), w.Vekset1.get());
    EXPECT_EQ(w.Vekset1->VekFileName(), fileA);
    EXPECT_EQ(shownTitle(w), "Alpha third");
    EXPECT_TRUE(w.RememberedDocument.empty());

    w.KeepOwnDocument(); // showing its own document already: nothing changes
    EXPECT_EQ(shownTitle(w), "Alpha third");
}

TEST_F(SeparateWindow, ALinkInAPopupGoesToTheMainWindowAndThePopupCloses)
{
    TFseparato *popup = host->FindOrCreateSeparateWindow(PopupWindowName);
    popup->ApplyWindowData(nullptr, PopupWindowName);
    popup->resize(200, 150);
    // The window is sized before it is placed because the place depends on the size. With the
    // point at 300,200 the left edge becomes 300 - 50 = 250 and the top stays at 200.
    popup->PlaceAt(QPoint(300, 200));
    popup->ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 0), -1, skPopup, 2);
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(popup->pos(), QPoint(250, 200));
    // Clearing the record here leaves only the calls caused by the link.
    host->calls.clear();

    // Inside the link call the pop-up only hands the link over and marks itself as closing. It is
    // freed later from the event loop, since its own method is still running at this point.
    popup->PreviewDoLink(popup->Preview->CurrentBox(), mainDoc->Objects().GetObject(testoHtml, 2));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"EditorDoLink"}));
    EXPECT_TRUE(popup->Closing);
    run();
    EXPECT_EQ(host->calls.back(), "FreeWindow");
    EXPECT_EQ(windows[0], nullptr) << "the main window freed it";
}

TEST_F(SeparateWindow, APopupClosesWhenAnotherWindowIsActivated)
{
    // There must be a second window for the activation to go to; otherwise the pop-up would never
    // lose it.
    QWidget other;
    other.show();
    run();
    // The guarded pointer turns null when the window is destroyed, so the test can ask whether it
    // is gone without touching freed memory.
    QPointer<TFseparato> popup = host->FindOrCreateSeparateWindow(PopupWindowName);
    popup->ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 0), -1, skPopup, 2);
    // Becoming active itself must not count as another window's activation, so the pop-up has to
    // survive this round.
    popup->activateWindow();
    run();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->Closing);
    other.activateWindow();
    run(); // the focus moves: the pop-up closes
    run(); // and the main window frees it
    EXPECT_TRUE(popup.isNull()) << "closed and freed by the main window";
}

TEST_F(SeparateWindow, AClickOnThePopupsPageClosesIt)
{
    QPointer<TFseparato> popup = host->FindOrCreateSeparateWindow(PopupWindowName);
    popup->ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 0), -1, skPopup, 2);
    // The box is handed out as a plain QObject, and the simulated click needs the widget behind
    // it.
    auto *box = qobject_cast<QWidget *>(popup->Preview->CurrentBox());
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(popup) << "never closed inside the click";
    // The closing and the freeing are separate steps put off to the event loop, so one round may
    // not be enough. The loop doesn't use the pop-up, which may vanish in any round.
    for (int i = 0; i < 4; ++i)
        run();
    EXPECT_TRUE(popup.isNull());
}

TEST_F(SeparateWindow, ANewWindowLinkClickedTwiceOpensTwoWindows)
{
    DocumentBuilder b(*mainDoc);
    // The link leads to the second page and asks for a new window, as the "<<<new" requests below
    // show.
    TVekoggetto *link = b.jump(mainDoc->Objects().GetObject(testoHtml, 1)->Id(), 3);
    TFseparato *first = host->FindOrCreateSeparateWindow("side");
    first->ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 0), -1, skNamed, 2);
    host->calls.clear();
    // One box serves both clicks: the links open elsewhere, so the first window keeps its page.
    QObject *box = first->Preview->CurrentBox();
    ASSERT_NE(box, nullptr);

    first->PreviewDoLink(box, link);
    first->PreviewDoLink(box, link);
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"FindOrCreateSeparateWindow <<<new", "FindOrCreateSeparateWindow <<<new"}));
    // The first window and one for each click make three; index 0 is the window that held the
    // link, so the loop below starts at 1.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_NE(windows[1], windows[2]);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(shownTitle(*windows[i]), "Alpha second");
        EXPECT_EQ(windows[i]->size(), QSize(520, 410)) << "a new window takes the main window's size";
    }
}

TEST_F(SeparateWindow, PagesReachedGoIntoTheWindowsHistory)
{
    TFseparato w;
    w.ApplyWindowData(nullptr, "");
    w.ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 0), -1, skUnchanged, 2);
    // The link is followed inside this window, which adds page index 2 after the entry for page 0.
    w.PreviewDoLink(w.Preview->CurrentBox(), mainDoc->Objects().GetObject(testoHtml, 2));
    EXPECT_EQ(shownTitle(w), "Alpha third");
    ASSERT_EQ(w.HistoryCombo->count(), 2);
    EXPECT_EQ(w.HistoryCombo->itemText(1).toStdString(), PageAddress(fileA, 2));
    EXPECT_TRUE(w.BPrecedente->isEnabled());
    EXPECT_FALSE(w.Bseguente->isEnabled());

    // Going back shows a page just as a link does, but it only moves the current entry. If it
    // added one, the count would rise to 3 and the forward button would lose its meaning.
    w.BPrecedente->trigger();
    EXPECT_EQ(shownTitle(w), "Alpha cover");
    EXPECT_EQ(w.HistoryCombo->count(), 2) << "going back adds nothing";
    EXPECT_FALSE(w.BPrecedente->isEnabled());
    EXPECT_TRUE(w.Bseguente->isEnabled());
}

TEST_F(SeparateWindow, TheWindowAnswersToItsNameUnlessItIsANewWindow)
{
    TFseparato w;
    w.ApplyWindowData(nullptr, "side");
    w.ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 0), -1, skNamed, 2);
    EXPECT_EQ(w.FindFrameByName("side"), &w);
    EXPECT_EQ(w.FindFrameByName("other"), nullptr);
    // Shown as a new window, it no longer answers to the name it was given, so a later link to
    // "side" can't land in it.
    w.ShowLinkTarget(nullptr, mainDoc->Objects().GetObject(testoHtml, 0), -1, skMainSize, 2);
    EXPECT_EQ(w.FindFrameByName("side"), nullptr);
    w.close();
    EXPECT_EQ(w.FindFrameByName("side"), nullptr) << "a closed window is inert";
}

TEST_F(SeparateWindow, TheFileLinkDialogShowsTheFileAndHidesAdvancedInTheReader)
{
    DocumentBuilder b(*mainDoc);
    TVekoggetto *f = b.make(genLink);
    // The stored name is a relative path with a backslash, and the label must show only the part
    // after it.
    vek::FileEdit(*f).SetName("..\\manual.pdf");
    DocumentBuilder::setData(f, "%PDF");
    ScriptedPrompter prompts;
    for (const bool reader : {false, true}) {
        // The identity is set before the dialog is built, so that the dialog comes up as the
        // writer's or the reader's from the start.
        SetIdentity(reader ? ProgramIdentity::readerProgram() : ProgramIdentity::writer());
        TFFiles dialog;
        dialog.LinkObject = f;
        dialog.show();
        EXPECT_EQ(dialog.LabelFile->text().toStdString(), "manual.pdf");
        EXPECT_EQ(dialog.Bavanzate->isVisible(), !reader);
        if (!reader) {
            dialog.Bavanzate->click();
            EXPECT_EQ(host->calls.back(), "ShowProgramOptions 0");
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        }
        // The empty file list stands for a cancelled save prompt, and the message must follow it.
        // Both are queued before the click because the click runs the whole exchange.
        prompts.expectFiles({}).expectMessage("Nothing was saved.");
        dialog.Bsalva->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a cancelled save still closes the dialog with OK";
    }
    // The loop ends with the reader's identity, which would carry over into later tests.
    SetIdentity(ProgramIdentity::writer());
    EXPECT_TRUE(prompts.finished());
}

} // namespace
