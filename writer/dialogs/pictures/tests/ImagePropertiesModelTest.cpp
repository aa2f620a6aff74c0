// The image properties dialog's logic: the size in pixels and in percent, placement read from old records,
// the low-resolution picture removed, a picture replaced in the whole document, a picture without a size of its
// own, and the record of a new picture on a page byte by byte.
#include "writer/dialogs/pictures/ImagePropertiesModel.h"
#include "document/VekObjects.h"
#include "document/tests/RecordBytes.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/pictures/ImagePropertiesModel.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pictures_test;

namespace {

// Drives TFPropImmModel without a window: a test names a picture, calls Show to load the fields,
// changes them as a user would and calls Ok to write them to a record. SourceImage and ClipImage
// lead to a new placed picture, which the model holds in NewPicture, while PictureObject edits one
// already in the document. EditX and EditY hold pixels or percent depending on Percent, but the
// record keeps pixels plus a flag. Show has to come first, because it fills the values that Ok
// stores.
class ImagePropertiesModel : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: folder needs dir, build needs doc,
    // and the directory is deleted only after the document is gone.
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString();
    TVekset doc;
    testing_support::DocumentBuilder build{doc};

    // A picture on a page showing `picture`, registered.
    TVekoggetto *placedOn(TVekoggetto *picture)
    {
        // The new object belongs to the caller until Register moves it into the document. The
        // pointer returned stays valid for the test because the document now owns the object.
        auto placed = TVeksetEditor(doc).AddImmagineNew(picture);
        return doc.Objects().Register(std::move(placed));
    }
};

TEST_F(ImagePropertiesModel, PercentOfTheNaturalSizeIsStoredInPixels)
{
    TFPropImmModel m(doc);
    m.SourceImage = TImageChoice::Of(registeredPicture(doc, folder, "wide", 200, 100));
    ASSERT_TRUE(m.Show());
    EXPECT_EQ(std::pair(m.EditX, m.EditY), std::pair(200, 100));
    // The full size of 200 by 100 pixels turns into 100 by 100 percent.
    m.SetPercent(true);
    EXPECT_EQ(std::pair(m.EditX, m.EditY), std::pair(100, 100));
    // Percent is taken from each side separately: 50% of 200 gives 100 pixels and 50% of 100 gives
    // 50.
    m.EditX = 50;
    m.EditY = 50;
    ASSERT_TRUE(m.Ok());
    ASSERT_NE(m.NewPicture, nullptr);
    const TVekoggetto &o = *m.NewPicture;
    EXPECT_EQ(vek::PlacedPicture(o).Width(), 100);
    EXPECT_EQ(vek::PlacedPicture(o).Height(), 50);
    // The flag is stored beside the pixels, and the next Show uses it to decide which of the two
    // to display.
    EXPECT_EQ(vek::PlacedPicture(o).Percent(), 1);
    // And back: percent off shows the pixels again.
    TFPropImmModel again(doc);
    // The picture still belongs to m, so m has to outlive this second model.
    again.PictureObject = m.NewPicture.get();
    ASSERT_TRUE(again.Show());
    EXPECT_TRUE(again.Percent);
    // Worked out again from the stored pixels: 100 of 200 and 50 of 100 are both 50%.
    EXPECT_EQ(std::pair(again.EditX, again.EditY), std::pair(50, 50));
    again.SetPercent(false);
    EXPECT_EQ(std::pair(again.EditX, again.EditY), std::pair(100, 50));
}

TEST_F(ImagePropertiesModel, PositionOfOldRecords)
{
    TVekoggetto *placed = placedOn(registeredPicture(doc, folder, "p", 10, 10));
    // Stored values 3, 4 and 5 are shown as 0, 1 and 2. The others tried here, 0, 9 and 255, fall
    // back to 1.
    const std::pair<int, int> cases[] = {{3, 0}, {4, 1}, {5, 2}, {9, 1}, {0, 1}, {255, 1}};
    for (const auto &[stored, shown] : cases) {
        SCOPED_TRACE(stored);
        // The value passes through one unsigned byte, so 255 is stored as it is and not as a
        // negative number.
        vek::PlacedPictureEdit(*placed).SetAlign(static_cast<vek::VerticalAlign>(static_cast<std::uint8_t>(stored)));
        TFPropImmModel m(doc);
        m.PictureObject = placed;
        ASSERT_TRUE(m.Show());
        EXPECT_EQ(m.Position, shown);
    }
}

TEST_F(ImagePropertiesModel, RemovedLowResolutionPictureStoresNone)
{
    TVekoggetto *placed = placedOn(registeredPicture(doc, folder, "main", 10, 10));
    TVekoggetto *low = registeredPicture(doc, folder, "low", 5, 5);
    TVekoggetto *over = registeredPicture(doc, folder, "over", 6, 6);
    // Both extra pictures are set, so the test can tell that removing one leaves the other in
    // place.
    vek::PlacedPictureEdit(*placed).SetSecondPicture(low->Number);
    vek::PlacedPictureEdit(*placed).SetMouseOverPicture(over->Number);
    int before = 0, after = 0;
    TFPropImmModel m(doc);
    m.PictureObject = placed;
    m.BeforeEdit = [&](TVekoggetto &) { ++before; };
    m.AfterEdit = [&](TVekoggetto &) { ++after; };
    ASSERT_TRUE(m.Show());
    EXPECT_EQ(m.LowRes(), low);
    m.RemoveLowRes();
    ASSERT_TRUE(m.Ok());
    // The record marks "no picture" with -1.
    EXPECT_EQ(vek::PlacedPicture(*placed).SecondPicture(), -1);
    EXPECT_EQ(vek::PlacedPicture(*placed).MouseOverPicture(), over->Number);
    // One Ok reports one change, before and after, however many fields it wrote.
    EXPECT_EQ(std::pair(before, after), std::pair(1, 1));
    EXPECT_FALSE(low->IsFree()); // dropped from the picture, not from the album
}

TEST_F(ImagePropertiesModel, ReplacingARegisteredPictureChangesEveryUser)
{
    TVekoggetto *picture = registeredPicture(doc, folder, "old", 30, 20);
    TVekoggetto *one = placedOn(picture);
    TVekoggetto *two = placedOn(picture);
    const std::string candidateFile = writeGif(folder + "/new.gif", 64, 48);
    int relayouts = 0;
    TFPropImmModel m(doc);
    m.PictureObject = one;
    m.Relayout = [&] { ++relayouts; };
    ASSERT_TRUE(m.Show());
    EXPECT_TRUE(m.ReplaceTabVisible());
    // Without a candidate Replace does nothing and returns false.
    EXPECT_FALSE(m.Replace()); // nothing chosen yet
    m.ChooseCandidate(TImageChoice::Of(TVeksetEditor(doc).NewImageObject(candidateFile, false, 48, 64)));
    ASSERT_TRUE(m.Replace());
    // Two placed pictures use the album picture, yet the layout is asked for once.
    EXPECT_EQ(relayouts, 1);
    // The fields take on the new picture's own size, in pixels.
    EXPECT_EQ(std::pair(m.EditX, m.EditY), std::pair(64, 48));
    EXPECT_FALSE(m.Percent);
    // The users still point to the same object. Its content was exchanged, so their records need
    // no new picture number.
    for (TVekoggetto *user : {one, two})
        EXPECT_EQ(user->ImageObject(), picture);
    EXPECT_EQ(vek::Picture(*picture).Width(), 64);
    EXPECT_EQ(liveCount(doc, immagine), 1); // the candidate was not kept beside it
}

TEST_F(ImagePropertiesModel, PictureWithoutSizeOfItsOwnKeepsTheStoredSize)
{
    TVekoggetto *placed = placedOn(registeredPicture(doc, folder, "p", 10, 10));
    TVekoggetto &o = *placed;
    // A natural size of 0 by 0 leaves nothing to divide by, although the record's percent flag is
    // set below.
    vek::PlacedPictureEdit(o).SetPictureWidth(0);
    vek::PlacedPictureEdit(o).SetPictureHeight(0);
    vek::PlacedPictureEdit(o).SetWidth(77);
    vek::PlacedPictureEdit(o).SetHeight(33);
    vek::PlacedPictureEdit(o).SetPercent(true);
    TFPropImmModel m(doc);
    m.PictureObject = placed;
    ASSERT_TRUE(m.Show());
    // The stored flag is overruled, and 77 by 33 is shown as pixels.
    EXPECT_FALSE(m.Percent);
    EXPECT_FALSE(m.PercentEnabled());
    EXPECT_EQ(std::pair(m.EditX, m.EditY), std::pair(77, 33));
    m.SetPercent(true); // nothing to take a percentage of
    EXPECT_EQ(std::pair(m.EditX, m.EditY), std::pair(77, 33));
    // Ok must write the stored size back and not one worked out from the missing natural size.
    ASSERT_TRUE(m.Ok());
    EXPECT_EQ(vek::PlacedPicture(o).Width(), 77);
    EXPECT_EQ(vek::PlacedPicture(o).Height(), 33);
}

TEST_F(ImagePropertiesModel, NewPictureRecordAndCancelledOnes)
{
    TVekoggetto *picture = registeredPicture(doc, folder, "shot", 48, 16);
    // With a zone set, the comparison of the zone bytes further down proves that they were copied
    // and are not merely empty on both sides.
    vek::PictureEdit(*picture).SetZoneTarget(0, 0x01000007); // the first click zone leads to link 7
    TFPropImmModel m(doc);
    m.SourceImage = TImageChoice::Of(picture);
    ASSERT_TRUE(m.Show());
    EXPECT_TRUE(m.ReplaceTabVisible());
    // Eight characters more than the 32 that the record keeps.
    m.AltText = std::string(40, 'a');
    // Position 2 is stored as alignment 5, the reverse of how old records are read.
    m.Position = 2;
    m.Border = true;
    ASSERT_TRUE(m.Ok());
    const TVekRecord &r = m.NewPicture->Record;
    const TVekoggetto &o = *m.NewPicture;
    EXPECT_EQ(m.NewPicture->Kind, immagineNew);
    // Ok leaves the new object outside the document, for the caller to place.
    EXPECT_FALSE(m.NewPicture->Registered);
    EXPECT_EQ(vek::PlacedPicture(o).Subtype(), vek::PlacedState::Live);
    EXPECT_EQ(vek::PlacedPicture(o).Picture(), picture->Number);
    EXPECT_EQ(vek::PlacedPicture(o).SecondPicture(), -1);
    EXPECT_EQ(vek::PlacedPicture(o).MouseOverPicture(), -1);
    EXPECT_EQ(static_cast<int>(vek::PlacedPicture(o).Align()), 5);
    EXPECT_EQ(vek::PlacedPicture(o).Border(), 1);
    EXPECT_EQ(vek::PlacedPicture(o).Width(), 48);
    EXPECT_EQ(vek::PlacedPicture(o).Height(), 16);
    EXPECT_EQ(vek::PlacedPicture(o).PictureWidth(), 48);
    EXPECT_EQ(vek::PlacedPicture(o).PictureHeight(), 16);
    EXPECT_EQ(vek::PlacedPicture(o).Percent(), 0);
    EXPECT_EQ(recordbytes::Byte(r, 28), 32) << "the alternative text's length byte keeps what fits";
    EXPECT_EQ(vek::PlacedPicture(o).Name(), std::string(32, 'a'));
    EXPECT_EQ(vek::PlacedPicture(o).ZoneBytes(), vek::Picture(*picture).ZoneBytes());

    // A new picture that is dropped leaves the album as it was; one kept is registered on OK.
    const std::string file = writeGif(folder + "/clip.gif", 9, 9);
    {
        // The inner block ends without Ok, so the model's destruction has to free the picture it
        // was given.
        TFPropImmModel cancelled(doc);
        cancelled.ClipImage = TImageChoice::Of(TVeksetEditor(doc).NewImageObject(file, false, 9, 9));
        ASSERT_TRUE(cancelled.Show());
        EXPECT_FALSE(cancelled.ReplaceTabVisible());
    }
    // Only "shot" is left in the album.
    EXPECT_EQ(liveCount(doc, immagine), 1);
    TFPropImmModel kept(doc);
    // The same file is used again, and this time Ok adds its picture to the album, making two.
    kept.ClipImage = TImageChoice::Of(TVeksetEditor(doc).NewImageObject(file, false, 9, 9));
    ASSERT_TRUE(kept.Show());
    ASSERT_TRUE(kept.Ok());
    EXPECT_EQ(liveCount(doc, immagine), 2);

    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("error");
    // No source, clip or placed picture is set, so Show reports the error and returns false.
    TFPropImmModel none(doc);
    EXPECT_FALSE(none.Show());
}

} // namespace
