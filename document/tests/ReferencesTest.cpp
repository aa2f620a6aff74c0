/*
 * Exercises how the objects of a document name one another, and what becomes of those names when
 * an object is removed. Most tests build a small document in memory, write record fields, page
 * texts and notes directly, then ask TVekoggettoEditor about one object or TVeksetEditor about the
 * whole document. ReferenceKindTo is the common yardstick: the first test pins its codes, and the
 * removal and deletion tests use it afterwards to prove that nothing still points at what went.
 * The later tests cover linked objects, display names, equality, property lists and sizes. The
 * size tests, and the one on wrapper documents, set factories in the shared Engine() before they
 * ask for a control or a printed twin.
 */
#include "document/EngineServices.h"
#include "document/VekRecords.h"
#include "document/uVekebookpass.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace fs = std::filesystem;

namespace {

// Reads one cell straight from the table's primary data, where cells lie packed as four-byte
// integers: cell 2 starts at byte 8. Nothing checks the index, so the caller must stay inside the
// number of cells it gave to the table.
std::int32_t cellAt(const TVekoggetto *table, std::size_t i)
{
    return static_cast<std::int32_t>(
        plat::getU32(reinterpret_cast<const unsigned char *>(table->PrimaryMemory()->data().data()) + 4 * i));
}

using Fixture = testing_support::DocumentBuilder;
using testing_support::componentData;
using testing_support::hex;
using testing_support::le32;
using testing_support::pageText;
using testing_support::propList;
using testing_support::ScriptedPrompter;
using testing_support::tag;
using testing_support::text;

// A table names a picture by an identifier built from the picture-tag kind and the picture's
// number, not by the value of its Id(). Tests must write this form into cells and into the table's
// background field, yet ask ReferenceKindTo with the plain Id().
ObjectId cellPicture(const TVekoggetto *picture)
{
    return MakeObjectId(rec::table::PictureTagKind, static_cast<std::uint32_t>(picture->Number));
}

// Every live object's answer for Id; the header's too.
std::vector<std::string> referrersOf(TVekset &doc, ObjectId id)
{
    // Code 0 means that the object does not refer to the identifier, so it adds no line. A hit
    // reads like "kind 0 #1 code 1", which lets a test compare the whole list at once. Indirect
    // hits count too, because ReferenceKindTo looks through jumps and through the objects that a
    // page shows.
    std::vector<std::string> out;
    doc.Objects().ForEachLive([&](TVekoggetto &o) {
        if (const int code = TVekoggettoEditor(o).ReferenceKindTo(id))
            out.push_back("kind " + std::to_string(o.Kind) + " #" + std::to_string(o.Number) + " code " +
                          std::to_string(code));
    });
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// How one object refers to another

TEST(References, EveryCodeByKindAndField)
{
    // Each way of naming something gets an object of its own, so that a wrong code points at one
    // field. The objects share a few targets: a page, a second page, a keyword, a picture, a file,
    // a link and a frame set.
    Fixture f;
    TVekoggetto *target = f.page("Target");
    TVekoggetto *other = f.page("Other");
    TVekoggetto *kw = f.named(keyword, "alpha");
    TVekoggetto *pic = f.picture("Sunset");
    TVekoggetto *file = f.file("song.wav");
    TVekoggetto *lnk = f.link("http://example.org");
    TVekoggetto *frames = f.make(mappaFrame);
    TVekoggetto *jumpToTarget = f.jump(target->Id());
    // The target is filled in although the subtype closes a window. The table below expects 0 for
    // it, so the subtype decides whether the field counts as a reference.
    TVekoggetto *closer = f.make(speclink, rec::speclink::CloseWindow);
    closer->Record.setI32(rec::speclink::Target, target->Id());

    TVekoggetto *withKeyword = f.page("kw");
    // Keywords are an array of four-byte keyword numbers. Slot 3 sits 12 bytes in, so finding it
    // proves that the search goes past the first slot.
    withKeyword->Record.setI32(rec::page::Keywords + 4 * 3, kw->Number);
    TVekoggetto *tagged = f.page("tagged", "see " + tag(target->Id()) + " and " + tag(lnk->Id()));
    TVekoggetto *background = f.page("bg");
    background->Record.setI32(rec::page::BackPicture, pic->Number);
    // Just the third cell names the picture. The values 0, -1 and 7 are ordinary cell contents
    // standing around it.
    TVekoggetto *cells = f.table({0, -1, cellPicture(pic), 7});
    TVekoggetto *tableBack = f.table({});
    tableBack->Record.setI32(rec::table::BackPicture, cellPicture(pic));
    TVekoggetto *withTable = f.page("with table", tag(cells->Id()));
    TVekoggetto *header = f.page("h");
    header->Record.setI32(rec::page::HeaderPage, target->Id());
    TVekoggetto *footer = f.page("f");
    footer->Record.setI32(rec::page::FooterPage, target->Id());
    TVekoggetto *slides = f.page("s");
    slides->Record.setI32(rec::page::NextSlide, target->Id());
    TVekoggetto *notesPage = f.page("n");
    // Notes name objects in plain text, by a marker with a kind letter followed by the identifier
    // in hex. Both markers in one text must be found, the page and the picture.
    Fixture::setNotes(notesPage, "see !RefP:" + hex(target->Id()) + " and !RefI:" + hex(pic->Id()));
    TVekoggetto *notesLink = f.link("http://notes.example");
    // The third argument is data placed before the notes text. The marker has to be found behind
    // it.
    Fixture::setNotes(notesLink, "!RefF:" + hex(file->Id()), "lead");
    TVekoggetto *sound = f.make(multiMedia, rec::media::Sound);
    sound->Record.setI32(rec::media::Picture, pic->Number);
    sound->Record.setI32(rec::media::Played, file->Id());
    TVekoggetto *plugin = f.make(multiMedia, rec::media::Plugin);
    plugin->Record.setI32(rec::media::Picture, pic->Number);
    plugin->Record.setI32(rec::media::Played, file->Id());
    TVekoggetto *floating = f.make(inputStat, rec::field::Floating);
    floating->Record.setI32(rec::field::FloatingPicture, pic->Id()); // an identifier, not a number
    floating->Record.setI32(rec::field::FloatingPage, target->Id());
    TVekoggetto *edit = f.make(inputStat, rec::field::Edit);
    // Writes the same two offsets as the floating field above, but in an edit box. There they are
    // not references, and both questions must give 0.
    edit->Record.setI32(rec::field::FloatingPicture, pic->Number);
    edit->Record.setI32(rec::field::FloatingPage, target->Id());
    TVekoggetto *button = f.make(bottoneCGI, rec::button::Submit);
    button->Record.setI32(rec::button::Picture, pic->Number);
    button->Record.setI32(rec::button::Target, other->Id());
    TVekoggetto *jumpButton = f.make(bottoneCGI, rec::button::Submit);
    // The button names the jump and the jump names the page. Asked about the page, the button
    // answers with its own code 9, not with the jump's code 10.
    jumpButton->Record.setI32(rec::button::Target, jumpToTarget->Id());
    TVekoggetto *closeButton = f.make(bottoneCGI, rec::button::Submit);
    closeButton->Record.setI32(rec::button::Target, closer->Id());
    TVekoggetto *placed = f.placed(pic->Number);
    // The main picture is -1, so a hit can come from the second picture alone. The mouse-over
    // object below is built in the same way.
    TVekoggetto *second = f.placed(-1);
    second->Record.setI32(rec::placed::SecondPicture, pic->Number);
    TVekoggetto *over = f.placed(-1);
    over->Record.setI32(rec::placed::MouseOverPicture, pic->Number);
    TVekoggetto *zoned = f.placed(-1);
    // Zone 4 reaches the target page through a jump, while zone 29 names a page directly. Both
    // must give the zone code 11.
    Fixture::setZone(zoned, 4, jumpToTarget->Id());
    Fixture::setZone(zoned, 29, other->Id());
    TVekoggetto *withPlaced = f.page("with placed", tag(placed->Id()));
    TVekoggetto *withJump = f.page("with jump", tag(jumpToTarget->Id()));
    TVekoggetto *reference = f.element(rec::element::Reference, lnk->Id());
    // The second half of each pair is the property's type: 6 for a page, 7 for an image, 8 for a
    // file and 1 for a string. These types decide which values of an instance are read as
    // identifiers.
    TVekoggetto *comp = f.component("Gallery", {file->Id()}, {{"Pg", "6"}, {"img", "7"}, {"fl", "8"}, {"s", "1"}});
    TVekoggetto *pagesComp = f.component("Pages", {other->Id(), lnk->Id()}, {});
    // The names differ in case from the definitions, "pg" against "Pg" and "IMG" against "img",
    // and must still match. The string property holds the digits of a real link identifier, yet it
    // must not count as a reference.
    TVekoggetto *inst = f.instance(comp->Id(), {{"pg", std::to_string(other->Id())},
                                                {"IMG", std::to_string(pic->Id())},
                                                {"fl", std::to_string(file->Id())},
                                                {"s", std::to_string(lnk->Id())}});
    TVekoggetto *source = f.make(dbloc);
    source->Record.setI32(rec::datasource::Picture, pic->Number);
    // The links of a data source are four-byte identifiers, so offset 8 is the third slot.
    source->Record.setI32(rec::datasource::Links + 8, other->Id());
    TVekoggetto *hosting = f.page("hosting");
    hosting->Record.setI32(rec::page::FrameSet, frames->Number);

    TVekoggetto *encoded = f.page("enc", tag(target->Id()));
    // The protection byte separates encoded from readable text. Values up to 128 mean that the
    // bytes are still encoded, so the tag in them must not be read. Above 128 the page is
    // protected but decoded in memory: 133 is 128 plus slot 5. The three pages with 5, 128 and 133
    // check both sides of that border.
    encoded->Record.setU8(rec::page::Protection, 5);
    TVekoggetto *edge = f.page("enc128", tag(target->Id()));
    edge->Record.setU8(rec::page::Protection, 128);
    TVekoggetto *plainAgain = f.page("plain", tag(target->Id()));
    plainAgain->Record.setU8(rec::page::Protection, 133);
    TVekoggetto *oldText = f.page("v1");
    Fixture::setText(oldText, "<P>old <$" + hex(target->Id()) + ">link</A>");
    oldText->Record.setU8(rec::page::TextVersion, 1);
    // The record named the picture before Clear, and a cleared object must no longer answer for
    // it.
    TVekoggetto *freed = f.placed(pic->Number);
    freed->Clear();
    // A tag whose identifier is ffffffff is what stays behind when a reference is removed. Asking
    // about NoObject must not match it, or each emptied tag would look like a reference.
    TVekoggetto *noObject = f.page("none", "<$ffffffff>x<%>");
    Fixture::setText(noObject, "<$ffffffff>x<%>");
    TVekoggetto *unclosed = f.page("unclosed");
    Fixture::setText(unclosed, "<$" + hex(target->Id())); // no ">" after the digits: no tag of the page

    // Each row asks the object "from" whether it refers to "id" and expects "code", with 0 for no
    // reference.
    struct Case {
        const char *what;
        TVekoggetto *from;
        ObjectId id;
        int code;
    };
    // Two rules show up in the indirect rows. A page passes on the code of the object that its
    // text shows: 3 from a table, 10 from a jump, 1 from a picture on a page. A button, a zone or
    // an instance answers with its own code even when the match lies behind a jump, as in 9 for
    // the button that names a jump to the page.
    const Case cases[] = {
        {"page keyword", withKeyword, kw->Id(), 1},
        {"page text tag", tagged, target->Id(), 1},
        {"page text tag of a link", tagged, lnk->Id(), 1},
        {"page background picture", background, pic->Id(), 2},
        {"table cell picture", cells, pic->Id(), 3},
        {"table background picture", tableBack, pic->Id(), 3},
        {"page asks its table", withTable, pic->Id(), 3},
        {"page header", header, target->Id(), 4},
        {"page footer", footer, target->Id(), 4},
        {"page next slide", slides, target->Id(), 5},
        {"notes marker of a page", notesPage, target->Id(), 6},
        {"picture notes marker", notesPage, pic->Id(), 6},
        {"notes marker after the leading block", notesLink, file->Id(), 6},
        {"multimedia picture", sound, pic->Id(), 7},
        {"plug-in picture", plugin, pic->Id(), 7},
        {"floating field picture as identifier", floating, pic->Id(), 8},
        {"floating field page", floating, target->Id(), 8},
        {"edit box has no floating fields", edit, pic->Id(), 0},
        {"edit box has no floating page", edit, target->Id(), 0},
        {"button picture", button, pic->Id(), 9},
        {"button target", button, other->Id(), 9},
        {"button through a jump", jumpButton, target->Id(), 9},
        {"button naming the jump itself", jumpButton, jumpToTarget->Id(), 9},
        {"button through a close-window link", closeButton, target->Id(), 0},
        {"special link target", jumpToTarget, target->Id(), 10},
        {"close-window link has no target", closer, target->Id(), 0},
        {"page asks the jump it shows", withJump, target->Id(), 10},
        {"zone through a jump", zoned, target->Id(), 11},
        {"zone target", zoned, other->Id(), 11},
        {"reference element subject", reference, lnk->Id(), 12},
        {"component file", comp, file->Id(), 13},
        {"a component lists files only: a page", pagesComp, other->Id(), 0},
        {"a component lists files only: a link", pagesComp, lnk->Id(), 0},
        {"multimedia played file", sound, file->Id(), 14},
        {"plug-in object", plugin, file->Id(), 14},
        {"instance component", inst, comp->Id(), 15},
        {"instance page property", inst, other->Id(), 15},
        {"instance image property", inst, pic->Id(), 15},
        {"instance file property", inst, file->Id(), 15},
        {"instance string property", inst, lnk->Id(), 0},
        {"data source picture", source, pic->Id(), 16},
        {"data source link", source, other->Id(), 16},
        {"picture on a page", placed, pic->Id(), 1},
        {"second picture", second, pic->Id(), 1},
        {"mouse-over picture", over, pic->Id(), 1},
        {"page asks its picture on a page", withPlaced, pic->Id(), 1},
        {"page hosting a frame set", hosting, frames->Id(), 1},
        {"encoded page", encoded, target->Id(), 0},
        {"protection 128 is still encoded", edge, target->Id(), 0},
        {"protection 133 is plain in memory", plainAgain, target->Id(), 1},
        {"version-1 text", oldText, target->Id(), 1},
        {"free object", freed, pic->Id(), 0},
        {"no object", noObject, NoObject, 0},
        {"unclosed tag", unclosed, target->Id(), 0},
        {"unrelated", tagged, other->Id(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVekoggettoEditor(*c.from).ReferenceKindTo(c.id), c.code) << c.what;

    // A component's notes are not searched (its secondary data is no attribute text).
    Fixture::setNotes(comp, "!RefP:" + hex(other->Id()));
    EXPECT_EQ(TVekoggettoEditor(*comp).ReferenceKindTo(other->Id()), 0);

    // The sound, the plug-in and the instance name the same file, but the list must hold just the
    // component whose file array contains it.
    std::vector<TVekoggetto *> users;
    TVeksetEditor(f.doc).CustomObjectsUsing(*file, users);
    EXPECT_EQ(users, std::vector<TVekoggetto *>{comp});
}

// ---------------------------------------------------------------------------------------------------------------
// Removing the references to a deleted object

TEST(RemoveReferences, PageTagsFieldsAndTheHeader)
{
    Fixture f;
    f.page("Cover"); // page 0, where the cover and contents pages fall back to
    TVekoggetto *gone = f.page("Gone");
    TVekoggetto *lnk = f.link("http://example.org");
    TVekoggetto *jump = f.jump(gone->Id());
    // The deleted page is tagged at the start and at the end of the text, so stopping after the
    // first hit would show. The link and the jump between them must keep their tags.
    TVekoggetto *p = f.page("P", tag(gone->Id()) + "mid" + tag(lnk->Id()) + tag(jump->Id()) + tag(gone->Id()));
    for (std::size_t ofs : {rec::page::NextSlide, rec::page::HeaderPage, rec::page::FooterPage})
        p->Record.setI32(ofs, gone->Id());
    VekHeader &h = f.doc.Header();
    // Four header fields name the page, and they recover in two ways. The cover and contents pages
    // go back to page 0, while the default header and footer become -1.
    h.setI32(VekHeader::OfsCoverPage, gone->Id());
    h.setI32(VekHeader::OfsContentsPage, gone->Id());
    h.setI32(VekHeader::OfsDefaultHeader, gone->Id());
    h.setI32(VekHeader::OfsDefaultFooter, gone->Id());

    // The call is made on one page, yet it reaches further: it also empties the target of the jump
    // which the page's text shows, and the header fields of the document.
    TVekoggettoEditor(*p).RemoveReferencesTo(gone->Id());

    // An emptied tag keeps its place and its shown text, and its identifier now reads ffffffff.
    // The text around it does not move.
    EXPECT_EQ(text(p), pageText("<$ffffffff>x<%>mid" + tag(lnk->Id()) + tag(jump->Id()) + "<$ffffffff>x<%>"));
    for (std::size_t ofs : {rec::page::NextSlide, rec::page::HeaderPage, rec::page::FooterPage})
        EXPECT_EQ(p->Record.i32(ofs), -1) << ofs;
    // The jump the text shows stays; only its target goes.
    EXPECT_EQ(jump->Subtype(), rec::speclink::Jump);
    EXPECT_EQ(jump->Record.i32(rec::speclink::Target), -1);
    EXPECT_EQ(f.doc.CoverPage(), 0);
    EXPECT_EQ(f.doc.ContentsPage(), 0);
    EXPECT_EQ(h.i32(VekHeader::OfsDefaultHeader), -1);
    EXPECT_EQ(h.i32(VekHeader::OfsDefaultFooter), -1);
    EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(gone->Id()), 0);
    EXPECT_FALSE(TVeksetEditor(f.doc).HeaderRefersTo(gone->Id()));
}

// A picture on a page exists to show its main picture, so it is cleared when that picture goes.
// Losing a second or mouse-over picture empties just that field.
TEST(RemoveReferences, PictureOnAPageGoesWithItsPicture)
{
    Fixture f;
    TVekoggetto *keep = f.picture("keep");
    TVekoggetto *pic = f.picture("gone");
    TVekoggetto *shown = f.placed(pic->Number);
    TVekoggetto *zoneLink = f.jump(f.page("elsewhere")->Id());
    Fixture::setZone(shown, 0, zoneLink->Id());
    TVekoggetto *own = f.placed(-1); // holds its own picture: losing a second picture does not clear it
    own->Record.setI32(rec::placed::SecondPicture, pic->Number);
    // The main picture of this one stays, and just its mouse-over picture is removed. The object
    // must survive with its main picture number unchanged.
    TVekoggetto *other = f.placed(keep->Number);
    other->Record.setI32(rec::placed::MouseOverPicture, pic->Number);
    TVekoggetto *p1 = f.page("one", tag(shown->Id()) + tag(own->Id()) + tag(other->Id()));
    TVekoggetto *p2 = f.page("two", "again " + tag(shown->Id()));
    TVekoggetto *button = f.make(bottoneCGI, rec::button::Submit);
    button->Record.setI32(rec::button::Target, zoneLink->Id()); // names the zone's own link
    f.doc.Header().setI32(VekHeader::OfsBackPicture, pic->Number);

    // One removal sets off a chain. The picture goes, so "shown" is cleared, and with it the jump
    // in its zone 0. The tags of "shown" on both pages are then emptied, and so is the button that
    // named the zone's jump. Each of these later losses has to be cleaned up like the first one.
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(pic->Id());

    EXPECT_TRUE(shown->IsFree());
    EXPECT_TRUE(zoneLink->IsFree()); // it belonged to the cleared picture's zone
    EXPECT_EQ(text(p1), pageText("<$ffffffff>x<%>" + tag(own->Id()) + tag(other->Id())));
    EXPECT_EQ(text(p2), pageText("again <$ffffffff>x<%>"));
    EXPECT_FALSE(own->IsFree());
    EXPECT_EQ(own->Record.i32(rec::placed::SecondPicture), -1);
    EXPECT_FALSE(other->IsFree());
    EXPECT_EQ(other->Record.i32(rec::placed::Picture), keep->Number);
    EXPECT_EQ(other->Record.i32(rec::placed::MouseOverPicture), -1);
    // The button never named the picture. It loses its target because the jump was freed together
    // with the picture on the page.
    EXPECT_EQ(button->Record.i32(rec::button::Target), -1);
    EXPECT_EQ(f.doc.Header().i32(VekHeader::OfsBackPicture), -1);
    EXPECT_TRUE(referrersOf(f.doc, pic->Id()).empty());
    EXPECT_TRUE(referrersOf(f.doc, shown->Id()).empty());
    EXPECT_TRUE(referrersOf(f.doc, zoneLink->Id()).empty());
}

// The same clearing has to work when a single page is asked and no pass over the document takes
// place.
TEST(RemoveReferences, APageAskedAloneClearsThePictureOnAPageItShows)
{
    Fixture f;
    TVekoggetto *pic = f.picture("gone");
    TVekoggetto *shown = f.placed(pic->Number);
    TVekoggetto *own = f.placed(-1);
    TVekoggetto *p = f.page("p", "a " + tag(shown->Id()) + " b " + tag(own->Id()));
    // The page reaches the picture through the object tagged in its text. "shown" is cleared and
    // its tag emptied, while "own", whose main picture is -1, does not match and keeps its tag.
    TVekoggettoEditor(*p).RemoveReferencesTo(pic->Id());
    EXPECT_TRUE(shown->IsFree());
    EXPECT_FALSE(own->IsFree());
    EXPECT_EQ(text(p), pageText("a <$ffffffff>x<%> b " + tag(own->Id())));
    EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(pic->Id()), 0);
}

// The header stores its background as a bare picture number with no kind in it. The page and the
// picture here share one number, so comparing the number alone would mix them up.
TEST(RemoveReferences, HeaderBackgroundComparesPictureNumbers)
{
    Fixture f;
    TVekoggetto *p = f.page("three"); // page 0 (styles and settings are other kinds)
    TVekoggetto *pic = f.picture("zero");
    ASSERT_EQ(p->Number, pic->Number); // the same number in two kinds
    VekHeader &h = f.doc.Header();
    h.setI32(VekHeader::OfsBackPicture, pic->Number);
    // The page carries the same number as the background picture. Removing the page must leave the
    // field alone, and removing the picture afterwards must empty it.
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(p->Id());
    EXPECT_EQ(h.i32(VekHeader::OfsBackPicture), pic->Number); // a page is no picture
    EXPECT_TRUE(TVeksetEditor(f.doc).HeaderRefersTo(pic->Id()));
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(pic->Id());
    EXPECT_EQ(h.i32(VekHeader::OfsBackPicture), -1);
}

// Notes are free text, so a marker cannot be emptied like a field. It is overwritten in place
// until it no longer reads as a marker.
TEST(RemoveReferences, NotesMarkersAreDestroyed)
{
    Fixture f;
    TVekoggetto *three = f.page("0");
    // The notes below spell out identifier 00000003, so pages are added until one has number 3.
    // Pages are kind 0, which makes a page's identifier equal to its number.
    while (three->Number < 3)
        three = f.page(std::to_string(three->Number + 1));
    TVekoggetto *p = f.page("notes");
    // The link marker also carries number 3 but belongs to another kind: its identifier is
    // 01000003. It must survive the removal of page 3. This test makes no link, so the marker
    // leads to no object either.
    Fixture::setNotes(p, "see !RefP:00000003 and !RefL:" + hex(MakeObjectId(internetLink, 3)) + " and !RefP:00000003.",
                      "import");
    EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(three->Id()), 6);
    std::vector<TVekoggetto *> linked;
    TVekoggettoEditor(*p).CollectLinkedObjects(linked);
    // Two markers name the page, but the list holds it once.
    EXPECT_EQ(linked, std::vector<TVekoggetto *>{three});

    TVekoggettoEditor(*p).RemoveReferencesTo(three->Id());
    // The first eight characters of a marker are overwritten and its length stays the same. In
    // "!RefP:00000003" the part "!RefP:00" becomes "ffffffff" and "000003" is left over. Both page
    // markers are changed, and the words, the link marker and the full stop stay where they were.
    EXPECT_EQ(p->AttributeText(), "see ffffffff000003 and !RefL:01000003 and ffffffff000003.");
    EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(three->Id()), 0);
    linked.clear();
    TVekoggettoEditor(*p).CollectLinkedObjects(linked);
    EXPECT_TRUE(linked.empty());
}

// Several kinds of object lose their references in one call that names three identifiers: a
// picture, a page and a file. A second picture stands among them and must be left alone.
TEST(RemoveReferences, TablesDataSourcesFieldsButtonsAndMultimedia)
{
    Fixture f;
    TVekoggetto *pic = f.picture("p");
    TVekoggetto *keep = f.picture("k");
    TVekoggetto *target = f.page("t");
    TVekoggetto *file = f.file("a.wav");
    // Cells are whole int32 values: 0 and 0x300 side by side hold the bytes of 0x03000000 across them.
    TVekoggetto *t = f.table({cellPicture(pic), cellPicture(keep), cellPicture(pic), 5, 0, 0x300});
    t->Record.setI32(rec::table::BackPicture, cellPicture(pic));
    TVekoggetto *ds = f.make(dbloc);
    ds->Record.setI32(rec::datasource::Picture, pic->Number);
    // Slots 0, 1 and 3 name the page that goes, and slot 2 names the picture that stays. A
    // repeated name must be emptied in each slot without touching the one in between.
    for (std::size_t i = 0; i < 4; ++i)
        ds->Record.setI32(rec::datasource::Links + 4 * i, i == 2 ? keep->Id() : target->Id());
    TVekoggetto *floating = f.make(inputStat, rec::field::Floating);
    floating->Record.setI32(rec::field::FloatingPicture, pic->Number);
    floating->Record.setI32(rec::field::FloatingPage, target->Id());
    TVekoggetto *edit = f.make(inputStat, rec::field::Edit);
    edit->Record.setStr(rec::field::Value, rec::field::ValueLen, "a value long enough to pass offset 112");
    // The whole record is kept for comparison, because the edit box's text may lie where a
    // floating field keeps its identifiers. Not a single byte of it may change.
    const TVekRecord editBefore = edit->Record;
    TVekoggetto *button = f.make(bottoneCGI, rec::button::Submit);
    // The picture is given here by its identifier, although the buttons elsewhere hold its number.
    // Both forms must be recognised and emptied.
    button->Record.setI32(rec::button::Picture, pic->Id());
    button->Record.setI32(rec::button::Target, target->Id());
    TVekoggetto *video = f.make(multiMedia, rec::media::Video);
    video->Record.setI32(rec::media::Picture, pic->Number);
    video->Record.setI32(rec::media::Played, file->Id());
    TVekoggetto *plugin = f.make(multiMedia, rec::media::Plugin);
    plugin->Record.setI32(rec::media::Picture, pic->Number);

    TVeksetEditor(f.doc).RemoveReferencesEverywhere(std::vector<ObjectId>{pic->Id(), target->Id(), file->Id()});

    EXPECT_EQ(cellAt(t, 0), -1);
    EXPECT_EQ(cellAt(t, 1), cellPicture(keep));
    EXPECT_EQ(cellAt(t, 2), -1);
    EXPECT_EQ(cellAt(t, 3), 5);
    // Stored low byte first, the values 0 and 0x300 read 00 00 00 00 00 03 00 00, and bytes 2 to 5
    // of these look like 0x03000000. That both cells survive shows that the search compares whole
    // cells and not loose bytes.
    EXPECT_EQ(cellAt(t, 4), 0);
    EXPECT_EQ(cellAt(t, 5), 0x300);
    EXPECT_EQ(t->Record.i32(rec::table::BackPicture), -1);
    EXPECT_EQ(ds->Record.i32(rec::datasource::Picture), -1);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(ds->Record.i32(rec::datasource::Links + 4 * i), i == 2 ? keep->Id() : -1) << i;
    EXPECT_EQ(floating->Record.i32(rec::field::FloatingPicture), -1);
    EXPECT_EQ(floating->Record.i32(rec::field::FloatingPage), -1);
    EXPECT_EQ(edit->Record, editBefore);
    EXPECT_EQ(button->Record.i32(rec::button::Picture), -1);
    EXPECT_EQ(button->Record.i32(rec::button::Target), -1);
    EXPECT_EQ(video->Record.i32(rec::media::Picture), -1);
    EXPECT_EQ(video->Record.i32(rec::media::Played), -1);
    EXPECT_EQ(plugin->Record.i32(rec::media::Picture), -1);
}

// A jump has two sides: it names a target, and other objects name it. When the target goes, the
// jump stays as an empty place and the fields that name it keep doing so. When the jump itself
// goes, those fields are emptied.
TEST(RemoveReferences, SpecialLinksKeepTheirPlaceAndLoseTheirTarget)
{
    Fixture f;
    TVekoggetto *gone = f.page("gone");
    TVekoggetto *zoneJump = f.jump(gone->Id());
    TVekoggetto *buttonJump = f.jump(gone->Id());
    TVekoggetto *refJump = f.jump(gone->Id());
    TVekoggetto *closer = f.make(speclink, rec::speclink::CloseWindow);
    TVekoggetto *placed = f.placed(-1);
    // Zones are 16 bytes apart and begin with the identifier of their link. The checks below
    // therefore read zone 7 at offset 16 * 7.
    Fixture::setZone(placed, 7, zoneJump->Id());
    Fixture::setZone(placed, 8, closer->Id());
    TVekoggetto *button = f.make(bottoneCGI, rec::button::Submit);
    button->Record.setI32(rec::button::Target, buttonJump->Id());
    TVekoggetto *ref = f.element(rec::element::Reference, refJump->Id());

    // One object asked alone reaches the jump its field names.
    TVekoggettoEditor(*placed).RemoveReferencesTo(gone->Id());
    EXPECT_EQ(zoneJump->Record.i32(rec::speclink::Target), -1);
    // The picture on the page does not name the button's jump, so asking that picture alone must
    // leave this jump as it was.
    EXPECT_EQ(buttonJump->Record.i32(rec::speclink::Target), gone->Id());
    TVekoggettoEditor(*button).RemoveReferencesTo(gone->Id());
    EXPECT_EQ(buttonJump->Record.i32(rec::speclink::Target), -1);

    // By now two of the jumps are empty already. The pass over the whole document has to deal with
    // the third, which the reference element names.
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(gone->Id());
    EXPECT_EQ(placed->Record.i32(rec::placed::Zones + 16 * 7), zoneJump->Id());
    EXPECT_EQ(button->Record.i32(rec::button::Target), buttonJump->Id());
    EXPECT_EQ(ref->Record.i32(rec::element::Subject), refJump->Id());
    for (TVekoggetto *j : {zoneJump, buttonJump, refJump})
        EXPECT_EQ(j->Record.i32(rec::speclink::Target), -1);

    // Deleting a link itself empties the fields that name it.
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(
        std::vector<ObjectId>{zoneJump->Id(), closer->Id(), buttonJump->Id()});
    EXPECT_EQ(placed->Record.i32(rec::placed::Zones + 16 * 7), -1);
    EXPECT_EQ(placed->Record.i32(rec::placed::Zones + 16 * 8), -1);
    EXPECT_EQ(button->Record.i32(rec::button::Target), -1);
    // The reference element's jump was not in the list of removed links, so its subject stays.
    EXPECT_EQ(ref->Record.i32(rec::element::Subject), refJump->Id());
}

// A component's primary data holds a byte count, that many bytes of file identifiers, and then its
// property definitions. An instance holds values as text, and the component's definitions say
// which of them are identifiers.
TEST(RemoveReferences, CustomComponentArraysAndInstanceValues)
{
    Fixture f;
    TVekoggetto *a = f.file("a.jar");
    TVekoggetto *b = f.file("b.jar");
    TVekoggetto *pic = f.picture("p");
    TVekoggetto *pg = f.page("pg");
    // The first file is listed twice, so that emptying just its first entry would be noticed.
    TVekoggetto *comp = f.component("Comp", {a->Id(), b->Id(), a->Id()}, {{"page", "6"}, {"img", "7"}, {"txt", "1"}});
    const std::string defs = propList({{"page", "6"}, {"img", "7"}, {"txt", "1"}});
    // The page name differs in case from its definition and the image value starts with a space.
    // Both must still be read as identifiers. The text property holds the page's digits as plain
    // text.
    TVekoggetto *inst = f.instance(comp->Id(), {{"PAGE", std::to_string(pg->Id())},
                                                {"img", " " + std::to_string(pic->Id())},
                                                {"txt", std::to_string(pg->Id())}});

    TVeksetEditor(f.doc).RemoveReferencesEverywhere(a->Id());
    // The count stays 12, which is three identifiers of four bytes. Emptied entries become -1 in
    // place, so the second file keeps its position and the definitions behind the array do not
    // move.
    EXPECT_EQ(text(comp), le32(12) + le32(-1) + le32(b->Id()) + le32(-1) + defs);
    EXPECT_EQ(TVekoggettoEditor(*comp).ReferenceKindTo(a->Id()), 0);
    EXPECT_EQ(TVekoggettoEditor(*comp).ReferenceKindTo(b->Id()), 13);

    TVeksetEditor(f.doc).RemoveReferencesEverywhere(std::vector<ObjectId>{pg->Id(), pic->Id()});
    // Object-typed values that named them say "no object"; the text property keeps its digits.
    EXPECT_EQ(text(inst), propList({{"PAGE", "-1"}, {"img", "-1"}, {"txt", std::to_string(pg->Id())}}));
    // An instance names its component through the field that other multimedia objects use for the
    // file they play. Changing the property values must not disturb it.
    EXPECT_EQ(inst->Record.i32(rec::media::Played), comp->Id());
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(comp->Id());
    EXPECT_EQ(inst->Record.i32(rec::media::Played), -1);

    // An array whose byte count runs past the data: only the identifiers present are read and changed.
    TVekoggetto *cut = f.make(custom);
    // The count claims 4000 bytes, but eight follow. Two identifiers are therefore read, the file
    // and 7, and after the removal the wrong count is still there unchanged.
    Fixture::setData(cut, le32(4000) + le32(b->Id()) + le32(7));
    EXPECT_EQ(TVekoggettoEditor(*cut).ReferenceKindTo(b->Id()), 13);
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(b->Id());
    EXPECT_EQ(text(cut), le32(4000) + le32(-1) + le32(7));
    TVekoggetto *negative = f.make(custom);
    // A negative count gives an empty array, so the identifier behind it is not found.
    Fixture::setData(negative, le32(-8) + le32(b->Id()));
    EXPECT_EQ(TVekoggettoEditor(*negative).ReferenceKindTo(b->Id()), 0);
}

// Keywords and frame sets are stored on a page as bare numbers, which have to be compared with the
// number of an object of the right kind.
TEST(RemoveReferences, KeywordsAndFrameSetsOfPagesAndEncodedPages)
{
    Fixture f;
    TVekoggetto *kw = f.named(keyword, "alpha");
    TVekoggetto *kw2 = f.named(keyword, "beta");
    TVekoggetto *frames = f.make(mappaFrame);
    TVekoggetto *target = f.page("target");
    TVekoggetto *p = f.page("p");
    p->Record.setI32(rec::page::Keywords, kw->Number);
    p->Record.setI32(rec::page::Keywords + 4, kw2->Number);
    // Offset 76 is slot 19. The same keyword stands in slots 0 and 19 with another one in slot 1,
    // so the removal must go through the slots to the end and clear both.
    p->Record.setI32(rec::page::Keywords + 76, kw->Number);
    p->Record.setI32(rec::page::FrameSet, frames->Number);
    TVekoggetto *encoded = f.page("enc", tag(target->Id()));
    // This marks the page as encoded, and the test stores no password for slot 3. Its bytes do
    // contain a tag of the page that is removed, but they must come out exactly as they went in.
    encoded->Record.setU8(rec::page::Protection, 3);
    const std::string before = text(encoded);

    TVeksetEditor(f.doc).RemoveReferencesEverywhere(std::vector<ObjectId>{kw->Id(), frames->Id(), target->Id()});
    EXPECT_EQ(p->Record.i32(rec::page::Keywords), -1);
    EXPECT_EQ(p->Record.i32(rec::page::Keywords + 4), kw2->Number);
    EXPECT_EQ(p->Record.i32(rec::page::Keywords + 76), -1);
    EXPECT_EQ(p->Record.i32(rec::page::FrameSet), -1);
    EXPECT_EQ(text(encoded), before);
}

// ---------------------------------------------------------------------------------------------------------------
// Deleting objects

namespace {

// A document full of references of every sort, made from a seed.
void buildWeb(Fixture &f, unsigned seed)
{
    // The seed makes the web repeatable with one standard library. The distributions may draw
    // differently in another, so a test should not rely on a particular object being picked.
    // Adding or moving a draw changes whatever is picked after it.
    std::mt19937 rng(seed);
    // The list must not be empty: with size 0 the upper bound would wrap round to a huge index.
    // This is why the groups are filled in the order in which later ones pick from them.
    const auto pick = [&rng](const std::vector<TVekoggetto *> &from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    const auto chance = [&rng](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    std::vector<TVekoggetto *> pages, links, files, keywords, pictures, framesets, specials, placed, tables, elements,
        components, instances, sources, fields, buttons, media;
    for (int i = 0; i < 12; ++i)
        pages.push_back(f.page("Page " + std::to_string(i)));
    for (int i = 0; i < 5; ++i)
        links.push_back(f.link("http://site" + std::to_string(i) + ".example"));
    for (int i = 0; i < 4; ++i)
        files.push_back(f.file("file" + std::to_string(i) + ".bin"));
    for (int i = 0; i < 4; ++i)
        keywords.push_back(f.named(keyword, "kw" + std::to_string(i)));
    for (int i = 0; i < 5; ++i)
        pictures.push_back(f.picture("pic" + std::to_string(i)));
    for (int i = 0; i < 2; ++i)
        framesets.push_back(f.make(mappaFrame));
    // Out of 100 draws about 15 give a frame set. Of the other 85, 80 percent give a page and the
    // rest a link, which makes about 68 pages and 17 links.
    const auto anyTarget = [&]() -> ObjectId {
        if (chance(15))
            return pick(framesets)->Id();
        return chance(80) ? pick(pages)->Id() : pick(links)->Id();
    };
    for (int i = 0; i < 8; ++i) {
        // Mode i % 7 runs through 0 to 6 and returns to 0 for the last jump.
        TVekoggetto *s = f.jump(anyTarget(), i % 7);
        // Jumps 3 and 7 change their subtype to 2 + i % 5, which gives 5 and 4. These are the
        // next-page and previous-page links, whose leftover target lets the web hold links that
        // are no jumps.
        if (i % 4 == 3)
            s->SetSubtype(static_cast<std::uint8_t>(2 + i % 5));
        specials.push_back(s);
    }
    // The target is picked before the new jump joins the list, so a jump can name an earlier one
    // but not itself. This makes chains and no circles, which have a test of their own.
    for (int i = 0; i < 3; ++i) // jumps that name other jumps
        specials.push_back(f.jump(pick(specials)->Id()));
    const auto anyName = [&]() -> ObjectId { return chance(50) ? pick(specials)->Id() : anyTarget(); };
    for (int i = 0; i < 8; ++i) {
        TVekoggetto *q = f.placed(chance(70) ? pick(pictures)->Number : -1);
        q->Record.setI32(rec::placed::SecondPicture, chance(40) ? pick(pictures)->Number : -1);
        // The mouse-over picture is stored by identifier, while the main and second pictures are
        // stored by number. The deletions thus meet both forms.
        q->Record.setI32(rec::placed::MouseOverPicture, chance(40) ? pick(pictures)->Id() : -1);
        // Fills zones 0, 7 and 14 of each picture on a page. A name may be a special link, a page,
        // a frame set or a web link.
        for (std::size_t z = 0; z < 3; ++z)
            Fixture::setZone(q, z * 7, anyName());
        placed.push_back(q);
    }
    for (int i = 0; i < 3; ++i) {
        TVekoggetto *t = f.table({cellPicture(pick(pictures)), -1, cellPicture(pick(pictures)), 0, 9});
        t->Record.setI32(rec::table::BackPicture, chance(50) ? cellPicture(pick(pictures)) : -1);
        tables.push_back(t);
    }
    // Odd rounds refer to special links and even rounds to web links, so that some elements lead
    // on through a further object.
    for (int i = 0; i < 4; ++i)
        elements.push_back(f.element(rec::element::Reference, i % 2 ? pick(specials)->Id() : pick(links)->Id()));
    elements.push_back(f.element(rec::element::PictureRef, pick(pictures)->Id()));
    for (int i = 0; i < 2; ++i)
        components.push_back(f.component("Comp" + std::to_string(i), {pick(files)->Id(), pick(pictures)->Id()},
                                         {{"pg", "6"}, {"img", "7"}, {"fl", "8"}, {"s", "1"}}));
    for (int i = 0; i < 3; ++i)
        instances.push_back(f.instance(pick(components)->Id(), {{"pg", std::to_string(pick(pages)->Id())},
                                                                {"img", std::to_string(pick(pictures)->Id())},
                                                                {"fl", std::to_string(pick(files)->Id())},
                                                                {"s", "plain"}}));
    for (int i = 0; i < 2; ++i) {
        TVekoggetto *ds = f.make(dbloc);
        ds->Record.setI32(rec::datasource::Picture, pick(pictures)->Number);
        for (std::size_t k = 0; k < 4; ++k)
            ds->Record.setI32(rec::datasource::Links + 4 * k, anyName());
        sources.push_back(ds);
    }
    for (int i = 0; i < 3; ++i) {
        TVekoggetto *fl = f.make(inputStat, i == 0 ? rec::field::Edit : rec::field::Floating);
        if (i > 0) {
            // Field 0 is an edit box and gets no picture. Field 1 names its picture by identifier
            // and field 2 by number.
            fl->Record.setI32(rec::field::FloatingPicture, i == 1 ? pick(pictures)->Id() : pick(pictures)->Number);
            fl->Record.setI32(rec::field::FloatingPage, anyName());
        }
        fields.push_back(fl);
    }
    for (int i = 0; i < 3; ++i) {
        TVekoggetto *b = f.make(bottoneCGI, rec::button::Submit);
        b->Record.setI32(rec::button::Picture, pick(pictures)->Number);
        b->Record.setI32(rec::button::Target, anyName());
        buttons.push_back(b);
    }
    for (int st : {1, 3, 5}) {
        TVekoggetto *m = f.make(multiMedia, st);
        m->Record.setI32(rec::media::Played, pick(files)->Id());
        m->Record.setI32(rec::media::Picture, pick(pictures)->Number);
        media.push_back(m);
    }

    // These are the groups a page's text may tag. Keywords, frame sets and components are left
    // out, as they are reached through numbers on the page, targets of jumps and fields of
    // instances.
    std::vector<TVekoggetto *> taggable;
    for (const auto *group : {&pages, &links, &files, &pictures, &specials, &placed, &tables, &elements, &instances,
                              &sources, &fields, &buttons, &media})
        taggable.insert(taggable.end(), group->begin(), group->end());
    for (TVekoggetto *p : pages) {
        std::string body = "Some words of text ";
        // Gives four to seven tags for each page. The same object may be tagged twice on a page or
        // on several pages.
        const int tags = 4 + static_cast<int>(rng() % 4);
        for (int k = 0; k < tags; ++k)
            body += "and more words " + tag(pick(taggable)->Id());
        // This replaces the text that the page was made with. It has to wait until here because
        // the objects to be tagged did not exist when the pages were made.
        Fixture::setText(p, body);
        p->Record.setI32(rec::page::Keywords + 4 * (rng() % 20), pick(keywords)->Number);
        p->Record.setI32(rec::page::BackPicture, chance(30) ? pick(pictures)->Number : -1);
        p->Record.setI32(rec::page::NextSlide, chance(30) ? pick(pages)->Id() : -1);
        p->Record.setI32(rec::page::HeaderPage, chance(20) ? pick(pages)->Id() : -1);
        p->Record.setI32(rec::page::FooterPage, chance(20) ? pick(specials)->Id() : -2);
        p->Record.setI32(rec::page::FrameSet, chance(20) ? pick(framesets)->Number : -1);
        if (chance(40))
            Fixture::setNotes(p, "note !RefP:" + hex(pick(pages)->Id()) + " !RefI:" + hex(pick(pictures)->Id()) +
                                     " !RefF:" + hex(pick(files)->Id()));
    }
    // Objects other than pages hold their notes behind a block of 22 bytes, here filled with zero
    // bytes. The same length is used for the jump with notes in the test of descriptions.
    for (TVekoggetto *o : {pick(buttons), pick(placed), pick(specials)})
        Fixture::setNotes(o, "!RefL:" + hex(pick(links)->Id()), std::string(22, '\0'));
    VekHeader &h = f.doc.Header();
    h.setI32(VekHeader::OfsCoverPage, pick(pages)->Id());
    h.setI32(VekHeader::OfsContentsPage, pick(pages)->Id());
    h.setI32(VekHeader::OfsDefaultHeader, pick(pages)->Id());
    h.setI32(VekHeader::OfsDefaultFooter, pick(pages)->Id());
    // The background is stored as a picture number, unlike the four page fields above, which hold
    // identifiers.
    h.setI32(VekHeader::OfsBackPicture, pick(pictures)->Number);
}

// Deleting clears an object in place and does not destroy it. The pointers returned here can
// therefore still be asked with IsFree after a deletion, which is how the tests find out what went
// along with the object they deleted.
std::vector<TVekoggetto *> liveObjects(TVekset &doc)
{
    std::vector<TVekoggetto *> out;
    doc.Objects().ForEachLive([&](TVekoggetto &o) { out.push_back(&o); });
    return out;
}

// Nothing live, and nothing in the header, refers to any of the deleted objects. The cover and contents pages
// fall back to page 0, which stays named by them even when page 0 itself went.
void expectNoReferences(TVekset &doc, const std::vector<ObjectId> &deleted, const std::string &when)
{
    for (ObjectId id : deleted) {
        // The objects that still refer to the identifier are gathered into one string, so that a
        // failure shows all of them with their codes at once.
        std::string named;
        for (const auto &r : referrersOf(doc, id))
            named += " [" + r + "]";
        EXPECT_EQ(named, "") << when << ": " << hex(id) << " is still named";
        if (id != 0) {
            EXPECT_FALSE(TVeksetEditor(doc).HeaderRefersTo(id)) << when << ": header names " << hex(id);
        }
    }
}

} // namespace

// Deletes a whole web one object at a time in random order, and after each step checks all the
// objects deleted so far, not just the latest. A reference that came back later, or one left by an
// object that went along, would be caught.
TEST(DeleteObjects, NoReferenceToADeletedObjectRemainsAnywhere)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Fixture f;
        buildWeb(f, seed);
        std::vector<TVekoggetto *> all = liveObjects(f.doc);
        int references = 0;
        // Counts each pair of an object and another that refers to it, with indirect references
        // included. A thin web would pass the checks below without proving much.
        for (TVekoggetto *target : all)
            references += static_cast<int>(referrersOf(f.doc, target->Id()).size());
        ASSERT_GT(references, 150) << "the web must be dense enough to mean something";
        std::shuffle(all.begin(), all.end(), std::mt19937(seed));

        std::vector<ObjectId> deleted;
        for (TVekoggetto *victim : all) {
            if (victim->IsFree())
                continue; // it went with an earlier one
            // Deleting one object may free others, such as the elements of a page. Comparing the
            // live objects before and after adds those to the list as well, so their names must
            // disappear too.
            const std::vector<TVekoggetto *> before = liveObjects(f.doc);
            const std::string what = "seed " + std::to_string(seed) + ", deleting " + hex(victim->Id());
            TVeksetEditor(f.doc).DeleteObject(victim->Id());
            ASSERT_TRUE(victim->IsFree()) << what;
            for (TVekoggetto *o : before)
                if (o->IsFree())
                    deleted.push_back(o->Id());
            expectNoReferences(f.doc, deleted, what);
            // Stops at the first step that goes wrong. Later steps would repeat the same complaint
            // for each object still to be deleted.
            if (HasFailure())
                return;
        }
        // With each object either deleted or gone along with another one, the document must end up
        // empty.
        EXPECT_TRUE(liveObjects(f.doc).empty());
    }
}

// Deletes the same kind of web in groups of nine, so that objects which name one another can go in
// a single call.
TEST(DeleteObjects, ManyAtOnceLeaveNoReferenceEither)
{
    Fixture f;
    buildWeb(f, 7);
    std::vector<TVekoggetto *> all = liveObjects(f.doc);
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    for (std::size_t from = 0; from < all.size(); from += 9) {
        std::vector<ObjectId> batch;
        // An object may already have gone along with an earlier group, and a freed one is not
        // asked for again.
        for (std::size_t i = from; i < std::min(all.size(), from + 9); ++i)
            if (!all[i]->IsFree())
                batch.push_back(all[i]->Id());
        const std::vector<TVekoggetto *> before = liveObjects(f.doc);
        TVeksetEditor(f.doc).DeleteObjects(batch);
        std::vector<ObjectId> deleted;
        for (TVekoggetto *o : before)
            if (o->IsFree())
                deleted.push_back(o->Id());
        // A deleted identifier still leads to its object, which must now be free. The objects that
        // went along are checked through the list above.
        for (ObjectId id : batch)
            EXPECT_TRUE(f.doc.Objects().ObjectById(id)->IsFree());
        expectNoReferences(f.doc, deleted, "batch from " + std::to_string(from));
    }
}

// Deleting a page also deletes the elements its text shows, and the jumps that those elements hold
// in their zones. Web links belong to no page and stay.
TEST(DeleteObjects, APageTakesItsElementsAndTheirLinksAlong)
{
    Fixture f;
    TVekoggetto *a = f.page("A");
    TVekoggetto *elsewhere = f.page("Elsewhere");
    TVekoggetto *t = f.table({1, 2});
    TVekoggetto *zoneJump = f.jump(elsewhere->Id());
    TVekoggetto *q = f.placed(f.picture("p")->Number);
    Fixture::setZone(q, 3, zoneJump->Id());
    TVekoggetto *lnk = f.link("http://kept.example");
    Fixture::setText(a, tag(t->Id()) + tag(q->Id()) + tag(lnk->Id()));
    // The second page shows the table and the jump that belong to the first one. They are deleted
    // all the same, so both tags here must be emptied and not left naming freed objects.
    TVekoggetto *b = f.page("B", "shares " + tag(t->Id()) + " and " + tag(zoneJump->Id()));
    b->Record.setI32(rec::page::NextSlide, a->Id());

    TVeksetEditor(f.doc).DeleteObject(a->Id());
    EXPECT_TRUE(a->IsFree());
    EXPECT_TRUE(t->IsFree());
    EXPECT_TRUE(q->IsFree());
    // The page does not tag this jump itself. It goes by way of the picture on the page, whose
    // zone 3 names it.
    EXPECT_TRUE(zoneJump->IsFree());
    EXPECT_FALSE(lnk->IsFree()); // links are shared, not page elements
    EXPECT_EQ(text(b), pageText("shares <$ffffffff>x<%> and <$ffffffff>x<%>"));
    EXPECT_EQ(b->Record.i32(rec::page::NextSlide), -1);
}

// Adding a file to the document makes a copy on disk, which the object then names. Deleting the
// object must remove that copy and leave the user's own file alone.
TEST(DeleteObjects, AnEmbeddedFileLeavesTheTemporaryFolder)
{
    Fixture f;
    const std::string source = testing_support::testRoot() + "/report.pdf";
    plat::MemoryStream("%PDF").saveToFile(source);
    TVekoggetto *file = TVeksetEditor(f.doc).AddFileObject(source);
    ASSERT_NE(file, nullptr);
    // The path is copied here because deleting the object clears it, and the check afterwards
    // still needs the path.
    const std::string copy = file->ExternalFile;
    ASSERT_TRUE(fs::exists(copy));
    TVekoggetto *p = f.page("p", tag(file->Id()));
    TVeksetEditor(f.doc).DeleteObject(file->Id());
    EXPECT_TRUE(file->IsFree());
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_EQ(text(p), pageText("<$ffffffff>x<%>"));
}

// Repeats the deletion on a document that was saved and read back, so that references are found in
// loaded data and not just in objects built by the fixture.
TEST(DeleteObjects, ADocumentReadFromItsFile)
{
    // The building document lives in an inner block and is gone before the file is loaded. What
    // follows can come from nothing but the file.
    const std::string path = testing_support::testRoot() + "/refs.vek";
    {
        Fixture f;
        TVekoggetto *pic = f.picture("p");
        Fixture::setData(pic, "GIF89a");
        TVekoggetto *q = f.placed(pic->Number);
        TVekoggetto *lnk = f.link("http://example.org");
        f.page("p", tag(q->Id()) + " and " + tag(lnk->Id()));
        ASSERT_TRUE(TVeksetEditor(f.doc).SaveToFile(path));
    }
    TVekset doc;
    ASSERT_TRUE(doc.LoadFromFile(path));
    TVekoggetto *pic = doc.Objects().GetObject(immagine, 0);
    TVekoggetto *page = doc.Objects().GetObject(testoHtml, 0);
    ASSERT_TRUE(pic && page);
    // The page tags the picture on the page, not the picture itself, so this code 1 comes through
    // that object.
    EXPECT_EQ(TVekoggettoEditor(*page).ReferenceKindTo(pic->Id()), 1);
    EXPECT_EQ(TVekoggettoEditor(*page).ReferenceKindTo(MakeObjectId(internetLink, 0)), 1);
    TVeksetEditor(doc).DeleteObject(pic->Id());
    // The picture on the page came back as number 0 of its kind, and it must go together with its
    // picture.
    EXPECT_TRUE(doc.Objects().GetObject(immagineNew, 0)->IsFree());
    EXPECT_EQ(page->PrimaryBytes(), pageText("<$ffffffff>x<%> and " + tag(MakeObjectId(internetLink, 0))));
    EXPECT_TRUE(referrersOf(doc, pic->Id()).empty());
}

namespace {

const char *const kPasswordKO =
    "Password KO. Please exit from the application without saving, correct the problem, then restart it.";

// The page's text encoded with Password, as a protected page of slot Slot holds it after a load.
void protect(TVekoggetto *page, std::uint8_t slot, const std::string &password)
{
    // The text is encoded in a stream and put back as raw data, and the protection byte is set to
    // the bare slot number. A value of 128 or less tells the document that the text is still
    // encoded.
    plat::MemoryStream s(text(page));
    ASSERT_TRUE(EncodePageStream(s, password));
    Fixture::setData(page, s.data());
    page->Record.setU8(rec::page::Protection, slot);
}

} // namespace

// A protected page can name a deleted object just like an open one, but its text has to be decoded
// first. Three situations stand side by side: the stored password is right, it is wrong, or there
// is none. Pages that cannot be opened must come through unchanged.
TEST(DeleteObjects, ProtectedPagesAreDecodedWithTheirStoredPasswordsFirst)
{
    ScriptedPrompter prompts;
    Fixture f;
    const std::string store = f.doc.PrivateFolder().PasswordStoreName();
    TVekoggetto *target = f.page("target");
    TVekoggetto *pic = f.picture("pic");
    TVekoggetto *shown = f.placed(pic->Number);
    TVekoggetto *field = f.make(inputStat, rec::field::Check);
    TVekoggetto *open = f.page("open", tag(target->Id()) + tag(shown->Id()));
    TVekoggetto *owner = f.page("owner", tag(field->Id()));
    TVekoggetto *wrong = f.page("wrong", tag(target->Id()));
    TVekoggetto *wrongToo = f.page("wrong too", tag(target->Id()));
    TVekoggetto *unknown = f.page("unknown", tag(target->Id()));
    protect(open, 2, "secret");
    protect(owner, 2, "secret");
    // Two pages share slot 3, whose stored password is wrong. The failure must be reported for the
    // slot once and not again for the second page.
    protect(wrong, 3, "right");
    protect(wrongToo, 3, "right");
    protect(unknown, 4, "nobody knows");
    SetPagePassword(2, store, "secret");
    // Slot 4 gets no password at all. Its page stays closed, and no message may appear for it.
    SetPagePassword(3, store, "not right");
    struct Kept {
        TVekoggetto *page;
        std::string bytes;
    };
    // Keeps the encoded bytes from before the first question, since a failed attempt at decoding
    // must not leave its mark on them either.
    const std::vector<Kept> kept = {{wrong, text(wrong)}, {wrongToo, text(wrongToo)}, {unknown, text(unknown)}};

    // The question before a deletion finds the protected page. A password that fails is reported once and
    // forgotten; the pages it does not open count as naming nothing.
    prompts.expectMessage(kPasswordKO);
    // Page 1 is the one called "open". The two pages with the wrong password and the one without
    // any also tag the target, but they stay encoded and so are not reported.
    EXPECT_EQ(referrersOf(f.doc, target->Id()), std::vector<std::string>{"kind 0 #1 code 1"});
    EXPECT_TRUE(prompts.finished());
    // The failed password is forgotten, so later steps do not try it again. This is why the whole
    // test sees just one message.
    EXPECT_EQ(GetPagePassword(3, store), "");

    TVeksetEditor(f.doc).DeleteObjects({target->Id(), pic->Id(), owner->Id()});
    // Both tags are emptied: the first named the deleted page, and the second named the picture on
    // the page that was cleared with its picture.
    EXPECT_EQ(text(open), pageText("<$ffffffff>x<%><$ffffffff>x<%>"));
    // The value is 128 plus slot 2. The page is held decoded in memory while the slot is still
    // remembered.
    EXPECT_EQ(open->Record.u8(rec::page::Protection), 130) << "encoded again with its password at the next save";
    EXPECT_TRUE(shown->IsFree());
    EXPECT_TRUE(field->IsFree()) << "a protected page takes its elements along";
    for (const Kept &k : kept) {
        EXPECT_EQ(text(k.page), k.bytes) << k.page->DisplayName();
        // The byte stays at its bare slot number, 3 or 4. That is correct because the bytes are
        // still encoded.
        EXPECT_EQ(k.page->Record.u8(rec::page::Protection), k.page == unknown ? 4 : 3);
    }
    // What takes the deleted page's slot is named by no page.
    TVekoggetto *reuse = f.page("reuse");
    // The new page takes over the number, and so the identifier, of the deleted one. An old name
    // left in some page would now silently point at this page.
    ASSERT_EQ(reuse->Number, target->Number);
    EXPECT_TRUE(referrersOf(f.doc, reuse->Id()).empty());
    std::vector<TVekoggetto *> linked;
    TVekoggettoEditor(*open).CollectLinkedObjects(linked);
    EXPECT_TRUE(linked.empty());
    EXPECT_EQ(prompts.seen().size(), 1u);
}

// The decoding must also happen when one object is asked and no pass over the document comes
// first.
TEST(References, ProtectedPagesAskedAloneAreDecodedToo)
{
    Fixture f;
    TVekoggetto *target = f.page("target");
    TVekoggetto *lnk = f.link("http://example.org");
    TVekoggetto *p = f.page("p", tag(target->Id()) + tag(lnk->Id()));
    protect(p, 5, "five");
    SetPagePassword(5, f.doc.PrivateFolder().PasswordStoreName(), "five");
    std::vector<TVekoggetto *> linked;
    // This first question decodes the page. The calls after it work on text that is already
    // readable.
    TVekoggettoEditor(*p).CollectLinkedObjects(linked);
    EXPECT_EQ(linked, (std::vector<TVekoggetto *>{target, lnk}));
    EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(lnk->Id()), 1);
    TVekoggettoEditor(*p).RemoveReferencesTo(target->Id());
    EXPECT_EQ(text(p), pageText("<$ffffffff>x<%>" + tag(lnk->Id())));
    // The value is 128 plus slot 5: decoded in memory and still protected.
    EXPECT_EQ(p->Record.u8(rec::page::Protection), 133);
}

// Text of version 1 writes its tags differently, so it has to be converted before it is searched.
// Each entry point is tried on a fresh old page, because once converted a page would no longer
// show whether the next call does the conversion itself.
TEST(References, TextOfVersionOneIsUpgradedBeforeItsReferencesAreRead)
{
    Fixture f;
    f.page("first"); // page 0: the digits an old tag is misread as
    TVekoggetto *target = f.page("target");
    TVekoggetto *pic = f.picture("pic");
    // The old form: a second "$" before the digits, and pictures named directly.
    const auto oldPage = [&](const std::string &title) {
        TVekoggetto *p = f.page(title);
        Fixture::setData(p, "<P>see <$$" + hex(target->Id()) + ">there</A> and <$" + hex(pic->Id()) + ">" +
                                std::string(1, '\0'));
        p->Record.setU8(rec::page::TextVersion, 1);
        return p;
    };
    // This page is converted by a question, the next one by collecting links, the third by
    // removing a reference and the last by deleting an object.
    TVekoggetto *asked = oldPage("asked");
    EXPECT_EQ(TVekoggettoEditor(*asked).ReferenceKindTo(pic->Id()), 1)
        << "through the picture on a page the upgrade made";
    EXPECT_EQ(asked->Record.u8(rec::page::TextVersion), 2);
    TVekoggetto *collecting = oldPage("collecting");
    std::vector<TVekoggetto *> linked;
    TVekoggettoEditor(*collecting).CollectLinkedObjects(linked);
    // The text also names a picture, but just pages, links and files are collected, so the target
    // stands alone.
    EXPECT_EQ(linked, std::vector<TVekoggetto *>{target});
    TVekoggetto *removing = oldPage("removing");
    TVekoggettoEditor(*removing).RemoveReferencesTo(target->Id());
    EXPECT_EQ(TVekoggettoEditor(*removing).ReferenceKindTo(target->Id()), 0);
    EXPECT_NE(text(removing).find("<$ffffffff>"), std::string::npos);

    TVekoggetto *deleting = oldPage("deleting");
    // Nothing has touched the last page until now. The deletion itself must convert it, or the old
    // picture tag would remain unseen in its text.
    TVeksetEditor(f.doc).DeleteObject(pic->Id());
    EXPECT_TRUE(referrersOf(f.doc, pic->Id()).empty());
    EXPECT_EQ(deleting->Record.u8(rec::page::TextVersion), 2);
    // All four pages named the picture in the old form. Each has now been converted, so none may
    // still lead to it.
    for (TVekoggetto *p : {asked, collecting, removing, deleting})
        EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(pic->Id()), 0) << p->DisplayName();
}

// ---------------------------------------------------------------------------------------------------------------
// Objects that name each other

TEST(References, CyclesOfLinksAndElementsEnd)
{
    // Objects here name each other in circles, and each call must come to an end. The two jumps
    // name one another, while a third jump and a reference element name themselves.
    Fixture f;
    TVekoggetto *s1 = f.jump(-1);
    TVekoggetto *s2 = f.jump(s1->Id());
    s1->Record.setI32(rec::speclink::Target, s2->Id());
    TVekoggetto *self = f.jump(-1);
    self->Record.setI32(rec::speclink::Target, self->Id());
    TVekoggetto *selfRef = f.element(rec::element::Reference, -1);
    selfRef->Record.setI32(rec::element::Subject, selfRef->Id());
    TVekoggetto *button = f.make(bottoneCGI, rec::button::Submit);
    button->Record.setI32(rec::button::Target, s1->Id());
    TVekoggetto *p = f.page("p", tag(s1->Id()) + tag(self->Id()) + tag(selfRef->Id()) + tag(button->Id()));

    // The page shows the first jump and finds the second one as its target, which gives the
    // special-link code 10.
    EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(s2->Id()), 10);
    // The text tags this jump directly. That hit counts as a plain tag with code 1, although the
    // jump is also its own target.
    EXPECT_EQ(TVekoggettoEditor(*p).ReferenceKindTo(self->Id()), 1);
    // A jump takes its name from its target. Going round in a circle never reaches a real name, so
    // the result is empty.
    EXPECT_EQ(s1->DisplayName(), "");
    EXPECT_EQ(self->DisplayName(), "");
    EXPECT_EQ(selfRef->DisplayName(), "");
    EXPECT_FALSE(s1->Description().empty());
    // A description holds 255 characters at most, and the circle must not push it past that.
    EXPECT_LE(button->Description().size(), 255u);
    EXPECT_EQ(selfRef->Description(), "");
    std::vector<TVekoggetto *> linked;
    TVekoggettoEditor(*p).CollectLinkedObjects(linked);
    EXPECT_TRUE(linked.empty());
    TVeksetEditor(f.doc).RemoveReferencesEverywhere(s2->Id());
    // Removing the second jump empties the first one's target and so breaks the circle. The button
    // names the first jump, which still exists, and keeps it.
    EXPECT_EQ(s1->Record.i32(rec::speclink::Target), -1);
    EXPECT_EQ(button->Record.i32(rec::button::Target), s1->Id());
}

// ---------------------------------------------------------------------------------------------------------------
// The pages, links and files an object leads to

TEST(LinkedObjects, EveryKindThatLeadsSomewhere)
{
    // Collecting follows jumps, zones and elements until it reaches a page, a link or a file.
    // Pictures and the objects on the way are not listed, and nothing is listed twice.
    Fixture f;
    TVekoggetto *p1 = f.page("one");
    TVekoggetto *p2 = f.page("two");
    TVekoggetto *p3 = f.page("three");
    TVekoggetto *l1 = f.link("http://a.example");
    TVekoggetto *l2 = f.link("http://b.example");
    TVekoggetto *file = f.file("f.zip");
    TVekoggetto *pic = f.picture("pic");
    TVekoggetto *j2 = f.jump(p2->Id());
    TVekoggetto *closer = f.make(speclink, rec::speclink::CloseWindow);
    // The target is filled in to show that a link which closes a window is not followed, even when
    // it has one.
    closer->Record.setI32(rec::speclink::Target, p3->Id());
    TVekoggetto *q = f.placed(pic->Number);
    Fixture::setZone(q, 0, l2->Id());
    Fixture::setZone(q, 5, j2->Id());
    TVekoggetto *ref = f.element(rec::element::Reference, file->Id());
    TVekoggetto *start = f.page("start", tag(p1->Id()) + tag(pic->Id()) + tag(closer->Id()) + tag(q->Id()) +
                                             tag(p1->Id()) + tag(ref->Id()) + tag(l1->Id()));
    start->Record.setI32(rec::page::NextSlide, p3->Id());
    start->Record.setI32(rec::page::HeaderPage, -1);
    start->Record.setI32(rec::page::FooterPage, l1->Id());
    Fixture::setNotes(start, "!RefI:" + hex(pic->Id()) + " !RefL:" + hex(l2->Id()) + " !RefL:" + hex(l2->Id()));

    std::vector<TVekoggetto *> linked;
    TVekoggettoEditor(*start).CollectLinkedObjects(linked);
    // Notes first, then the text in order (each named object searched), then next slide, header and footer.
    EXPECT_EQ(linked, (std::vector<TVekoggetto *>{l2, p1, p2, file, l1, p3}));

    TVekoggetto *comp = f.component("c", {file->Id(), pic->Id()}, {{"pg", "6"}, {"fl", "8"}, {"im", "7"}});
    // The values stand in another order than the definitions. The image property holds the digits
    // of a page, which must not be followed, because its type says image. The file comes first, by
    // way of the component, then the page from "pg".
    TVekoggetto *inst = f.instance(
        comp->Id(),
        {{"im", std::to_string(p1->Id())}, {"fl", std::to_string(file->Id())}, {"pg", std::to_string(p2->Id())}});
    TVekoggetto *ds = f.make(dbloc);
    ds->Record.setI32(rec::datasource::Links, j2->Id());
    // Offset 12 is the fourth slot of the data source. The empty slots between the two links must
    // be passed over.
    ds->Record.setI32(rec::datasource::Links + 12, l1->Id());
    TVekoggetto *floating = f.make(inputStat, rec::field::Floating);
    floating->Record.setI32(rec::field::FloatingPage, p3->Id());
    TVekoggetto *edit = f.make(inputStat, rec::field::Edit);
    edit->Record.setI32(rec::field::FloatingPage, p3->Id());
    TVekoggetto *button = f.make(bottoneCGI, 2);
    button->Record.setI32(rec::button::Target, j2->Id());
    TVekoggetto *sound = f.make(multiMedia, rec::media::Sound);
    sound->Record.setI32(rec::media::Played, file->Id());
    TVekoggetto *plugin = f.make(multiMedia, rec::media::Plugin);
    // The plug-in names a file, and ReferenceKindTo reports such a name with code 14. It still
    // leads nowhere here, so the two functions do not treat a plug-in alike.
    plugin->Record.setI32(rec::media::Played, file->Id());
    TVekoggetto *freed = f.jump(p1->Id());
    freed->Clear();

    struct Case {
        const char *what;
        TVekoggetto *from;
        std::vector<TVekoggetto *> expected;
    };
    const std::vector<Case> cases = {
        {"jump", j2, {p2}},
        {"close-window link", closer, {}},
        {"reference element", ref, {file}},
        {"component", comp, {file}},
        {"instance: component, then page and file values", inst, {file, p2}},
        {"data source", ds, {p2, l1}},
        {"floating field", floating, {p3}},
        {"edit box", edit, {}},
        {"button", button, {p2}},
        {"sound", sound, {file}},
        {"plug-in", plugin, {}},
        {"picture on a page", q, {l2, p2}},
        {"free object", freed, {}},
    };
    for (const Case &c : cases) {
        std::vector<TVekoggetto *> got;
        TVekoggettoEditor(*c.from).CollectLinkedObjects(got);
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // What the list already holds is not added again.
    std::vector<TVekoggetto *> got{p2};
    TVekoggettoEditor(*ds).CollectLinkedObjects(got);
    EXPECT_EQ(got, (std::vector<TVekoggetto *>{p2, l1}));
}

// ---------------------------------------------------------------------------------------------------------------
// Display names and descriptions

namespace {

// Stands in for the printed form of an object. It reports a fixed class and size and ignores the
// object it is given, so that the size test can compare plain numbers.
class FakeTwin : public QObject, public TPrintableTwin {
public:
    PrintableClass cls;
    int width, height;
    FakeTwin(PrintableClass c, int w, int h) : cls(c), width(w), height(h) {}
    void SetObject(TVekoggetto *) override {}
    PrintableClass TwinClass() const override { return cls; }
    int TwinWidth() const override { return width; }
    int TwinHeight() const override { return height; }
};

using testing_support::FakeControl;

// A page that shows no animation.
struct BarePage : testing_support::PageDouble {
    BarePage() { animated = false; }
};

// Installs a control factory for one test and takes it away again.
class ControlFactoryScope {
public:
    explicit ControlFactoryScope(std::function<FakeControl *()> make)
    {
        // The factory is copied into the shared engine and returns the same kind of control
        // whatever class, object or page it is asked for.
        Engine().Controls = [make](ControlClass, TVekoggetto &, TVekPageModel &) -> QObject * { return make(); };
    }
    // The engine outlives the test. Without this, a factory holding references to the test's local
    // variables would stay installed after they are gone.
    ~ControlFactoryScope() { Engine().Controls = nullptr; }
};

// A document file with the header, the kind table and the records of its pages, as the writer stores them.
void writeDocumentWithPages(const std::string &path, const std::vector<std::string> &titles)
{
    // The highest kind is 0, so the file holds an entry for pages alone.
    VekHeader h;
    h.setDefaults("test", 96);
    h.setU8(VekHeader::OfsHighestKind, 0);
    std::string bytes(reinterpret_cast<const char *>(h.data()), VekHeader::Size);
    // The entry gives the record size of 292 bytes and the number of pages. The records begin at
    // byte 1994, so the gap is filled with zero bytes. With three titles the file is 1994 + 3 *
    // 292 = 2870 bytes long.
    bytes += le32(0) + le32(292) + le32(static_cast<std::int32_t>(titles.size()));
    bytes.resize(1994, '\0');
    for (const auto &title : titles) {
        // A record starts as 292 bytes of FF, which read as -1 in the fields that hold references.
        // The title is stored with its length in byte 5 and its characters from byte 6: for
        // "Cover" byte 5 is 5 and the letters fill bytes 6 to 10. The replacement has the same
        // length, so the record does not grow.
        std::string rec(292, '\xFF');
        rec[5] = static_cast<char>(title.size());
        rec.replace(6, title.size(), title);
        bytes += rec;
    }
    plat::MemoryStream(bytes).saveToFile(path);
}

} // namespace

// Each case builds an object and compares two texts: the name shown in lists and the longer
// description. Where a description has two parts, a short one comes first and a bar separates it
// from the full one.
TEST(Names, DisplayNamesAndDescriptionsOfEveryKind)
{
    Fixture f;
    TVekoggetto *intro = f.page("Intro");
    TVekoggetto *sunset = f.picture("Sunset");
    TVekoggetto *song = f.file("song.wav");
    TVekoggetto *clip = f.file("clip.avi");
    TVekoggetto *frames = f.named(mappaFrame, "Frames");
    TVekoggetto *gallery = f.component("Gallery", {}, {});
    TVekoggetto *web = f.link("http://x.org");
    const std::string n = std::to_string(intro->Number);
    // A jump's notes start behind 22 bytes of other data. The jump with short notes below has no
    // such block, and its notes are not shown.
    const std::string notesBlock(22, '\x01');

    using Build = std::function<TVekoggetto *()>;
    // Returns a builder and not an object, so the jump is made when its case runs. The arguments
    // are copied into the builder because they end with this call, while the fixture and the page
    // live as long as the test.
    const auto jump = [&](int mode, std::string window = {}, std::int32_t anchor = -1) {
        return [&f, &intro, mode, window, anchor]() {
            TVekoggetto *s = f.jump(intro->Id(), mode);
            s->Record.setStr(rec::speclink::WindowName, rec::speclink::WindowNameLen, window);
            s->Record.setI32(rec::speclink::Anchor, anchor);
            return s;
        };
    };
    // The window name is set for each special link, although just the closing link shows it. The
    // flag tells an object without data apart from one that was given some.
    const auto special = [&](int subtype, std::string primary = {}, bool withData = false) {
        return [&f, subtype, primary, withData]() {
            TVekoggetto *s = f.make(speclink, subtype);
            s->Record.setStr(rec::speclink::WindowName, rec::speclink::WindowNameLen, "popup1");
            if (withData)
                Fixture::setData(s, primary);
            return s;
        };
    };
    // The value and the mark that it is set are separate. An edit box with the value "Bob" but
    // without the mark shows no value, whereas a hidden field and a radio button show theirs
    // either way.
    const auto field = [&](int subtype, std::string name, std::string value = {}, bool valueSet = false) {
        return [&f, subtype, name, value, valueSet]() {
            TVekoggetto *o = f.named(inputStat, name, subtype);
            o->Record.setStr(rec::field::Value, rec::field::ValueLen, value);
            o->Record.setU8(rec::field::ValueSet, valueSet ? 1 : 0);
            return o;
        };
    };
    // The subject's meaning depends on the subtype. It is an identifier for references, but a
    // plain number for an anchor, a link element, a parameter or a file element: number 4 gives
    // "Anchor: a4".
    const auto element = [&](int subtype, std::int32_t subject, std::string primary = {}) {
        return [&f, subtype, subject, primary]() {
            TVekoggetto *e = f.element(subtype, subject);
            if (!primary.empty())
                Fixture::setData(e, primary);
            return e;
        };
    };
    const auto button = [&](int subtype, std::string label, ObjectId target) {
        return [&f, subtype, label, target]() {
            TVekoggetto *b = f.named(bottoneCGI, label, subtype);
            b->Record.setI32(rec::button::Target, target);
            return b;
        };
    };
    const auto media = [&](int subtype, ObjectId played) {
        return [&f, subtype, played]() {
            TVekoggetto *m = f.make(multiMedia, subtype);
            m->Record.setI32(rec::media::Played, played);
            return m;
        };
    };
    // The address is 7 + 120 = 127 characters long. Twice that plus the ten characters of "|Link
    // to: " makes 264, so the description has to be cut to 255.
    const std::string longAddress = "http://" + std::string(120, 'a');
    // A marker for the loop below and not an expected name: the free object's case checks its
    // description alone.
    const std::string kNotShown = "(the name of a free object is not shown)";

    struct Case {
        const char *what;
        Build build;
        std::string name;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"page", [&] { return intro; }, "Intro", "Intro|Link to: Intro (" + n + ")"},
        {"web link", [&] { return web; }, "http://x.org", "http://x.org|Link to: http://x.org"},
        {"mail link", [&] { return f.link("mailto:ann@example.org"); }, "mailto:ann@example.org",
         "ann@example.org|Link to e-mail: ann@example.org"},
        {"program link", [&] { return f.link("prog:calc.exe"); }, "prog:calc.exe", "prog:calc.exe"},
        {"run link", [&] { return f.link("RUN:notepad"); }, "RUN:notepad", "RUN:notepad"},
        {"long address, 255 at most", [&] { return f.link(longAddress); }, longAddress,
         (longAddress + "|Link to: " + longAddress).substr(0, 255)},
        {"missing document", [&] { return f.link("pellio:nofile.vek|7"); }, "pellio:nofile.vek|7",
         "nofile.vek Pag.:7|Link to hypertext: nofile.vek Pag.:7"},
        {"file", [&] { return song; }, "song.wav", "song.wav|Link to file: song.wav"},
        {"keyword", [&] { return f.named(keyword, "alpha"); }, "alpha", ""},
        {"picture", [&] { return sunset; }, "Sunset", "Sunset"},
        {"program", [&] { return f.named(programma, "Calc", 2); }, "Calc", ""},
        {"table", [&] { return f.table({}); }, "", ""},
        {"frame set", [&] { return frames; }, "Frames", ""},
        {"jump, mode 0", jump(0), "Intro", "Intro|Here we replace current window with the page: Intro @" + n},
        {"jump, mode 1", jump(1, "main"), "Intro", "Intro|Here we replace frame \"main\" with the page: Intro @" + n},
        {"jump, mode 2", jump(2, "w"), "Intro",
         "Intro|Here we create in independent window \"w\"  the page: Intro @" + n},
        {"jump, mode 3", jump(3, "w"), "Intro", "Intro|Here we create new browser \"w\"  the page: Intro @" + n},
        {"jump, mode 4, anchor", jump(4, "w", 3), "Intro",
         "Intro|Here we create in popup \"w\"  the page: Intro #a3 @" + n},
        {"jump, mode 5", jump(5), "Intro", "Intro|Here we jump to the page: Intro @" + n},
        {"jump, mode 6", jump(6, "", 2), "--", "Here we jump in current page, to anchor:  #a2 @" + n},
        {"jump to a frame set",
         [&] {
             // The flag changes the wording from page to frame set. The name of the frame set
             // appears as the display name but is left out of the description, which shows just
             // its number.
             TVekoggetto *s = f.jump(frames->Id());
             s->Record.setU8(rec::speclink::TargetIsFrameSet, 1);
             return s;
         },
         "Frames", "|Here we replace current window with the frame set:  @" + std::to_string(frames->Number)},
        {"jump without target", [&] { return f.jump(-1); }, "", "|Here we replace current window with the page: "},
        {"jump with notes",
         [&] {
             TVekoggetto *s = f.jump(intro->Id(), 5);
             Fixture::setNotes(s, "remember", notesBlock);
             return s;
         },
         "Intro", "Intro|Here we jump to the page: Intro @" + n + "\r\n----------\r\nremember"},
        {"jump with short notes",
         [&] {
             TVekoggetto *s = f.jump(intro->Id(), 5);
             // Too little data for the leading block, so the description must be the same as that
             // of a jump without notes.
             Fixture::setNotes(s, "x");
             return s;
         },
         "Intro", "Intro|Here we jump to the page: Intro @" + n},
        {"close window", special(2), "Close window: popup1", "Close window: popup1|Close window: popup1"},
        {"keywords window", special(3), "keywords window", "Keywords|Link to: keywords window"},
        {"previous page", special(4), "previous page", "previous page|Link to: previous page"},
        {"next page", special(5), "next page", "next page|Link to: next page"},
        {"auto import", special(6, "topic1", true), "Auto import", "topic1|Auto import:topic1"},
        {"auto import without text", special(6), "Auto import", "Auto import"},
        {"shopping cart", special(7, "item", true),
         "Add in shopping cart: ", "Add in shopping cart: item|Add in shopping cart: item"},
        {"text element", element(10, -1, "a &amp; b &lt;c&gt;"), "a & b <c>", "a & b <c>"},
        {"element described by its data",
         [&] {
             // An element of this subtype has no text of its own, and the notes text serves as
             // both its name and its description.
             TVekoggetto *e = f.element(11, -1);
             Fixture::setNotes(e, "preview text", "lead");
             return e;
         },
         "preview text", "preview text"},
        {"reference element", element(13, web->Id()), "http://x.org", "http://x.org|Link to: http://x.org"},
        {"anchor", element(14, 4), "Anchor: a4", "Anchor: a4"},
        {"link element", element(15, 4), "", "Link4"},
        {"picture reference", element(21, sunset->Id()), "Image reference: Sunset", "Image reference:"},
        {"page or link reference without subject", element(22, -1),
         "Page or link reference:", "Page or link reference:"},
        {"page text place", element(23, intro->Id()), "Put here the text of page #: Intro",
         "Put here the text of page #:"},
        {"master reference", element(24, -1), "Master object reference:", "Master object reference:"},
        {"width", element(25, -1), "X size", "X size"},
        {"height", element(26, -1), "Y size", "Y size"},
        {"parameter", element(27, 5, "p1"), "p1", "Parameter: p1"},
        {"parameter without text", element(27, 5), "File #5", "Parameter: "},
        {"file element", element(28, 6, "f.txt"), "f.txt", "File: f.txt"},
        {"custom component", [&] { return gallery; }, "Gallery", "Gallery|Custom  Gallery"},
        {"data source", [&] { return f.named(dbloc, "db1"); }, "db1", ""},
        {"picture on a page", [&] { return f.named(immagineNew, "photo"); }, "photo", ""},
        {"paragraph style", [&] { return f.named(stileParagrafo, "Body"); }, "Body", ""},
        {"font face", [&] { return f.named(fontFace, "Arial"); }, "Arial", ""},
        {"edit box", field(1, "name", "Bob"), "name", "Edit box: name"},
        {"edit box with value", field(1, "name", "Bob", true), "name", "Edit box: name\r\n(Bob)"},
        {"password box", field(2, "pw"), "pw", "Password box: pw"},
        {"file box", field(3, "up", "c:\\x", true), "up", "File box: up\r\n(c:\\x)"},
        {"text box", field(4, "memo", "v", true), "memo", "Text box: memo"},
        {"hidden field", field(5, "h", "v"), "h", "Invisible: h\r\n(v)"},
        {"radio button", field(6, "r", "1"), "r", "Radio button: r\r\n(1)"},
        {"check box", field(7, "c"), "c", "Check box: c"},
        {"list", field(8, "l"), "l", "List: l"},
        {"combo list", field(9, "cb"), "cb", "Combo list: cb"},
        {"floating field", field(18, "fl"), "fl", ""},
        {"field with notes",
         [&] {
             TVekoggetto *o = field(7, "c")();
             Fixture::setNotes(o, "asked twice", "");
             return o;
         },
         "c", "Check box: c\r\n----------\r\nasked twice"},
        {"dynamic edit box", [&] { return f.named(inputDin, "d", 1); }, "d", "Dyn edit box: d"},
        {"live list", [&] { return f.named(inputDin, "d", 11); }, "d", "Live list, server side"},
        {"server HTML", [&] { return f.named(inputDin, "d", 12); }, "d", "HTML, server side"},
        {"dynamic text box", [&] { return f.named(inputDin, "d", 2); }, "d", ""},
        {"submit button", button(1, "Send", -1), "Send", "Button for submit: Send"},
        {"reset button without label", button(3, "", -1), "", "Button for reset"},
        {"button with target", button(2, "Go", intro->Id()), "Go", "Intro|Link to: Intro (" + n + "): Go"},
        {"form start", [&] { return f.named(inizioForm, "f1"); }, "f1", "Form start: f1"},
        {"sound", media(1, song->Id()), "", "Sound: \r\n(song.wav)"},
        {"sound without file", media(2, -1), "", "Sound: \r\n()"},
        {"video", media(4, clip->Id()), "", "Video: \r\n(clip.avi)"},
        {"plug-in",
         [&] {
             // The plug-in has no file, and its description shows the notes text where a sound or
             // a video shows its file name in brackets.
             TVekoggetto *m = media(5, -1)();
             Fixture::setNotes(m, "<applet>", "");
             return m;
         },
         "", "Java / ActiveX / Embed: \r\n<applet>"},
        {"instance", media(6, gallery->Id()), "", "Custom \r\n(Gallery)"},
        {"free object",
         [&] {
             TVekoggetto *o = f.link("gone");
             o->Clear();
             return o;
         },
         kNotShown, "Undefined."},
    };
    for (const Case &c : cases) {
        // Built once, so that the name and the description are read from the same object.
        TVekoggetto *o = c.build();
        if (c.name != kNotShown) {
            EXPECT_EQ(o->DisplayName(), c.name) << c.what;
        }
        EXPECT_EQ(o->Description(), c.description) << c.what;
    }
}

// A link to a page of another document shows that page's title, which has to be read from the
// other file.
TEST(Names, LinksToOtherDocumentsShowThePageTitleFromTheFile)
{
    Fixture f;
    const std::string book = testing_support::testRoot() + "/book.vek";
    writeDocumentWithPages(book, {"Cover", "Chapter one", "Chapter two"});
    ASSERT_LT(book.size(), 110u) << "a link address holds 127 characters";
    // Pages are counted from 0, so number 1 of the three titles is "Chapter one".
    TVekoggetto *found = f.link("pellio://" + book + "|1");
    EXPECT_EQ(found->Description(),
              (book + " Pag.:Chapter one|Link to hypertext: " + book + " Pag.:Chapter one").substr(0, 255));
    // The file has no page 9. The description then shows the number as it stands in the address,
    // just as it does for a document that does not exist.
    TVekoggetto *beyond = f.link("pellio://" + book + "|9");
    EXPECT_EQ(beyond->Description(), (book + " Pag.:9|Link to hypertext: " + book + " Pag.:9").substr(0, 255));
}

// A reference element can be shown inside a second document that wraps the first. Its description
// then looks up the subject there, while its display name stays with its own document.
TEST(Names, ReferenceElementsWithControlsNameTheirSubjectInTheWrapperDocument)
{
    Fixture f;
    Fixture wrapper;
    TVekoggetto *inWrapper = wrapper.picture("Wrapped");
    TVekoggetto *local = f.picture("Local");
    // Both pictures have the same identifier in their own documents. The name that appears
    // therefore tells which of the two documents was searched.
    ASSERT_EQ(inWrapper->Id(), local->Id());
    f.doc.WrapperSet = &wrapper.doc;
    TVekoggetto *e = f.element(rec::element::PictureRef, local->Id());
    // Without a control the description gives no name at all, even though a wrapper document is
    // set.
    EXPECT_EQ(e->Description(), "Image reference:");
    ControlFactoryScope scope([] { return new FakeControl; });
    BarePage page;
    ASSERT_NE(e->CreateControl(&page), nullptr);
    EXPECT_EQ(e->Description(), "Image reference: Wrapped");
    EXPECT_EQ(e->DisplayName(), "Image reference: Local");
    f.doc.WrapperSet = nullptr;
    // The control is still there, but no wrapper document is left to search. The name is empty,
    // and the space after the colon remains.
    EXPECT_EQ(e->Description(), "Image reference: ");
}

// ---------------------------------------------------------------------------------------------------------------
// Equality

TEST(Equality, LinksKeywordsPicturesAndStyles)
{
    // Equality compares the content that matters for a kind and not the identity of an object.
    // Addresses must match to the letter case, and the same text in another kind does not count.
    Fixture f;
    TVekoggetto *a = f.link("http://a.example");
    EXPECT_TRUE(a->EqualsObject(*f.link("http://a.example")));
    EXPECT_FALSE(a->EqualsObject(*f.link("http://A.example")));
    EXPECT_FALSE(a->EqualsObject(*f.named(keyword, "http://a.example")));
    EXPECT_TRUE(f.named(keyword, "k")->EqualsObject(*f.named(keyword, "k")));
    TVekoggetto *freed = f.link("http://a.example");
    freed->Clear();
    // A cleared object equals nothing, not even one that holds what it held before.
    EXPECT_FALSE(freed->EqualsObject(*a));
    // Several links with this address exist by now. The search must return the first one made, not
    // the one it was called with.
    EXPECT_EQ(f.doc.Objects().FindEqualObject(*f.link("http://a.example")), a);

    // The size field is set together with the data, so that the record agrees with its bytes. The
    // pictures share one name and differ in their data alone.
    const auto picture = [&](const std::string &bytes) {
        TVekoggetto *p = f.picture("p");
        Fixture::setData(p, bytes);
        p->Record.setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
        return p;
    };
    TVekoggetto *gif = picture("GIF89a-1");
    EXPECT_TRUE(gif->EqualsObject(*picture("GIF89a-1")));
    EXPECT_FALSE(gif->EqualsObject(*picture("GIF89a-2")));
    EXPECT_FALSE(gif->EqualsObject(*picture("GIF89a-12")));
    // Two tables made in the same way are not equal: tables are not compared by their content.
    EXPECT_FALSE(f.table({})->EqualsObject(*f.table({})));

    TVekoggetto *body = f.named(stileParagrafo, "Body");
    TVekoggetto *sameLook = f.named(stileParagrafo, "Other name");
    // The name of a style does not count, just its look. Changing the font below makes the two
    // differ.
    EXPECT_TRUE(body->EqualsObject(*sameLook));
    sameLook->Record.setStr(rec::style::FontName, rec::style::FontNameLen, "Courier New");
    EXPECT_FALSE(body->EqualsObject(*sameLook));
    // The default styles compare their formats alone.
    TVekoggetto *noStyle = f.doc.Styles().DefaultStyle(0);
    sameLook->Record.setI16(rec::style::LeftMargin, 10);
    sameLook->Record.setI16(rec::style::RightMargin, 10);
    // The style still has the other font from above and now has two margins as well, yet it equals
    // the default style. A change of size is what makes them differ.
    EXPECT_TRUE(noStyle->EqualsObject(*sameLook));
    sameLook->Record.setI16(rec::style::Size, 12);
    EXPECT_FALSE(noStyle->EqualsObject(*sameLook));
    EXPECT_FALSE(EqualsStyle(*noStyle, *sameLook));
}

// ---------------------------------------------------------------------------------------------------------------
// Property-list streams

TEST(PropertyList, CountsLinesAndStaysInsideTheData)
{
    struct Case {
        const char *what;
        std::string data;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // The stream starts with a count of lines, two for each property, so a count of 4 means two
    // properties. The smaller of the count and the real lines wins: 6 over four lines gives two,
    // and a huge count gives what is there. A name without its value line is dropped, as in the
    // case with three lines. A lone CR or LF ends a line just as the pair does.
    const std::vector<Case> cases = {
        {"count 6 over 4 lines", le32(6) + "a\r\n1\r\nb\r\n2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"fewer lines counted", le32(2) + "a\r\n1\r\nb\r\n2\r\n", {{"a", "1"}}},
        {"odd last line", le32(3) + "a\r\n1\r\nb", {{"a", "1"}}},
        {"last line without break", le32(4) + "a\r\n1\r\nb\r\n2", {{"a", "1"}, {"b", "2"}}},
        {"lone LF and CR", le32(4) + "a\n1\rb\r\n2", {{"a", "1"}, {"b", "2"}}},
        {"empty value", le32(2) + "a\r\n\r\n", {{"a", ""}}},
        {"negative count", le32(-4) + "a\r\n1\r\n", {}},
        {"huge count", le32(0x7FFFFFFF) + "a\r\n1\r\n", {{"a", "1"}}},
        {"too short", std::string("\x02\x00\x00", 3), {}},
    };
    for (const Case &c : cases) {
        const auto got = ReadPropertyList(c.data);
        // The sizes have to agree before the loop starts, since it uses one index for both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Name, c.expected[i].first) << c.what;
            EXPECT_EQ(got[i].Text, c.expected[i].second) << c.what;
            // Besides the text, each entry tells where its value lies in the data, so that a value
            // can be replaced in place. In a stream starting with "a", a line break and "1", the
            // value is at byte 4 + 3 = 7 and has length 1.
            EXPECT_EQ(c.data.substr(got[i].TextPos, got[i].TextLen), got[i].Text) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sizes of controls and printed objects

TEST(Sizes, PrintSizeThroughTheTwin)
{
    Fixture f;
    struct Case {
        const char *what;
        TOggettiHel kind;
        int subtype;
        PrintableClass twin;
        ObjectSize expected;
    };
    // The two arguments of PrintSize are percentages for width and height. A twin of 300 by 40 at
    // 150 and 50 gives 300 * 150 / 100 = 450 and 40 * 50 / 100 = 20. A table keeps the size it
    // reports, and the placeholder of a field gives a fixed 0 by 10, whereas that of a link
    // element is scaled like a picture.
    const Case cases[] = {
        {"table sizes itself", tabellaHtml, 2, PrintableClass::TMyyTableP, {300, 40}},
        {"picture scaled", immagineNew, 1, PrintableClass::TMyyImageP, {450, 20}},
        {"placeholder of a field", inputStat, 1, PrintableClass::TMyyRectangleP, {0, 10}},
        {"placeholder of a link element", shortObj, 15, PrintableClass::TMyyRectangleP, {450, 20}},
    };
    for (const Case &c : cases) {
        TVekoggetto *o = f.make(c.kind, c.subtype);
        // Before a twin exists there is nothing to measure, so the size is empty.
        EXPECT_EQ(o->PrintSize(150, 50), ObjectSize{}) << c.what << " without a twin";
        Engine().Printables = [&](PrintableClass, TVekoggetto &, QObject *) -> QObject * {
            return new FakeTwin(c.twin, 300, 40);
        };
        ASSERT_NE(o->CreatePrintable(nullptr), nullptr) << c.what;
        EXPECT_EQ(o->PrintSize(150, 50), c.expected) << c.what;
    }
}

// The size comes from the control, with small corrections that depend on the kind of object and on
// the mode.
TEST(Sizes, ControlSizeByModeAndKind)
{
    Fixture f;
    BarePage page;
    FakeControl *made = nullptr;
    // Keeps the control made last, so that the loop can set its size after the object has created
    // it.
    ControlFactoryScope scope([&made] { return made = new FakeControl; });
    struct Case {
        const char *what;
        TOggettiHel kind;
        int subtype;
        bool modeDependent;
        bool mode;
        ObjectSize expected;
    };
    // The control is 80 by 30 in each case. Fields and buttons add 2 to the height, which gives
    // 32, but the start of a form does not. The 0 by 10 size needs both a control whose looks
    // depend on the mode and the mode switched on; with the mode off, the control's own size is
    // used.
    const Case cases[] = {
        {"picture", immagineNew, 1, false, true, {80, 30}},
        {"edit box gets 2 more", inputStat, 1, false, false, {80, 32}},
        {"dynamic field gets 2 more", inputDin, 2, false, false, {80, 32}},
        {"button gets 2 more", bottoneCGI, 1, false, false, {80, 32}},
        {"form start does not", inizioForm, 1, false, false, {80, 30}},
        {"looks differ by mode", shortObj, 14, true, true, {0, 10}},
        {"same control while editing", shortObj, 14, true, false, {80, 30}},
    };
    for (const Case &c : cases) {
        TVekoggetto *o = f.make(c.kind, c.subtype);
        // The object has no control yet, so the size must be empty and not left over from the case
        // before.
        EXPECT_EQ(o->ControlSize(c.mode), ObjectSize{}) << c.what << " without a control";
        ASSERT_NE(o->CreateControl(&page), nullptr) << c.what;
        made->width = 80;
        made->height = 30;
        made->modeDependent = c.modeDependent;
        EXPECT_EQ(o->ControlSize(c.mode), c.expected) << c.what;
    }
}
