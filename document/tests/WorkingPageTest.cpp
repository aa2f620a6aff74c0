// Working copies of pages: links made page-local and elements embedded on open, identifiers written back on
// commit, header and footer copies, protected pages that open with their password and fail closed without it,
// and what is read from a page's text (titles, browse sequences, word search, the navigation line, auto import).
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/VekRecords.h"
#include "document/uVekebookpass.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/ObjectEditor.h"
#include "write/VeksetEditor.h"

#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using testing_support::FakeControl;
using testing_support::PageDouble;
using testing_support::ScriptedPrompter;

namespace {

// The message that an open with a stored but failing password must show. The test hands it to the
// prompter before the open, so the wording is compared as a whole.
const char *const kPasswordKO =
    "Password KO. Please exit from the application without saving, correct the problem, then restart it.";
// How the text shown in place of a page that can't be decoded begins. It stops right after
// "pass1=" because letters made by the code under test follow; the test checks only their range
// and count.
const char *const kWrongPasswordStart =
    "<Z S0 >WRONG PASSWORD! If you are the ebook author, you might have deleted or renamed the .vpx text file. "
    "Immediately exit from the application without saving, and restore it. File example: "
    "<Z S0 >[globalpasswords]<Z S0 >pass1=";
// A run tag of 31 characters. The length matters where a repeated tag is expected to become the
// same number of bytes with value 3.
const char *const kRun = "<Y c000000 F\"Arial\" s10 y0 p0 >";

// The form in which page text names an object: "<$", eight lowercase hex digits, ">", 11
// characters in all. The cast to unsigned keeps an identifier's bit pattern, so -1 would come out
// as ffffffff. Tags that the code under test writes with a capital FF are spelled out by hand in
// the tests.
std::string tag(ObjectId id)
{
    return "<$" + IntToLowHex(static_cast<std::uint32_t>(id), 8) + ">";
}

// Adds the zero byte that ends a stored page text. std::string counts it in its size, so a
// comparison with a z() value also checks that the terminator is there, exactly once.
std::string z(std::string s)
{
    s += '\0';
    return s;
}

// The whole primary text with its zero byte. An object without a text in memory gives an empty
// string too, so a test that must tell the two apart looks at PrimaryMemory() itself.
std::string text(const TVekoggetto &o)
{
    return o.PrimaryMemory() ? o.PrimaryMemory()->data() : std::string();
}

// Replaces the primary data with exactly these bytes. No zero byte is added: callers pass the text
// through z() unless an unterminated text is what they want to test.
void setText(TVekoggetto &o, std::string t)
{
    o.SetPrimary(std::make_unique<plat::MemoryStream>(std::move(t)));
}

// Counts the slots of a kind that hold an object not marked free. A cleared object can still be
// found in its slot, so the number of slots alone would not show whether a commit added or
// released something.
int liveCount(const TVekset &doc, int kind)
{
    int n = 0;
    for (int i = 0; i < doc.Objects().SlotCount(kind); ++i)
        if (const TVekoggetto *o = doc.Objects().GetObject(kind, i); o && !o->IsFree())
            ++n;
    return n;
}

// The text box: reads nothing itself; StorePageText leaves the text it was given or puts the user's edit.
class FakeBox : public QObject, public TPageTextBox {
public:
    explicit FakeBox(TVektesto &p) : page(p) {}
    TVektesto &page;
    // The names of the calls in the order they came. Tests compare the whole list, so a call that
    // is missing, doubled or out of order fails as well as one with a wrong value.
    std::vector<std::string> steps;
    int index = -1;
    TVekoggetto *picture = nullptr;
    std::int32_t color = 0;
    bool fixed = false;
    bool readOnly = false;
    // The text that StorePageText puts in the page, standing for what a user typed. Left unset,
    // the store changes nothing and the commit works on the text the page already holds.
    std::optional<std::string> edited;
    void SetRegistryIndex(int i) override { index = i, steps.push_back("index"); }
    void SetBackPicture(TVekoggetto *p) override { picture = p, steps.push_back("picture"); }
    void SetBackColor(std::int32_t c) override { color = c, steps.push_back("color"); }
    void SetFixedBackground(bool on) override { fixed = on, steps.push_back("fixed"); }
    void SetReadOnly(bool on) override { readOnly = on, steps.push_back("readonly"); }
    void LoadFromPage() override { steps.push_back("load"); }
    void StorePageText() override
    {
        // The edit goes into the working copy here, still with its page-local identifiers and
        // registry indexes. The commit turns those into stored identifiers afterwards, which is
        // why tests can write such tags in an edit.
        steps.push_back("store");
        if (edited)
            setText(page, *edited);
    }
};

// Gives each test a document of its own and fake controls in place of real ones. A test builds
// stored objects with the add functions, opens a page with open(), may give the copy its controls
// in the view, and commits or drops it. Working copies are locals of the test body, so they are
// gone before the document and the view are destroyed.
class WorkingPage : public ::testing::Test {
protected:
    TVekset doc;
    PageDouble view;
    // The box made last by the factory in SetUp, null until a copy's CreateControl has run. It
    // belongs to the view's object, not to the working copy, so its steps can still be read after
    // a commit.
    FakeBox *box = nullptr;
    // The element controls in the order they were made, which follows the page's list of embedded
    // elements: the main text's come first, then those of its header. Their QObject parent owns
    // them.
    std::vector<FakeControl *> controls;
    // Only its address counts: tests check that the pointer given at the open arrives in both the
    // copy and the stored page.
    int context = 0;

    void SetUp() override
    {
        InstallDocumentWriter(Engine());
        // Both factories hold a pointer to this fixture, so they are set anew before every test.
        Engine().Controls = [this](ControlClass, TVekoggetto &, TVekPageModel &page) -> QObject * {
            auto *c = new FakeControl;
            // The parent deletes the control together with the page's object. A test that looks at
            // a control after its page is gone needs a QPointer.
            c->setParent(page.PageObject());
            controls.push_back(c);
            return c;
        };
        Engine().TextBoxes = [this](TVektesto &page, TVekPageModel &v) -> QObject * {
            box = new FakeBox(page);
            box->setParent(v.PageObject());
            return box;
        };
    }
    // Makes a stored page. The text is set after InitNew and so replaces whatever that call left
    // there, and it is taken byte for byte. A successful commit puts the working copy in this
    // page's slot, so tests that need the old number or identifiers later read them first.
    TVekoggetto *addPage(const std::string &t)
    {
        auto p = doc.Objects().NewObject(testoHtml);
        p->InitNew();
        setText(*p, t);
        return doc.Objects().Register(std::move(p));
    }
    TVekoggetto *addLink(const std::string &address)
    {
        return doc.Objects().Register(TVeksetEditor(doc).NewLinkObject(address));
    }
    // Makes a stored object of any kind. The subtype is set last and must be a live one of that
    // kind, because the numbers mean different things from kind to kind: in the table of
    // VekFixture.h, 3 marks a free object of kind 0, while for kind 10 it is 0.
    TVekoggetto *addObject(TOggettiHel kind, std::uint8_t subtype)
    {
        auto o = doc.Objects().NewObject(kind);
        o->InitNew();
        o->SetSubtype(subtype);
        return doc.Objects().Register(std::move(o));
    }
    // A special link that leads on to another object. The target is a stored identifier with the
    // kind in the top byte and the number below it, so 0 means page 0.
    TVekoggetto *addJump(ObjectId target)
    {
        TVekoggetto *s = addObject(speclink, rec::speclink::Jump);
        s->Record.setI32(rec::speclink::Target, target);
        return s;
    }
    // Opens a page the way most tests need it, with the fixture's context. The caller owns the
    // copy; dropping it without a commit also releases what the page had taken over.
    std::unique_ptr<TVektesto> open(TVekoggetto &page) { return page.CreateWorkingPage(0, false, nullptr, &context); }
    // The name under which the document's page passwords are kept. Tests must set passwords under
    // this same name, or opening a page would not find them.
    std::string storeName() { return doc.PrivateFolder().PasswordStoreName(); }
};

// Reads the identifier at the start of zone z of a placed picture. Zones lie one after another, so
// zone 2 starts at Zones + 2 * ZoneSize. No range check is made.
std::int32_t zone(const TVekoggetto &picture, int z)
{
    return picture.Record.i32(rec::placed::Zones + rec::placed::ZoneSize * static_cast<std::size_t>(z));
}
void setZone(TVekoggetto &picture, int z, std::int32_t v)
{
    picture.Record.setI32(rec::placed::Zones + rec::placed::ZoneSize * static_cast<std::size_t>(z), v);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Opening: page-local links and embedded elements

TEST_F(WorkingPage, OpeningMakesLinksPageLocalAndElementsEmbedded)
{
    TVekoggetto *link = addLink("http://one.example/");
    TVekoggetto *other = addLink("http://two.example/");
    TVekoggetto *jump = addJump(link->Id());
    TVekoggetto *picture = addObject(immagineNew, rec::placed::Live);
    // The picture reaches the first link only through the special link, so opening has to follow
    // two references to make everything local.
    setZone(*picture, 0, jump->Id());
    setZone(*picture, 1, other->Id());
    setZone(*picture, 2, 0); // a page stays a stored identifier
    TVekoggetto *field = addObject(inputStat, rec::field::Check);
    const std::string stored = z("<Z S0 >Go " + tag(link->Id()) + "there<%> " + tag(picture->Id()) + " and " +
                                 tag(field->Id()) + "<Z S0 >end");
    TVekoggetto *page = addPage(stored);

    auto copy = open(*page);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Registered);
    EXPECT_EQ(copy->Number, page->Number);
    EXPECT_EQ(copy->Context, &context);
    EXPECT_EQ(page->Context, &context);
    EXPECT_EQ(text(*page), stored) << "the stored page is never changed by opening it";
    // The two numberings are separate: the link gets 6f and its place among the local objects, the
    // elements get FF and their place among the embedded ones. Both start at 0, and the closing
    // "<%>" of the link is left alone.
    EXPECT_EQ(text(*copy), z("<Z S0 >Go <$6f000000>there<%> <$FF000000> and <$FF000001><Z S0 >end"));

    // The link, and the special link, link and link the picture's zones name, are copies local to the page; the
    // special link's own target was made local before it.
    ASSERT_EQ(copy->Work().LocalObjects.size(), 4u);
    // Entry 0 is the text's own link, because the text is read from the front and this tag comes
    // before the picture's.
    TVekoggetto *localLink = copy->Work().LocalObjects[0];
    EXPECT_NE(localLink, link);
    EXPECT_FALSE(localLink->Registered);
    EXPECT_EQ(localLink->Record.str(rec::link::Address, rec::link::AddressLen), "http://one.example/");
    EXPECT_EQ(localLink->LocalId, 0x6F000000);
    EXPECT_EQ(localLink->Page, copy.get());
    ASSERT_EQ(copy->Work().EmbeddedObjects.size(), 2u);
    TVekoggetto *pictureCopy = copy->Work().EmbeddedObjects[0];
    EXPECT_NE(pictureCopy, picture);
    EXPECT_EQ(pictureCopy->Kind, immagineNew);
    EXPECT_FALSE(pictureCopy->Locked);
    // Local numbers follow the order of copying: 0 is the text's link, 1 the special link's
    // target, 2 the special link itself, 3 the link of zone 1. The first address is therefore
    // copied twice; equal links are brought together again only at the commit.
    EXPECT_EQ(zone(*pictureCopy, 0), 0x6F000002);
    EXPECT_EQ(zone(*pictureCopy, 1), 0x6F000003);
    EXPECT_EQ(zone(*pictureCopy, 2), 0);
    EXPECT_EQ(copy->Work().LocalObjects[2]->Kind, speclink);
    EXPECT_EQ(copy->Work().LocalObjects[2]->Record.i32(rec::speclink::Target), 0x6F000001);
    EXPECT_EQ(copy->Work().LocalObjects[1]->Record.str(rec::link::Address, rec::link::AddressLen),
              "http://one.example/");
    EXPECT_EQ(copy->Work().LocalObjects[3]->Record.str(rec::link::Address, rec::link::AddressLen),
              "http://two.example/");
    EXPECT_EQ(zone(*picture, 0), jump->Id()) << "the stored picture keeps its references";
    // Positions name the "$" of each tag in the copy's own text.
    const std::string t = text(*copy);
    // A position counts from 0 and points at the "$", so one less is the "<". From there 11
    // characters cover the whole tag.
    ASSERT_EQ(copy->Work().EmbeddedPositions.size(), 2u);
    EXPECT_EQ(t.compare(copy->Work().EmbeddedPositions[0] - 1, 11, "<$FF000000>"), 0);
    EXPECT_EQ(t.compare(copy->Work().EmbeddedPositions[1] - 1, 11, "<$FF000001>"), 0);
    EXPECT_EQ(copy->Work().EmbeddedTexts, (std::vector<TVektesto *>{copy.get(), copy.get()}));

    // Look-ups: stored identifiers below 0x08000000 and page-local ones.
    EXPECT_EQ(copy->ObjectById(0x6F000000), localLink);
    // Four local objects exist, numbered 0 to 3, so 4 is the first number past the end.
    EXPECT_EQ(copy->ObjectById(0x6F000004), nullptr);
    EXPECT_EQ(copy->ObjectById(link->Id()), link);
    // The picture's kind puts 0x10 in the top byte, which is above the limit for stored
    // identifiers that a page looks up. Elements are reached through the embedded list instead.
    EXPECT_EQ(copy->ObjectById(picture->Id()), nullptr);
    EXPECT_EQ(copy->ObjectById(-1), nullptr);
    EXPECT_EQ(copy->ObjectById(static_cast<ObjectId>(0xFF000000u)), nullptr);
}

// Opening numbers the embedded elements by their place in the page's own list. Once controls
// exist, the same tags must carry the index each control has in the view's registry, since that is
// how the view finds them.
TEST_F(WorkingPage, ControlsTurnEmbeddedIndexesIntoRegistryIndexes)
{
    TVekoggetto *field = addObject(inputStat, rec::field::Edit);
    TVekoggetto *table = addObject(tabellaHtml, rec::table::Live);
    TVekoggetto *backPicture = addObject(immagine, rec::picture::Gif);
    TVekoggetto *page = addPage(z("<Z S0 >" + tag(field->Id()) + tag(table->Id())));
    // The back picture is stored as a plain slot number, not as an identifier with the kind in its
    // top byte.
    page->Record.setI32(rec::page::BackPicture, backPicture->Number);
    page->Record.setI32(rec::page::BackColor, 0x123456);
    page->Record.setU8(rec::page::FixedBackground, 1);
    view.registry.Add(nullptr); // the page view itself took index 0

    auto copy = open(*page);
    QObject *made = copy->CreateControl(&view);
    ASSERT_EQ(made, box);
    EXPECT_EQ(copy->Control(), made);
    // The index and the whole background are set before the text is loaded. No "readonly" step
    // appears, because an ordinary page leaves the box editable.
    EXPECT_EQ(box->steps, (std::vector<std::string>{"index", "picture", "color", "fixed", "load"}));
    EXPECT_EQ(box->index, 1);
    EXPECT_EQ(box->picture, backPicture);
    EXPECT_EQ(box->color, 0x123456);
    EXPECT_TRUE(box->fixed);
    EXPECT_FALSE(box->readOnly);
    // Index 0 is taken and the box has 1, so the field moves from FF000000 to FF000002 and the
    // table from FF000001 to FF000003.
    EXPECT_EQ(text(*copy), z("<Z S0 ><$FF000002><$FF000003>"));
    // The view's registry holds the elements from here on. The page's lists must be empty, or the
    // same element would be known under two numberings.
    EXPECT_TRUE(copy->Work().EmbeddedObjects.empty());
    EXPECT_TRUE(copy->Work().EmbeddedPositions.empty());
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(view.IndexedObject(2)->Kind, inputStat);
    EXPECT_EQ(view.IndexedObject(3)->Kind, tabellaHtml);
    // Without a view there is nothing to register in, so no control is given back.
    EXPECT_EQ(copy->CreateControl(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Commit

TEST_F(WorkingPage, CommitWritesStoredIdentifiersBackAndReusesEqualLinks)
{
    TVekoggetto *link = addLink("http://one.example/");
    TVekoggetto *other = addLink("http://two.example/");
    TVekoggetto *jump = addJump(link->Id());
    TVekoggetto *picture = addObject(immagineNew, rec::placed::Live);
    setZone(*picture, 0, jump->Id());
    setZone(*picture, 1, other->Id());
    TVekoggetto *field = addObject(inputStat, rec::field::Check);
    TVekoggetto *page =
        addPage(z("<Z S0 >Go " + tag(link->Id()) + "there<%> " + tag(picture->Id()) + " and " + tag(field->Id())));
    // Number and identifiers are read before the commit, because it puts another object in the
    // page's slot and clears the old elements.
    const std::int32_t number = page->Number;
    const ObjectId oldPicture = picture->Id(), oldField = field->Id(), oldJump = jump->Id();
    // The committed page must take over this counter as its revision, which is checked below.
    doc.Header().setI32(VekHeader::OfsSaveCounter, 9);
    const int linksBefore = liveCount(doc, internetLink);

    auto copy = open(*page);
    copy->CreateControl(&view);
    ASSERT_EQ(controls.size(), 2u);
    // Changes the record only when the commit asks the control to store. The new field can show
    // ValueSet 1 only if that call comes before the record goes into the document.
    controls[1]->onStore = [](TVekoggetto &o) { o.Record.setU8(rec::field::ValueSet, 1); };

    // The commit takes ownership of the copy and returns the object that now sits in the page's
    // slot, so only the returned pointer may be used from here on.
    TVektesto *committed = TVektesto::CommitPage(std::move(copy), number, true);
    ASSERT_NE(committed, nullptr);
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, number), committed);
    EXPECT_TRUE(committed->Registered);
    EXPECT_EQ(box->steps.back(), "store");
    EXPECT_EQ(committed->Record.u8(rec::page::TextVersion), 2);
    EXPECT_EQ(committed->Revision(), 9);
    EXPECT_TRUE(committed->Work().LocalObjects.empty());

    // The link is the stored link again; no second link with the same address was registered.
    std::vector<ObjectId> ids = committed->TextReferences();
    // Only the tags in the text count, in text order: link, picture, field. The objects named by
    // the picture's zones are not among them.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], link->Id());
    // Three local copies of links were made at the open, two of them with the same address. All of
    // them must find their stored originals, so the count stays as it was.
    EXPECT_EQ(liveCount(doc, internetLink), linksBefore);
    // The elements are registered anew; the stored page's old elements (and the special link the old picture
    // owned) were cleared with it.
    TVekoggetto *newPicture = doc.Objects().ObjectById(ids[1]);
    TVekoggetto *newField = doc.Objects().ObjectById(ids[2]);
    ASSERT_NE(newPicture, nullptr);
    ASSERT_NE(newField, nullptr);
    EXPECT_EQ(newPicture->Kind, immagineNew);
    EXPECT_EQ(newField->Kind, inputStat);
    EXPECT_NE(ids[1], oldPicture);
    EXPECT_NE(ids[2], oldField);
    // A cleared object can still be looked up and is marked free. The new elements have other
    // identifiers, so an old reference can't silently lead to a new element.
    EXPECT_TRUE(doc.Objects().ObjectById(oldPicture)->IsFree());
    EXPECT_TRUE(doc.Objects().ObjectById(oldField)->IsFree());
    EXPECT_TRUE(doc.Objects().ObjectById(oldJump)->IsFree());
    EXPECT_EQ(controls[1]->stores, 1);
    EXPECT_EQ(newField->Record.u8(rec::field::ValueSet), 1) << "the control stored its state first";
    // The picture's zones name stored objects: a new special link whose target is the stored link, and the
    // other stored link.
    TVekoggetto *newJump = doc.Objects().ObjectById(zone(*newPicture, 0));
    ASSERT_NE(newJump, nullptr);
    EXPECT_EQ(newJump->Kind, speclink);
    EXPECT_FALSE(newJump->IsFree());
    EXPECT_EQ(newJump->Record.i32(rec::speclink::Target), link->Id());
    EXPECT_EQ(zone(*newPicture, 1), other->Id());
    // The page-local number has no meaning once the object is stored, so it is taken back.
    EXPECT_EQ(newPicture->LocalId, NoObject);
}

// An edited text can name things the page doesn't hold. Such identifiers must become -1 and not
// stay in the stored text, where they would point nowhere or at the wrong object; a link made
// while editing must become a stored one.
TEST_F(WorkingPage, CommitDropsUnknownLocalIdentifiersAndStoresNewLinks)
{
    TVekoggetto *link = addLink("http://one.example/");
    TVekoggetto *page = addPage(z("<Z S0 >" + tag(link->Id()) + "a<%>"));
    auto copy = open(*page);
    copy->CreateControl(&view);
    // The opened link holds local number 0, so the adopted one gets 1. The edit below uses that
    // number in its last tag.
    const ObjectId fresh = copy->AdoptLocal(TVeksetEditor(doc).NewLinkObject("http://new.example/"));
    EXPECT_EQ(fresh, 0x6F000001);
    // The user's edit: the link twice, an identifier that names no local object, a registry index without a
    // control, and the new link.
    box->edited = z("<Z S0 ><$6f000000>a<%><$6f000000>b<%><$6f000007>c<%><$FF000063><Z S0 ><$6f000001>new<%>");
    const int linksBefore = liveCount(doc, internetLink);

    TVektesto *committed = TVektesto::CommitPage(std::move(copy), page->Number, false);
    ASSERT_NE(committed, nullptr);
    ASSERT_EQ(liveCount(doc, internetLink), linksBefore + 1);
    const std::vector<ObjectId> ids = committed->TextReferences();
    // The two tags set to -1 are listed as well, so the new link is the fifth reference, at index
    // 4.
    ASSERT_EQ(ids.size(), 5u);
    TVekoggetto *stored = doc.Objects().ObjectById(ids[4]);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Record.str(rec::link::Address, rec::link::AddressLen), "http://new.example/");
    EXPECT_TRUE(stored->Registered);
    // 6f000000 becomes the stored link at both places. 6f000007 names no local object and FF000063
    // no control, so both end as ffffffff; the words around them stay.
    EXPECT_EQ(text(*committed), z("<Z S0 >" + tag(link->Id()) + "a<%>" + tag(link->Id()) + "b<%><$ffffffff>c<%>" +
                                  "<$ffffffff><Z S0 >" + tag(stored->Id()) + "new<%>"));
}

// Editing can leave the same run tag several times in a row of text. The commit blanks a tag that
// repeats the current one, byte for byte, so the text keeps its length and later positions stay
// right.
TEST_F(WorkingPage, RepeatedRunTagsBecomeBytesThreeUntilAParagraphOrTableEnds)
{
    TVekoggetto *table = addObject(tabellaHtml, rec::table::Live);
    TVekoggetto *page = addPage(z("<Z S0 >" + tag(table->Id())));
    auto copy = open(*page);
    copy->CreateControl(&view);
    const std::string run = kRun;
    const std::string blank(run.size(), '\x03');
    // Five of the six places where a tag could repeat are decided here: the one before "cd"
    // repeats the one before "ab" and is blanked, the one before "ef" follows a new paragraph and
    // stays, the next is blanked, and the one after the table stays. The box has registry index 0
    // in this test, so the table's tag is FF000001.
    box->edited = z("<Z S0 >" + run + "ab" + run + "cd<Z S0 >" + run + "ef" + run + "<$FF000001>" + run + "gh");

    TVektesto *committed = TVektesto::CommitPage(std::move(copy), page->Number, false);
    ASSERT_NE(committed, nullptr);
    const std::vector<ObjectId> ids = committed->TextReferences();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(text(*committed),
              z("<Z S0 >" + run + "ab" + blank + "cd<Z S0 >" + run + "ef" + blank + tag(ids[0]) + run + "gh"));
}

// A page whose text box could not be made must still be storable. The commit reports the problem,
// then goes on with the text as opened, so the user's document keeps valid identifiers.
TEST_F(WorkingPage, CommitWithoutTextBoxReportsAndStillStoresIdentifiers)
{
    ScriptedPrompter prompts;
    TVekoggetto *link = addLink("http://one.example/");
    TVekoggetto *field = addObject(inputStat, rec::field::Check);
    TVekoggetto *page = addPage(z("<Z S0 >" + tag(link->Id()) + "a<%>" + tag(field->Id())));
    auto copy = open(*page);
    // Replaces the factory from SetUp, and only after the open, so the copy has its local objects
    // but gets no box.
    Engine().TextBoxes = nullptr;
    EXPECT_EQ(copy->CreateControl(&view), nullptr);
    prompts.expectMessage("Internal error!\r\nIt may be possible to use \"Save as...\" to save your work. You should "
                          "save and exit from the program.\r\nPlease report this condition to "
                          "support@corvane.example.");
    TVektesto *committed = TVektesto::CommitPage(std::move(copy), page->Number, false);
    ASSERT_NE(committed, nullptr);
    const std::vector<ObjectId> ids = committed->TextReferences();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], link->Id());
    ASSERT_NE(doc.Objects().ObjectById(ids[1]), nullptr);
    EXPECT_EQ(doc.Objects().ObjectById(ids[1])->Kind, inputStat);
    EXPECT_FALSE(doc.Objects().ObjectById(ids[1])->IsFree());
}

// A copied element names its subject by a page-local identifier, which means nothing to the
// document. Its texts must be looked up through the page that holds the copy, and must read the
// same as those of the stored element.
TEST_F(WorkingPage, ElementsNameTheirSubjectsAsThePageThatShowsThemHoldsThem)
{
    TVekoggetto *link = addLink("http://one.example/");
    TVekoggetto *button = addObject(bottoneCGI, rec::button::Submit);
    button->Record.setI32(rec::button::Target, link->Id());
    button->Record.setStr(rec::button::Label, rec::button::LabelLen, "Send");
    TVekoggetto *jumpButton = addObject(bottoneCGI, rec::button::Reset);
    // Here the label is empty and the target is a special link, so the description has to go
    // through two page-local copies to reach the address.
    jumpButton->Record.setI32(rec::button::Target, addJump(link->Id())->Id());
    jumpButton->Record.setStr(rec::button::Label, rec::button::LabelLen, "");
    TVekoggetto *reference = addObject(shortObj, rec::element::Reference);
    reference->Record.setI32(rec::element::Subject, link->Id());
    TVekoggetto *page =
        addPage(z("<Z S0 >" + tag(button->Id()) + tag(jumpButton->Id()) + "<Z S0 >" + tag(reference->Id())));

    auto copy = open(*page);
    ASSERT_EQ(copy->Work().EmbeddedObjects.size(), 3u);
    struct Case {
        const char *what;
        TVekoggetto *stored;
        TVekoggetto *copy;
        std::size_t field;
    };
    // The pointers are taken before CreateControl, which empties the page's embedded list;
    // afterwards they could no longer be read from there.
    const Case cases[] = {
        {"button", button, copy->Work().EmbeddedObjects[0], rec::button::Target},
        {"button through a jump", jumpButton, copy->Work().EmbeddedObjects[1], rec::button::Target},
        {"reference element", reference, copy->Work().EmbeddedObjects[2], rec::element::Subject},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the comparison mean something: with a stored identifier still in the copy, the
        // texts would agree without any look-up in the page.
        ASSERT_EQ(KindOfId(c.copy->Record.i32(c.field)), LocalIdKind) << "the copy names a page-local copy";
        EXPECT_EQ(c.copy->Description(), c.stored->Description());
        EXPECT_EQ(c.copy->DisplayName(), c.stored->DisplayName());
    }
    // A fixed expected text besides the comparison, as two equally wrong descriptions would also
    // be equal.
    EXPECT_EQ(cases[0].copy->Description(), link->Description() + " for submit: Send");
    EXPECT_EQ(cases[2].copy->DisplayName(), "http://one.example/");

    // The controls take over the tags; the copies still belong to the page.
    copy->CreateControl(&view);
    for (const Case &c : cases)
        EXPECT_EQ(c.copy->Description(), c.stored->Description()) << c.what;
}

// IsContainedIn puts an object in the page's care and gives its local identifier. What happens
// when the page goes without a commit depends on the kind: special links are cleared, stored links
// are only let go.
TEST_F(WorkingPage, ObjectsOwnedByThePageLiveAndDieWithIt)
{
    ScriptedPrompter prompts;
    TVekoggetto *picture = addObject(immagineNew, rec::placed::Live);
    TVekoggetto *owned = addJump(0);
    TVekoggetto *page = addPage(z("<Z S0 >" + tag(picture->Id())));
    auto copy = open(*page);
    // A registered special link the page took over is cleared when the page goes uncommitted.
    EXPECT_EQ(owned->IsContainedIn(copy.get()), 0x6F000000);
    // A second call finds the object already in the list. It neither adds an entry nor hands out a
    // new number.
    EXPECT_EQ(owned->IsContainedIn(copy.get()), 0x6F000000) << "the identifier is kept";
    EXPECT_EQ(copy->Work().LocalObjects.size(), 1u);
    TVekoggetto *shared = addLink("http://shared.example/");
    EXPECT_EQ(shared->IsContainedIn(copy.get()), 0x6F000001);
    EXPECT_EQ(picture->IsContainedIn(copy.get()), picture->Id()) << "elements keep their stored identifier";
    prompts.expectMessage("Bug calling IsContainedIn :( !");
    // Without a page there is no list to enter; the caller gets a message and NoObject.
    EXPECT_EQ(picture->IsContainedIn(nullptr), NoObject);
    copy->CreateControl(&view);
    ASSERT_EQ(controls.size(), 1u);
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    QPointer<QObject> control = controls[0];
    // Drops the page without a commit, the moment at which everything it owns has to be released
    // or given back.
    copy.reset();
    EXPECT_TRUE(owned->IsFree());
    EXPECT_FALSE(shared->IsFree()) << "a stored link is shared, never cleared with a page";
    EXPECT_EQ(shared->Page, nullptr);
    EXPECT_EQ(shared->LocalId, NoObject);
    EXPECT_TRUE(control.isNull()) << "the element copy and its control went with the page";
    EXPECT_FALSE(picture->IsFree());
}

// ---------------------------------------------------------------------------------------------------------------
// Header and footer copies

TEST_F(WorkingPage, HeaderAndFooterCopiesHoldLockedObjectsInTheMainCopysLists)
{
    // One element in the main text, one in the header and a link in the footer, so each list of
    // the main copy receives something from another text.
    TVekoggetto *mainField = addObject(inputStat, rec::field::Edit);
    TVekoggetto *headField = addObject(inputStat, rec::field::Check);
    TVekoggetto *footLink = addLink("http://foot.example/");
    TVekoggetto *head = addPage(z("<Z S0 >Head " + tag(headField->Id())));
    TVekoggetto *foot = addPage(z("<Z S0 >Foot " + tag(footLink->Id()) + "x<%>"));
    TVekoggetto *page = addPage(z("<Z S0 >Body " + tag(mainField->Id())));
    // The fields hold a page number, or -1 for the document's default, or -2 for none.
    page->Record.setI32(rec::page::HeaderPage, head->Number);
    page->Record.setI32(rec::page::FooterPage, -1); // the document's default footer
    doc.Header().setI32(VekHeader::OfsDefaultFooter, foot->Number);

    auto copy = open(*page);
    ASSERT_NE(copy->Work().HeaderCopy, nullptr);
    ASSERT_NE(copy->Work().FooterCopy, nullptr);
    EXPECT_EQ(copy->Work().HeaderCopy->Work().HeaderCopy, nullptr) << "a header copy has no header of its own";
    // The header's field is second in the main copy's list, after the field of the body, so its
    // tag is FF000001 although it is the only element in its own text.
    EXPECT_EQ(text(*copy->Work().HeaderCopy), z("<Z S0 >Head <$FF000001>"));
    EXPECT_EQ(text(*copy->Work().FooterCopy), z("<Z S0 >Foot <$6f000000>x<%>"));
    ASSERT_EQ(copy->Work().EmbeddedObjects.size(), 2u);
    EXPECT_FALSE(copy->Work().EmbeddedObjects[0]->Locked);
    EXPECT_TRUE(copy->Work().EmbeddedObjects[1]->Locked);
    // Because the three texts share one list, each entry also records the text that holds its tag.
    // Without it, rewriting a tag would change the wrong text.
    EXPECT_EQ(copy->Work().EmbeddedTexts[1], copy->Work().HeaderCopy.get());
    ASSERT_EQ(copy->Work().LocalObjects.size(), 1u);
    EXPECT_TRUE(copy->Work().LocalObjects[0]->Locked);
    EXPECT_TRUE(copy->Work().HeaderCopy->Work().EmbeddedObjects.empty());

    copy->CreateControl(&view);
    EXPECT_EQ(text(*copy), z("<Z S0 >Body <$FF000001>"));
    // The box has registry index 0, the body's field 1 and the header's field 2. The tag in the
    // header copy has to be rewritten too, not only the one in the main text.
    EXPECT_EQ(text(*copy->Work().HeaderCopy), z("<Z S0 >Head <$FF000002>"));
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_FALSE(controls[0]->locked);
    // The lock set at the open reaches the control, so the header's field can't be changed from
    // the page that merely shows it.
    EXPECT_TRUE(controls[1]->locked);

    copy->FreeHeaderFooter();
    EXPECT_EQ(copy->Work().HeaderCopy, nullptr);
    EXPECT_EQ(copy->Work().FooterCopy, nullptr);

    // -2: no header; a page that does not exist: none either.
    page->Record.setI32(rec::page::HeaderPage, -2);
    page->Record.setI32(rec::page::FooterPage, 999);
    auto bare = open(*page);
    EXPECT_EQ(bare->Work().HeaderCopy, nullptr);
    EXPECT_EQ(bare->Work().FooterCopy, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Protected pages

class ProtectedPage : public WorkingPage {
protected:
    const std::string plain = z("<Z S0 >Secret words");

    // Makes a stored page as it would come from a file: the text encoded, the slot in the
    // protection byte. The byte is written as given, so 0 or values from 128 also give a page
    // whose byte and text don't agree, which one test needs. EXPECT is used because a gtest ASSERT
    // can't leave a function that returns a value.
    TVekoggetto *addProtected(int slot, const std::string &password)
    {
        plat::MemoryStream s(plain);
        EXPECT_TRUE(EncodePageStream(s, password));
        TVekoggetto *p = addPage(s.data());
        p->Record.setU8(rec::page::Protection, static_cast<std::uint8_t>(slot));
        return p;
    }
};

// Failing closed means that the stored page keeps its encoded bytes and its slot whatever is done
// with the copy. A commit of the shown text would otherwise overwrite the only good data.
TEST_F(ProtectedPage, AWrongPasswordFailsClosedAndShowsTheWrongPasswordText)
{
    ScriptedPrompter prompts;
    TVekoggetto *page = addProtected(3, "right");
    const std::string encoded = text(*page);
    SetPagePassword(3, storeName(), "wrong");

    prompts.expectMessage(kPasswordKO);
    auto copy = open(*page);
    EXPECT_TRUE(prompts.finished());
    EXPECT_EQ(page->Record.u8(rec::page::Protection), 3);
    EXPECT_EQ(text(*page), encoded);
    EXPECT_EQ(GetPagePassword(3, storeName()), "") << "the failing password is forgotten";
    EXPECT_TRUE(copy->ShowsStandInText());
    // The copy holds plain, readable text, so its own byte says unprotected while the stored page
    // still says 3.
    EXPECT_EQ(copy->Record.u8(rec::page::Protection), 0);
    const std::string shown = text(*copy);
    const std::string start = kWrongPasswordStart;
    ASSERT_EQ(shown.compare(0, start.size(), start), 0) << shown;
    const std::string rest = shown.substr(start.size());
    // Eight letters, then 13 characters for "<Z S0 >pass2=", four letters and the zero byte: 26 in
    // all.
    ASSERT_EQ(rest.size(), 8 + 13 + 4 + 1u) << rest;
    EXPECT_TRUE(std::all_of(rest.begin(), rest.begin() + 8, [](char c) { return c >= 'A' && c <= 'Z'; }));
    EXPECT_EQ(rest.substr(8, 13), "<Z S0 >pass2=");
    EXPECT_TRUE(std::all_of(rest.begin() + 21, rest.begin() + 25, [](char c) { return c >= 'A' && c <= 'Z'; }));
    EXPECT_EQ(rest.back(), '\0');

    // Nothing to edit, and nothing that a commit could put in the stored page's place.
    copy->CreateControl(&view);
    EXPECT_TRUE(box->readOnly);
    // The commit refuses the copy and returns null, and the slot still holds the very same object
    // as before.
    EXPECT_EQ(TVektesto::CommitPage(std::move(copy), page->Number, true), nullptr);
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, page->Number), page);
    EXPECT_EQ(page->Record.u8(rec::page::Protection), 3);
    EXPECT_EQ(text(*page), encoded);

    // Without a stored password: no box, the same text.
    auto again = open(*page);
    EXPECT_TRUE(again->ShowsStandInText());
    // The letters are equal at both opens, so they are not drawn afresh each time.
    EXPECT_EQ(text(*again), shown);
    EXPECT_EQ(text(*page), encoded);
}

// Follows one protected page through its whole round: refused without a password, decoded on open,
// committed, encoded again by the save, and decoded once more.
TEST_F(ProtectedPage, TheRightPasswordOpensThePageAndTheSaveEncodesItAgain)
{
    TVekoggetto *page = addProtected(3, "right");
    const std::int32_t number = page->Number;
    EXPECT_FALSE(page->DecodifIfNeeded()) << "no password stored for slot 3 yet";
    EXPECT_EQ(page->Record.u8(rec::page::Protection), 3);
    // The text was encoded with "right", so this also shows that the case of a password doesn't
    // count.
    SetPagePassword(3, storeName(), "RIGHT");
    const std::string title = page->Record.str(rec::page::Title, rec::page::TitleLen);

    auto copy = open(*page);
    EXPECT_FALSE(copy->ShowsStandInText());
    // A decoded page has 128 added to its slot, here 128 + 3 = 131. The slot stays readable in the
    // byte, so the save knows with which password to encode again.
    EXPECT_EQ(page->Record.u8(rec::page::Protection), 131);
    EXPECT_EQ(text(*page), plain);
    EXPECT_EQ(text(*copy), plain);
    copy->CreateControl(&view);
    TVektesto *committed = TVektesto::CommitPage(std::move(copy), number, true);
    ASSERT_NE(committed, nullptr);
    EXPECT_EQ(committed->Record.u8(rec::page::Protection), 131);
    EXPECT_EQ(committed->Record.str(rec::page::Title, rec::page::TitleLen), title) << "no title from secret words";

    const std::string path = testing_support::testRoot() + "/book.vek";
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path));
    TVekoggetto *loaded = doc.Objects().GetObject(testoHtml, number);
    ASSERT_NE(loaded, nullptr);
    // The save takes the 128 off again: 131 becomes 3, and the text is no longer the plain one.
    // The page is fetched anew from its slot after the save.
    EXPECT_EQ(loaded->Record.u8(rec::page::Protection), 3);
    EXPECT_NE(text(*loaded), plain);
    EXPECT_TRUE(loaded->DecodifIfNeeded());
    EXPECT_EQ(text(*loaded), plain);
}

// For slot 127 the decoded state is 127 + 128 = 255, the same byte an unprotected page read from a
// file can hold. Slot127Decoded is what tells the two apart; by the byte alone, one of them would
// be saved wrongly.
TEST_F(ProtectedPage, Slot127IsEncodedAgainWhileAnUnprotectedByte255StaysPlain)
{
    TVekoggetto *decoded = addProtected(127, "seventh");
    TVekoggetto *plainPage = addPage(z("<Z S0 >Open words"));
    plainPage->Record.setU8(rec::page::Protection, 255); // as read from a file: not protected
    const std::int32_t a = decoded->Number, b = plainPage->Number;
    SetPagePassword(127, storeName(), "seventh");

    ASSERT_TRUE(decoded->DecodifIfNeeded());
    EXPECT_EQ(decoded->Record.u8(rec::page::Protection), 255);
    EXPECT_TRUE(decoded->Slot127Decoded);
    EXPECT_FALSE(plainPage->Slot127Decoded);
    // The working copy carries the state into the commit.
    auto copy = open(*decoded);
    // The flag is not part of the protection byte, so it has to be copied separately. Lost here,
    // the commit would leave a page that the save takes for unprotected.
    EXPECT_TRUE(copy->Slot127Decoded);
    copy->CreateControl(&view);
    ASSERT_NE(TVektesto::CommitPage(std::move(copy), a, false), nullptr);

    const std::string path = testing_support::testRoot() + "/book.vek";
    // Each round ends with the page decoded again, as it was at the start, so the second save
    // shows that saving and decoding set the flag afresh.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path));
        TVekoggetto *encodedAgain = doc.Objects().GetObject(testoHtml, a);
        TVekoggetto *stillPlain = doc.Objects().GetObject(testoHtml, b);
        EXPECT_EQ(stillPlain->Record.u8(rec::page::Protection), 255);
        EXPECT_EQ(text(*stillPlain), z("<Z S0 >Open words"));
        EXPECT_EQ(encodedAgain->Record.u8(rec::page::Protection), 127);
        EXPECT_NE(text(*encodedAgain), plain);
        ASSERT_TRUE(encodedAgain->DecodifIfNeeded());
        EXPECT_EQ(text(*encodedAgain), plain);
    }
}

// DecodifIfNeeded answers whether the text can be used, not whether it was decoded. In the first
// loop each page gets encoded bytes whatever its protection byte says, and neither byte nor text
// may change.
TEST_F(ProtectedPage, DecodingByProtectionByte)
{
    ScriptedPrompter prompts;
    struct Case {
        std::uint8_t protection;
        bool usable;
    };
    // 0 and the decoded states are usable as they are; 128 names no slot; 3 has no stored password.
    for (const Case c : {Case{0, true}, Case{131, true}, Case{255, true}, Case{128, false}, Case{3, false}}) {
        SCOPED_TRACE(static_cast<int>(c.protection));
        TVekoggetto *page = addProtected(c.protection, "right");
        const std::string before = text(*page);
        EXPECT_EQ(page->DecodifIfNeeded(), c.usable);
        EXPECT_EQ(page->Record.u8(rec::page::Protection), c.protection);
        EXPECT_EQ(text(*page), before);
    }
    // Only a text in memory is decoded; asking for another is reported. An encoded text in the document file
    // stays encoded (its bytes are no page text); a page without text has nothing to decode and counts as
    // decoded, so that what it is given is encoded at the next save.
    SetPagePassword(3, storeName(), "right");
    struct Odd {
        const char *what;
        std::function<void(TVekoggetto &)> place;
        bool usable;
        std::uint8_t after;
    };
    // In both cases a working password for slot 3 is stored, so the results come from where the
    // text is and not from a missing password.
    const Odd odds[] = {
        {"text in the document file", [](TVekoggetto &p) { p.SetPrimaryToDocumentFile(); }, false, 3},
        {"no text", [](TVekoggetto &p) { p.ClearPrimary(); }, true, 131},
    };
    for (const Odd &o : odds) {
        SCOPED_TRACE(o.what);
        TVekoggetto *page = addProtected(3, "right");
        o.place(*page);
        prompts.expectMessage("Illegal call in DecodifIfNeeded");
        EXPECT_EQ(page->DecodifIfNeeded(), o.usable);
        EXPECT_TRUE(prompts.finished());
        EXPECT_EQ(page->Record.u8(rec::page::Protection), o.after);
        EXPECT_EQ(page->PrimaryMemory(), nullptr);
    }
    // Taken away again so that the last case depends on slot 5 alone.
    DeletePagePassword(3, storeName());
    // A decoded text that is no page text is not usable.
    SetPagePassword(5, storeName(), "five");
    // The password fits here, but what comes out doesn't start like a page text.
    plat::MemoryStream s(z("garbage"));
    ASSERT_TRUE(EncodePageStream(s, "five"));
    TVekoggetto *odd = addPage(s.data());
    odd->Record.setU8(rec::page::Protection, 5);
    EXPECT_FALSE(odd->DecodifIfNeeded());
    // The decoding itself took place, so the byte is 128 + 5 = 133 even though the answer was
    // false.
    EXPECT_EQ(odd->Record.u8(rec::page::Protection), 133);
}

// ---------------------------------------------------------------------------------------------------------------
// Texts of working copies, printing

TEST_F(WorkingPage, CopiesOfEmptyAndUnterminatedTextsGetAParagraphAndAZeroByte)
{
    // An unset stored value stands for a page with no primary data at all, which is different from
    // a text of zero length; both must open as one empty paragraph.
    struct Case {
        std::optional<std::string> stored;
        std::string copy;
    };
    const Case cases[] = {
        {std::string(), z("<Z S0 >")},
        {std::nullopt, z("<Z S0 >")},
        {std::string("<Z S0 >abc"), z("<Z S0 >abc")},
        {z("<Z S0 >abc"), z("<Z S0 >abc")},
    };
    for (const auto &c : cases) {
        TVekoggetto *page = addPage("");
        if (c.stored)
            setText(*page, *c.stored);
        else
            page->ClearPrimary();
        auto copy = open(*page);
        EXPECT_EQ(text(*copy), c.copy);
    }
}

namespace {
class FakeTwin : public QObject {};
class FakePrintBox : public QObject, public TPrintableTextBox {
public:
    std::vector<std::string> steps;
    void SetBackPicture(TVekoggetto *) override { steps.push_back("picture"); }
    void SetBackColor(std::int32_t) override { steps.push_back("color"); }
    void ReadTexts() override { steps.push_back("read"); }
};
} // namespace

// Printing uses its own list: a tag's low part is the place in PrintedObjects, not an index in the
// view's registry. No view is needed, only an owner for the objects made.
TEST_F(WorkingPage, PrintableCopiesIndexTheirElementsByPrintedObjects)
{
    FakePrintBox *printBox = nullptr;
    QObject owner;
    Engine().Printables = [](PrintableClass, TVekoggetto &, QObject *o) -> QObject * {
        auto *t = new FakeTwin;
        t->setParent(o);
        return t;
    };
    Engine().PrintableTextBoxes = [&](TVektesto &, QObject *o) -> QObject * {
        printBox = new FakePrintBox;
        printBox->setParent(o);
        return printBox;
    };
    TVekoggetto *picture = addObject(immagineNew, rec::placed::Live);
    TVekoggetto *field = addObject(inputStat, rec::field::Check);
    TVekoggetto *page = addPage(z("<Z S0 >" + tag(field->Id()) + "x" + tag(picture->Id())));
    auto copy = open(*page);
    ASSERT_NE(copy->CreatePrintable(&owner), nullptr);
    // The background is set before the texts are read, as with the box on the screen.
    EXPECT_EQ(printBox->steps, (std::vector<std::string>{"picture", "color", "read"}));
    ASSERT_EQ(copy->Work().PrintedObjects.size(), 2u);
    EXPECT_EQ(copy->PrintableAt(0)->Kind, inputStat);
    // Each printed object knows its own place in the list, so the number in a tag and the object
    // lead to each other.
    EXPECT_EQ(copy->PrintableAt(1)->PrintableIndex, 1);
    EXPECT_NE(copy->PrintableAt(1)->Printable(), nullptr);
    EXPECT_EQ(copy->PrintableAt(2), nullptr);
    EXPECT_EQ(copy->PrintableAt(-1), nullptr);
    EXPECT_EQ(text(*copy), z("<Z S0 ><$FF000000>x<$FF000001>"));

    // Replaces the tag of embedded element 1 by a stored identifier: the kind of a placed picture
    // is 0x10 in the top byte, and number 5 follows, which gives 10000005.
    copy->SetEmbeddedReference(1, 5, immagineNew);
    EXPECT_EQ(text(*copy), z("<Z S0 ><$FF000000>x<$10000005>"));
    // Two elements exist, so 2 and -1 are out of range and must leave the text as it is.
    copy->SetEmbeddedReference(2, 5, immagineNew);
    copy->SetEmbeddedReference(-1, 5, immagineNew);
    EXPECT_EQ(text(*copy), z("<Z S0 ><$FF000000>x<$10000005>"));
}

// ---------------------------------------------------------------------------------------------------------------
// Titles, sequences, search, navigation line

TEST_F(WorkingPage, TitleFromText)
{
    struct Case {
        std::string title;
        std::string text;
        std::string expected;
    };
    // In turn: empty paragraphs and "(...continue)" are passed over; "Hi" alone is not enough, so
    // the next paragraph is joined to it without its run tag, but not the third; leading blanks
    // are dropped and several blanks in a row end the title; a text without words leaves the
    // title; a title that doesn't begin with "Untitled" is never replaced.
    const Case cases[] = {
        {"Untitled 7", "<Z S0 ><Z S0 >(...continue)<Z S0 >Chapter one", "Chapter one"},
        {"Untitled 7", "<Z S0 >Hi<Z S0 >" + std::string(kRun) + "there friend<Z S0 >More text", "Hi there friend"},
        {"Untitled 7", "<Z S0 >   Chapter   two is here<Z S0 >", "Chapter"},
        {"Untitled 7", "<Z S0 ><Z S0 >", "Untitled 7"},
        {"My own title", "<Z S0 >Chapter one", "My own title"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TVekoggetto *page = addPage(z(c.text));
        page->Record.setStr(rec::page::Title, rec::page::TitleLen, c.title);
        TVekoggettoEditor(*page).TitleFromText();
        EXPECT_EQ(page->Record.str(rec::page::Title, rec::page::TitleLen), c.expected);
    }
}

// Who gave a protected page its title decides whether it stays: the mark beside the title, or, where there is none
// or the title changed since (a program that knows nothing of the mark renamed the page), the page's first words.
TEST_F(WorkingPage, AProtectedPageGivesBackOnlyATitleItsWordsGave)
{
    struct Case {
        const char *what;
        std::string title;
        std::optional<vek::TitleGiver> marked; // the mark written for the title as it stands
        std::string renamedTo;                 // then renamed without a mark ("": not renamed)
        bool hidden;
    };
    const Case cases[] = {
        {"taken by this program", "Secret tips", vek::TitleGiver::Program, "", true},
        {"typed by the author, equal to the words", "Secret tips", vek::TitleGiver::Author, "", false},
        {"taken, then renamed elsewhere", "Secret tips", vek::TitleGiver::Program, "Garden", false},
        {"typed, then renamed elsewhere to the words", "Garden", vek::TitleGiver::Author, "Secret tips", true},
        {"no mark, the words give it", "Secret tips", std::nullopt, "", true},
        {"no mark, the words give another", "Garden", std::nullopt, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVekoggetto *page = addPage(z("<Z S0 >Secret tips<Z S0 >water the roses"));
        // The mark is written after the title because it belongs to the title as it stands at that
        // moment. The second SetTitle leaves the mark as it was, which makes it one for an
        // outdated title, so the page's words decide.
        const vek::PageEdit r(*page);
        r.SetTitle(c.title);
        if (c.marked)
            r.MarkTitle(*c.marked);
        if (!c.renamedTo.empty())
            r.SetTitle(c.renamedTo);
        const std::string before = r.Title();
        TVekoggettoEditor(*page).HideTakenTitle();
        EXPECT_EQ(r.Title(), before) << "an unprotected page keeps its title";
        // 131 is slot 3 in its decoded state: the words can be read now, but will be encoded at
        // the save, so a title taken from them would give them away.
        r.SetProtection(131);
        TVekoggettoEditor(*page).TitleFromText(); // a commit of the page
        // Hidden means that the title was changed. In the fourth case the author's mark was for
        // "Garden", so it no longer counts; the words give "Secret tips", and the title goes.
        EXPECT_EQ(r.Title() != before, c.hidden) << r.Title();
        if (c.hidden)
            EXPECT_EQ(r.Title().rfind("Untitled ", 0), 0u) << r.Title();
    }
    // A protected page titled "Untitled" takes no title from its words.
    TVekoggetto *page = addPage(z("<Z S0 >Secret tips"));
    vek::PageEdit(*page).SetTitle("Untitled 3");
    vek::PageEdit(*page).SetProtection(129);
    TVekoggettoEditor(*page).TitleFromText();
    EXPECT_EQ(vek::Page(*page).Title(), "Untitled 3");
}

// Neighbours are pages of the same group with the nearest lower or higher order. A page that has
// none gets its own number back, so a caller can tell the end of a sequence by comparing numbers.
TEST_F(WorkingPage, BrowseSequences)
{
    const auto pageIn = [&](int group, int order) {
        TVekoggetto *p = addPage(z("<Z S0 >"));
        p->Record.setI16(rec::page::Group, static_cast<std::int16_t>(group));
        p->Record.setI16(rec::page::Order, static_cast<std::int16_t>(order));
        return p;
    };
    TVekoggetto *p1 = pageIn(2, 1);
    TVekoggetto *p3 = pageIn(2, 3);
    pageIn(9, 4); // another group
    TVekoggetto *self = pageIn(2, 5);
    // Of the orders 1 and 3 below 5, the nearest wins. The page with order 4 would be nearer, but
    // it is in group 9.
    EXPECT_EQ(self->PreviousInSequence(), p3->Number);
    EXPECT_EQ(self->NextInSequence(), self->Number);
    TVekoggetto *p4 = pageIn(2, 4);
    TVekoggetto *p7 = pageIn(2, 7);
    EXPECT_EQ(self->PreviousInSequence(), p4->Number);
    EXPECT_EQ(self->NextInSequence(), p7->Number);
    // Order 1 is the lowest in the group, so the page answers with itself.
    EXPECT_EQ(p1->PreviousInSequence(), p1->Number);
    // Equal orders: the first in slot order.
    TVekoggetto *p7b = pageIn(2, 7);
    EXPECT_EQ(self->NextInSequence(), p7->Number);
    EXPECT_NE(p7b->Number, p7->Number);
    // A free page takes no part; a negative order has no neighbours.
    p4->Clear();
    EXPECT_EQ(self->PreviousInSequence(), p3->Number);
    self->Record.setI16(rec::page::Order, -1);
    EXPECT_EQ(self->NextInSequence(), self->Number);
}

// The result is the word that was found, or an empty string. Without bit 1 in the flags it comes
// back in lower case, as "ALPHA" gives "alpha"; with the bit set it comes back as it was asked
// for.
TEST_F(WorkingPage, FindWords)
{
    TVekoggetto *page = addPage(z("<Z S0 >Some Alpha " + std::string(kRun) + "and BETA<Z S0 >next<D x>gamma<d>"));
    // Word4 stands before Word3 here because FindWords takes them in that order.
    struct Case {
        std::string w1, w2;
        int flags;
        std::string w4, w3;
        std::string found;
    };
    const Case cases[] = {
        {"alpha", "beta", 0, "", "", "alpha"},
        {"ALPHA", "", 0, "", "", "alpha"},
        {"alpha", "beta", 2, "", "", ""}, // case counts with bit 1
        {"Alpha", "BETA", 2, "", "", "Alpha"},
        {"alpha", "delta", 0, "", "", ""},               // both must be there
        {"gamma", "", 0, "", "", ""},                    // skipped blocks hold no words
        {"gamma", "", 0, "", "beta", "beta"},            // Word3 when Word1 fails
        {"", "", 0, "some", "next", "next"},             // Word3 and Word4 take the empty places
        {"", "beta", 0, "", "", "beta"},                 // an empty Word1 takes Word2
        {"beta\r\nnext", "", 0, "", "", "beta\r\nnext"}, // a paragraph is a line break
        {"", "", 0, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.w1 + "/" + c.w2 + "/" + c.w3 + "/" + c.w4);
        EXPECT_EQ(page->FindWords(c.w1, c.w2, c.flags, c.w4, c.w3), c.found);
    }
    // A page still encoded is not searched.
    plat::MemoryStream s(z("<Z S0 >alpha"));
    ASSERT_TRUE(EncodePageStream(s, "pw"));
    TVekoggetto *locked = addPage(s.data());
    // Slot 4 has no stored password, so the text can't be decoded for the search even though it
    // holds the word.
    locked->Record.setU8(rec::page::Protection, 4);
    EXPECT_EQ(locked->FindWords("alpha", "", 0, "", ""), "");
}

TEST_F(WorkingPage, AppendNavigationLine)
{
    // The page is not registered: the line is worked out from Number alone, so the test can choose
    // it freely. The caller owns the page.
    const auto pageNumbered = [&](std::int32_t number, const std::string &t) {
        auto p = doc.Objects().NewObject(testoHtml);
        p->InitNew();
        setText(*p, t);
        p->Number = number;
        return p;
    };
    auto page = pageNumbered(0x1A, z("<Z S0 >Body"));
    TVekoggettoEditor(*page).AppendNavigationLine(3);
    // 0x1A gives 0x19 as the previous and 0x1b as the next page, and the argument 3 is the
    // contents page. Page identifiers have 0 in the top byte, so they are just the page number in
    // hex. The line goes in before the zero byte, which stays last.
    EXPECT_EQ(text(*page), z("<Z S0 >Body<Z S0 ><$00000019>&lt;&lt;<%> <$0000001b>&gt;&gt;<%> "
                             "<$00000003>(Contents)<%><Z S0 >"));
    // A text without its zero byte keeps its last character.
    auto unterminated = pageNumbered(2, "<Z S0 >Body");
    TVekoggettoEditor(*unterminated).AppendNavigationLine(0);
    EXPECT_EQ(text(*unterminated), z("<Z S0 >Body<Z S0 ><$00000001>&lt;&lt;<%> <$00000003>&gt;&gt;<%> "
                                     "<$00000000>(Contents)<%><Z S0 >"));
    // Page 0 has no previous page: nothing is appended.
    auto first = pageNumbered(0, z("<Z S0 >First"));
    TVekoggettoEditor(*first).AppendNavigationLine(3);
    EXPECT_EQ(text(*first), z("<Z S0 >First"));
}

// ---------------------------------------------------------------------------------------------------------------
// Auto import

TEST_F(WorkingPage, AutoImportLinksBecomeTheirPages)
{
    // Makes a page that remembers the name it was imported under. The secondary data begins with
    // the number of bytes that follow, then the length of the name, then the name: 12, 8 and
    // "chapter2" for the first page below.
    const auto importedAs = [&](const std::string &name) {
        TVekoggetto *p = addPage(z("<Z S0 >Imported"));
        plat::MemoryStream &s = p->NewSecondary();
        s.writeI32(static_cast<std::int32_t>(4 + name.size()));
        s.writeI32(static_cast<std::int32_t>(name.size()));
        s.writeBytes(name);
        return p;
    };
    // A link that names its target instead of pointing to it. The name is its primary text,
    // without a zero byte.
    const auto autoLink = [&](const std::string &name) {
        TVekoggetto *l = addObject(speclink, rec::speclink::AutoImport);
        setText(*l, name);
        return l;
    };
    TVekoggetto *chapter = importedAs("chapter2");
    TVekoggetto *toChapter = autoLink("Chapter2");
    TVekoggetto *toNowhere = autoLink("missing");
    TVekoggetto *unnamed = autoLink("");
    importedAs(""); // a page imported without a name is no target of an unnamed link
    // The link says "Chapter2" and the page "chapter2", so names are matched without regard to
    // case. An object with no matching page, or one that is no such link, gives itself back, so
    // the caller can use the result without a test for null.
    EXPECT_EQ(TVekoggettoEditor(*toChapter).AutoImportTarget(), chapter);
    EXPECT_EQ(TVekoggettoEditor(*toNowhere).AutoImportTarget(), toNowhere);
    EXPECT_EQ(TVekoggettoEditor(*unnamed).AutoImportTarget(), unnamed);
    EXPECT_EQ(TVekoggettoEditor(*chapter).AutoImportTarget(), chapter);

    TVekoggetto *jump = addJump(toChapter->Id());
    TVekoggetto *button = addObject(bottoneCGI, 1);
    // A well-formed identifier whose slot doesn't exist, to show that resolving also cleans up
    // references that lead nowhere.
    button->Record.setI32(rec::button::Target, MakeObjectId(speclink, 9999));
    TVekoggetto *picture = addObject(immagineNew, rec::placed::Live);
    setZone(*picture, 0, toChapter->Id());
    setZone(*picture, 1, toNowhere->Id());
    const std::string before = "<Z S0 >" + tag(toChapter->Id()) + "a<%>" + tag(toNowhere->Id()) + "b<%>" +
                               tag(jump->Id()) + "c<%>" + tag(button->Id()) + tag(picture->Id());
    TVekoggetto *page = addPage(z(before));
    TVekoggetto *empty = addPage("");

    // Goes through the whole document, so links are replaced wherever they are named: in texts, in
    // targets of special links and buttons, and in picture zones.
    TVeksetEditor(doc).ResolveAutoImports();
    // Only the first tag changes. The special link's tag stays, because it is that link's own
    // target that is moved to the page; the link without a matching page stays as well, so it can
    // still be resolved later.
    EXPECT_EQ(text(*page), z("<Z S0 >" + tag(chapter->Id()) + "a<%>" + tag(toNowhere->Id()) + "b<%>" + tag(jump->Id()) +
                             "c<%>" + tag(button->Id()) + tag(picture->Id())));
    EXPECT_EQ(jump->Record.i32(rec::speclink::Target), chapter->Id());
    EXPECT_EQ(button->Record.i32(rec::button::Target), NoObject) << "a missing object becomes -1";
    EXPECT_EQ(zone(*picture, 0), chapter->Id());
    EXPECT_EQ(zone(*picture, 1), toNowhere->Id());
    // A page stored without any bytes comes out with one empty paragraph and its zero byte.
    EXPECT_EQ(text(*empty), z("<Z S0 >"));
}
