// Glassleaf started as `main` starts it, on a book whose cover shows its page "Tides" in the window "side": the
// window lives through File > Open (Ctrl+F12) of another book, of the same book again and of a damaged file. It
// shows its page from the document it holds (its own copy of the old book when another one replaced it, the main
// one read again otherwise), takes a click, follows its link in that book and closes without a message. File > Exit
// with that window and the help window open closes them all, so that the program ends.
#include "foundation/ProgramSwitches.h"
#include "reader/app/ReaderProgram.h"
#include "reader/app/u3MainFormReader.h"
#include "testing/ScriptedPrompter.h"
#include "testing/SeparateWindowBook.h"
#include "testing/TestEnv.h"
#include "writer/shared/HelpFiles.h"

#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace testing_support;

class ReaderSeparateWindow : public ::testing::Test {
protected:
    std::string book = testRoot() + "/beside.vek";
    std::unique_ptr<ScriptedPrompter> prompts;
    std::unique_ptr<TMainFormReader> form;

    void SetUp() override
    {
        InstallReaderProgram(plat::services());
        prompts = std::make_unique<ScriptedPrompter>(); // in place of the window system's
    }
    void TearDown() override
    {
        form.reset();
        prompts.reset();
        SetIdentity(ProgramIdentity::writer());
    }
    // The reader on the book, the cover's link clicked: the window beside, showing "Tides".
    OpenedSeparateWindow openBeside()
    {
        form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000;
        form->resize(800, 600);
        EXPECT_TRUE(ShowActive(*form));
        form->Start({book}, false);
        OpenedSeparateWindow side = ClickToOpenSeparateWindow(*form->EditorHost());
        EXPECT_NE(side.Window, nullptr);
        return side;
    }
};

TEST_F(ReaderSeparateWindow, TheWindowBesideLivesThroughOpen)
{
    ASSERT_TRUE(WriteSeparateWindowBook(book));
    const std::string other = testRoot() + "/other.vek";
    {
        DocumentBuilder b;
        b.page("Other cover", "Another book.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(other));
    }
    const std::string damaged = testRoot() + "/damaged.vek";
    std::ofstream(damaged) << "not a book at all";
    struct Case {
        const char *what;
        std::string file;
        std::vector<std::string> messages; // what opening it says
        bool ownCopy;                      // the window holds the old book in its own document after
    };
    const Case cases[] = {
        {"another book", other, {}, true},
        {"the same book again", book, {}, false},
        {"a damaged file", damaged, {"Error reading file: " + damaged}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const OpenedSeparateWindow side = openBeside();
        ASSERT_NE(side.Window, nullptr);

        ASSERT_TRUE(ShowActive(*form));
        prompts->expectFiles({c.file});
        for (const std::string &m : c.messages)
            prompts->expectMessage(m);
        QTest::keyClick(form.get(), Qt::Key_F12, Qt::ControlModifier);
        EXPECT_TRUE(prompts->finished());
        ExpectSeparateWindowKept(side, c.ownCopy ? side.Window->Vekset1.get() : &form->Document(), book);
        if (HasFatalFailure())
            return;
        form.reset();
    }
}

TEST_F(ReaderSeparateWindow, ExitClosesTheHelpAndTheWindowBesideToo)
{
    ASSERT_TRUE(WriteSeparateWindowBook(book));
    ::setenv("PM_RESOURCES", PM_SHIPPED_DIR, 1);
    const OpenedSeparateWindow side = openBeside();
    ASSERT_NE(side.Window, nullptr);
    ASSERT_TRUE(ShowActive(*form));
    ASSERT_TRUE(ChooseFromMenuBar(*form->menuBar(), "&?", "&Contents..."));
    QPointer<TFseparato> help;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<TFseparato *>(w); s && s->WindowName == appshared::HelpWindowName)
            help = s;
    ASSERT_TRUE(help && help->isVisible()) << "no help window";
    const QPointer<TFseparato> beside = side.Window;
    ASSERT_TRUE(beside && beside->isVisible());

    ASSERT_TRUE(ShowActive(*form));
    ASSERT_TRUE(ChooseFromMenuBar(*form->menuBar(), "&File", "&Exit"));
    QCoreApplication::processEvents();
    // The program ends when its last window closes: none may stay open.
    QStringList open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            open << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + w->windowTitle();
    EXPECT_TRUE(open.isEmpty()) << open.join(", ").toStdString();
    EXPECT_FALSE(help && help->isVisible()) << "the help window stayed";
    EXPECT_FALSE(beside && beside->isVisible()) << "the window beside stayed";
    Switches().ProgramClosing = false;
}

} // namespace
