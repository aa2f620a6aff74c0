// The gallery list on screen: each entry draws its own thumbnail (none for a file that cannot be read), Del
// deletes only while the list has the focus, a right click selects the entry under it, and the player view
// shows the frames the player hands it.
#include "camera/gallery/GalleryView.h"
#include "camera/profiles/CameraServices.h"
#include "foundation/tests/Rendered.h"
#include "platform/JpegWriter.h"
#include "testing/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace cam;

namespace {

class GalleryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = QString::fromStdString(testing_support::testRoot()) + "/pics/";
        QDir().mkpath(folder);
        for (const auto &[name, colour] : {std::pair<const char *, QColor>{"a.jpg", Qt::red}, {"c.jpg", Qt::blue}}) {
            QImage img(60, 40, QImage::Format_RGB32);
            img.fill(colour);
            ASSERT_TRUE(img.save(folder + name, "JPG"));
        }
        QFile bad(folder + "b.jpg");
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("no picture");
        bad.close();
        model.ProgramFolderPath = testing_support::testRoot() + "/";
        model.LoadGallery(folder.toStdString());
    }

    // The thumbnail box of row Row: where its picture's centre lies.
    QPoint ThumbCentre(const TGalleryView &view, int row) const
    {
        const QRect r = view.visualRect(view.model()->index(row, 0));
        return {r.left() + 3 + 2 + 4 + kGalleryThumbnailSide / 2, r.top() + 3 + 2 + 3 + kGalleryThumbnailSide / 2};
    }

    QString folder;
    TUserProfile profile;
    TGallery gallery;
    TGalleryModel model{gallery, profile};
};

bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST_F(GalleryViewTest, EachEntryDrawsItsOwnThumbnail)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new TGalleryView(model, &window);
    layout->addWidget(view);
    window.resize(220, 320);
    window.show();
    ASSERT_EQ(view->count(), 3);
    const QImage shot = window.grab().toImage();
    SaveRendering(shot, "camera_gallery");
    const QPoint offset = view->viewport()->mapTo(&window, QPoint(0, 0));
    EXPECT_TRUE(Near(shot.pixelColor(ThumbCentre(*view, 0) + offset), Qt::red));
    EXPECT_FALSE(Near(shot.pixelColor(ThumbCentre(*view, 1) + offset), Qt::red));
    EXPECT_FALSE(Near(shot.pixelColor(ThumbCentre(*view, 1) + offset), Qt::blue));
    EXPECT_TRUE(Near(shot.pixelColor(ThumbCentre(*view, 2) + offset), Qt::blue));
    // The file names are written beside the boxes.
    const QRect text = view->visualRect(view->model()->index(0, 0)).adjusted(kGalleryThumbnailSide + 20, 0, 0, 0);
    EXPECT_GT(DarkPixels(shot, text.translated(offset)), 10);
}

TEST_F(GalleryViewTest, DelDeletesOnlyWhileTheListHasTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *view = new TGalleryView(model, &window);
    layout->addWidget(other);
    layout->addWidget(view);
    window.show();
    QApplication::setActiveWindow(&window);
    view->setCurrentRow(0);
    other->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->count(), 3);
    EXPECT_TRUE(QFile::exists(folder + "a.jpg"));

    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->count(), 2);
    EXPECT_FALSE(QFile::exists(folder + "a.jpg"));
    EXPECT_EQ(gallery.Files.size(), 2u);

    // A right click selects the entry under the pointer.
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, second);
    EXPECT_EQ(gallery.Selected, 1);
}

// A name longer than the column beside the thumbnail is broken over the column's lines, not cut at the list's
// edge; one too long even for those keeps its start and its extension.
TEST(GalleryNames, BreakOverTheColumnsLinesAndKeepTheirEnds)
{
    const QFontMetrics fm(QApplication::font());
    const int width = 50;
    const QString stamped = "webcam-2026-12-15-221530.jpg";
    const QStringList lines = GalleryNameLines(stamped, fm, width, 5);
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), stamped) << "every character is shown";
    for (const QString &line : lines)
        EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();

    EXPECT_EQ(GalleryNameLines("a.jpg", fm, width, 5), QStringList{"a.jpg"});
    EXPECT_TRUE(GalleryNameLines(QString(), fm, width, 5).isEmpty());

    const QString huge = "a-very-long-picture-name-that-no-column-of-fifty-pixels-holds-in-two-lines.png";
    const QStringList two = GalleryNameLines(huge, fm, width, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(huge.startsWith(two[0]));
    EXPECT_TRUE(two[1].contains(QChar(0x2026)));
    EXPECT_TRUE(two[1].endsWith("g")) << "the end of the name stays: " << two[1].toStdString();
    EXPECT_LE(fm.horizontalAdvance(two[1]), width);

    // A column narrower than one character still shows one per line.
    const QStringList narrow = GalleryNameLines("abc", fm, 1, 5);
    EXPECT_EQ(narrow.join(QString()), "abc");
}

TEST_F(GalleryViewTest, ALongNameInTheNarrowGalleryGoesOnTheNextLinesWithoutAScrollBar)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QString name = "webcam-2026-12-15-221530.jpg";
    ASSERT_TRUE(img.save(folder + name, "JPG"));
    model.LoadGallery(folder.toStdString());
    TGalleryView view(model);
    view.resize(145, 400);
    view.show();
    QApplication::processEvents();
    int row = -1;
    for (int i = 0; i < view.count(); ++i)
        if (view.item(i)->text().endsWith(name))
            row = i;
    ASSERT_GE(row, 0);
    const QImage shot = view.viewport()->grab().toImage();
    SaveRendering(shot, "camera_gallery_long_name");
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << "nothing lies beyond the list's edge";
    const QRect item = view.visualRect(view.model()->index(row, 0));
    const int lineSpacing = view.fontMetrics().lineSpacing();
    const QRect column(item.left() + kGalleryThumbnailSide + 16, item.top() + 11, view.viewport()->width(), 0);
    // The name's first line, and a second and third line under it.
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        const QRect band(column.left(), column.top() + line * lineSpacing, view.viewport()->width() - column.left(),
                         lineSpacing);
        EXPECT_GT(DarkPixels(shot, band), 5);
    }
}

TEST(MoviePlayerView, ShowsTheFrameItIsHanded)
{
    TMoviePlayer player;
    TMoviePlayerView view(player);
    view.resize(89, 81);
    QImage frame(40, 30, QImage::Format_RGB32);
    frame.fill(Qt::green);
    player.OnFrame(frame);
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(44, 40), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::black));
}
