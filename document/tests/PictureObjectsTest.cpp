/*
 * Follows pictures as objects of a document, from import through decoding, placing on pages,
 * replacement with undo, and export. The common path is that TVeksetEditor imports a fixture file
 * into a record with its bytes, ObjectPicture decodes it on first demand, and later calls get the
 * same decoded picture from the document's cache. The state shared along this path lies in the
 * TVekset: its objects, the cache with its limits on count and bytes, the private folder of
 * depacked files and the undo list. The order of ObjectPicture calls matters, since it decides
 * which picture leaves the cache and which one finds the byte budget used up.
 */
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/tests/PictureFixtures.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "write/ObjectEditor.h"
#include "write/UndoEditor.h"
#include "write/VeksetEditor.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace picture_fixtures;
using testing_support::ScriptedPrompter;

namespace {

class PictureObjects : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVekset doc;

    std::string write(const std::string &name, const std::string &bytes) const
    {
        const QString p = dir.filePath(QString::fromStdString(name));
        // The file is closed and flushed when f goes out of scope, so it is complete before a
        // caller imports the returned path.
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return p.toStdString();
    }
    // A one-colour GIF of the given size, distinct for every colour.
    std::string gif(const std::string &name, int colour, int w = 5, int h = 4) const
    {
        // One palette index fills the whole frame. Equal pictures are merged at import, so tests
        // that need separate objects pass different indexes.
        return write(name, gifBytes(w, h, {FixtureFrame{w, h, std::vector<unsigned char>(w * h, colour), false, 0}}));
    }
};

TEST_F(PictureObjects, TheCacheKeepsTheLastDecodedPicturesFirstInFirstOut)
{
    // With two places, a and b fill the cache and c pushes a out, although a was the last one
    // used.
    doc.MaxCacheImg = 2;
    TVekoggetto *a = TVeksetEditor(doc).AddImageFile(gif("a.gif", 0));
    TVekoggetto *b = TVeksetEditor(doc).AddImageFile(gif("b.gif", 1));
    TVekoggetto *c = TVeksetEditor(doc).AddImageFile(gif("c.gif", 2));
    ASSERT_TRUE(a && b && c);

    // A weak pointer watches the picture without keeping it alive, so expired() tells whether the
    // cache held the last share.
    std::weak_ptr<TVekpicture> aPicture = ObjectPicture(*a);
    ASSERT_FALSE(aPicture.expired());
    EXPECT_EQ(ObjectPicture(*a), aPicture.lock()) << "decoded once while cached";
    ObjectPicture(*b);
    EXPECT_EQ(ObjectPicture(*a), aPicture.lock()) << "use does not reorder the cache";
    std::shared_ptr<TVekpicture> shown = ObjectPicture(*c); // a display holds C
    EXPECT_EQ(doc.CachedPicture(*a), nullptr);
    EXPECT_TRUE(aPicture.expired()) << "A's picture is freed with its cache entry";
    EXPECT_NE(doc.CachedPicture(*b), nullptr);
    EXPECT_EQ(doc.CachedPicture(*c), shown);
    EXPECT_EQ(doc.CachedPictureCount(), 2u);

    // Evicting a picture a display shows only drops the cache's share.
    ObjectPicture(*a);
    // The cache goes from b, c to c, a and then to a, b, so this second request is the one that
    // pushes c out.
    ObjectPicture(*b);
    EXPECT_EQ(doc.CachedPicture(*c), nullptr);
    EXPECT_EQ(shown->Width(), 5) << "still alive for its display";

    // Deleting an object and clearing the document drop its entries.
    TVeksetEditor(doc).DeleteObject(a->Id());
    // The cache held a and b, so deleting a leaves only b's entry.
    EXPECT_EQ(doc.CachedPictureCount(), 1u);
    doc.Clear();
    EXPECT_EQ(doc.CachedPictureCount(), 0u);
}

// The pictures of a document share one budget of the memory decoded pictures hold: one that would pass what is left
// is not decoded; it shows the placeholder, and its reason is told once, as it stays cached refused. When pictures
// leave the cache their share is free again.
TEST_F(PictureObjects, ThePicturesOfADocumentShareOneBudget)
{
    // Each GIF of 300 x 300 holds about 0.46 MB decoded (its canvas at 4 bytes a pixel, its frame at one).
    doc.PictureBudget = 1 << 20;
    // At about 300 x 300 x 5 = 450,000 bytes each, two of these take 900,000 of the 1,048,576
    // allowed, and the third no longer fits.
    TVekoggetto *a = TVeksetEditor(doc).AddImageFile(gif("a.gif", 0, 300, 300));
    TVekoggetto *b = TVeksetEditor(doc).AddImageFile(gif("b.gif", 1, 300, 300));
    TVekoggetto *c = TVeksetEditor(doc).AddImageFile(gif("c.gif", 2, 300, 300));
    // Alone more than the budget: a screen of 600 x 600 with a frame of one pixel, 70 bytes.
    TVekoggetto *screen = TVeksetEditor(doc).AddImageFile(
        write("screen.gif", gifBytes(600, 600, {FixtureFrame{1, 1, std::vector<unsigned char>(1, 3), false, 0}})));
    ASSERT_TRUE(a && b && c && screen);

    // The capture spans both requests for each refused picture, so a reason told a second time
    // would show up in the text.
    testing::internal::CaptureStderr();
    // Asked for while the cache is still empty, so only its own size can refuse it: 600 x 600 x 4
    // = 1,440,000 bytes. A refused picture uses up none of the budget that a and b need next.
    const auto refusedAlone = ObjectPicture(*screen);
    EXPECT_FALSE(ObjectPicture(*a)->Empty());
    EXPECT_FALSE(ObjectPicture(*b)->Empty());
    const auto refused = ObjectPicture(*c);
    EXPECT_EQ(ObjectPicture(*c), refused) << "refused once, not decoded again at every paint";
    EXPECT_EQ(ObjectPicture(*screen), refusedAlone);
    const std::string told = testing::internal::GetCapturedStderr();
    for (const auto &[picture, name] : {std::pair{refused, "c"}, {refusedAlone, "screen"}}) {
        SCOPED_TRACE(name);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->Empty());
        EXPECT_NE(picture->Refusal().find("Picture not shown: "), std::string::npos) << picture->Refusal();
        const auto at = told.find(picture->Refusal());
        EXPECT_NE(at, std::string::npos) << told;
        // The search resumes one character after the first hit. If there was no hit, npos + 1
        // wraps to 0 and this check passes, leaving the failure to the check before it.
        EXPECT_EQ(told.find(picture->Refusal(), at + 1), std::string::npos) << "told once: " << told;
    }
    EXPECT_LE(doc.CachedPictureBytes(), doc.PictureBudget);
    // The canvas of about 1.4 MB is reported as 2 MB, so the figure in the message is rounded up.
    EXPECT_NE(refusedAlone->Refusal().find("it needs 2 MB"), std::string::npos) << refusedAlone->Refusal();

    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    PaintPicture(painter, *refused, canvas.rect());
    painter.end();
    EXPECT_NE(canvas.pixel(10, 3), qRgb(255, 255, 255)) << "the placeholder stands for it";

    doc.UncachePicture(*a);
    // The refusal is cached as well, so c must be dropped along with a; otherwise the next request
    // would return the same empty picture even though there is room now. With b still cached, the
    // new total is again about 900,000 bytes.
    doc.UncachePicture(*c);
    EXPECT_FALSE(ObjectPicture(*c)->Empty()) << "A's share is free again";
    EXPECT_LE(doc.CachedPictureBytes(), doc.PictureBudget);
}

TEST_F(PictureObjects, DecodingDepacksOnceAndRecordsTheSize)
{
    TVekoggetto *p = TVeksetEditor(doc).AddImageFile(gif("logo.gif", 2, 7, 3));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->HasPrimary());
    // The width from the import is wiped, so the 7 found below can only have been written by
    // decoding.
    p->Record.setI16(rec::picture::Width, 0);
    const auto picture = ObjectPicture(*p);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(p->HasPrimary()) << "the depacked file holds the data from now on";
    EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(p->ExternalFile));
    EXPECT_EQ(picture->ImageNameL(), p->ExternalFile);
    EXPECT_EQ(p->Record.i16(rec::picture::Width), 7);
    EXPECT_EQ(p->Record.i16(rec::picture::Height), 3);
    // PrimaryBytes still gives the data after HasPrimary has become false, so callers need not
    // know whether the picture was depacked.
    EXPECT_EQ(p->PrimaryBytes().substr(0, 6), "GIF89a") << "and is read from there";
}

TEST_F(PictureObjects, ImportingTheSameFileTwiceGivesOneObject)
{
    const std::string file = gif("same.gif", 1);
    TVekoggetto *first = TVeksetEditor(doc).AddImageFile(file);
    TVekoggetto *second = TVeksetEditor(doc).AddImageFile(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Subtype(), rec::picture::Gif);
    EXPECT_EQ(first->Record.str(rec::picture::Title, rec::picture::TitleLen), "same");
    // A GIF without a transparent colour is recorded as -2; the transparent one in a later test
    // gets -1.
    EXPECT_EQ(first->Record.i32(rec::picture::Transparency), -2);

    TVekset other;
    TVekoggetto *there = TVeksetEditor(other).AddImageFile(file);
    // The result carries either an existing object or a new one in Created. Here the document
    // already has an equal picture, so get() returns that and Created stays null.
    TVekPictureResult imported = TVeksetEditor(doc).ImportImageObject(*there);
    EXPECT_EQ(imported.get(), first) << "an equal picture of another document is not copied";
    EXPECT_EQ(imported.Created, nullptr);
}

// Pictures in formats a document does not carry are converted: a GIF when that loses nothing (up to 256
// colours), else a high-quality JPEG; a PNG is kept as it is.
TEST_F(PictureObjects, OtherFormatsAreStoredLosslesslyWhereThePictureAllows)
{
    // White plus one distinct colour for each of the 64 columns makes 65 colours, well within a
    // GIF's 256. The channel values stay in range, as x * 4 ends at 252 and 255 - x * 4 at 3.
    QImage few(64, 48, QImage::Format_RGB32);
    few.fill(Qt::white);
    for (int x = 0; x < 64; ++x)
        few.setPixelColor(x, x % 48, QColor(x * 4, 0, 255 - x * 4));
    struct Case {
        const char *file;
        std::string bytes;
        const char *storedName;
        unsigned char subtype;
        std::string magic;
        TGraphicKind kind;
    };
    const Case cases[] = {
        {"Few.BMP", encoded(few, "BMP"), "Few.gif", rec::picture::Gif, "GIF89a", TGraphicKind::Gif},
        {"Photo.bmp", encoded(colourfulImage(), "BMP"), "Photo.jpg", rec::picture::Other, "\xFF\xD8\xFF",
         TGraphicKind::Jpeg},
        {"Shot.png", encoded(colourfulImage(), "PNG"), "Shot.png", rec::picture::Other, "\x89PNG", TGraphicKind::Png},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TVekoggetto *p = TVeksetEditor(doc).AddImageFile(write(c.file, c.bytes));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->FileName(), c.storedName);
        EXPECT_EQ(p->Subtype(), c.subtype);
        EXPECT_EQ(p->PrimaryBytes().substr(0, c.magic.size()), c.magic);
        // Checked before ObjectPicture is called, so the width must have been recorded by the
        // import itself.
        EXPECT_EQ(p->Record.i16(rec::picture::Width), 64);
        const auto picture = ObjectPicture(*p);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Kind(), c.kind);
        if (c.kind == TGraphicKind::Gif) {
            QImage back;
            ASSERT_TRUE(back.loadFromData(QByteArray::fromStdString(p->PrimaryBytes())));
            // QImage's comparison also takes the pixel format into account, so the picture read
            // back is first converted to the format of the original.
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), few) << "the GIF loses nothing";
        }
    }
}

TEST_F(PictureObjects, UnsupportedMissingAndDamagedFilesGiveNothingWithoutMessage)
{
    // In turn: a type that is not a picture, a path where nothing was written, a GIF cut off just
    // after its signature, and a BMP with nothing but its two magic letters.
    for (const std::string &file : {write("notes.txt", "text"), dir.filePath("missing.gif").toStdString(),
                                    write("broken.gif", "GIF89a\x05"), write("broken.bmp", "BM")})
        EXPECT_EQ(TVeksetEditor(doc).AddImageFile(file), nullptr) << file;
    // A failed import must not leave an empty slot behind in the document.
    EXPECT_EQ(doc.Objects().SlotCount(immagine), 0);
}

TEST_F(PictureObjects, ATransparentGifIsMarkedSo)
{
    FixtureFrame f{4, 4, std::vector<unsigned char>(16, 3), true, 0};
    std::string bytes = gifBytes(4, 4, {f});
    // The fixture writes no transparency: set the flag and index in its control extension by hand.
    const std::size_t ext = bytes.find("\x21\xF9\x04");
    // The writes below count from ext, so the test has to stop here if the extension is not found.
    ASSERT_NE(ext, std::string::npos);
    // Offset 3 is the flags byte, after the introducer, label and block size, and its lowest bit
    // turns transparency on. Two delay bytes follow, then the transparent index at offset 6. Index
    // 3 fills all 16 pixels, so the whole frame becomes clear.
    bytes[ext + 3] = '\x01';
    bytes[ext + 6] = '\x03';
    TVekoggetto *p = TVeksetEditor(doc).AddImageFile(write("clear.gif", bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Record.i32(rec::picture::Transparency), -1);
    EXPECT_FALSE(IsOpaqueObject(*p));
    EXPECT_TRUE(IsOpaqueObject(*TVeksetEditor(doc).AddImageFile(gif("solid.gif", 1))));
}

TEST_F(PictureObjects, PicturesOnPages)
{
    // The cast selects the overload that takes a plain pointer; another one takes over a newly
    // created object, as used further down.
    auto empty = TVeksetEditor(doc).AddImmagineNew(static_cast<TVekoggetto *>(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Kind, immagineNew);
    // A placed picture refers to its image by number, and -1 means none. It then gets a default
    // size of 100 x 100, and ObjectPicture returns null.
    EXPECT_EQ(empty->Record.i32(rec::placed::Picture), -1);
    EXPECT_EQ(empty->Record.i16(rec::placed::Width), 100);
    EXPECT_EQ(empty->Record.i16(rec::placed::Height), 100);
    EXPECT_EQ(empty->Record.u8(rec::placed::VerticalAlign), 4);
    EXPECT_EQ(ObjectPicture(*empty), nullptr);

    TVekoggetto *p = TVeksetEditor(doc).AddImageFile(gif("logo.gif", 2, 9, 8));
    p->Record.setI32(rec::picture::Zones, 0x01000002);
    auto placed = TVeksetEditor(doc).AddImmagineNew(p);
    EXPECT_EQ(placed->Record.i32(rec::placed::Picture), p->Number);
    EXPECT_EQ(placed->Record.str(rec::placed::Name, rec::placed::NameLen), "logo");
    EXPECT_EQ(placed->Record.i16(rec::placed::Width), 9);
    EXPECT_EQ(placed->Record.i32(rec::placed::Zones), 0x01000002) << "a registered picture gives its zones";
    // The owning document is set by hand, so that the picture number in the record can be resolved
    // in doc.
    placed->Set = &doc;
    EXPECT_EQ(ObjectPicture(*placed), ObjectPicture(*p));
    EXPECT_EQ(placed->ImageObject(), p);

    // A picture imported from another document is registered here first.
    TVekset other;
    TVekPictureResult copy =
        TVeksetEditor(doc).ImportImageObject(*TVeksetEditor(other).AddImageFile(gif("new.gif", 0, 3, 3)));
    ASSERT_NE(copy.Created, nullptr);
    // Ownership of the new object passes to the document, which registers it and writes its number
    // into the placed record; copy.Created must not be used after this.
    auto shown = TVeksetEditor(doc).AddImmagineNew(std::move(copy.Created));
    TVekoggetto *registered = doc.Objects().GetObject(immagine, shown->Record.i32(rec::placed::Picture));
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(registered->Registered);
    EXPECT_EQ(ObjectPicture(*registered)->Width(), 3) << "its bytes came along";

    ScriptedPrompter prompter;
    prompter.expectMessage("Different Vekset in AddImmagineNew!");
    // The plain pointer belongs to another document, where its number would mean a different
    // object, so it is refused with a message and a null result.
    EXPECT_EQ(TVeksetEditor(doc).AddImmagineNew(TVeksetEditor(other).AddImageFile(gif("foreign.gif", 1))), nullptr);
    EXPECT_TRUE(prompter.finished());
}

TEST_F(PictureObjects, PicturesThatCannotBeDecodedOrDepackedKeepTheirRecord)
{
    // A metafile is accepted at import but not decoded: the caller gets a placeholder picture and
    // not null.
    TVekoggetto *wmf = TVeksetEditor(doc).AddImageFile(write("chart.wmf", "\xD7\xCD\xC6\x9A placeable metafile bytes"));
    ASSERT_NE(wmf, nullptr);
    wmf->Record.setI16(rec::picture::Width, 120);
    const auto placeholder = ObjectPicture(*wmf);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Kind(), TGraphicKind::Metafile);
    EXPECT_FALSE(IsOpaqueObject(*wmf));
    EXPECT_EQ(wmf->Record.i16(rec::picture::Width), 120) << "the recorded size stays";

    TVekoggetto *p = TVeksetEditor(doc).AddImageFile(gif("ok.gif", 1));
    // The bytes are damaged only after a good import, because AddImageFile turns away a broken GIF
    // and there would be no object to test.
    p->SetPrimary(std::make_unique<plat::MemoryStream>(std::string("GIF89a damaged")));
    p->Record.setI16(rec::picture::Width, 44);
    const auto damaged = ObjectPicture(*p);
    ASSERT_NE(damaged, nullptr);
    EXPECT_TRUE(damaged->Empty());
    EXPECT_TRUE(damaged->ImageNameL().empty());
    EXPECT_EQ(p->Record.i16(rec::picture::Width), 44);

    // Data said to lie in a document file that is not there cannot be depacked.
    TVekoggetto *lost = TVeksetEditor(doc).AddImageFile(gif("lost.gif", 2));
    lost->SetPrimaryToDocumentFile();
    lost->Record.setI32(rec::picture::DataPos, 0);
    lost->Record.setI32(rec::picture::DataSize, 100);
    ScriptedPrompter prompter;
    prompter.expect({.caption = "Error!"});
    // Without bytes there is nothing to decode, so the result is null; damaged bytes above gave an
    // empty picture instead. Callers have to handle both.
    EXPECT_EQ(ObjectPicture(*lost), nullptr);
    EXPECT_TRUE(prompter.finished());
}

TEST_F(PictureObjects, ANameFromASnapshotReachesNoFileOutsideTheDocument)
{
    // This is a well-formed GIF that exists on disk, so the refusal below comes from where it lies
    // and not from what it holds.
    const std::string outside = gif("outside.gif", 1);
    TVekoggetto *p = TVeksetEditor(doc).AddImageFile(gif("inside.gif", 0));
    // With the primary data gone, the name in ExternalFile is the only place left to read the
    // picture from.
    p->ClearPrimary();
    p->ExternalFile = outside;
    EXPECT_EQ(p->DepackFile(), "");
    EXPECT_EQ(ObjectPicture(*p), nullptr);
}

TEST_F(PictureObjects, ReplacingAPictureRecordsAnUndoEntryAndDropsTheDecodedPicture)
{
    TVekoggetto *p = TVeksetEditor(doc).AddImageFile(gif("old.gif", 0, 5, 5));
    // Decoding here puts the old 5-pixel-wide picture into the cache. If ReplaceContent did not
    // drop it, the width asked for afterwards would still be 5 and not 11.
    ASSERT_EQ(ObjectPicture(*p)->Width(), 5);
    TVekset other;
    TVekoggetto *replacement = TVeksetEditor(other).AddImageFile(gif("new.gif", 1, 11, 2));
    ASSERT_TRUE(TVekoggettoEditor(*p).ReplaceContent(*replacement));
    ASSERT_EQ(doc.UndoList().UndoStack().size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this checks the caption's
    // prefix and leaves the rest open.
    EXPECT_EQ(doc.UndoList().UndoStack().back().Caption.rfind("Modify image ", 0), 0u);
    EXPECT_TRUE(p->Registered);
    EXPECT_EQ(ObjectPicture(*p)->Width(), 11) << "the new content is decoded";

    // Undo has to drop the cached picture too, or the record would be the old one while the
    // display still got the new picture.
    TVekundoListEditor(doc.UndoList()).UndoStep();
    EXPECT_EQ(ObjectPicture(*p)->Width(), 5) << "undo brings the old picture back, not the cached new one";

    ScriptedPrompter prompter;
    prompter.expectMessage("ReplaceContent called improperly...");
    testing_support::DocumentBuilder build(doc);
    // A page cannot take a picture's content, so the call is refused with a message and returns
    // false.
    EXPECT_FALSE(TVekoggettoEditor(*build.page("P")).ReplaceContent(*p));
    EXPECT_TRUE(prompter.finished());
}

TEST_F(PictureObjects, OnlyPicturesAreCached)
{
    testing_support::DocumentBuilder build(doc);
    ScriptedPrompter prompter;
    prompter.expectMessage("What happens? Image cache bug?");
    // The object's kind is checked before the cache is touched: after the message the count is
    // still 0.
    doc.CachePicture(*build.page("P"), std::make_shared<TVekpicture>());
    EXPECT_TRUE(prompter.finished());
    EXPECT_EQ(doc.CachedPictureCount(), 0u);
}

TEST_F(PictureObjects, ABitmapExportIsDrawnOnWhite)
{
    TVekoggetto *p = TVeksetEditor(doc).AddImageFile(gif("logo.gif", 2, 6, 4));
    const std::string target = dir.filePath("export.gif").toStdString();
    ASSERT_TRUE(TVekoggettoEditor(*p).SaveAsBitmap(target));
    // The target was named export.gif, but the picture is written as export.bmp: SaveAsBitmap puts
    // its own extension on the name.
    QImage bmp(dir.filePath("export.bmp"));
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), QSize(6, 4));
    EXPECT_EQ(bmp.pixel(2, 2), qRgb(0, 0, 255));
    // The export leaves no entry in the cache, so saving a picture cannot push out others that are
    // in use.
    EXPECT_EQ(doc.CachedPicture(*p), nullptr);
}

} // namespace
