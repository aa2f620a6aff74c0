// Ok in the properties of a thing on the page, as the author reaches them in the real penmoor window: the thing is
// still drawn where it stood and still answers a click, after Ok (nothing changed in the dialog) and after Undo.
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/media/MultimediaView.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSet>

#include <functional>
#include <string>

namespace {

using testing_support::DocumentBuilder;

class PropertiesOkInWindow : public StartedWriterTest {
protected:
    PropertiesOkInWindow() : StartedWriterTest("propertiesok/book.vek") {}

    // The cover: a line of words with a GIF picture and a sound clip in it.
    void openBook()
    {
        DocumentBuilder b;
        TVekoggetto *cover = b.page("Cover");
        const std::string folder = std::filesystem::path(book).parent_path().string();
        TVekoggetto *picture = pictures_test::registeredPicture(b.doc, folder, "meadow", 80, 60);
        ASSERT_NE(picture, nullptr);
        TVekoggetto *placed = b.placed(static_cast<std::int32_t>(picture->Number));
        TVekoggetto *clip = b.make(multiMedia, static_cast<int>(vek::MediaType::Sound));
        DocumentBuilder::setText(cover, "Words " + testing_support::tag(placed->Id()) + " and " +
                                            testing_support::tag(clip->Id()) + " end.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        start();
    }
    template <class T> T *only()
    {
        const QList<T *> found = form->findChildren<T *>();
        EXPECT_EQ(found.size(), 1) << typeid(T).name();
        return found.isEmpty() ? nullptr : found.front();
    }
    // A left click in the words before the things, which leaves none of them current.
    void clickWords()
    {
        QTest::mouseClick(&box(), Qt::LeftButton, {}, testing_support::PointInBox(box(), 0, 1));
        QCoreApplication::processEvents();
    }
    // What the page view shows inside Place (its edges left out, where a selected thing draws its frame), with
    // nothing selected.
    QImage shownAt(QRect place)
    {
        clickWords();
        return box().grab(place.adjusted(5, 5, -5, -5)).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A left click at At of the page view, given to the widget the page view shows there; nil when none is.
    QWidget *clickAt(QPoint at)
    {
        // The window active again (a dialog was in front) and the click apart from the one before by more than a
        // double click's time.
        EXPECT_TRUE(testing_support::ShowActive(*form));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QWidget *under = box().childAt(at);
        if (under)
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&box(), at));
        QCoreApplication::processEvents();
        return under;
    }
    // The menu a right click at At on Widget opened; nil when none did.
    QMenu *rightClick(QWidget &widget, QPoint at)
    {
        testing_support::ClosePopups();
        testing_support::ClickInWindow(widget, Qt::RightButton, at);
        (void)QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 5000);
        return testing_support::OpenPopupMenu();
    }
};

int colours(const QImage &image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

} // namespace

// Each way to a thing's properties, Ok pressed with nothing changed: the thing stays drawn at its place and a click
// there makes it the page's current thing; Undo of the entry Ok made leaves it so too.
TEST_F(PropertiesOkInWindow, TheThingStaysDrawnAndClickableAfterOkAndAfterUndo)
{
    openBook();
    struct Case {
        const char *name;
        std::function<TMyyVisual *()> thing;
        std::function<void(TMyyVisual &)> open; // the author's way to its properties
        std::function<QPushButton *(QDialog &)> ok;
    };
    const auto pictureOk = [](QDialog &d) { return dynamic_cast<TFPropImm &>(d).BOk; };
    const Case cases[] = {
        {"picture's menu > Image properties", [this] { return only<TMyyImage>(); },
         [this](TMyyVisual &picture) {
             QMenu *menu = rightClick(picture, QPoint(picture.width() - 4, picture.height() - 4));
             ASSERT_NE(menu, nullptr);
             ASSERT_TRUE(testing_support::ChooseFromMenu(*menu, "&Image properties..."));
         },
         pictureOk},
        {"Image > Properties", [this] { return only<TMyyImage>(); },
         [this](TMyyVisual &picture) {
             ASSERT_EQ(clickAt(picture.geometry().center()), &picture);
             ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Image", "&Properties..."));
         },
         pictureOk},
        {"clip's menu > Properties", [this] { return only<TMyyMultimedia>(); },
         [this](TMyyVisual &clip) {
             QMenu *menu = rightClick(clip, QPoint(2, 2));
             ASSERT_NE(menu, nullptr);
             ASSERT_TRUE(testing_support::ChooseFromMenu(*menu, "&Properties..."));
         },
         [](QDialog &d) { return dynamic_cast<TFmultimedia &>(d).BOk; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMyyVisual *thing = c.thing();
        ASSERT_NE(thing, nullptr);
        const QRect place = thing->geometry();
        ASSERT_GE(place.left(), 0);
        const QImage drawn = shownAt(place);
        ASSERT_GT(colours(drawn), 1) << "the thing is drawn on the page before";
        const std::size_t entries = captions().size();

        inDialog<QDialog>([&] { c.open(*thing); },
                          [&](QDialog &dialog) {
                              QPushButton *ok = c.ok(dialog);
                              ASSERT_NE(ok, nullptr);
                              QTest::mouseClick(ok, Qt::LeftButton);
                          });
        QCoreApplication::processEvents();
        EXPECT_EQ(captions().size(), entries + 1) << "Ok makes one undo entry";

        const auto stillThere = [&](const char *after) {
            SCOPED_TRACE(after);
            TMyyVisual *now = c.thing();
            ASSERT_NE(now, nullptr);
            EXPECT_TRUE(now->isVisible());
            EXPECT_EQ(now->geometry(), place);
            EXPECT_EQ(shownAt(place), drawn) << "the page view draws it where it stood";
            QWidget *under = clickAt(place.center());
            EXPECT_TRUE(under && (under == now || now->isAncestorOf(under))) << "a click where it stands reaches it";
        };
        stillThere("after Ok");
        clickWords();
        QTest::keyClick(form->focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(captions().size(), entries) << "Undo takes the entry back";
        stillThere("after Undo");
    }
}
