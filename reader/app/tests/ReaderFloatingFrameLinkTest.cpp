// Glassleaf started as `main` starts it, on a book whose cover holds a floating frame named "side" (showing the
// page "Harbour") and a link that shows the page "Tides" in the frame named "side": a click on the link shows
// "Tides" inside the floating frame, and no window beside opens for it.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "foundation/ProgramSwitches.h"
#include "objects/uMyyForms.h"
#include "reader/app/ReaderProgram.h"
#include "reader/app/u3MainFormReader.h"
#include "testing/ScriptedPrompter.h"
#include "testing/SeparateWindowBook.h"
#include "testing/TestEnv.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace testing_support;

constexpr const char *FloatingHarbourWords = "The harbour at low water.";
constexpr const char *FloatingTideWords = "High water at noon.";

// Pages "Cover", "Harbour" and "Tides" saved as Path; False when the save failed.
bool WriteFloatingFrameBook(const std::string &path)
{
    DocumentBuilder b;
    TVekoggetto *cover = b.page("Cover");
    TVekoggetto *harbour = b.page("Harbour", FloatingHarbourWords);
    TVekoggetto *tides = b.page("Tides", FloatingTideWords);
    TVekoggetto *floating = b.make(inputStat, static_cast<int>(vek::FieldType::Floating));
    const vek::FieldEdit field(*floating);
    field.SetName("side");
    field.SetFloatingPage(harbour->Id());
    field.SetFloatingWidth(300);
    field.SetFloatingHeight(120);
    field.SetFloatingPercent(false);
    TVekoggetto *link = b.jump(tides->Id(), static_cast<int>(vek::WindowMode::NamedFrame));
    vek::SpecialLinkEdit(*link).SetWindowName("side");
    DocumentBuilder::setText(cover, "Show <$" + hex(link->Id()) + ">the tides<%> in the frame <$" +
                                        hex(floating->Id()) + "> here.");
    return TVeksetEditor(b.doc).SaveToFile(path);
}

// The words of the boxes Frame shows.
std::string WordsInFloating(TMyyFloating &frame)
{
    std::string words;
    for (TVekbox *box : frame.findChildren<TVekbox *>())
        if (box->isVisible())
            for (const auto &p : box->Model().Paragraphs)
                words += p->Text;
    return words;
}

TEST(ReaderFloatingFrame, ALinkToItsNameShowsThePageInIt)
{
    const std::string book = testRoot() + "/floating.vek";
    ASSERT_TRUE(WriteFloatingFrameBook(book));
    InstallReaderProgram(plat::services());
    ScriptedPrompter prompts; // any message fails the test
    auto form = std::make_unique<TMainFormReader>();
    form->resize(800, 600);
    ASSERT_TRUE(ShowActive(*form));
    form->Start({book}, false);

    TMyyFloating *frame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<TMyyFloating *> frames = form->findChildren<TMyyFloating *>();
            frame = frames.isEmpty() ? nullptr : frames.front();
            return frame && WordsInFloating(*frame).find(FloatingHarbourWords) != std::string::npos;
        },
        60000))
        << "the floating frame does not show its page";

    ASSERT_TRUE(ClickLinkTo(qobject_cast<TVekbox *>(form->EditorHost()->CurrentBox()), speclink));
    // The page shows in the frame, or (the fault) in a window beside of that name.
    const auto shownInFrame = [&] { return WordsInFloating(*frame).find(FloatingTideWords) != std::string::npos; };
    QTest::qWaitFor([&] { return shownInFrame() || ShownSeparateWindow(); }, 60000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownInFrame()) << "the floating frame shows: " << WordsInFloating(*frame);
    EXPECT_EQ(ShownSeparateWindow(), nullptr) << "the link opened a window beside instead";
    EXPECT_TRUE(prompts.finished());

    form.reset();
    SetIdentity(ProgramIdentity::writer());
}

} // namespace
