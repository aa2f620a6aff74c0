// A page longer than its view in Glassleaf started as `main` starts it: after a click on its picture and in a
// shorter window the page's last line is there when the page is scrolled to its end, and its link takes a click.
#include "foundation/ProgramSwitches.h"
#include "frames/uVekCornice.h"
#include "objects/tests/ObjectsOnPage.h"
#include "objects/uMyyImage.h"
#include "platform/Services.h"
#include "reader/app/ReaderProgram.h"
#include "reader/app/u3MainFormReader.h"
#include "testing/PageEnd.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

// Each step runs in a window of its own, opened on the same saved book, so the click cannot affect
// the shorter window. After the step the page is scrolled to its end and the last paragraph is
// checked in turn: its text, its place in the view, its drawn pixels, and then its link by a real
// click.
TEST(ReaderLongPage, TheLastLineIsShownAndItsLinkTakesAClickAfterEachStep)
{
    InstallReaderProgram(plat::services());
    ScriptedPrompter prompts;
    QTemporaryDir files;
    DocumentBuilder b;
    TVekoggetto *placed = PlacedPictureFromBitmap(b, files, "meadow.bmp", {80, 60}, Qt::darkGreen);
    ASSERT_NE(placed, nullptr);
    const std::string book = testRoot() + "/long.vek";
    // The number of the page the link leads to, compared with the shown page after the click; a
    // negative one ends the test here.
    const int nextPage = SaveLongPageBook(b, *placed, book);
    ASSERT_GE(nextPage, 0);

    struct Step {
        const char *what;
        std::function<void(TMainFormReader &)> act;
    };
    const std::vector<Step> steps = {
        {"a click on the picture",
         [](TMainFormReader &form) {
             // An ASSERT that fails in here leaves only this lambda, so the loop below still goes
             // on to its own checks.
             auto *picture = form.findChild<TMyyImage *>();
             ASSERT_NE(picture, nullptr);
             QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
             QCoreApplication::processEvents();
         }},
        {"a shorter window",
         [](TMainFormReader &form) {
             const int before = form.height();
             form.resize(form.width(), before - 180);
             ASSERT_TRUE(QTest::qWaitFor([&] { return form.height() == before - 180; }, 60000));
             QCoreApplication::processEvents();
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        auto form = std::make_unique<TMainFormReader>();
        form->WindowStepDelay = 60000;
        ASSERT_TRUE(ShowActive(*form));
        form->Start({book}, false);
        step.act(*form);

        auto *box = qobject_cast<TVekbox *>(form->EditorHost()->MainPageBox());
        ASSERT_NE(box, nullptr);
        TVekpage *page = PageOf(*box);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ScrollToEnd(*page));
        ASSERT_EQ(box->Model().Paragraphs[static_cast<std::size_t>(LastParagraph(*box))]->Text, LongPageEnd);
        // An offset into the paragraph's text, valid because the line above proved that text equal
        // to LongPageEnd. The 2 puts the click on the link's third character, away from its edge.
        const int link = static_cast<int>(std::string(LongPageEnd).find(LongPageEndLink)) + 2;
        const QPoint at = LastParagraphPoint(*box, link);
        ASSERT_TRUE(InPageView(*box, at)) << "the end of the scroll range shows the last line";
        EXPECT_GT(DarkPixelsOnLastParagraph(*box), 20) << "the last line is drawn";
        ClickInWindow(*box, Qt::LeftButton, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->EditorHost()->MainPageNumber() == nextPage; }, 60000))
            << "the link of the last line is followed";
    }
    // Leaves the writer's identity set for the tests that run after this one in the same process.
    SetIdentity(ProgramIdentity::writer());
}
