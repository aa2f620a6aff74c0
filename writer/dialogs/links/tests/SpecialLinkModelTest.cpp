// The special-links dialog's logic over a small document: the record each tab writes (golden bytes), how the
// "Normal" choices map, names cut to 19 characters, closing the main window or a named one, the raw HTML kept
// byte for byte when untouched, a failure while building leaving the edited link as it was, the window-name box
// whose Cancel goes back to the dialog, and the sorted window names of the document.
#include "writer/dialogs/links/SpecialLinkModel.h"
#include "document/VekObjects.h"
#include "document/tests/RecordBytes.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/links/SpecialLinkModel.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;
using Tab = TFLinkSpecModel::Tab;

namespace {

// Record bytes 4 to 38 (subtype to the end of the name) in hex, the name's unused bytes left out.
std::string fields(const TVekoggetto &o)
{
    const TVekRecord &r = o.Record;
    std::string out;
    char hex[3];
    constexpr std::size_t nameAt = 19; // the window name's length byte
    const std::size_t nameEnd = nameAt + 1 + recordbytes::Byte(r, nameAt);
    for (std::size_t i = 4; i < nameEnd; ++i) {
        if (i == 9 || i == 13 || i == 17 || i == 18 || i == 19)
            out += ' ';
        if (i >= 5 && i < 9)
            continue; // the data position is the file's business
        std::snprintf(hex, sizeof hex, "%02x", recordbytes::Byte(r, i));
        out += hex;
    }
    return out;
}

class SpecialLink : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TFLinkSpecModel model{doc};
    int applied = 0;

    void SetUp() override
    {
        model.PageHasAnchors = true;
        model.ApplyLink = [this](TVekoggetto &) { ++applied; };
        model.ChooseTarget = [](bool anchorMode, std::int32_t &anchor, std::int32_t &target) {
            anchor = anchorMode ? 3 : -1;
            target = 0x42;
            return true;
        };
    }
};

TEST_F(SpecialLink, EachTabWritesItsRecord)
{
    struct Case {
        const char *what;
        std::function<void(TFLinkSpecModel &)> set;
        const char *golden;
        std::string primary;
    } cases[] = {
        {"anchor", [](TFLinkSpecModel &m) { m.Active = Tab::Anchor; }, "01 03000000 ffffffff 00 06 00", ""},
        {"normal", [](TFLinkSpecModel &m) { m.Active = Tab::Normal; }, "01 ffffffff 42000000 00 05 00", ""},
        {"replace", [](TFLinkSpecModel &m) { m.Active = Tab::Normal, m.NormalChoice = 1; },
         "01 ffffffff 42000000 00 00 00", ""},
        {"new browser", [](TFLinkSpecModel &m) { m.Active = Tab::Normal, m.NormalChoice = 2, m.TargetIsFrameSet = 1; },
         "01 ffffffff 42000000 01 03 00", ""},
        {"popup",
         [](TFLinkSpecModel &m) {
             m.Active = Tab::Window, m.Popup = true, m.WindowName = "pop", m.WindowRecord = std::string(22, 'w');
         },
         "01 ffffffff 42000000 00 04 03706f70", std::string(22, 'w')},
        {"frame", [](TFLinkSpecModel &m) { m.Active = Tab::Frame, m.FrameName = "main_frame"; },
         "01 ffffffff 42000000 00 01 0a6d61696e5f6672616d65", ""},
        {"close", [](TFLinkSpecModel &m) { m.Active = Tab::CloseWindow, m.CloseName = "pop"; },
         "02 ffffffff ffffffff 00 05 03706f70", ""},
        {"page >>", [](TFLinkSpecModel &m) { m.Active = Tab::Other, m.OtherChoice = 2; },
         "05 ffffffff ffffffff 00 05 00", ""},
        {"cart",
         [](TFLinkSpecModel &m) {
             m.Active = Tab::Cart, m.Cart = {"id 7", "9.50", "EUR", "A book"};
         },
         "07 ffffffff ffffffff 00 05 00", "id_7\r\n9.50\r\nEUR\r\nA book"},
        {"auto import", [](TFLinkSpecModel &m) { m.Active = Tab::AutoImport, m.AutoImportPath = "a/b.htm"; },
         "06 ffffffff ffffffff 00 05 00", "a/b.htm"},
    };
    for (const Case &c : cases) {
        TFLinkSpecModel m(doc);
        m.PageHasAnchors = true;
        m.ChooseTarget = model.ChooseTarget;
        m.Show();
        c.set(m);
        ScriptedPrompter quiet;
        ASSERT_TRUE(m.Ok()) << c.what;
        ASSERT_NE(m.LinkObject, nullptr);
        EXPECT_EQ(fields(*m.LinkObject), c.golden) << c.what;
        EXPECT_EQ(m.LinkObject->PrimaryBytes(), c.primary) << c.what;
        EXPECT_FALSE(m.LinkObject->Registered) << "the link operation registers it";
    }
}

TEST_F(SpecialLink, NamesAreCutTo19AndTheMainWindowClosesWithMinusTwo)
{
    model.Show();
    model.Active = Tab::CloseWindow;
    model.CloseName = "a_window_name_of_25_chars";
    model.CloseMain = true;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(vek::SpecialLink(*model.LinkObject).WindowName(), "a_window_name_of_25");
    EXPECT_EQ(vek::SpecialLink(*model.LinkObject).Anchor(), speclinks::kCloseMain);
    EXPECT_EQ(applied, 1);

    model.Mode = TFLinkSpecModel::EditLink;
    model.Show();
    EXPECT_EQ(model.Active, Tab::CloseWindow);
    EXPECT_TRUE(model.CloseMain);
    model.CloseMain = false;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(vek::SpecialLink(*model.LinkObject).Anchor(), speclinks::kCloseNamed);
}

class EditedLink : public SpecialLink {
protected:
    TVekoggetto *link = nullptr;
    const std::string html = std::string("\x03\0\0\0abc", 7) + "rel=\"x\"" + '\0';
    void SetUp() override
    {
        SpecialLink::SetUp();
        link = b.jump(0x42, speclinks::HowNewBrowser);
        link->SetSecondary(std::make_unique<plat::MemoryStream>(html));
        model.Mode = TFLinkSpecModel::EditLink;
        model.LinkObject = link;
    }
};

TEST_F(EditedLink, UntouchedRawHtmlIsKeptByteForByte)
{
    wrapper::TWrapperPanelModel panel("");
    model.Html = &panel;
    model.Show();
    EXPECT_EQ(model.Active, Tab::Normal);
    EXPECT_EQ(model.NormalChoice, 2);
    EXPECT_EQ(panel.Editor().Text(), "rel=\"x\"");
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(link->Secondary()->data(), html);
    EXPECT_EQ(static_cast<int>(vek::SpecialLink(*link).Mode()), speclinks::HowNewBrowser);
}

TEST_F(EditedLink, ATargetChosenAgainIsWrittenAndAnUntouchedOneKept)
{
    vek::SpecialLinkEdit(*link).SetAnchor(4);
    model.Show();
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(vek::SpecialLink(*link).Target(), 0x42);
    EXPECT_EQ(vek::SpecialLink(*link).Anchor(), 4);

    // What "Link target page..." chose replaces both.
    model.Show();
    model.Target = 0x17;
    model.LinkAnchor = -1;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(vek::SpecialLink(*link).Target(), 0x17);
    EXPECT_EQ(vek::SpecialLink(*link).Anchor(), -1);
}

// An editor whose text cannot be read: the raw HTML fails while the link is built.
class BrokenEditor : public wrapper::TStringWrapperEditor {
public:
    std::string Text() const override { throw std::runtime_error("The text could not be read."); }
};

TEST_F(EditedLink, AFailureWhileBuildingLeavesTheLinkAsItWas)
{
    BrokenEditor editor;
    wrapper::TWrapperPanelModel panel("", &editor);
    model.Html = &panel;
    model.Show();
    editor.SetText("edited");
    model.Active = Tab::CloseWindow;
    model.CloseName = "other";
    const TVekRecord before = link->Record;
    ScriptedPrompter prompter;
    prompter.expectMessage("The text could not be read.");
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(link->Record.view(), before.view());
    EXPECT_EQ(link->Secondary()->data(), html);
    EXPECT_EQ(applied, 0);
}

TEST_F(SpecialLink, CancelOnTheWindowNameBoxGoesBackToTheDialog)
{
    model.Show();
    model.Active = Tab::Window;
    model.WindowRecord = std::string(22, '\0');
    ScriptedPrompter prompter;
    prompter.expectInput(std::nullopt);
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(model.LinkObject, nullptr) << "nothing written";

    // Asked again, the question says first why the name before was refused.
    const auto asked = [](const std::string &text, const std::string &answer) {
        return ScriptedPrompter::Expect{.kind = ScriptedPrompter::Kind::Input, .text = text, .inputAnswer = answer};
    };
    const std::string question = "Insert a name for the window";
    prompter.expect(asked(question, "bad name"))
        .expect(asked("The window's name cannot hold blanks.\n" + std::string(speclinks::WindowNameRule) + "\n\n" +
                          question,
                      ""))
        .expect(asked("The window needs a name.\n" + std::string(speclinks::WindowNameRule) + "\n\n" + question,
                      "good_name"));
    prompter.expectMessage("You defined an identifier using spaces and special chars. This might cause problems. "
                           "Are you sure?",
                           plat::IdNo);
    EXPECT_TRUE(model.Ok()) << "asked until the name is an identifier";
    EXPECT_EQ(vek::SpecialLink(*model.LinkObject).WindowName(), "good_name");

    model.Show();
    model.Active = Tab::Window;
    model.WindowName = "two words";
    EXPECT_FALSE(model.Ok()) << "the identifier question answered No";
    EXPECT_TRUE(prompter.finished());
}

// A window's name is letters of the book's code page (with their accents), digits and "_", no digit first; the
// refusal names what does not belong. Every name is given in its book's bytes.
TEST(WindowNames, AreLettersOfTheBooksCodePageDigitsAndUnderscores)
{
    const struct {
        int codePage;
        QString name;
        std::string refused; // empty: the name is taken
    } cases[] = {
        {1252, QStringLiteral("Name_2"), {}},
        {1252, QStringLiteral("_a1"), {}},
        {1252, QString(), {}},
        {1252, QString::fromUtf8("Café"), {}},
        {1251, QString::fromUtf8("окно_2"), {}},
        {1250, QString::fromUtf8("Łódź"), {}},
        {1258, QString::fromUtf8("To\u0300a"), {}}, // a tone mark after its letter
        {1252, QStringLiteral("1abc"), "The window's name cannot begin with a digit (1)."},
        {1252, QStringLiteral("a b"), "The window's name cannot hold blanks."},
        {1252, QStringLiteral("a-b c!"), "The window's name cannot hold blanks, nor these characters: - !."},
        {1252, QString::fromUtf8("€uro"), "The window's name cannot hold these characters: €."},
        {1251, QString::fromUtf8("№1"), "The window's name cannot hold these characters: №."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.name.toStdString());
        const plat::TextCodec codec(c.codePage);
        const plat::CodePageText bytes = codec.Encode(c.name);
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(speclinks::WindowNameRefusal(codec, bytes.bytes),
                  c.refused.empty() ? std::string() : c.refused + "\n" + speclinks::WindowNameRule);
    }
}

TEST_F(SpecialLink, WindowNamesAreSortedAndEachOnce)
{
    for (auto [name, how] : {std::pair{"zeta", speclinks::HowPopup},
                             {"alpha", speclinks::HowIndependent},
                             {"zeta", speclinks::HowIndependent},
                             {"frame", speclinks::HowNamed},
                             {"", speclinks::HowPopup}}) {
        TVekoggetto *l = b.jump(1, how);
        vek::SpecialLinkEdit(*l).SetWindowName(name);
    }
    EXPECT_EQ(speclinks::WindowNames(doc), (std::vector<std::string>{"alpha", "zeta"}));
}

TEST_F(SpecialLink, WindowNamesFollowReferenceElements)
{
    TVekoggetto *popup = b.jump(1, speclinks::HowPopup);
    vek::SpecialLinkEdit(*popup).SetWindowName("help");
    TVekoggetto *named = b.jump(1, speclinks::HowNamed);
    vek::SpecialLinkEdit(*named).SetWindowName("side");
    TVekoggetto *page = b.page("Start");
    // What a reference may name: a window link (listed once although also reached directly), a frame link and a
    // page (not windows), an empty slot and an id of no kind (nothing there).
    for (ObjectId subject : {popup->Id(), popup->Id(), named->Id(), page->Id(), MakeObjectId(speclink, 4000), -7})
        b.element(static_cast<int>(vek::ElementType::Reference), subject);
    EXPECT_EQ(speclinks::WindowNames(doc), (std::vector<std::string>{"help"}));
}

// A link on a page knows its target by the id the page's working text gives it: links, special links and
// reference elements by page-local ids (so that the page takes its own copies with it), everything else by the
// stored id; without a working text the stored id stands in.
TEST_F(SpecialLink, TargetsAreKnownByTheIdsOfThePageTheLinkIsOn)
{
    TVekoggetto *target = b.page("Target", "There.");
    TVekoggetto *address = b.link("http://example.com/");
    TVekoggetto *file = b.file("notes.txt");
    TVekoggetto *jump = b.jump(target->Id());
    auto *holder = static_cast<TVektesto *>(b.page("Holder", "Here."));
    std::unique_ptr<TVektesto> working = holder->CreateWorkingPage(0, false, nullptr, nullptr);
    ASSERT_NE(working, nullptr);
    const struct Case {
        const char *what;
        TVekoggetto *object;
        bool onPage, local;
    } cases[] = {
        {"a page", target, true, false},
        {"an embedded file", file, true, false},
        {"an address", address, true, true},
        {"a special link", jump, true, true},
        {"an address without a page", address, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVektesto *page = c.onPage ? working.get() : nullptr;
        const std::int32_t id = speclinks::TargetIdSeenFrom(doc, page, c.object, nullptr);
        EXPECT_EQ(KindOfId(id) == LocalIdKind, c.local);
        if (!c.local) {
            EXPECT_EQ(id, c.object->Id());
        }
        EXPECT_EQ(speclinks::TargetSeenFrom(doc, page, id), c.object);
        EXPECT_EQ(speclinks::TargetIdSeenFrom(doc, page, c.object, nullptr), id) << "asked again, the same id";
    }
    EXPECT_EQ(speclinks::TargetIdSeenFrom(doc, working.get(), nullptr, nullptr), -1);
    EXPECT_EQ(speclinks::TargetSeenFrom(doc, working.get(), -1), nullptr);
    EXPECT_EQ(speclinks::TargetSeenFrom(doc, nullptr, MakeObjectId(LocalIdKind, 0)), nullptr)
        << "a page-local id means nothing without its page";
}

// A target the link dialog made (a link into another hypertext, an address) is new and unregistered: the page
// takes it, to be stored with the page; without a page, or of a kind pages hold no copies of, the document does.
TEST_F(SpecialLink, AMadeTargetJoinsThePageOrTheDocument)
{
    auto *holder = static_cast<TVektesto *>(b.page("Holder", "Here."));
    std::unique_ptr<TVektesto> working = holder->CreateWorkingPage(0, false, nullptr, nullptr);
    ASSERT_NE(working, nullptr);
    const auto madeFile = [this] {
        std::unique_ptr<TVekoggetto> file = doc.Objects().NewObject(genLink);
        file->InitNew();
        return file;
    };
    const struct Case {
        const char *what;
        std::function<std::unique_ptr<TVekoggetto>()> make;
        bool onPage, local;
    } cases[] = {
        {"a link into another hypertext",
         [this] { return TVeksetEditor(doc).NewLinkObject("pellio://..\\b\\other.vek|7"); }, true, true},
        {"an address without a page", [this] { return TVeksetEditor(doc).NewLinkObject("http://example.com/"); }, false,
         false},
        {"an embedded file", madeFile, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TVekoggetto> made = c.make();
        TVekoggetto *object = made.get();
        TVektesto *page = c.onPage ? working.get() : nullptr;
        const std::int32_t id = speclinks::TargetIdSeenFrom(doc, page, object, std::move(made));
        EXPECT_EQ(KindOfId(id) == LocalIdKind, c.local);
        EXPECT_EQ(object->Registered, !c.local) << "registered only when the page does not hold it";
        if (!c.local) {
            EXPECT_EQ(doc.Objects().ObjectById(id), object);
        }
        EXPECT_EQ(speclinks::TargetSeenFrom(doc, page, id), object);
    }
}

} // namespace
