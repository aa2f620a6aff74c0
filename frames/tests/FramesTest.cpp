// Frame sets and frames offscreen: edges dragged to split a frame, bars dragged to resize and to delete frames,
// settings passed down the tree only when they change, popup menus forgotten when they go, layout streams and files
// written and read back byte for byte (and a bad one refused with the tree kept), and a document whose page has a
// frame map shown in its frames and saved back unchanged.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "frames/tests/FrameRecords.h"
#include "frames/uVekCornice.h"
#include "frames/uVekCorniceWrite.h"
#include "frames/uVekstyleView.h"
#include "objects/uMyyForms.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/Messages.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "edit/uVekCorniceEdit.h"
#include "write/VeksetEditor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

using testing_support::DocumentBuilder;
using testing_support::le32;
using testing_support::SendMouse;

// Presses Bar at its corner, moves the mouse by Delta and releases it, as a user's drag.
void drag(TWOxSplit *bar, QPoint delta)
{
    const QPoint at(0, 0);
    SendMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, at);
    SendMouse(bar, QEvent::MouseMove, Qt::LeftButton, at + delta);
    SendMouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, at + delta);
    QCoreApplication::sendPostedEvents(); // a frame deletes a child in answer to its own posted message
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A frame set of 400 x 300 showing page 0 of a document in one frame, editable, with both edges draggable.
class Frames : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVekoggetto *mainPage = nullptr;
    std::unique_ptr<TInsiemeCornici> fs;
    int changes = 0;

    void SetUp() override
    {
        InstallTextBoxFactory();
        mainPage = b.page("Main", "The main page of the document.");
        fs = newFrameSet();
        fs->BuildSingleFrame(static_cast<TVektesto *>(mainPage));
        fs->show();
    }
    void TearDown() override { fs.reset(); }

    std::unique_ptr<TInsiemeCornici> newFrameSet()
    {
        auto set = std::make_unique<TInsiemeCornici>();
        set->resize(400, 300);
        set->SetLinkedVekset(&doc);
        set->SetMainPageNumber(0);
        set->OnFrameSetChanged = [this](QObject *) { ++changes; };
        return set;
    }
    TVekFrame *top() const { return fs->TopFrame.data(); }
    // Splits the top frame into two rows by dragging its top edge down by Rows pixels.
    void splitRows(int rows) { drag(top()->TopEdgeSplitter, {0, rows}); }
};

TEST_F(Frames, DraggingAnEdgeFarEnoughSplitsTheFrameAndTheOldPageGoesToTheRest)
{
    ASSERT_TRUE(top()->TopEdgeSplitter->isVisible());
    ASSERT_TRUE(top()->LeftEdgeSplitter->isVisible());
    splitRows(40); // 4 x BarWidth is not enough
    EXPECT_FALSE(top()->HasChildFrames());
    EXPECT_EQ(changes, 1); // the event fires all the same
    EXPECT_EQ(top()->TopEdgePanel->height(), 0);

    splitRows(120);
    ASSERT_EQ(top()->ChildFrames.size(), 2u);
    TVekFrame *first = top()->ChildFrames[0], *second = top()->ChildFrames[1];
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(fs->Modified);
    EXPECT_EQ(top()->EdgeMode(), 0);
    EXPECT_EQ(top()->FrameRecord.AlignKindValue, TFrameRecord::FirstColumn);
    EXPECT_EQ(top()->PageView(), nullptr);
    EXPECT_EQ(first->EdgeMode(), 1);
    EXPECT_EQ(first->FrameRecord.AlignKindValue, TFrameRecord::FirstRow);
    EXPECT_EQ(second->FrameRecord.AlignKindValue, TFrameRecord::RestRow);
    EXPECT_EQ(first->FrameRecord.ParentId, top()->FrameRecord.OwnId);
    EXPECT_NE(first->FrameRecord.OwnId, second->FrameRecord.OwnId);
    EXPECT_EQ(first->height(), 120);
    EXPECT_EQ(first->FrameRecord.SizePixels, 120);
    ASSERT_NE(second->PageView(), nullptr);
    EXPECT_EQ(second->PageObject(), mainPage); // the page shown before moved into the rest frame
    ASSERT_NE(first->PageView(), nullptr);
    EXPECT_EQ(first->PageObject(), nullptr); // a new empty page
    EXPECT_EQ(first->PageView()->GetFrame(), first);
    EXPECT_EQ(fs->PageViews().size(), 2u);
    EXPECT_EQ(second->y(), first->height() + top()->BarSize); // below the first row and its bar
    SaveRendering(fs->grab().toImage(), "frame_rows");
}

TEST_F(Frames, DraggingABarResizesAndDraggingItPastTheFrameDeletesIt)
{
    splitRows(120);
    TVekFrame *first = top()->ChildFrames[0];
    const int before = first->height();
    drag(first->SplitBar, {0, 40});
    EXPECT_EQ(first->height(), before + 40);
    EXPECT_EQ(first->FrameRecord.SizePixels, before + 40);
    EXPECT_EQ(changes, 2);

    drag(first->SplitBar, {0, -400}); // stops at half the bar width: thinner than the bar, so the frame goes
    EXPECT_FALSE(top()->HasChildFrames());
    EXPECT_EQ(top()->EdgeMode(), 2);
    ASSERT_NE(top()->PageView(), nullptr);
    EXPECT_EQ(top()->PageObject(), mainPage);
    EXPECT_EQ(fs->PageViews().size(), 1u);
}

TEST_F(Frames, DeletingAModifiedNewFrameAsksAndAMiddleColumnLeavesItsNeighbours)
{
    drag(top()->LeftEdgeSplitter, {150, 0}); // two columns
    ASSERT_EQ(top()->ChildFrames.size(), 2u);
    drag(top()->LeftEdgeSplitter, {0, 0}); // a left edge shows only while it can be dragged
    TVekFrame *left = top()->ChildFrames[0];
    ASSERT_EQ(top()->EdgeMode(), 1);
    top()->SplitFrame(1, 60); // a third column in front
    ASSERT_EQ(top()->ChildFrames.size(), 3u);
    EXPECT_EQ(top()->ChildFrames[1], left);
    EXPECT_EQ(left->PrevSplitBar, top()->ChildFrames[0]->SplitBar);

    left->PageView()->SetModified();
    testing_support::ScriptedPrompter prompts;
    prompts.expectMessage("Save deleted frame?\nIf you save, you shall reuse the page  in another frame set, or as a "
                          "single page. If not, frame will be lost.",
                          plat::IdNo);
    const int pagesBefore = doc.Objects().SlotCount(testoHtml);
    drag(left->SplitBar, {-400, 0});
    ASSERT_EQ(top()->ChildFrames.size(), 2u);
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), pagesBefore); // not saved
    for (TVekFrame *c : top()->ChildFrames)
        EXPECT_GE(c->width(), 10);
}

TEST_F(Frames, TheFrameBeforeADeletedLastFrameTakesTheRestAndAStaleDeleteDoesNothing)
{
    splitRows(80);
    top()->SplitFrame(0, 60); // three rows: 60 new, 80 - the rest below
    ASSERT_EQ(top()->ChildFrames.size(), 3u);
    TVekFrame *middle = top()->ChildFrames[1], *last = top()->ChildFrames[2];

    // A delete message naming a frame that is not (or no longer) a child is dropped unread.
    auto *stranger = new TVekFrame(fs.get(), nullptr);
    plat::postMessage(QPointer<QObject>(top()), WM_DELETEFRAME, reinterpret_cast<std::intptr_t>(stranger), 0);
    delete stranger;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(top()->ChildFrames.size(), 3u);

    top()->DeleteChildFrame(last);
    ASSERT_EQ(top()->ChildFrames.size(), 2u);
    EXPECT_EQ(top()->ChildFrames[1], middle);
    EXPECT_EQ(middle->SplitBar, nullptr); // the last frame has no bar after it
    EXPECT_EQ(middle->FrameRecord.AlignKindValue, TFrameRecord::RestRow);
    EXPECT_EQ(middle->y() + middle->height(), top()->InnerPanel->height()); // down to the bottom: no gap
}

TEST_F(Frames, AFrameWithFramesInsideOrBesideIsNotDeleted)
{
    splitRows(120);
    TVekFrame *first = top()->ChildFrames[0], *second = top()->ChildFrames[1];
    second->SplitFrame(1, 100); // the rest row split into columns
    ASSERT_TRUE(second->HasChildFrames());
    testing_support::ScriptedPrompter prompts;
    prompts.expectMessage("You should modify another frame before.");
    drag(first->SplitBar, {0, -400});
    EXPECT_EQ(top()->ChildFrames.size(), 2u);
    EXPECT_EQ(first->height(), 60);

    prompts.expectMessage("You should delete nested frames before!");
    top()->DeleteChildFrame(second);
    EXPECT_EQ(top()->ChildFrames.size(), 2u);
}

TEST_F(Frames, SettersPassAChangeDownTheTreeAndIgnoreTheValueHeld)
{
    splitRows(120);
    TVekFrame *first = top()->ChildFrames[0];
    first->SetReadOnly(true); // only this frame
    fs->SetReadOnly(false);   // held already: nothing passed down
    EXPECT_TRUE(first->ReadOnly());
    EXPECT_FALSE(top()->ReadOnly());

    fs->SetReadOnly(true);
    for (TVekpage *view : fs->PageViews())
        EXPECT_TRUE(view->IsReadOnly());
    EXPECT_FALSE(top()->TopEdgeSplitter->isVisible()); // read-only frames have no draggable edges
    fs->SetReadOnly(false);
    EXPECT_FALSE(first->ReadOnly());

    for (int bad : {0, -3})
        fs->SetLineStep(bad);
    EXPECT_EQ(fs->LineStep(), 10);
    fs->SetLineStep(7);
    EXPECT_EQ(first->TopEdgeSplitter->LineStep(), 7);
    fs->SetMarginMode(true);
    EXPECT_EQ(first->InnerPanel->Margin(), 10);

    testing_support::ScriptedPrompter prompts;
    prompts.expectMessage("err");
    const bool topEdge = fs->TopEdgeSplitter->isVisible();
    fs->SetEdgeMode(2);
    EXPECT_EQ(fs->TopEdgeSplitter->isVisible(), topEdge);
}

TEST_F(Frames, ARemovedPopupMenuIsForgottenByEveryPropertyThatHeldIt)
{
    auto *shared = new QMenu;
    QMenu spell;
    for (TFramePopup kind : {TFramePopup::Image, TFramePopup::Table, TFramePopup::FrameChild, TFramePopup::Button})
        fs->Menus.SetPopup(kind, shared);
    fs->Menus.SetPopup(TFramePopup::Spell, &spell);
    EXPECT_TRUE(shared->property("autoPopup").toBool()); // the last kind it was given pops up by itself
    EXPECT_FALSE(spell.property("autoPopup").toBool());
    delete shared;
    for (TFramePopup kind : {TFramePopup::Image, TFramePopup::Table, TFramePopup::FrameChild, TFramePopup::Button})
        EXPECT_EQ(fs->Menus.Popup(kind), nullptr);
    EXPECT_EQ(fs->Menus.Popup(TFramePopup::Spell), &spell);
}

TEST_F(Frames, ATopRecordReadIntoANestedFrameKeepsThatFramesNameAndColours)
{
    splitRows(120);
    TVekFrame *row = top()->ChildFrames[0];
    const std::string name = row->FrameRecord.Name();
    row->FrameRecord.BarColor = 0x123456;
    const std::optional<TFrameNode> map =
        ReadFrameTree(testing_support::record(40, -1, "Other", TFrameRecord::FirstColumn, 3, TFrameRecord::Pixels, 100,
                                              50, 1, 0, 1, 7) +
                          testing_support::record(41, 40, "A", TFrameRecord::FirstColumn, -1) +
                          testing_support::record(42, 40, "B", TFrameRecord::RestColumn, -1),
                      58);
    ASSERT_TRUE(map);
    row->ReadFrameRecord(*map);
    EXPECT_EQ(row->FrameRecord.Name(), name);
    EXPECT_EQ(row->FrameRecord.BarColor, 0x123456);
    EXPECT_EQ(row->FrameRecord.OwnId, 40);
    EXPECT_EQ(row->FrameRecord.Page, 3);
    EXPECT_EQ(row->FrameRecord.BorderWidth, 7);
    EXPECT_EQ(row->FrameRecord.SizeKindValue, TFrameRecord::Pixels);
    EXPECT_EQ(row->FrameRecord.SizePixels, 120); // the frame's own size stays
    EXPECT_EQ(row->ChildFrames.size(), 2u);
}

TEST_F(Frames, TheTreeGoesIntoAFrameMapAndPagesAndSizesAreSetInIt)
{
    EXPECT_EQ(CreateFrameMapObject(*fs), nullptr); // one frame: no map
    EXPECT_EQ(StoreFrameMap(*fs), -1);
    splitRows(120);
    std::unique_ptr<TVekoggetto> made = CreateFrameMapObject(*fs);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Registered);
    EXPECT_EQ(vek::FrameSet(*made).ModelValue(), 58);
    std::optional<TFrameNode> tree = ReadFrameTree(made->PrimaryBytes(), 58);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Children.size(), 2u);
    EXPECT_EQ(tree->Children[1].Record.Page, mainPage->Number); // the stored page; the new one is -1
    EXPECT_EQ(tree->Children[0].Record.Page, -1);

    const std::int32_t number = StoreFrameMap(*fs);
    ASSERT_GE(number, 0);
    TVekoggetto *stored = doc.Objects().GetObject(mappaFrame, number);
    ASSERT_EQ(stored, fs->FrameMapObject);
    EXPECT_EQ(ReadFrameTree(stored->PrimaryBytes(), 58)->Children.size(), 2u);

    TVekFrame *first = top()->ChildFrames[0], *second = top()->ChildFrames[1];
    ReplacePageRef(*fs, mainPage->Number, 9);
    EXPECT_EQ(second->FrameRecord.Page, 9);
    first->FrameRecord.SizeKindValue = TFrameRecord::Pixels;
    SetFrameSize(*first, 200);
    EXPECT_EQ(first->height(), 200);
    SetFrameSize(*top(), 50);
    EXPECT_EQ(top()->FrameRecord.SizePercent, 100);

    drag(first->SplitBar, {0, -400});
    ASSERT_FALSE(top()->HasChildFrames());
    EXPECT_EQ(StoreFrameMap(*fs), -1); // the page has no frames any more: its map is emptied
    EXPECT_TRUE(stored->IsFree());
}

// Frames only, as the layout editor shows them: the page the split frame's record named goes on in the rest
// frame, the new frame starts without one, and the frame map says so.
TEST_F(Frames, ASplitOfFramesOnlyKeepsThePageInTheRestFrame)
{
    fs->SetShowFramesOnly(true);
    top()->FrameRecord.Page = mainPage->Number;
    splitRows(120);
    ASSERT_EQ(top()->ChildFrames.size(), 2u);
    EXPECT_EQ(top()->ChildFrames[0]->FrameRecord.Page, -1);
    EXPECT_EQ(top()->ChildFrames[1]->FrameRecord.Page, mainPage->Number);
    top()->ChildFrames[1]->SplitFrame(1, 90); // and again inside the rest frame
    const std::unique_ptr<TVekoggetto> made = CreateFrameMapObject(*fs);
    ASSERT_NE(made, nullptr);
    const std::optional<TFrameNode> tree = ReadFrameTree(made->PrimaryBytes(), 58);
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->Children.size(), 2u);
    ASSERT_EQ(tree->Children[1].Children.size(), 2u);
    EXPECT_EQ(tree->Children[0].Record.Page, -1);
    EXPECT_EQ(tree->Children[1].Record.Page, -1) << "a split frame shows no page of its own";
    EXPECT_EQ(tree->Children[1].Children[0].Record.Page, -1);
    EXPECT_EQ(tree->Children[1].Children[1].Record.Page, mainPage->Number);
}

TEST_F(Frames, ALayoutWrittenAndReadBackIsTheSameByteForByte)
{
    fs->SetShowFramesOnly(true); // as the layout editor shows frames: the records keep their pages
    splitRows(120);
    top()->ChildFrames[1]->SplitFrame(1, 90);
    top()->ChildFrames[1]->FrameRecord.Page = 7;
    plat::MemoryStream first;
    ASSERT_TRUE(SaveFrameLayout(*fs, first, 0));
    EXPECT_EQ(first.data().size(), 8 + 5 * 58u);

    auto other = newFrameSet();
    other->SetShowFramesOnly(true);
    other->show();
    ASSERT_TRUE(LoadFrameLayout(*other, first, 0));
    ASSERT_EQ(other->TopFrame->ChildFrames.size(), 2u);
    EXPECT_EQ(other->TopFrame->ChildFrames[1]->ChildFrames.size(), 2u);
    plat::MemoryStream second;
    ASSERT_TRUE(SaveFrameLayout(*other, second, 0));
    EXPECT_EQ(second.data(), first.data());

    // The same through a file in the program folder's templates.
    ASSERT_TRUE(SaveFrameLayoutFile(*fs, "../rows"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(FrameTemplatesFolder() + "rows.frm")));
    EXPECT_EQ(readFile(FrameTemplatesFolder() + "rows.frm"), first.data());
    ASSERT_TRUE(LoadFrameLayoutFile(*other, "rows.frm"));
    plat::MemoryStream third;
    ASSERT_TRUE(SaveFrameLayout(*other, third, 0));
    EXPECT_EQ(third.data(), first.data());
}

TEST_F(Frames, ABadLayoutIsRefusedAndTheTreeStaysAsItWas)
{
    splitRows(120);
    TVekFrame *tree = top();
    plat::MemoryStream good;
    ASSERT_TRUE(SaveFrameLayout(*fs, good, 0));
    const std::string bytes = good.data();
    std::string wrongSize = bytes;
    wrongSize.replace(4, 4, le32(1000));
    const std::string cases[] = {
        le32(0x4321) + bytes.substr(4), // not a layout
        wrongSize,                      // a record size no layout has
        bytes.substr(0, bytes.size() - 3),
    };
    testing_support::ScriptedPrompter prompts;
    for (const std::string &bad : cases) {
        prompts.expectMessage("File format error!");
        plat::MemoryStream s(bad);
        EXPECT_FALSE(LoadFrameLayout(*fs, s, 0));
        EXPECT_EQ(top(), tree);
        EXPECT_EQ(top()->ChildFrames.size(), 2u);
    }
    plat::MemoryStream empty;
    EXPECT_FALSE(LoadFrameLayout(*fs, empty, 0)); // nothing to do, nothing said
    EXPECT_EQ(top(), tree);

    fs->BuildSingleFrame(nullptr);
    plat::MemoryStream none;
    EXPECT_FALSE(SaveFrameLayout(*fs, none, 0)); // one frame: nothing written
    EXPECT_TRUE(none.data().empty());
}

TEST_F(Frames, TheStylePreviewShowsItsSampleInTheStyleAndLaysItOutAgainWhenShown)
{
    InstallBoxEditing(); // the writer's: paragraphs read again when styles change
    EXPECT_EQ(TVekstyleView::SampleText.size(), 530u);
    TVekstyleView view;
    view.resize(300, 200);
    view.show();
    EXPECT_TRUE(view.ReadOnly());
    EXPECT_EQ(view.MainPageNumber(), -1);
    EXPECT_EQ(view.TopFrame, nullptr);
    int changed = 0;
    view.OnStyleChange = [&](QObject *) { ++changed; };

    std::unique_ptr<TVekoggetto> style = doc.Objects().NewObject(stileParagrafo);
    style->InitNew();
    vek::StyleEdit(*style).SetLength(vek::StyleLength::Left, 0);
    view.SetStyle(*style);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(view.MainPageNumber(), 0);
    ASSERT_NE(view.TopFrame, nullptr);
    TVekpage *shown = view.TopFrame->PageView();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ShownPage, view.SamplePage());
    const QImage before = view.grab().toImage();
    EXPECT_GT(DarkPixels(before, QRect(0, 0, 60, 60)), 20);

    vek::StyleEdit(*style).SetLength(vek::StyleLength::Left, 100);
    view.SetStyle(*style);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(view.TopFrame->PageView(), shown); // laid out again, not shown again
    const QImage after = view.grab().toImage();
    SaveRendering(after, "style_view");
    EXPECT_EQ(DarkPixels(after, QRect(0, 0, 60, 60)), 0); // the text moved right of the margin

    std::unique_ptr<TVekoggetto> back = doc.Objects().NewObject(stileParagrafo);
    view.GetStyle(*back);
    EXPECT_EQ(vek::Style(*back).Length(vek::StyleLength::Left), 100);

    view.NewStyle();
    const std::string name = vek::Style(*view.StyleObject()).Name();
    ASSERT_EQ(name.rfind("Nuovo stile ", 0), 0u);
    EXPECT_LT(std::stoi(name.substr(12)), 10000);
    EXPECT_EQ(view.MainPageNumber(), -1);
    EXPECT_EQ(view.TopFrame, nullptr);
}

TEST_F(Frames, APageWithAFrameMapShowsItsFramesAndTheDocumentSavesBackUnchanged)
{
    QTemporaryDir dir;
    InstallFrameSetBlockWriter(Engine());
    TVekoggetto *left = b.page("Left", "Contents on the left.");
    TVekoggetto *right = b.page("Right", "The text shown on the right of the frame set.");
    const int leftNumber = left->Number, rightNumber = right->Number; // a save reloads the document
    TVekoggetto *map = b.named(mappaFrame, "Two columns");
    vek::FrameSetEdit(*map).SetModelValue(58);
    // Two columns: the index at 120 pixels, the body taking the rest.
    DocumentBuilder::setData(
        map, testing_support::record(10, -1, "Pag0", TFrameRecord::FirstColumn, -1) +
                 testing_support::record(11, 10, "Index", TFrameRecord::FirstColumn, leftNumber, TFrameRecord::Pixels,
                                         0, 120) +
                 testing_support::record(12, 10, "Body", TFrameRecord::RestColumn, rightNumber, TFrameRecord::Rest));
    vek::PageEdit(*mainPage).SetFrameSet(map->Number);
    const std::string firstPath = (dir.path() + "/first.vek").toStdString();
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(firstPath));
    const std::string firstBytes = readFile(firstPath);
    EXPECT_NE(firstBytes.find("<FRAMESET ROWS=120,* BORDER=3"), std::string::npos);

    TVekset loaded;
    ASSERT_TRUE(loaded.LoadFromFile(firstPath));
    TInsiemeCornici shown;
    shown.resize(400, 200);
    shown.SetLinkedVekset(&loaded);
    shown.SetMainPageNumber(0);
    shown.SetReadOnly(true);
    TVekoggetto *loadedMap = loaded.PageFrameSet(0);
    ASSERT_NE(loadedMap, nullptr);
    ASSERT_TRUE(shown.BuildFromFrameMap(loadedMap, static_cast<TVektesto *>(loaded.Objects().GetObject(testoHtml, 0))));
    shown.show();
    TVekFrame *frameTop = shown.TopFrame.data();
    ASSERT_EQ(frameTop->ChildFrames.size(), 2u);
    EXPECT_EQ(frameTop->ChildFrames[0]->width(), 120);
    EXPECT_EQ(frameTop->ChildFrames[1]->width(), 400 - 120 - 3);
    const std::vector<TVekpage *> views = shown.PageViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->ShownPageNumber, leftNumber);
    EXPECT_EQ(views[1]->ShownPageNumber, rightNumber);
    const QImage image = shown.grab().toImage();
    SaveRendering(image, "frame_set");
    EXPECT_GT(DarkPixels(image, QRect(0, 0, 120, 60)), 20);   // the left page's text
    EXPECT_GT(DarkPixels(image, QRect(125, 0, 270, 60)), 20); // the right page's text

    const std::string secondPath = (dir.path() + "/second.vek").toStdString();
    ASSERT_TRUE(TVeksetEditor(loaded).SaveToFile(secondPath));
    const std::string secondBytes = readFile(secondPath);
    // Everything after the header (which counts saves and takes the file's name) is the same.
    constexpr std::size_t header = 1978;
    ASSERT_GT(firstBytes.size(), header);
    EXPECT_EQ(secondBytes.substr(header), firstBytes.substr(header));
}

// A floating frame on a page asks its frame set for a nested one: read-only, reading the same document, showing
// the frame's page.
TEST_F(Frames, AFloatingFrameShowsItsPageInANestedReadOnlyFrameSet)
{
    InstallFormControls();
    TVekoggetto *inner = b.page("Inner", "Shown in the floating frame.");
    TVekoggetto *floating = b.make(inputStat, static_cast<int>(vek::FieldType::Floating));
    const vek::FieldEdit field(*floating);
    field.SetFloatingPage(inner->Id());
    field.SetFloatingWidth(200);
    field.SetFloatingHeight(100);
    field.SetFloatingPercent(false);
    TVekoggetto *outer = b.page("Outer", "Before <$" + testing_support::hex(floating->Id()) + "> after");
    fs->BuildSingleFrame(static_cast<TVektesto *>(outer));
    QCoreApplication::processEvents();

    const QList<TMyyFloating *> frames = fs->findChildren<TMyyFloating *>();
    ASSERT_EQ(frames.size(), 1);
    TVekNestedFrameSet *nested = frames.front()->InnerFrameSet();
    ASSERT_NE(nested, nullptr);
    auto *set = qobject_cast<TVekCustomFrameSet *>(nested->FrameSetObject());
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->ReadOnly());
    EXPECT_FALSE(set->SaveOnExit());
    EXPECT_EQ(set->LinkedVekset(), &doc);
    EXPECT_EQ(set->MainPageNumber(), inner->Number);
    EXPECT_EQ(set->size(), QSize(200, 100));
    const std::vector<TVekpage *> views = set->PageViews();
    ASSERT_EQ(views.size(), 1u);
    ASSERT_NE(views.front()->Box(), nullptr);
    EXPECT_EQ(views.front()->Box()->Model().Paragraphs.size(), 1u);
}

} // namespace
