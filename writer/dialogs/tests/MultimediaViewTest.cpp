// The multimedia dialog offscreen with a fake player and fake choosers: a clip chosen and played, a GIF ending the
// dialog with its result, and an existing generic object showing only its own tab; rendered into the build folder.
#include "foundation/tests/Rendered.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/tests/MediaFixture.h"
#include "writer/dialogs/tests/ModalDialogs.h"
#include "writer/dialogs/u3multimediaView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

using namespace media;

namespace {

using MultimediaView = testing_support::MediaFixture;

// Walks one clip through choosing, playing and confirming in a single dialog. It runs on the
// fixture's document and fake players, and the host's callback stands in for the file chooser.
TEST_F(MultimediaView, ChosenVideoShowsItsSizeAndPlays)
{
    TVekoggetto *film = clip("holiday film.avi");
    TMultimediaHost host;
    host.ChooseEmbeddedFile = [&] { return film; };
    host.CustomOffered = true;
    // Declared outside the block because the path is still needed after the dialog has been
    // destroyed.
    std::string copy;
    {
        TFmultimedia dialog(b.doc, host, nullptr);
        dialog.Prepare();
        EXPECT_EQ(dialog.windowTitle(), "Insert multimedia object");
        EXPECT_TRUE(dialog.Tabs->isTabVisible(2));
        EXPECT_TRUE(dialog.CBinfinite->isChecked());
        dialog.show();
        // show() has to come first: isVisible() is false for any child of a hidden window, so
        // before it this check would pass without proving anything.
        EXPECT_FALSE(dialog.SizePanel->isVisible()) << "audio shows no size";
        QTest::mouseClick(dialog.BFile, Qt::LeftButton);
        EXPECT_EQ(dialog.BFile->text(), "holiday film.avi");
        EXPECT_TRUE(dialog.SizePanel->isVisible());
        QTest::mouseClick(dialog.BPlay, Qt::LeftButton);
        // ASSERT rather than EXPECT, since the next line indexes the first player and would read
        // past an empty list.
        ASSERT_EQ(players.made.size(), 1u);
        EXPECT_EQ(players.made[0]->state, TMediaState::Playing);
        copy = dialog.Model.TempCopy();
        EXPECT_TRUE(std::filesystem::exists(copy));
        EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "multimedia"));
        // Endless looping is switched off before the count is set, so that the 2 typed here is
        // what the record's Loops field must hold after OK.
        dialog.CBinfinite->setChecked(false);
        dialog.ELoops->setValue(2);
        QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), kResultOk);
        ASSERT_TRUE(dialog.Model.Created);
        EXPECT_EQ(dialog.Model.Created->Subtype(), rec::media::Video);
        EXPECT_EQ(dialog.Model.Created->Record.i16(rec::media::Loops), 2);
    }
    // The temporary copy belongs to the dialog's lifetime: it exists inside the block and must be
    // gone once the destructor has run.
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(MultimediaView, GifEndsTheDialogThroughItsEntry)
{
    TVekoggetto *anim = clip("spin.gif");
    TMultimediaHost host;
    host.ChooseEmbeddedFile = [&] { return anim; };
    prompts.expectMessage(kGifNote);
    // Queued before the dialog is run, because that call blocks until the dialog ends; the zero
    // timer fires inside its event loop and clicks the file button there.
    testing_support::WhenShown<TFmultimedia>([](TFmultimedia &d) { d.BFile->click(); });
    std::unique_ptr<TVekoggetto> created;
    EXPECT_EQ(RunMultimediaDialog(b.doc, nullptr, host, &created), kResultGif);
    // A GIF is reported through the result code alone, so the caller gets no object to insert.
    EXPECT_FALSE(created);
}

TEST_F(MultimediaView, CustomPrototypeFillsTheGrid)
{
    // The prototypes come from a second document, separate from the one the object is made for.
    testing_support::DocumentBuilder library;
    library.component("Counter", {}, {{"Start", "1"}, {"Step", "1"}});
    TMultimediaHost host;
    host.Library = &library.doc;
    host.CustomOffered = true;
    TFmultimedia dialog(b.doc, host, nullptr);
    dialog.Prepare();
    dialog.Tabs->setCurrentIndex(2);
    ASSERT_EQ(dialog.Prototypes->count(), 1);
    dialog.Prototypes->setCurrentRow(0);
    ASSERT_EQ(dialog.Grid->rowCount(), 2);
    // Row 1 is the parameter Step and column 1 its value, so the 5 must turn up as the second half
    // of Model.Values[1].
    dialog.Grid->item(1, 1)->setText("5");
    dialog.resize(640, 460);
    dialog.show();
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "multimedia_custom"));
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    ASSERT_TRUE(dialog.Model.Created);
    EXPECT_EQ(dialog.Model.Values[1].second, "5");
    EXPECT_EQ(dialog.Model.Created->Subtype(), rec::media::Instance);
}

} // namespace
