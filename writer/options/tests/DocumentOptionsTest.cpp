#include "writer/options/uDocumentOptions.h"

#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/PropListStream.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/options/tests/FakeSpeller.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace writeroptions;
using testing_support::DocumentBuilder;
using testing_support::le32;
using testing_support::ScriptedPrompter;

namespace {

std::uint8_t protection(const TVekoggetto *page)
{
    return vek::Page(*page).Protection();
}

// A saved document of three pages under the test's folder.
struct DocumentOptionsTest : ::testing::Test {
    std::string file = testing_support::testRoot() + "/book.vek";
    TVekset doc;
    DocumentBuilder build{doc};
    TVekoggetto *pages[3] = {};
    void SetUp() override
    {
        build.page("One", "first page");
        build.page("Two", "second page");
        build.page("Three", "third page");
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(file));
        findPages();
    }
    // The document's pages in slot order (the save may have moved them).
    void findPages()
    {
        int n = 0;
        doc.Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind == testoHtml && n < 3)
                pages[n++] = &o;
        });
        ASSERT_EQ(n, 3);
    }
    void saveAndReopen()
    {
        ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(file));
        ASSERT_TRUE(doc.LoadFromFile(file));
        findPages();
    }
    // A save that protects pages the file held readable keeps no backup of it, and says so.
    void saveProtectingAndReopen()
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("No backup of this document was kept: it would hold in clear the pages just "
                               "protected with a password.");
        saveAndReopen();
    }
    std::string pageText(int i) { return testing_support::text(pages[i]); }
};

} // namespace

TEST_F(DocumentOptionsTest, TextsAreCutToTheirAreasAndThePrefixMadeSafe)
{
    const std::uint8_t after = 0x5A;
    doc.Header().setPageOrder(after);
    struct Case {
        std::size_t infoLength, storedLength;
    };
    for (const Case c : {Case{1257, 1257}, Case{1258, 1256}, Case{1300, 1256}, Case{10, 10}}) {
        SCOPED_TRACE(c.infoLength);
        TDocumentOptions m(doc);
        m.Load();
        m.title = std::string(100, 'T');
        m.info = std::string(c.infoLength, 'i');
        m.prefix = "my book?";
        m.Ok();
        EXPECT_EQ(doc.Header().title(), std::string(79, 'T'));
        EXPECT_EQ(doc.Header().info().size(), c.storedLength);
        EXPECT_EQ(doc.Header().infoArea()[c.storedLength], 0);
        EXPECT_EQ(doc.Header().infoArea()[VekHeader::InfoLen], 0);
        EXPECT_EQ(doc.Header().pageOrder(), after);
        EXPECT_EQ(doc.Header().expPrefix(), "my_book_");
        EXPECT_EQ(m.prefix, "my_book_");
    }
}

TEST_F(DocumentOptionsTest, ReadOnlyWithAPasswordNeedsItAfterReopening)
{
    TDocumentOptions m(doc);
    m.Load();
    m.readOnly = true;
    m.password = "sesame";
    m.Ok();
    saveAndReopen();
    EXPECT_TRUE(doc.Header().readOnly());
    EXPECT_EQ(TVeksetEditor(doc).EditPassword(), "sesame");

    TDocumentOptions again(doc);
    again.Load();
    EXPECT_TRUE(again.readOnly);
    again.readOnly = false;
    again.Ok();
    saveAndReopen();
    EXPECT_EQ(TVeksetEditor(doc).EditPassword(), ".");
}

TEST_F(DocumentOptionsTest, ANewFooterRaisesOlderPageStamps)
{
    doc.Header().setSaveCounter(10);
    pages[0]->SetRevision(3);
    pages[1]->SetRevision(9);
    pages[2]->SetRevision(12);
    int left = 0, shown = 0, rebuilt = 0;
    TDocumentOptions m(doc, {[&] { ++left; }, [&] { ++shown; }, [&] { ++rebuilt; }, {}});
    m.Load();
    m.ChooseFooter(1);
    EXPECT_EQ(pages[0]->Revision(), 9);
    EXPECT_EQ(pages[1]->Revision(), 9);
    EXPECT_EQ(pages[2]->Revision(), 12);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(shown, 1);
    m.Ok();
    EXPECT_EQ(doc.Header().defaultFooter(), 1);
    EXPECT_EQ(rebuilt, 1);
}

TEST_F(DocumentOptionsTest, ACoverNumberThatNamesNoPageKeepsTheOldValue)
{
    doc.Header().setCoverPage(2);
    TDocumentOptions m(doc);
    m.Load();
    m.coverPage = 40;
    m.contentsPage = 1;
    m.Ok();
    EXPECT_EQ(doc.CoverPage(), 2);
    EXPECT_EQ(doc.ContentsPage(), 1);
}

TEST_F(DocumentOptionsTest, StoredPasswordsListByNumberAndTicksProtectUnderThem)
{
    SetPagePassword(2, doc.PrivateFolder().PasswordStoreName(), "alpha");
    SetPagePassword(5, doc.PrivateFolder().PasswordStoreName(), "beta");
    TDocumentOptions m(doc);
    m.Load();
    m.VisitPasswordTab();
    ASSERT_EQ(m.rows.size(), 2u);
    EXPECT_EQ(m.rows[0].number, 2);
    EXPECT_EQ(m.rows[1].number, 5);
    EXPECT_EQ(m.selected, 0);
    EXPECT_TRUE(m.pages[0].ticked); // no password yet
    m.SelectPassword(5);
    EXPECT_EQ(m.ApplyAllCaption(), "Apply 'beta' to all pages");
    EXPECT_FALSE(m.pages[0].ticked);
    m.Tick(0, true);
    m.Tick(2, true);
    m.Ok();
    EXPECT_EQ(protection(pages[0]), 133);
    EXPECT_EQ(protection(pages[1]), 0);
    EXPECT_EQ(protection(pages[2]), 133);

    saveProtectingAndReopen(); // the pages go out encoded and come back readable with the store
    TDocumentOptions reopened(doc);
    reopened.Load();
    reopened.VisitPasswordTab();
    EXPECT_EQ(protection(pages[0]), 133);
    EXPECT_NE(pageText(0).find("first page"), std::string::npos);
}

// Leaving the page on screen stores its working copy in the page's place (it carries the byte the page was shown
// with), when a header is chosen and again before OK writes the protection: the page object the tab was filled
// from is gone by then. The ticks reach the page in the slot all the same.
TEST_F(DocumentOptionsTest, TicksReachThePageTheHostStoredInItsPlace)
{
    SetPagePassword(2, doc.PrivateFolder().PasswordStoreName(), "alpha");
    const auto stored = [this] { return doc.Objects().GetObject(testoHtml, 0); };
    std::unique_ptr<TVektesto> shown = stored()->CreateWorkingPage(0, false, nullptr, nullptr);
    DocumentOptionsHost host;
    host.leavePage = [&] { doc.Objects().Register(std::move(shown), 0); };
    host.showPageAgain = [&] { shown = stored()->CreateWorkingPage(0, false, nullptr, nullptr); };
    TDocumentOptions m(doc, host);
    m.Load();
    m.VisitPasswordTab();
    m.SelectPassword(2);
    m.Tick(0, true);
    m.ChooseHeader(2);
    m.VisitPasswordTab(); // the tab again: its pages are listed from what the document holds now
    EXPECT_EQ(m.Page(0), stored());
    EXPECT_EQ(m.Page(0)->DisplayName(), "One");
    m.Ok();
    EXPECT_EQ(protection(stored()), 130);
}

TEST_F(DocumentOptionsTest, AddPasswordTakesTheLowestFreeNumberUpTo126)
{
    SetPagePassword(1, doc.PrivateFolder().PasswordStoreName(), "one");
    SetPagePassword(3, doc.PrivateFolder().PasswordStoreName(), "three");
    TDocumentOptions m(doc);
    m.Load();
    m.VisitPasswordTab();
    EXPECT_EQ(m.rows[m.AddPassword()].number, 2);
    EXPECT_EQ(m.rows[m.AddPassword()].number, 4);
    while (m.CanAddPassword())
        m.AddPassword();
    EXPECT_EQ(m.rows.size(), 126u);
    EXPECT_EQ(m.AddPassword(), -1);
    m.RenamePassword(2, " a-b c!");
    EXPECT_EQ(m.rows[2].caption, "a b c");
}

// A page whose password is wrong keeps its encoded text: no tick can mark it plain or move it under another
// password, so saving cannot corrupt it.
TEST_F(DocumentOptionsTest, AWrongStorePasswordLeavesThePageIntactAfterSaveAndReopen)
{
    SetPagePassword(5, doc.PrivateFolder().PasswordStoreName(), "right");
    vek::PageEdit(*pages[1]).SetProtection(133);
    saveProtectingAndReopen();
    SetPagePassword(5, doc.PrivateFolder().PasswordStoreName(), "wrong");
    SetPagePassword(6, doc.PrivateFolder().PasswordStoreName(), "other");

    ScriptedPrompter prompter;
    prompter.expectMessage(PasswordKoMessage);
    TDocumentOptions m(doc);
    m.Load(); // the permissions check meets the wrong password first
    EXPECT_FALSE(m.permissionsEnabled);
    prompter.expectMessage(PasswordKoMessage);
    m.VisitPasswordTab();
    EXPECT_FALSE(m.pages[1].tickable);
    m.TickAll(); // "none" selected: every page unprotected...
    m.SelectPassword(6);
    m.TickAll(); // ...then all under password 6
    m.Ok();
    EXPECT_EQ(protection(pages[1]), 5);
    EXPECT_EQ(protection(pages[0]), 134);

    saveProtectingAndReopen();
    SetPagePassword(5, doc.PrivateFolder().PasswordStoreName(), "right");
    ASSERT_TRUE(pages[1]->DecodifIfNeeded());
    EXPECT_NE(pageText(1).find("second page"), std::string::npos);
}

TEST_F(DocumentOptionsTest, AMissingStoreWarnsAndDisablesThePermissions)
{
    SetPagePassword(4, doc.PrivateFolder().PasswordStoreName(), "key");
    EXPECT_EQ(fs::status(doc.PrivateFolder().PasswordStoreName()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    vek::PageEdit(*pages[0]).SetProtection(132);
    saveProtectingAndReopen();
    fs::remove(doc.PrivateFolder().PasswordStoreName());
    ScriptedPrompter prompter;
    prompter.expectMessage("File not found: " + doc.PrivateFolder().PasswordStoreName());
    TDocumentOptions m(doc);
    m.Load();
    EXPECT_FALSE(m.permissionsEnabled);
}

TEST_F(DocumentOptionsTest, DeletingARowUnprotectsItsPagesAndTheStoreListsItAgain)
{
    SetPagePassword(5, doc.PrivateFolder().PasswordStoreName(), "beta");
    vek::PageEdit(*pages[0]).SetProtection(133);
    vek::PageEdit(*pages[2]).SetProtection(133);
    ScriptedPrompter prompter;
    prompter.expectMessage(SureQuestion, plat::IdNo).expectMessage(SureQuestion, plat::IdYes);
    TDocumentOptions m(doc);
    m.Load();
    m.VisitPasswordTab();
    m.SelectPassword(5);
    m.DeletePassword(); // No: nothing changes
    ASSERT_EQ(m.rows.size(), 1u);
    m.DeletePassword();
    EXPECT_TRUE(m.rows.empty());
    m.Ok();
    EXPECT_EQ(protection(pages[0]), 0);
    EXPECT_EQ(protection(pages[2]), 0);
    TDocumentOptions next(doc);
    next.Load();
    next.VisitPasswordTab();
    ASSERT_EQ(next.rows.size(), 1u);
    EXPECT_EQ(next.rows[0].number, 5);
}

TEST_F(DocumentOptionsTest, RenamingTheOnlyRowMayApplyItToEveryPage)
{
    ScriptedPrompter prompter;
    prompter.expectMessage(ApplyToAllQuestion, plat::IdYes);
    TDocumentOptions m(doc);
    m.Load();
    m.VisitPasswordTab();
    const int row = m.AddPassword();
    m.SelectPassword(m.rows[row].number);
    m.RenamePassword(1, "open sesame!");
    EXPECT_EQ(m.rows[0].caption, "open sesame");
    m.Ok();
    for (TVekoggetto *p : pages)
        EXPECT_EQ(protection(p), 129);
    EXPECT_EQ(GetPagePassword(1, doc.PrivateFolder().PasswordStoreName()), "open sesame");
}

// The document's language is the speller's: the box lists the installed languages, OK switches the speller with
// the page kept from editing meanwhile, and a language that cannot be opened leaves the speller as it was.
TEST_F(DocumentOptionsTest, TheLanguageSwitchesTheSpeller)
{
    struct Case {
        const char *what;
        int stored, shown, chosen;
        std::vector<int> failing;
        int spellerAfter;
        const char *ortoLang;
    };
    const Case cases[] = {
        {"a listed language is chosen", 1040, 1040, 1033, {}, 1033, "1033"},
        {"an unlisted one shows the first by name", 1031, 1033, 1040, {}, 1040, "1040"},
        {"the same language reopens nothing", 1033, 1033, 1033, {}, 1033, ""},
        {"a failing language falls back", 1033, 1033, 1040, {1040}, 1033, "1040"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeleteWriterKey("orto");
        FakeSpeller speller;
        speller.lang = c.shown; // the speller spells the document's language
        speller.failing = c.failing;
        bool readOnly = false;
        std::vector<bool> readOnlySeen;
        DocumentOptionsHost host;
        host.speller = &speller;
        host.page = {[&] { return readOnly; },
                     [&](bool on) {
                         readOnly = on;
                         readOnlySeen.push_back(on);
                     }};
        int rebuilt = 0;
        host.rebuildPage = [&] { ++rebuilt; };
        doc.Header().setLanguage(static_cast<std::uint16_t>(c.stored));
        TDocumentOptions m(doc, host);
        m.Load();
        ASSERT_EQ(m.languages.size(), 2u);
        EXPECT_EQ(m.languages.front().name, "English") << "sorted by name";
        EXPECT_EQ(m.language, c.shown);
        m.language = c.chosen;
        m.Ok();
        EXPECT_EQ(doc.Header().language(), c.chosen) << "the header takes the choice";
        EXPECT_EQ(speller.lang, c.spellerAfter);
        EXPECT_TRUE(speller.open);
        EXPECT_EQ(ReadWriterKey("orto", "lang"), c.ortoLang);
        EXPECT_FALSE(readOnly) << "the page is editable again";
        if (c.chosen != c.stored) {
            EXPECT_EQ(rebuilt, 1);
        }
        if (*c.ortoLang) {
            EXPECT_EQ(readOnlySeen, (std::vector<bool>{true, false}));
        }
    }
}

TEST_F(DocumentOptionsTest, WithoutAnOpenSpellerTheLanguageStaysTheDocumentsOwn)
{
    FakeSpeller speller;
    speller.open = false;
    doc.Header().setLanguage(1040);
    DocumentOptionsHost host;
    host.speller = &speller;
    TDocumentOptions m(doc, host);
    m.Load();
    m.language = 1033;
    m.Ok();
    EXPECT_TRUE(speller.reopened.empty());
    EXPECT_EQ(doc.Header().language(), 1033);
}

// The cover, contents, header and footer pages come from the link dialog, which starts at the current choice;
// a cancelled dialog or an object that is no page of this document changes nothing.
TEST_F(DocumentOptionsTest, PagesAreChosenThroughTheLinkDialog)
{
    TVekoggetto *picture = build.picture("Sky");
    doc.Header().setCoverPage(pages[0]->Number);
    std::vector<TVekoggetto *> starts;
    TVekoggetto *answer = nullptr;
    DocumentOptionsHost host;
    host.choosePage = [&](TVekoggetto *start) {
        starts.push_back(start);
        return answer;
    };
    using PC = TDocumentOptions::PageChoice;
    TDocumentOptions m(doc, host);
    m.Load();
    EXPECT_EQ(m.PageName(m.coverPage), pages[0]->DisplayName());

    answer = pages[2];
    EXPECT_TRUE(m.BrowsePage(PC::Cover));
    EXPECT_EQ(starts.back(), pages[0]) << "the dialog starts at the current cover";
    EXPECT_EQ(m.coverPage, pages[2]->Number);
    answer = nullptr;
    EXPECT_FALSE(m.BrowsePage(PC::Contents)) << "cancelled";
    answer = picture;
    const std::int32_t contents = m.contentsPage;
    EXPECT_FALSE(m.BrowsePage(PC::Contents)) << "a picture is no page";
    EXPECT_EQ(m.contentsPage, contents);

    // A header choice makes every older page count as changed.
    const std::int32_t stamp = doc.Header().saveCounterPlus(-1);
    for (TVekoggetto *p : pages)
        p->SetRevision(stamp - 5);
    answer = pages[1];
    EXPECT_TRUE(m.BrowsePage(PC::Header));
    EXPECT_EQ(starts.back(), nullptr) << "no header before";
    for (TVekoggetto *p : pages)
        EXPECT_EQ(p->Revision(), stamp);
    m.Ok();
    EXPECT_EQ(doc.Header().coverPage(), pages[2]->Number);
    EXPECT_EQ(doc.Header().defaultHeader(), pages[1]->Number);

    // "None" takes the header away without stamping.
    for (TVekoggetto *p : pages)
        p->SetRevision(stamp - 5);
    TDocumentOptions again(doc, host);
    again.Load();
    again.ChooseHeader(-1);
    EXPECT_EQ(again.PageName(again.headerPage), "");
    again.Ok();
    EXPECT_EQ(doc.Header().defaultHeader(), -1);
    EXPECT_EQ(pages[0]->Revision(), stamp - 5);
}

// A picture the pictures dialog made new belongs to the document only after OK (or the apply-to-all button); a
// dialog left any other way frees it, and "use image" off stores no picture.
TEST_F(DocumentOptionsTest, ANewBackgroundPictureIsRegisteredOnlyWhenUsed)
{
    struct Case {
        const char *what;
        bool ok, useImage;
        bool registered;
    };
    for (const Case c : {Case{"OK with the image", true, true, true}, Case{"OK without it", true, false, false},
                         Case{"cancelled", false, true, false}}) {
        SCOPED_TRACE(c.what);
        const int before = doc.Objects().SlotCount(immagine);
        TVekoggetto *made = nullptr;
        DocumentOptionsHost host;
        host.choosePicture = [&](TVekoggetto *) {
            TVekPictureResult r;
            r.Created = doc.Objects().NewObject(immagine);
            made = r.Created.get();
            return r;
        };
        doc.Header().setBackPicture(-1);
        {
            TDocumentOptions m(doc, host);
            m.Load();
            EXPECT_FALSE(m.useImage);
            ASSERT_TRUE(m.BrowsePicture());
            EXPECT_TRUE(m.useImage) << "choosing a picture checks \"use image\"";
            EXPECT_EQ(m.BackgroundPicture(), made);
            m.useImage = c.useImage;
            if (c.ok)
                m.Ok();
        }
        EXPECT_EQ(doc.Objects().SlotCount(immagine), before + (c.registered ? 1 : 0));
        if (c.registered) {
            EXPECT_EQ(doc.Objects().GetObject(immagine, doc.Header().backPicture()), made);
            EXPECT_TRUE(made->Registered);
        } else {
            EXPECT_EQ(doc.Header().backPicture(), -1);
        }
    }
}

TEST_F(DocumentOptionsTest, TheBackgroundGoesToEveryPageOnlyAfterYes)
{
    TVekoggetto *sky = build.picture("Sky");
    DocumentOptionsHost host;
    host.choosePicture = [&](TVekoggetto *) {
        TVekPictureResult r;
        r.Existing = sky;
        return r;
    };
    const std::int32_t stamp = doc.Header().saveCounterPlus(-1);
    for (TVekoggetto *p : pages) {
        p->SetRevision(stamp - 1);
        vek::PageEdit(*p).SetBackPicture(-1);
    }
    pages[2]->SetRevision(stamp + 3);
    for (const int answer : {plat::IdNo, plat::IdYes}) {
        ScriptedPrompter prompter;
        prompter.expectColor(0x00336699u);
        prompter.expectMessage(SureQuestion, answer);
        TDocumentOptions m(doc, host);
        m.Load();
        ASSERT_TRUE(m.BrowseColour());
        ASSERT_TRUE(m.BrowsePicture());
        m.ApplyBackgroundToAll();
        const bool applied = answer == plat::IdYes;
        for (TVekoggetto *p : pages) {
            EXPECT_EQ(vek::Page(*p).BackPicture(), applied ? sky->Number : -1);
            EXPECT_EQ(static_cast<std::uint32_t>(vek::Page(*p).BackColor()) == 0x00336699u, applied);
        }
        EXPECT_EQ(pages[0]->Revision(), applied ? stamp : stamp - 1);
        EXPECT_EQ(pages[2]->Revision(), stamp + 3) << "a newer stamp stays";
    }
}

// A double click on a page of the password tab shows it in the link dialog; the page chosen there becomes the
// list's current row, and a cancelled dialog or a page not in the list moves nothing.
TEST_F(DocumentOptionsTest, APageOfThePasswordTabIsShownInTheLinkDialog)
{
    TVekoggetto *answer = nullptr;
    std::vector<TVekoggetto *> shown;
    DocumentOptionsHost host;
    host.showPage = [&](TVekoggetto *page) {
        shown.push_back(page);
        return answer;
    };
    TDocumentOptions m(doc, host);
    m.Load();
    m.VisitPasswordTab();
    ASSERT_EQ(m.pages.size(), 3u);
    answer = m.Page(2);
    EXPECT_EQ(m.PreviewPage(0), 2);
    EXPECT_EQ(shown, std::vector<TVekoggetto *>{m.Page(0)});
    answer = nullptr;
    EXPECT_EQ(m.PreviewPage(1), -1);
    answer = build.picture("Not a page");
    EXPECT_EQ(m.PreviewPage(1), -1);
    EXPECT_EQ(m.PreviewPage(7), -1) << "no such row";
    EXPECT_EQ(shown.size(), 3u);
}

// A "Charset:" change in a book holding letters beyond A to Z asks: Yes writes every text again in the new code
// page (page text, title, keyword, a special link's window name, a component instance's property value, the notes
// and HTML attributes of a link, a page and a component), so every letter stays the same; No keeps the bytes (they
// read as the new code page's letters); Cancel, and a Yes the new code page cannot hold (the letters named), change
// nothing. A page's import name, before its notes, keeps its bytes.
TEST_F(DocumentOptionsTest, ACharsetChangeAsksWhetherToConvertTheLetters)
{
    const QString lodz = QString::fromUtf8("Łódź");
    const plat::TextCodec central(1250);
    const std::string lodzIn1250 = central.Encode(lodz).bytes;
    const struct {
        const char *to;
        int answer;
        bool agreed;
        const char *warning; // the refusal's start, when there is one
        QString shownAfter;  // how the page text reads afterwards, in the book's character set then
    } cases[] = {
        {"windows-1257", plat::IdYes, true, nullptr, lodz},
        {"windows-1257", plat::IdNo, true, nullptr, plat::TextCodec(1257).Decode(lodzIn1250)},
        {"windows-1257", plat::IdCancel, false, nullptr, lodz},
        {"windows-1251", plat::IdYes, false, "The character set windows-1251 cannot hold these letters: Ł ó ź.", lodz},
    };
    TVekoggetto *key = build.named(keyword, lodzIn1250);
    TVekoggetto *popup = build.make(speclink, static_cast<int>(vek::SpecialAction::Jump));
    TVekoggetto *component = build.component("Sign", {}, {{"Caption", "1"}, {"Step", "2"}});
    TVekoggetto *instance = build.instance(component->Id(), {});
    const std::string importName = "\xB3\xF3\x64\xBC.htm"; // a file name, in no code page of the book's
    // The notes as each holds them after its leading block, read in the book's code page.
    const auto notesOf = [](const TVekoggetto &o) { return CodecOf(o.Set).Decode(o.AttributeText()); };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.to) + " answered " + std::to_string(c.answer));
        doc.SetCharSet("windows-1250");
        DocumentBuilder::setText(pages[0], "The town " + lodzIn1250);
        vek::PageEdit(*pages[0]).SetTitle(lodzIn1250);
        key->SetName(lodzIn1250);
        vek::SpecialLinkEdit(*popup).SetWindowName(lodzIn1250);
        DocumentBuilder::setData(instance, testing_support::propList({{"caption", lodzIn1250}, {"step", "5"}}));
        DocumentBuilder::setNotes(popup, "title=\"" + lodzIn1250 + "\"");
        DocumentBuilder::setNotes(pages[1], "<META name=\"town\" content=\"" + lodzIn1250 + "\">",
                                  le32(static_cast<std::int32_t>(importName.size())) + importName);
        DocumentBuilder::setNotes(component, "<B>" + lodzIn1250 + " !ReCP:caption!</B>");
        ScriptedPrompter prompts;
        prompts.expect(
            {.text = "This hypertext holds letters beyond A to Z, written in windows-1250.\n\nConvert its text "
                     "to " +
                     std::string(c.to) +
                     ", so that every letter stays the same?\n\nYes: convert "
                     "the text.\nNo: keep the bytes; each is then read as the letter " +
                     c.to + " has for it.\nCancel: change nothing.",
             .result = c.answer});
        if (c.warning)
            prompts.expect({});
        TDocumentOptions m(doc);
        m.Load();
        m.charset = c.to;
        EXPECT_EQ(m.AgreeCharsetChange(), c.agreed);
        if (c.agreed)
            m.Ok();
        if (c.warning) {
            ASSERT_EQ(prompts.seen().size(), 2u);
            EXPECT_EQ(prompts.seen().back().text.rfind(c.warning, 0), 0u) << prompts.seen().back().text;
        }
        EXPECT_EQ(doc.GetCharSet(), c.agreed ? c.to : "windows-1250");
        EXPECT_TRUE(CodecOf(&doc).Decode(pageText(0)).contains("The town " + c.shownAfter)) << pageText(0);
        EXPECT_EQ(CodecOf(&doc).Decode(vek::Page(*pages[0]).Title()), c.shownAfter);
        EXPECT_EQ(DisplayText(*key), c.shownAfter);
        EXPECT_EQ(CodecOf(&doc).Decode(vek::SpecialLink(*popup).WindowName()), c.shownAfter) << "a window's name";
        const auto values = ReadPropertyList(instance->PrimaryBytes());
        ASSERT_EQ(values.size(), 2u);
        EXPECT_EQ(CodecOf(&doc).Decode(values[0].Text), c.shownAfter) << "a property's value";
        EXPECT_EQ(values[1].Text, "5");
        EXPECT_EQ(notesOf(*popup), "title=\"" + c.shownAfter + "\"") << "a link's attributes";
        EXPECT_EQ(notesOf(*pages[1]), "<META name=\"town\" content=\"" + c.shownAfter + "\">") << "a page's head";
        EXPECT_EQ(pages[1]->Secondary()->data().substr(4, 4 + importName.size()),
                  le32(static_cast<std::int32_t>(importName.size())) + importName)
            << "the import name keeps its bytes";
        EXPECT_EQ(notesOf(*component), "<B>" + c.shownAfter + " !ReCP:caption!</B>") << "a component's HTML";
        EXPECT_TRUE(prompts.finished());
    }
}

// Letters beyond A to Z that only a component's values or an object's notes hold are letters of the book all the
// same: the change asks, and Yes writes them again.
TEST_F(DocumentOptionsTest, ACharsetChangeAsksForLettersOnlyValuesAndNotesHold)
{
    const std::string euroIn1252 = "\x80";
    TVekoggetto *component = build.component("Sign", {}, {{"Caption", "1"}});
    const struct {
        const char *what;
        std::function<TVekoggetto *()> make;
        std::function<std::string(const TVekoggetto &)> read;
    } cases[] = {
        {"a property's value",
         [&] {
             return build.instance(component->Id(), {{"caption", "Price " + euroIn1252}});
         },
         [](const TVekoggetto &o) { return ReadPropertyList(o.PrimaryBytes()).at(0).Text; }},
        {"a picture's notes",
         [&] {
             TVekoggetto *placed = build.placed(0);
             DocumentBuilder::setNotes(placed, "Price " + euroIn1252);
             return placed;
         },
         [](const TVekoggetto &o) { return o.AttributeText(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.SetCharSet("windows-1252");
        TVekoggetto *holder = c.make();
        ScriptedPrompter prompts;
        prompts.expect({.result = plat::IdYes});
        TDocumentOptions m(doc);
        m.Load();
        m.charset = "windows-1251";
        EXPECT_TRUE(m.AgreeCharsetChange());
        m.Ok();
        EXPECT_TRUE(prompts.finished());
        EXPECT_EQ(doc.GetCharSet(), "windows-1251");
        EXPECT_EQ(c.read(*holder), "Price \x88") << "the euro of windows-1251";
        TVeksetEditor(doc).DeleteObject(holder->Id());
    }
}

// Nothing to ask in a book written in A to Z alone: the character set simply changes.
TEST_F(DocumentOptionsTest, ACharsetChangeInABookOfPlainLettersAsksNothing)
{
    ScriptedPrompter prompts;
    TDocumentOptions m(doc);
    m.Load();
    m.charset = "windows-1251";
    EXPECT_TRUE(m.AgreeCharsetChange());
    m.Ok();
    EXPECT_EQ(doc.GetCharSet(), "windows-1251");
    EXPECT_NE(pageText(0).find("first page"), std::string::npos);
}
