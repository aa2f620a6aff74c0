// The raw-HTML panel driven through its controls offscreen: a host's stream shown in the private page (reference
// codes as reference objects) and kept when untouched, typing and undoing in the editor, the buttons inserting
// references (nothing for a cancelled pick) and their properties through the reference menu, the editor's menu,
// the floating list of the prototype kind, a template chosen in the list, and the panel rendered.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uVekCorniceEdit.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyVisual.h"
#include "platform/ByteStream.h"
#include "platform/CodePages.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::ScriptedPrompter;

namespace {

const std::string kStream = std::string("\0\0\0\0", 4) + "target=\"_blank\" !RefL:0000002a" + '\0';

class WrapperPanelView : public ::testing::Test {
protected:
    QTemporaryDir program;
    std::unique_ptr<TWrapperPanel> panel;

    void SetUp() override
    {
        InstallTextBoxFactory();
        InstallBoxEditing();
        InstallTextEditor();
        InstallMediaControls();
        panel = std::make_unique<TWrapperPanel>(nullptr, program.path().toStdString());
        panel->resize(760, 320);
    }
    void TearDown() override { panel.reset(); }

    std::string text() { return panel->Model().Editor().Text(); }
    TVekbox *box() { return qobject_cast<TVekbox *>(panel->EditHtml->CurrentBox()); }
    // The caret at the end of the box's last paragraph.
    void caretToEnd()
    {
        TVekbox *b = box();
        ASSERT_NE(b, nullptr);
        const int last = static_cast<int>(b->Model().Paragraphs.size()) - 1;
        const int length = b->Model().Paragraphs[static_cast<std::size_t>(last)]->Length();
        testing_support::SelectInBox(*b, last, length, length);
    }
    // The reference objects of the box's first paragraph, in text order.
    std::vector<TVekoggetto *> references()
    {
        TVekbox *b = box();
        return b ? b->Model().Paragraphs[0]->Objects : std::vector<TVekoggetto *>{};
    }
    std::string saved()
    {
        std::unique_ptr<plat::MemoryStream> out;
        return panel->SaveToStream(out) > 0 && out ? out->data() : std::string("(untouched)");
    }
    static std::string stream(const std::string &text) { return std::string("\0\0\0\0", 4) + text + '\0'; }
};

TEST_F(WrapperPanelView, ShowsTheStreamAsTextWithReferenceObjectsAndKeepsItWhenUntouched)
{
    plat::MemoryStream in(kStream);
    panel->LoadFromStream(&in);
    EXPECT_EQ(text(), "target=\"_blank\" !RefL:0000002a");
    const std::vector<TVekoggetto *> refs = references();
    ASSERT_EQ(refs.size(), 1u) << "the code stands in the page as a reference object";
    EXPECT_EQ(refs[0]->Kind, shortObj);
    EXPECT_EQ(refs[0]->Subtype(), 22);
    EXPECT_EQ(vek::Element(*refs[0]).Subject(), 0x2a);

    auto out = std::make_unique<plat::MemoryStream>(kStream);
    EXPECT_EQ(panel->SaveToStream(out), 0);
    EXPECT_EQ(out->data(), kStream) << "an untouched text leaves the host's stream as it was";

    ASSERT_TRUE(testing_support::ShowActive(*panel));
    caretToEnd();
    QTest::keyClicks(box(), " x");
    EXPECT_EQ(saved(), stream("target=\"_blank\" !RefL:0000002a x"));
}

TEST_F(WrapperPanelView, TypingIsUndoneStepByStepAndTheUndoButtonFollowsTheList)
{
    plat::MemoryStream in(stream("abc"));
    panel->LoadFromStream(&in);
    ASSERT_TRUE(testing_support::ShowActive(*panel));
    caretToEnd();
    QTest::keyClicks(box(), "de");
    EXPECT_EQ(text(), "abcde");
    EXPECT_TRUE(panel->BUndo->isEnabled());

    QTest::mouseClick(panel->BUndo, Qt::LeftButton);
    EXPECT_EQ(text(), "abc") << "the characters typed are one step";
    EXPECT_TRUE(box() && box()->hasFocus()) << "the box the step touched has the focus again";
    EXPECT_TRUE(panel->BUndo->isEnabled()) << "the pasted text is a step of its own";
    panel->UndoClick();
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(panel->BUndo->isEnabled());
    EXPECT_EQ(saved(), stream("")) << "an undone text is a changed text";

    // A reference is undone like text.
    panel->SetCanIns(false, true, false);
    QTest::mouseClick(panel->BSizeY, Qt::LeftButton);
    EXPECT_EQ(text(), "!RefY:ffffffff");
    panel->UndoClick();
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(references().empty());
}

TEST_F(WrapperPanelView, ReferenceButtonsAskThePickAndTheReferenceMenuChangesTheirValue)
{
    panel->SetCanIns(true, true, true);
    panel->LoadFromStream(nullptr);
    ASSERT_TRUE(testing_support::ShowActive(*panel));
    std::int32_t answer = -1;
    std::vector<std::pair<int, std::int32_t>> asked;
    panel->Model().OnGetRif = [&](int subtype, std::int32_t &value) {
        asked.emplace_back(subtype, value);
        if (answer >= 0)
            value = answer;
    };
    QTest::mouseClick(panel->BImage, Qt::LeftButton);
    EXPECT_EQ(text(), "") << "a cancelled pick inserts nothing";
    answer = 0xab;
    QTest::mouseClick(panel->BImage, Qt::LeftButton);
    QTest::mouseClick(panel->BImageGeneric, Qt::LeftButton);
    panel->MSizeX->trigger();
    EXPECT_EQ(text(), "!RefI:000000ab!RefI:ffffffff!RefX:ffffffff");

    // A right click on the first reference opens the reference menu; its properties ask the pick again.
    const std::vector<TVekoggetto *> refs = references();
    ASSERT_EQ(refs.size(), 3u);
    auto *control = qobject_cast<QWidget *>(refs[0]->Control());
    ASSERT_NE(control, nullptr);
    const QPoint inside(2, 2);
    testing_support::SendMouse(control, QEvent::MouseButtonPress, Qt::RightButton, inside);
    testing_support::SendMouse(control, QEvent::MouseButtonRelease, Qt::RightButton, inside);
    ASSERT_TRUE(panel->PopupReference->isVisible());
    panel->PopupReference->hide();
    answer = 0x1c;
    asked.clear();
    panel->RProperties->trigger();
    EXPECT_EQ(asked, (std::vector<std::pair<int, std::int32_t>>{{21, 0xab}}));
    EXPECT_EQ(text(), "!RefI:0000001c!RefI:ffffffff!RefX:ffffffff");
    EXPECT_EQ(saved(), stream("!RefI:0000001c!RefI:ffffffff!RefX:ffffffff"));
}

TEST_F(WrapperPanelView, TheEditorsMenuFollowsKindAndSelection)
{
    plat::MemoryStream in(stream("some text"));
    panel->LoadFromStream(&in);
    ASSERT_TRUE(testing_support::ShowActive(*panel));
    TVekbox *b = box();
    ASSERT_NE(b, nullptr);
    const QPoint inside(10, 8);
    testing_support::SendMouse(b, QEvent::MouseButtonPress, Qt::RightButton, inside);
    testing_support::SendMouse(b, QEvent::MouseButtonRelease, Qt::RightButton, inside);
    ASSERT_TRUE(panel->PopupEditor->isVisible()) << "a right click in the editor opens its menu";
    panel->PopupEditor->hide();
    EXPECT_TRUE(panel->InsertMenu->menuAction()->isVisible());
    EXPECT_FALSE(panel->MMainObject->isVisible());
    EXPECT_FALSE(panel->MCut->isEnabled()) << "nothing selected";

    panel->MSelectAll->trigger();
    EXPECT_TRUE(panel->MCut->isEnabled());
    EXPECT_TRUE(panel->BCopy->isEnabled());
    panel->MCut->trigger();
    EXPECT_EQ(text(), "");
    panel->MPaste->trigger();
    EXPECT_EQ(text(), "some text") << "the text cut comes back as plain text";

    panel->SetKind(wrapper::TWrapperKind::wkPrototype);
    EXPECT_FALSE(panel->InsertMenu->menuAction()->isVisible());
    EXPECT_FALSE(panel->InsertSeparator->isVisible());
    EXPECT_TRUE(panel->PanelProt->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->PanelNormal1->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->PanelNormal2->isVisibleTo(panel.get()));
}

TEST_F(WrapperPanelView, TheFloatingListInsertsTheAcceptedEntryAndNothingWhenClosed)
{
    panel->SetKind(wrapper::TWrapperKind::wkPrototype);
    panel->Model().Parameters = {"width", "height"};
    panel->Model().Files = {"applet.class"};
    panel->LoadFromStream(nullptr);
    ASSERT_TRUE(testing_support::ShowActive(*panel));

    QTest::mouseClick(panel->BParameter, Qt::LeftButton);
    QPointer<TFloatListBox> list = panel->FloatList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->width(), 200);
    EXPECT_EQ(list->currentRow(), 0) << "the first entry is current";
    EXPECT_GE(list->geometry().top(), panel->BParameter->mapToGlobal(QPoint(0, panel->BParameter->height())).y());
    EXPECT_FALSE(panel->BParameter->isEnabled()) << "the button waits for the list";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(panel->BParameter->isEnabled());
    EXPECT_EQ(text(), "!ReCP:height!");

    QTest::mouseClick(panel->BFile, Qt::LeftButton);
    ASSERT_TRUE(panel->FloatList());
    QTest::keyClick(panel->FloatList(), Qt::Key_Escape);
    EXPECT_EQ(text(), "!ReCP:height!") << "Escape closes without a choice";
    EXPECT_TRUE(panel->BFile->isEnabled());

    QTest::mouseClick(panel->BFile, Qt::LeftButton);
    ASSERT_TRUE(panel->FloatList());
    panel->FloatList()->hide(); // the list lost to another window
    EXPECT_EQ(text(), "!ReCP:height!");
    QTest::mouseClick(panel->BFile, Qt::LeftButton);
    ASSERT_TRUE(panel->FloatList());
    QTest::keyClick(panel->FloatList(), Qt::Key_Enter);
    EXPECT_EQ(text(), "!ReCP:height!!ReCF:00000000");
    const std::vector<TVekoggetto *> refs = references();
    ASSERT_EQ(refs.size(), 2u);
    auto *file = qobject_cast<TMyyBelPanel *>(refs[1]->Control());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Hint, "File: applet.class");

    // Properties of the file reference: the choice list, preselecting its index.
    panel->Model().Files = {"applet.class", "other.jar"};
    int preselected = -2;
    panel->RunModal = [&](QDialog &dialog) {
        auto &choose = static_cast<TFlist &>(dialog);
        preselected = choose.ListBox->currentRow();
        choose.ListBox->setCurrentRow(1);
        choose.BOk->click();
        return dialog.result();
    };
    panel->ReferenceProperties(*refs[1]);
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(text(), "!ReCP:height!!ReCF:00000001");
    EXPECT_EQ(file->Hint, "File: other.jar") << "the control shows the new entry";
}

TEST_F(WrapperPanelView, AsTheMultimediaDialogSetsItUpWithATemplate)
{
    QDir(program.path()).mkpath("HtmlTemplates");
    QFile file(program.path() + "/HtmlTemplates/applet.ogg_txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<param name=\"size\" value=\"!RefX:ffffffff\"> code=\"!RefF:00000003\"");
    file.close();

    panel->SetCaption("Insert code for the object. You can use references to any object internal to the "
                      "hypertext.");
    panel->Model().Confirm = true;
    panel->SetCanIns(true, true, true);
    panel->SetMask("*.ogg_txt;*.jav_txt;*.ocx_txt");
    ASSERT_EQ(panel->CBmodelli->count(), 2);
    EXPECT_EQ(panel->CBmodelli->itemText(0), "None");
    EXPECT_TRUE(panel->BMainObject->isVisibleTo(panel.get()));
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("By loading new model, current modifications will be lost. Are you sure?", plat::IdYes);
        panel->CBmodelli->setCurrentIndex(1);
        emit panel->CBmodelli->activated(1);
    }
    EXPECT_EQ(text(), "<param name=\"size\" value=\"!RefX:ffffffff\"> code=\"!RefF:00000003\"");
    EXPECT_EQ(references().size(), 2u);
    EXPECT_TRUE(panel->BSave->isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->Lfile->text().endsWith("applet.ogg_txt"));

    panel->resize(900, 360);
    ASSERT_TRUE(testing_support::ShowActive(*panel));
    QTest::qWait(20);
    EXPECT_TRUE(SaveRendering(panel->grab().toImage(), "wrapper_panel"));
}

// Every reference code of the object kinds and sizes comes in as a reference object of its subtype and value and
// goes out as the same code: the stream is kept whole while untouched and written anew, byte for byte, once edited.
TEST_F(WrapperPanelView, AStreamWithEveryReferenceKindComesBackByteForByte)
{
    const std::string codes = "<embed src=\"!RefI:00000105\" alt=\"!RefI:ffffffff\" href=\"!RefL:0000002a\" "
                              "data=\"!RefP:00000003\" code=\"!RefF:ffffffff\" width=\"!RefX:ffffffff\" "
                              "height=\"!RefY:ffffffff\">";
    const std::string golden = stream(codes);
    plat::MemoryStream in(golden);
    panel->LoadFromStream(&in);
    std::vector<std::pair<int, std::int32_t>> got;
    for (TVekoggetto *reference : references())
        got.emplace_back(reference->Subtype(), vek::Element(*reference).Subject());
    EXPECT_EQ(got, (std::vector<std::pair<int, std::int32_t>>{
                       {21, 0x105}, {21, -1}, {22, 0x2a}, {23, 3}, {24, -1}, {25, -1}, {26, -1}}));
    EXPECT_EQ(saved(), "(untouched)");
    EXPECT_EQ(text(), codes);

    ASSERT_TRUE(testing_support::ShowActive(*panel));
    caretToEnd();
    QTest::keyClicks(box(), "x");
    QTest::keyClick(box(), Qt::Key_Backspace);
    EXPECT_EQ(saved(), golden) << "an edit that ends where it began writes the same bytes";
}

// A host joins the panel to its document and its pick: references are named after the document's objects, and
// the buttons ask the pick the host holds when they are pressed, even one the host filled in afterwards.
TEST_F(WrapperPanelView, AHostsDocumentNamesTheReferencesAndItsPickAnswersTheButtons)
{
    testing_support::DocumentBuilder main;
    TVekoggetto *harbour = main.picture("Harbour");
    wrapper::TReferencePick pick;
    panel->JoinHost(&main.doc, pick);
    EXPECT_EQ(panel->MainVekset(), &main.doc);
    panel->LoadFromStream(nullptr);
    ASSERT_TRUE(testing_support::ShowActive(*panel));
    QTest::mouseClick(panel->BImage, Qt::LeftButton);
    EXPECT_EQ(text(), "") << "no pick yet: nothing chosen";

    std::vector<int> asked;
    pick = [&](int subtype, std::int32_t &value) {
        asked.push_back(subtype);
        value = static_cast<std::int32_t>(harbour->Id());
    };
    QTest::mouseClick(panel->BImage, Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<int>{21});
    const std::vector<TVekoggetto *> refs = references();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->Description(), "Image reference: Harbour") << "named in the main document";
    panel->SetMainVekset(nullptr);
    EXPECT_EQ(refs[0]->Description(), "Image reference: ");
}

// The code is the main document's text (its objects' notes and attributes, written into its pages as they stand):
// in a windows-1251, a windows-1250 and a windows-1252 book, what the host's stream holds reads as that book's
// letters, and a Russian, a Polish and a Japanese text typed with the keys of its letters is kept as the book's bytes
// where its code page holds it, or refused as typed with the page's words (the letters, the code page and one that
// holds them) and nothing changes.
TEST_F(WrapperPanelView, TextIsTheMainDocumentsLettersOrRefusedAsTyped)
{
    const QString euro = QString::fromUtf8("\u20ac "); // a byte of each of the three, not the same one
    testing_support::DocumentBuilder main;
    const wrapper::TReferencePick pick;
    panel->JoinHost(&main.doc, pick);
    for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"})
        for (const char *utf8 : {"Мой сад", "Łódź nocą", "東京"}) {
            SCOPED_TRACE(std::string(charset) + " " + utf8);
            main.doc.SetCharSet(charset);
            const plat::TextCodec codec = CodecOf(&main.doc);
            const QString typed = QString::fromUtf8(utf8);
            const plat::CodePageText bytes = codec.Encode(typed);
            const std::string held = codec.Encode(euro).bytes;
            plat::MemoryStream in(stream(held));
            panel->LoadFromStream(&in);
            EXPECT_EQ(CodecOf(&panel->PrivateDocument()).Decode(text()), euro) << "shown as the book's letters";
            ASSERT_TRUE(testing_support::ShowActive(*panel));
            caretToEnd();
            ScriptedPrompter prompts;
            if (!bytes.ok())
                prompts.expect({.kind = ScriptedPrompter::Kind::Message});
            for (const QChar ch : typed) {
                const auto key = ch == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(ch.toUpper().unicode());
                QTest::sendKeyEvent(QTest::Click, box(), key, QString(ch),
                                    ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
                if (!bytes.ok())
                    break; // each text of the table that is refused is refused at its first letter
            }
            EXPECT_TRUE(prompts.finished());
            if (bytes.ok()) {
                EXPECT_EQ(saved(), stream(held + bytes.bytes));
                continue;
            }
            ASSERT_EQ(prompts.seen().size(), 1u);
            const std::string said = prompts.seen().front().text;
            EXPECT_EQ(said.rfind("This page cannot hold these letters: ", 0), 0u) << said;
            EXPECT_NE(said.find("Its code page, " + std::string(charset) + ","), std::string::npos) << said;
            EXPECT_NE(said.find("Nothing was typed."), std::string::npos) << said;
            EXPECT_EQ(saved(), "(untouched)");
        }
    panel->SetMainVekset(nullptr);
}

// The panel tells its host of a click on the information bar or on the reference bar, not of one on a button.
TEST_F(WrapperPanelView, ClicksOnTheInformationAndReferenceBarsReachTheHost)
{
    panel->SetCaption("You can insert HTML parameters.");
    panel->SetCanIns(false, false, false);
    ASSERT_TRUE(testing_support::ShowActive(*panel));
    int clicks = 0;
    panel->OnClick = [&clicks] { ++clicks; };
    QTest::mouseClick(panel->Label1, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    const QPoint empty(panel->PanelNormal1->width() - 3, panel->PanelNormal1->height() / 2);
    ASSERT_EQ(panel->PanelNormal1->childAt(empty), nullptr) << "the bar's free end";
    QTest::mouseClick(panel->PanelNormal1, Qt::LeftButton, {}, empty);
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(panel->BImageGeneric, Qt::LeftButton);
    QTest::mouseClick(panel->Lfile, Qt::LeftButton);
    EXPECT_EQ(clicks, 2) << "a button and the file label are no bars";
}

} // namespace
