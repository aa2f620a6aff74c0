/*
 * Tests the widgets that show a document's pictures, and the clipboard copy of one picture. The
 * fixture writes image bytes to a temporary folder and imports them into a TVekset; ObjectPicture
 * decodes them through the document's cache, and a display keeps its own share of what it is
 * handed. The copy test then reads the clipboard stream back field by field, so its reader must
 * follow the order in which the copy was written.
 */
#include "document/uVekpictureDisplay.h"
#include "document/uVekset.h"
#include "foundation/OxClipbrd.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/PictureFixtures.h"
#include "foundation/tests/Rendered.h"
#include "platform/ByteStream.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace picture_fixtures;

namespace {

class PictureDisplay : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are destroyed in reverse order, so the document goes first, while the folder its
    // pictures came from still exists.
    TVekset doc;
    TVekoggetto *picture(const std::string &name, const std::string &bytes)
    {
        const QString p = dir.filePath(QString::fromStdString(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closing flushes QFile's buffer; without it the import by name could meet an incomplete
        // file.
        f.close();
        return TVeksetEditor(doc).AddImageFile(p.toStdString());
    }
};

TEST_F(PictureDisplay, ADisplayKeepsItsPictureWhenTheCacheDropsIt)
{
    // With room for one picture, decoding b pushes a out, so Render below can draw only from the
    // share the display holds.
    doc.MaxCacheImg = 1;
    TVekoggetto *a = picture("photo.bmp", encoded(colourfulImage(), "BMP"));
    TVekoggetto *b = picture("other.gif", threeFrameGif());
    TVekpictureDisplay display;
    display.resize(64, 48);
    display.ShowPicture(ObjectPicture(*a));
    ObjectPicture(*b);
    ASSERT_EQ(doc.CachedPicture(*a), nullptr);
    const QImage shown = display.Render();
    SaveRendering(shown, "picture_display_after_eviction");
    EXPECT_NE(qAlpha(shown.pixel(32, 24)), 0) << "the evicted picture is still drawn";

    // The flag is set before the animated GIF arrives, so playing is held back from the start;
    // clearing it starts the animation without another ShowPicture.
    display.SetShowAsSfondo(true);
    display.ShowPicture(ObjectPicture(*b));
    EXPECT_FALSE(display.Playing()) << "a background does not play";
    display.SetShowAsSfondo(false);
    EXPECT_TRUE(display.Playing());
    display.ShowPicture(nullptr);
    EXPECT_TRUE(display.Picture().Empty());
}

TEST_F(PictureDisplay, NothingIsPaintedWhileAGifIsRewritten)
{
    TAImageDisplay display;
    display.resize(8, 6);
    display.ShowPicture(ObjectPicture(*picture("anim.gif", threeFrameGif())));
    display.show();
    // The switch is shared by the whole program, so it is reset right after the grab and before
    // the checks; left on, it would reach later tests.
    Switches().GifBusy = true;
    const QImage grabbed = display.grab().toImage();
    Switches().GifBusy = false;
    EXPECT_NE(grabbed.pixel(4, 2), qRgb(255, 255, 255)) << "the white frame is not drawn while busy";
    // The same pixel turning white once the switch is off shows that the first grab differed
    // because of the switch and not because of the frame.
    EXPECT_EQ(display.grab().toImage().pixel(4, 2), qRgb(255, 255, 255));
}

// What a transfer stream of a copied picture holds, read field by field.
struct CopiedPicture {
    // Counts start at values the test does not expect, such as -1 for links where 0 is right, so a
    // field that was not read cannot pass.
    std::int32_t version = 0, links = -1, pictures = -1, pictureKind = 0, embedded = -1, embeddedKind = 0,
                 controlIndex = 0, paragraphs = 0;
    std::int32_t shownPicture = -2;
    std::string text;
};

CopiedPicture readCopy(const std::string &bytes, TVekset &doc)
{
    // The braces matter: with round brackets this line would declare a function taking a string.
    plat::MemoryStream in{std::string(bytes)};
    CopiedPicture c;
    c.version = in.readI32();
    c.links = in.readI32();
    c.pictures = in.readI32();
    for (int i = 0; i < c.pictures; ++i) {
        // The kind is overwritten on each turn, so with several pictures only the last one's would
        // remain; the test expects exactly one.
        c.pictureKind = in.readI32();
        auto o = doc.Objects().NewObject(immagine);
        o->LoadFromStream(in);
    }
    c.embedded = in.readI32();
    c.embeddedKind = in.readI32();
    c.controlIndex = in.readI32();
    auto shown = doc.Objects().NewObject(immagineNew);
    // Loading also moves the stream past the object's bytes; the paragraph count is found only if
    // it consumes exactly its own record.
    shown->LoadFromStream(in);
    c.shownPicture = shown->Record.i32(rec::placed::Picture);
    c.paragraphs = in.readI32();
    c.text = in.readBytes(static_cast<std::size_t>(in.size() - in.position()));
    return c;
}

TEST_F(PictureDisplay, CopyingAPicturePutsAVersion3StreamAndThePicture)
{
    TVekoggetto *p = picture("logo.gif", threeFrameGif());
    ASSERT_TRUE(CopyObjectToClipboard(*p));
    std::string bytes;
    ASSERT_GT(OxClipboard().GetStream(PictureClipFormat, bytes), 0u);
    const CopiedPicture c = readCopy(bytes, doc);
    EXPECT_EQ(c.version, 3);
    EXPECT_EQ(c.links, 0);
    EXPECT_EQ(c.pictures, 1);
    EXPECT_EQ(c.pictureKind, immagine);
    EXPECT_EQ(c.embedded, 1);
    EXPECT_EQ(c.embeddedKind, immagineNew);
    EXPECT_EQ(c.controlIndex, 1);
    EXPECT_EQ(c.shownPicture, p->Number);
    EXPECT_EQ(c.paragraphs, 1);
    // The closing zero is added as a char because a zero inside the literal would end the string
    // there.
    EXPECT_EQ(c.text, std::string("<Z S0 ><$FF000001>") + '\0');
    QImage onClipboard;
    EXPECT_TRUE(OxClipboard().GetPicture(onClipboard)) << "the picture itself goes along";
    EXPECT_EQ(onClipboard.size(), QSize(8, 6));

    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("Allowed only for immagine");
    auto page = doc.Objects().NewObject(testoHtml);
    EXPECT_FALSE(CopyObjectToClipboard(*page));
    EXPECT_TRUE(prompter.finished());
}

} // namespace
