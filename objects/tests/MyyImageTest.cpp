// A picture placed on a writer's (and a reader's) page offscreen, with its click zones: zones loaded from and
// stored into the record's slots, added, refused, placed, scaled with a resize, copied and pasted, deleted with
// Delete, clicked to follow their links; the hint, the mouse-over picture and GIF animation by mode; and a page
// with a picture and a zone rendered for a person to look at.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/OxClipbrd.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uAImage.h"
#include "foundation/uScreenCursors.h"
#include "objects/uMyyImage.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekboxView.h"
#include "edit/uMyyImageEdit.h"
#include "edit/uMyyVisualEdit.h"
#include "write/UndoEditor.h"
#include "write/VeksetEditor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using testing_support::FakeFrameSet;
using testing_support::FakePageView;

// A picture of W by H in one colour with a darker band, saved as a file the document takes.
std::string writeBitmap(const QString &dir, const char *name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    // The band lies in row h / 2, which is row 25 for the 50 pixel high picture, and darker(200)
    // halves its brightness. Checks on the plain colour have to keep away from that row.
    for (int x = 0; x < w; ++x)
        image.setPixelColor(x, h / 2, colour.darker(200));
    const QString path = dir + "/" + name;
    // BMP keeps the colours exactly, so a rendered pixel can be compared with the very colour
    // given here.
    image.save(path, "BMP");
    return path.toStdString();
}

// A GIF of two frames (red, then blue).
std::string writeAnimatedGif(const QString &dir)
{
    QImage a(20, 10, QImage::Format_RGB32), b(20, 10, QImage::Format_RGB32);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    TGifImage gif = GifFromImage(a, false);
    TGifFrame second = GifFromImage(b, false).Frames.front();
    // The second frame was encoded as a picture of its own, with its colours in that picture's
    // global table. Moved into the first GIF it would be read with the red frame's table, so it
    // takes its colours along as a local one.
    second.LocalColors = GifFromImage(b, false).GlobalColors;
    gif.Frames.front().HasControl = second.HasControl = true;
    // GIF counts delays in hundredths of a second, so 5 is 50 ms a frame.
    gif.Frames.front().DelayCs = second.DelayCs = 5;
    gif.Frames.push_back(second);
    gif.LoopCount = 0;
    const std::string path = (dir + "/anim.gif").toStdString();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before its path is handed on.
    std::ofstream(path, std::ios::binary) << EncodeGif(gif);
    return path;
}

// One picture of 100 by 50 placed in a new document, with a fake frame set and page around it.
// SetUp makes no control: a test first fills the zone slots and other record values and then calls
// show(), because the zones are read from the record when the control comes up. What is changed on
// the control reaches the record only through StoreToObject or a method that stores.
class PlacedPicture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVekset doc;
    FixedTextMeasurer m;
    // The members are built in this order: the frame set takes the document's address and the page
    // takes the frame set, so neither may be moved above what it uses.
    std::unique_ptr<FakeFrameSet> fs = std::make_unique<FakeFrameSet>(&doc);
    FakePageView *page = new FakePageView(fs.get(), fs.get());
    TVekbox *box = nullptr;
    TVekoggetto *picture = nullptr;
    TVekoggetto *placed = nullptr;
    // A QPointer turns null when the control is deleted, so a test never holds a dangling image.
    QPointer<TMyyImage> image;
    // Read by SetUp, so a derived fixture has to change it in its constructor.
    bool writer = true;

    void SetUp() override
    {
        doc.New();
        // Without these two calls the control exists as a reader has it: zones can be followed,
        // but Delete and pasting have nothing that carries them out.
        if (writer) {
            InstallObjectEditing();
            InstallImageEditing();
        }
        InstallImageControl();
        // Gives the fake page the way from a control back to its object; a control that is not a
        // TObjectControl yields null.
        page->objectOf = [](QObject *c) {
            auto *oc = dynamic_cast<TObjectControl *>(c);
            return oc ? oc->BoundObject() : nullptr;
        };
        fs->resize(400, 300);
        page->resize(400, 300);
        fs->UndoIndex();
        page->UndoIndex();
        picture = TVeksetEditor(doc).AddImageFile(writeBitmap(dir.path(), "pic.bmp", 100, 50, QColor(40, 160, 60)));
        ASSERT_NE(picture, nullptr);
        placed = doc.Objects().Register(TVeksetEditor(doc).AddImmagineNew(picture));
        ASSERT_NE(placed, nullptr);
        // The size the page reports for the picture; it matches the bitmap, so zone coordinates
        // start at a scale of 1.
        page->sizes[placed] = {100, 50};
    }
    void TearDown() override
    {
        fs->hide();
        // The widgets go here, while the document and the text measurer they refer to still exist.
        fs.reset();
    }

    // Writes one record into the byte string of all slots and leaves the others as they are: slot
    // 5 starts at 5 times the record size. It changes the document only, so a control already
    // shown knows nothing of it until it loads again.
    void setSlot(int slot, const ClickZoneRecord &zone)
    {
        std::string zones = vek::PlacedPicture(*placed).ZoneBytes();
        zones.replace(static_cast<std::size_t>(slot) * ClickZoneRecord::Size, ClickZoneRecord::Size, zone.Bytes());
        vek::PlacedPictureEdit(*placed).SetZoneBytes(zones);
    }
    ClickZoneRecord slot(int s) const
    {
        // The substring runs on to the end of all slots; the record is read from its front.
        return ClickZoneRecord::FromBytes(
            vek::PlacedPicture(*placed).ZoneBytes().substr(static_cast<std::size_t>(s) * ClickZoneRecord::Size));
    }
    // The control made by the installed factory, on a box that shows its character.
    void show(const std::string &body = "<Z S0 >ab<$FF000000>cd")
    {
        // The control is made first and the box second, so the object already has its control when
        // the text with its character is loaded and laid out.
        image = qobject_cast<TMyyImage *>(placed->CreateControl(page));
        ASSERT_NE(image, nullptr);
        box = new TVekbox(&doc, m, page, false, page);
        box->SetBounds(0, 0, 400, 300);
        // The added character is a real zero byte and ends the text in the stream.
        plat::MemoryStream s(body + '\0');
        box->Model().LoadText(0, &s, nullptr, nullptr);
        box->Model().LayoutAll(400);
    }
    void showActive() { ASSERT_TRUE(testing_support::ShowActive(*fs)); }
    static void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        testing_support::SendMouse(w, type, button, at);
    }
    static ZoneRect rectOf(const TMyyZona *z) { return z->Rect(); }
};

TEST_F(PlacedPicture, ZoneSlotsLoadAndAreStoredRenumberedInTheirStackingOrder)
{
    // Slots may have gaps. Loading takes 0, 5 and 29 and keeps the zones from bottom to top, so a
    // higher slot number means lying deeper.
    setSlot(0, ClickZoneRecord::Make(0, {1, 1, 10, 10}));
    setSlot(5, ClickZoneRecord::Make(0, {20, 2, 10, 10}));
    setSlot(29, ClickZoneRecord::Make(0, {40, 3, 10, 10}));
    show();
    ASSERT_EQ(image->Zones.size(), 3u);
    EXPECT_EQ(image->Zones.front()->Slot, 29) << "slot 29 lies at the bottom";
    EXPECT_EQ(image->Zones.back()->Slot, 0) << "slot 0 is the topmost";
    // ZoneByIndex looks for the slot number and not for the place in Zones, where this zone stands
    // second of three.
    EXPECT_EQ(image->ZoneByIndex(5)->x(), 20);

    // The store counts from the top down: the last of Zones gets slot 0 and the first gets 2. The
    // zone of slot 5 thus moves to slot 1 and the gaps close.
    image->StoreToObject();
    EXPECT_EQ(slot(0).Rect(), (ZoneRect{1, 1, 10, 10}));
    EXPECT_EQ(slot(1).Rect(), (ZoneRect{20, 2, 10, 10}));
    EXPECT_EQ(slot(2).Rect(), (ZoneRect{40, 3, 10, 10}));
    for (int s = 3; s < MaxZones; ++s) {
        EXPECT_TRUE(slot(s).IsFree()) << s;
        // The slots left over are cleared in full, their rectangle too, so no old zone can come
        // back from them.
        EXPECT_EQ(slot(s).Rect(), ZoneRect{}) << s;
    }
    EXPECT_EQ(image->Zones.front()->Slot, 2) << "renumbered by the store";
}

TEST_F(PlacedPicture, AZoneWithoutALinkIsStoredWithLinkZeroAndLeadsToTheFirstPageWhenReloaded)
{
    show();
    AddZone(*image);
    ASSERT_EQ(image->Zones.size(), 1u);
    EXPECT_EQ(image->Zones.front()->LinkObject(), nullptr);
    EXPECT_EQ(fs->current, image->Zones.front()) << "the new zone becomes the current control";
    EXPECT_EQ(doc.UndoList().UndoStack().back().Caption, "Click area / hot spot area add");
    image->StoreToObject();
    // The record has no value for a missing link. It stores 0, which is also the number of a real
    // object, and so the next load finds a link that the control did not have before.
    EXPECT_EQ(slot(0).Link, 0);
    image->LoadObject();
    // Loading replaces the zones of the control; a second one here would mean that it added to
    // them.
    ASSERT_EQ(image->Zones.size(), 1u);
    EXPECT_EQ(image->Zones.front()->LinkObject(), doc.Objects().ObjectById(0));
}

TEST_F(PlacedPicture, AZoneAddedAfterAClickBeyondTheEdgeStartsTenPixelsInside)
{
    show();
    // The point lies outside the 100 by 50 picture on both axes, so each is pulled back to 10
    // before the edge: 100 - 10 = 90 and 50 - 10 = 40. The size stays 30 by 30, so the zone may
    // reach beyond the picture.
    image->State.LastMouseX = 150;
    image->State.LastMouseY = 70;
    AddZone(*image);
    ASSERT_EQ(image->Zones.size(), 1u);
    EXPECT_EQ(rectOf(image->Zones.front()), (ZoneRect{90, 40, 30, 30}));
    // Only x is set to -1 and y still holds 70, yet both coordinates fall to 0: one negative value
    // makes the whole position unknown.
    image->State.LastMouseX = -1;
    AddZone(*image);
    // The newest zone is at the front of Zones, which is the bottom of the stack.
    EXPECT_EQ(rectOf(image->Zones.front()), (ZoneRect{0, 0, 30, 30})) << "no mouse position: the corner";
}

TEST_F(PlacedPicture, TheThirtyFirstZoneIsRefused)
{
    show();
    for (int i = 0; i < MaxZones; ++i)
        AddZone(*image);
    // Taken after the thirty allowed zones have left their own entries, so that any growth can
    // only come from the refused one.
    const std::size_t entries = doc.UndoList().UndoStack().size();
    testing_support::ScriptedPrompter prompts;
    // The message has to be announced before the call that shows it.
    prompts.expectMessage("No more areas available for this image.");
    AddZone(*image);
    EXPECT_EQ(image->Zones.size(), 30u);
    EXPECT_EQ(doc.UndoList().UndoStack().size(), entries) << "nothing recorded for a refusal";

    // A pasted zone would be the 31st too: refused the same way, never dropped when the picture is stored.
    image->Zones.back()->SetSelected(true);
    image->CopyToClipboard();
    prompts.expectMessage("No more areas available for this image.");
    image->PasteFromClipboard();
    EXPECT_EQ(image->Zones.size(), 30u);
}

TEST_F(PlacedPicture, AResizeScalesTheZonesWithThePicture)
{
    setSlot(0, ClickZoneRecord::Make(0, {10, 5, 20, 10}));
    setSlot(1, ClickZoneRecord::Make(0, {0, 0, 100, 50}));
    show();
    ASSERT_EQ(image->size(), QSize(100, 50));
    // The undo entry is made before the size changes, so it holds the old state.
    image->BeginResize(nullptr);
    EXPECT_EQ(doc.UndoList().UndoStack().back().Caption, "Image resize");
    image->resize(200, 100);
    image->EndResize(nullptr);
    // EndResize compares the control's new size with the size still in the record: 200 / 100 and
    // 100 / 50 both give 2, so 10, 5, 20, 10 becomes 20, 10, 40, 20. Only then is the new size
    // stored, since storing it earlier would make the factor 1.
    EXPECT_EQ(rectOf(image->ZoneByIndex(0)), (ZoneRect{20, 10, 40, 20}));
    EXPECT_EQ(rectOf(image->ZoneByIndex(1)), (ZoneRect{0, 0, 200, 100}));
    EXPECT_EQ(vek::PlacedPicture(*placed).Width(), 200);
    EXPECT_EQ(vek::PlacedPicture(*placed).Height(), 100);

    // A record without a displayed size gives nothing to scale from: the zones stay, nothing divides by 0.
    vek::PlacedPictureEdit(*placed).SetWidth(0);
    image->resize(50, 50);
    image->EndResize(nullptr);
    EXPECT_EQ(rectOf(image->ZoneByIndex(0)), (ZoneRect{20, 10, 40, 20}));
    // The new width is stored even when nothing was scaled, so the next resize has a size to start
    // from.
    EXPECT_EQ(vek::PlacedPicture(*placed).Width(), 50);
}

TEST_F(PlacedPicture, AZoneGoesToTheClipboardAndComesBackShiftedWithItsLink)
{
    testing_support::DocumentBuilder build(doc);
    TVekoggetto *target = build.page("Target");
    setSlot(0, ClickZoneRecord::Make(target->Id(), {10, 5, 20, 10}));
    show();
    TMyyZona *zone = image->Zones.front();
    zone->SetSelected(true);
    image->CopyToClipboard();
    std::string bytes;
    ASSERT_GT(OxClipboard().GetStream(ZoneClipFormat, bytes), 0u);
    // The clipboard holds the zone's record with its link number behind a leading int32, as
    // ZoneClipData builds it.
    EXPECT_EQ(bytes, ZoneClipData(ClickZoneRecord::Make(target->Id(), {10, 5, 20, 10})));

    image->PasteFromClipboard();
    ASSERT_EQ(image->Zones.size(), 2u);
    TMyyZona *pasted = image->Zones.front();
    // The copy is moved by 5 in both directions, from 10, 5 to 15, 10, so it does not hide exactly
    // over its original.
    EXPECT_EQ(rectOf(pasted), (ZoneRect{15, 10, 20, 10}));
    EXPECT_EQ(pasted->LinkObject(), target);
    EXPECT_EQ(fs->current, pasted);
    EXPECT_EQ(doc.UndoList().UndoStack().back().Caption, "Clipboard insertion");

    // Content not starting with int32 2, or cut short, adds nothing.
    for (std::string bad : {std::string("\3\0\0\0", 4) + bytes.substr(4), bytes.substr(0, 10)}) {
        OxClipboard().SetStream(ZoneClipFormat, bad);
        image->PasteFromClipboard();
        EXPECT_EQ(image->Zones.size(), 2u);
    }
}

TEST_F(PlacedPicture, DeleteOnAZoneRemovesItInTheWriterWithAnUndoEntry)
{
    setSlot(0, ClickZoneRecord::Make(0, {10, 5, 20, 10}));
    setSlot(1, ClickZoneRecord::Make(0, {50, 5, 20, 10}));
    show();
    // The pointer must notice the deletion, which is checked below after the zone is gone.
    QPointer<TMyyZona> zone = image->ZoneByIndex(1);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &del);
    EXPECT_EQ(image->Zones.size(), 2u) << "the message is posted, not sent";
    // The posted message is handled here, so the zone is not destroyed inside its own key event.
    QCoreApplication::processEvents();
    EXPECT_TRUE(zone.isNull());
    ASSERT_EQ(image->Zones.size(), 1u);
    EXPECT_EQ(doc.UndoList().UndoStack().back().Caption, "Click area / hot spot deletion");
    // Undo returns the control the entry belongs to: the picture, not the zone, because a zone is
    // restored as part of its picture.
    EXPECT_EQ(TVekundoListEditor(doc.UndoList()).Undo(), image.data());
    EXPECT_EQ(image->Zones.size(), 2u) << "the undo entry brings the zone back";
}

TEST_F(PlacedPicture, MovingAZoneToFrontAndBackChangesItsStoredSlot)
{
    setSlot(0, ClickZoneRecord::Make(0, {1, 1, 10, 10}));
    setSlot(1, ClickZoneRecord::Make(0, {20, 1, 10, 10}));
    show();
    showActive();
    // The front of Zones is the zone of slot 1, whose left edge at 20 tells it apart from the
    // other at 1 in the checks below.
    TMyyZona *bottom = image->Zones.front();
    bottom->setFocus();
    QCoreApplication::processEvents();
    MoveToFront(*bottom);
    EXPECT_EQ(image->Zones.back(), bottom);
    image->StoreToObject();
    // Being last in Zones now, the moved zone is stored as slot 0; after MoveToBack it returns to
    // slot 1. The order alone decides the slot, and only a store writes it.
    EXPECT_EQ(slot(0).Rect().Left, 20);
    MoveToBack(*bottom);
    image->StoreToObject();
    EXPECT_EQ(slot(1).Rect().Left, 20);
}

TEST_F(PlacedPicture, ThePicturesHintTakesItsTitleAndCommentWhileEditing)
{
    placed->SetName("Bridge");
    // The comment text stands after four bytes of the secondary data. They are zeros, so the
    // length has to be given or the string would be empty.
    placed->NewSecondary().data() = std::string("\0\0\0\0", 4) + "the old bridge";
    show();
    image->UpdateHotLink();
    // Searching backwards from position 0 can match only there, so this asks whether the hint
    // begins with the title.
    EXPECT_EQ(image->Hint.rfind("Bridge", 0), 0u);
    EXPECT_NE(image->Hint.find("----------"), std::string::npos) << image->Hint;
    image->SetReadOnly(true);
    image->UpdateHotLink();
    EXPECT_EQ(image->Hint, "Bridge") << "no comment for the reader";
}

TEST_F(PlacedPicture, APictureInsideALinkFollowsItWhenClickedReadOnly)
{
    testing_support::DocumentBuilder build(doc);
    TVekoggetto *target = build.page("Target");
    // The page's number opens the link and <%> closes it, so the picture's character <$FF000000>
    // lies between x and y inside the linked text.
    show("<Z S0 >ab<$" + testing_support::hex(target->Id()) + ">x<$FF000000>y<%>cd");
    image->SetReadOnly(true);
    EXPECT_EQ(image->UpdateHotLink(), target);
    EXPECT_EQ(image->cursor(), ScreenCursor(crs::HandPoint)) << "the set's link hand";
    image->ReadOnlyClick();
    ASSERT_EQ(fs->followed.size(), 1u);
    EXPECT_EQ(fs->followed.front(), target);
}

class ReadersPicture : public PlacedPicture {
protected:
    // The constructor runs before SetUp, which therefore leaves the editing parts out.
    ReadersPicture() { writer = false; }
};

TEST_F(ReadersPicture, ZonesAreClickedToFollowTheirLinksAndNeverChange)
{
    testing_support::DocumentBuilder build(doc);
    TVekoggetto *target = build.page("Target");
    setSlot(0, ClickZoneRecord::Make(target->Id(), {10, 5, 20, 10}));
    show();
    image->SetReadOnly(true);
    showActive();
    TMyyZona *zone = image->Zones.front();
    EXPECT_EQ(zone->cursor(), ScreenCursor(crs::HandPoint));
    // A click needs both press and release; the point is counted from the zone's own corner, not
    // the picture's.
    mouse(zone, QEvent::MouseButtonPress, Qt::LeftButton, {3, 3});
    mouse(zone, QEvent::MouseButtonRelease, Qt::LeftButton, {3, 3});
    ASSERT_EQ(fs->followed.size(), 1u);
    EXPECT_EQ(fs->followed.front(), target);
    EXPECT_TRUE(zone->Clicked);

    // Delete is posted and nothing in the reader takes it; nothing records, nothing pastes.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &del);
    QCoreApplication::processEvents();
    EXPECT_EQ(image->Zones.size(), 1u);
    image->PasteFromClipboard();
    image->BeginResize(nullptr);
    image->resize(200, 100);
    image->EndResize(nullptr);
    // Resizing goes through the same calls as in the writer, from 100 by 50 to 200 by 100, but the
    // zone keeps its place and no undo entry appears.
    EXPECT_EQ(rectOf(zone), (ZoneRect{10, 5, 20, 10}));
    EXPECT_TRUE(doc.UndoList().UndoStack().empty());
}

TEST_F(PlacedPicture, TheMouseOverPictureShowsInAnyModeAndOnlyAReadOnlyGifIsAnimated)
{
    TVekoggetto *gif = TVeksetEditor(doc).AddImageFile(writeAnimatedGif(dir.path()));
    ASSERT_NE(gif, nullptr);
    // Set before show(), while the placed picture itself stays the bitmap with a single frame.
    vek::PlacedPictureEdit(*placed).SetMouseOverPicture(gif->Number);
    show();
    showActive();
    box->show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(image, &enter);
    ASSERT_TRUE(image->MouseOver) << "the mouse-over picture shows while editing too";
    ASSERT_NE(image->ShownPicture(), nullptr);
    // Two frames prove that the GIF is shown, because the bitmap underneath has one.
    EXPECT_EQ(image->ShownPicture()->FrameCount(), 2);
    // Animation is started by painting, so each check that expects it, or expects none, paints
    // first. SetAnimated(false) stops it at once and needs no painting.
    image->repaint();
    EXPECT_FALSE(image->Animating()) << "no animation while editing";
    image->SetReadOnly(true);
    image->repaint();
    EXPECT_TRUE(image->Animating());
    image->SetAnimated(false);
    EXPECT_FALSE(image->Animating());
    image->SetAnimated(true);
    image->SetReadOnly(false);
    image->repaint();
    EXPECT_FALSE(image->Animating()) << "switching to editing stops it";

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(image, &leave);
    EXPECT_FALSE(image->MouseOver);
    image->SetReadOnly(true);
    image->repaint();
    EXPECT_FALSE(image->Animating()) << "a one-frame picture is stretched and starts nothing";
}

TEST_F(PlacedPicture, APageWithAPictureAndAZoneIsRendered)
{
    setSlot(0, ClickZoneRecord::Make(0, {55, 10, 30, 25}));
    show("<Z S0 >A picture <$FF000000> with a zone");
    showActive();
    image->SetSelected(true);
    QCoreApplication::processEvents();
    // One fixed pixel format, whatever the screen uses, so that the colours can be read and
    // compared.
    const QImage shot = fs->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(SaveRendering(shot, "placed_picture_with_zone"));
    // The point 5, 5 is clear of the zone, which starts at 55, 10, and of the dark band in row 25,
    // so it must have the bitmap's plain colour.
    EXPECT_EQ(QColor(shot.pixel(image->mapTo(fs.get(), QPoint(5, 5)))), QColor(40, 160, 60));
    const TMyyZona *zone = image->Zones.front();
    ASSERT_TRUE(zone->BorderGroup()->FrameVisible()) << "a selected picture shows its zones' frames";
}

} // namespace
