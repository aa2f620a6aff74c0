// The Insert commands with the real dialogs answered by the test: what the dialogs give goes into the text at the
// caret in order, anchors are numbered per page, a cancelled dialog changes nothing, and results are checked on the
// stored page.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "testing/TestBox.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/pictures/InsertImageView.h"
#include "writer/dialogs/tables/TableDialogsView.h"

#include <QPushButton>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>

using testing_support::DocumentBuilder;

TEST_F(ObjectCommandsTest, TwoChosenPicturesStandAtTheCaretInTheirOrder)
{
    ObjectId first = 0, second = 0;
    open({"Left right."}, [&](DocumentBuilder &b) {
        first = b.picture("first")->Id();
        second = b.picture("second")->Id();
        return std::vector<std::string>{};
    });
    // The pictures dialog with both of the album's pictures chosen, then OK.
    form->RunModal = [&](QDialog &dialog) {
        auto *window = dynamic_cast<TFimmagini *>(&dialog);
        if (!window)
            return static_cast<int>(QDialog::Rejected);
        window->AlbumList->setCurrentRow(0);
        window->AlbumList->item(1)->setSelected(true);
        window->BOk->click();
        return dialog.result();
    };
    caret(0, 4);
    objects().ImageButton->trigger();

    const std::vector<ObjectId> ids = namedObjects(storedText(0));
    ASSERT_EQ(ids.size(), 2u);
    const TVekoggetto *a = doc().Objects().ObjectById(ids[0]);
    const TVekoggetto *b = doc().Objects().ObjectById(ids[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Kind, immagineNew);
    // A picture on a page names its picture by number.
    EXPECT_EQ(vek::PlacedPicture(*a).Picture(), doc().Objects().ObjectById(first)->Number);
    EXPECT_EQ(vek::PlacedPicture(*b).Picture(), doc().Objects().ObjectById(second)->Number);
    EXPECT_TRUE(form->IsModified());
}

TEST_F(ObjectCommandsTest, AnchorsOfAnEmptyPageCountFromZeroAndTheZoneLinkTakesTheLast)
{
    open({""});
    EXPECT_FALSE(form->Links->Definiscicollancora1->isEnabled());
    caret(0, 0);
    objects().Ancora1->trigger();
    objects().Ancora1->trigger();
    std::vector<int> numbers;
    const std::string stored = storedText(0);
    for (ObjectId id : namedObjects(stored)) {
        const TVekoggetto *anchor = doc().Objects().ObjectById(id);
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->Kind, shortObj);
        EXPECT_EQ(anchor->Subtype(), static_cast<int>(vek::ElementType::Anchor));
        numbers.push_back(vek::Element(*anchor).Subject());
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1}));
    EXPECT_EQ(form->Links->LastAnchorNumber(), 1);
    EXPECT_TRUE(form->Links->Definiscicollancora1->isEnabled());
}

TEST_F(ObjectCommandsTest, TheMultimediaDialogsPictureChoiceOpensThePicturesDialog)
{
    open({"Words."});
    int picturesAsked = 0;
    for (const auto &[result, asked] : {std::pair{3, 1}, std::pair{4, 0}, std::pair{1, 0}}) {
        SCOPED_TRACE(result);
        picturesAsked = 0;
        // The real dialog, on its multimedia page, ending as a chosen .gif (3) or .swf (4) file or OK ends it; the
        // pictures dialog it may ask for is cancelled.
        form->RunModal = [&, result = result](QDialog &dialog) {
            if (dynamic_cast<TFimmagini *>(&dialog)) {
                ++picturesAsked;
                return static_cast<int>(QDialog::Rejected);
            }
            auto *window = dynamic_cast<TFmultimedia *>(&dialog);
            EXPECT_NE(window, nullptr);
            if (window) {
                EXPECT_NE(window->Tabs->currentWidget(), window->CustomTab);
            }
            dialog.done(result);
            return dialog.result();
        };
        caret(0, 2);
        objects().AniButton->trigger();
        EXPECT_EQ(picturesAsked, asked);
    }
}

TEST_F(ObjectCommandsTest, CancelOrOkWithoutAnObjectLeavesTextAndUndoAlone)
{
    // A second page for the floating frame's preview to show.
    open({"Some words here.", "Other words."});
    // The dialogs the commands open by id are the real ones, cancelled.
    form->RunModal = [](QDialog &dialog) {
        dialog.reject();
        return dialog.result();
    };
    const std::pair<const char *, QAction *> commands[] = {
        {"picture", objects().ImageButton},      {"table", objects().TableButton},
        {"multimedia", objects().AniButton},     {"floating", objects().FloatingButton},
        {"html", objects().HtmlWithinText},      {"annotation", objects().Annotations},
        {"windows", objects().OpenCloseWindows}, {"contents", objects().Indice1},
    };
    caret(0, 5);
    const std::string before = tagged();
    const int depth = undoDepth();
    for (const auto &[name, action] : commands) {
        SCOPED_TRACE(name);
        action->trigger();
        EXPECT_EQ(tagged(), before);
        EXPECT_EQ(undoDepth(), depth);
    }
    EXPECT_FALSE(form->IsModified());
}

// The insert-frame dialog's preview shows another page than the one the frame goes on; a document of one page has
// none, and a preview only looks: it makes no page for the number it was given.
TEST_F(ObjectCommandsTest, ACancelledFloatingFrameOnAOnePageDocumentMakesNoPage)
{
    open({"Only page."});
    form->RunModal = [](QDialog &dialog) {
        dialog.reject();
        return dialog.result();
    };
    objects().FloatingButton->trigger();
    EXPECT_EQ(doc().Objects().GetObject(testoHtml, 1), nullptr) << "no page made for the preview";
    EXPECT_FALSE(form->IsModified());
}

TEST_F(ObjectCommandsTest, AMadeTableGoesInAsOneUndoStepAndTheTabChoosesThePage)
{
    open({"beforeafter"});
    int tabShown = -1;
    // The real new-table dialog, ended with its OK; the insert-object dialog seen on its tab and cancelled.
    form->RunModal = [&](QDialog &dialog) {
        if (auto *newTable = dynamic_cast<TFnewTab *>(&dialog))
            newTable->BOk->click();
        else if (auto *insert = dynamic_cast<TFcommenti *>(&dialog)) {
            tabShown = insert->Tabs->currentIndex();
            dialog.reject();
        } else
            dialog.reject();
        return dialog.result();
    };
    caret(0, 6);
    const int depth = undoDepth();
    objects().TableButton->trigger();
    EXPECT_EQ(undoDepth(), depth + 1);
    EXPECT_EQ(doc().UndoList().UndoStack().back().Caption, "Object insertion");
    const std::vector<ObjectId> ids = namedObjects(storedText(0));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(doc().Objects().ObjectById(ids[0])->Kind, tabellaHtml);

    // HTML or script, annotation, open or close windows: the dialog's tabs 1, 0 and 3.
    for (const auto &[action, tab] :
         {std::pair{objects().HtmlWithinText, 1}, {objects().Annotations, 0}, {objects().OpenCloseWindows, 3}}) {
        action->trigger();
        EXPECT_EQ(tabShown, tab);
    }
}

TEST_F(ObjectCommandsTest, APastedBitmapTakesThePictureTheClipboardDialogsMadeOnlyWhenNoneWasGiven)
{
    open({"Words."});
    DocumentBuilder b(doc());
    TVekoggetto *given = b.placed(b.picture("given")->Number);
    QImage bitmap(40, 20, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(bitmap);
    // The real clipboard dialog ended with OK (or cancelled), then the picture properties on the picture they work
    // on ended with OK.
    std::vector<TVekoggetto *> asked;
    bool cancel = false;
    form->RunModal = [&](QDialog &dialog) {
        if (auto *clip = dynamic_cast<TFimgFromClip *>(&dialog)) {
            (cancel ? clip->BCancel : clip->BOk)->click();
        } else if (auto *properties = dynamic_cast<TFPropImm *>(&dialog)) {
            asked.push_back(properties->Model.PictureObject);
            properties->BOk->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
    TVekoggetto *made = host().ImageFromClipboard(&box(), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Kind, immagineNew);
    EXPECT_EQ(doc().Objects().ObjectById(made->Id()), made) << "the new picture joined the document";
    EXPECT_EQ(host().ImageFromClipboard(&box(), given), given) << "a given picture stays the one";
    cancel = true;
    EXPECT_EQ(host().ImageFromClipboard(&box(), nullptr), nullptr);
    EXPECT_EQ(asked, (std::vector<TVekoggetto *>{nullptr, given}));
}
