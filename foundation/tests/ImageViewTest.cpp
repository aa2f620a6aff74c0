/*
 * Checks a toolbar that can hide itself when disabled, and an image control that loads its picture
 * by file name. The toolbars sit in a shown main window, so that hidden and visible are real
 * states. The image tests write their pictures to a temporary folder, load them through
 * SetImageNameL and look at the picture held, or at the pixels rendered after a conversion.
 */
#include "PictureFixtures.h"
#include "Rendered.h"
#include "foundation/uAImageView.h"
#include "foundation/uTB97extView.h"

#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace picture_fixtures;

namespace {

TEST(ToolBarWidget, DisabledHidesAnAutomaticToolbarAndGreysBoth)
{
    QMainWindow window;
    auto *automatic = new TOxToolBar97("Auto", &window);
    auto *always = new TOxToolBar97("Always", &window);
    window.addToolBar(automatic);
    window.addToolBar(always);
    window.show();
    // The other toolbar keeps its initial mode, which hides it while it is disabled.
    always->SetVisibleMode(vmEverVisible);

    automatic->SetDisabled(true);
    always->SetDisabled(true);
    EXPECT_TRUE(automatic->isHidden());
    EXPECT_FALSE(automatic->isEnabled());
    EXPECT_FALSE(always->isHidden());
    EXPECT_FALSE(always->isEnabled());

    // A toolbar shown by other means is put right by setting its mode again.
    automatic->show();
    // The mode is the same as before; setting it must still apply the hiding again.
    automatic->SetVisibleMode(vmAuto);
    EXPECT_TRUE(automatic->isHidden());

    automatic->SetDisabled(false);
    always->SetDisabled(false);
    EXPECT_FALSE(automatic->isHidden());
    EXPECT_TRUE(automatic->isEnabled());
    EXPECT_TRUE(always->isEnabled());
}

TEST(AImage, AMissingFileLeavesAnEmptyPictureWithoutError)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("shown.gif").toStdString();
    {
        // The block closes the file, so its bytes are on disk before the control reads them.
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(threeFrameGif()));
    }
    TAImage image;
    EXPECT_TRUE(image.AutoSize());
    image.SetImageNameL(file);
    ASSERT_FALSE(image.Picture().Empty());
    EXPECT_EQ(image.size(), QSize(8, 6)) << "the control takes the picture's size";

    const std::string missing = dir.filePath("missing.jpg").toStdString();
    image.SetImageNameL(missing); // the test's prompter fails on any message
    EXPECT_TRUE(image.Picture().Empty());
    EXPECT_EQ(image.ImageNameL(), missing) << "the name stays";
}

TEST(AImage, ConvertedPictureIsShownByTheTarget)
{
    QTemporaryDir dir;
    const std::string bmp = dir.filePath("many.bmp").toStdString();
    {
        QFile f(QString::fromStdString(bmp));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(encoded(colourfulImage(), "BMP")));
    }
    TAImage source, target;
    source.SetImageNameL(bmp);
    std::string outName;
    // The source keeps the file it loaded; the converted picture goes to the target.
    source.SaveConverted(target, true, outName, 0, dir.filePath("many.gif").toStdString(), false);
    EXPECT_EQ(target.Picture().Kind(), TGraphicKind::Gif);
    target.resize(64, 48);
    const QImage shown = target.Render();
    SaveRendering(shown, "aimage_converted_gif");
    // Quantised, but close to the original colours.
    const QRgb a = shown.pixel(40, 30), b = colourfulImage().pixel(40, 30);
    // Sums the differences of the three channels: (200, 100, 50) against (180, 110, 70) gives 20 +
    // 10 + 20 = 50 and passes.
    EXPECT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 60);
}

} // namespace
