// A picture copied with the text around it, as an author does it in the real window (started through the
// program's one start-up function): a mouse selection and Ctrl+C put the picture on the system clipboard for other
// programs (as an image, inside the rich text, beside the plain text), and Ctrl+V on another page or in another
// document brings the picture back at the size it was shown at; a picture that lives in a file comes back with
// that file's picture, and only a file of the document's own folder is read.
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "platform/Services.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::DocumentBuilder;

constexpr int kNaturalWidth = 60, kNaturalHeight = 30; // the picture file
constexpr int kShownWidth = 90, kShownHeight = 45;     // as the page shows it

const QColor kLeft(200, 30, 30), kRight(30, 30, 200);

// A picture whose left half is red and right half blue, so that a copy that lost or turned it shows.
QImage twoColours()
{
    QImage image(kNaturalWidth, kNaturalHeight, QImage::Format_RGB32);
    image.fill(kLeft);
    for (int y = 0; y < kNaturalHeight; ++y)
        for (int x = kNaturalWidth / 2; x < kNaturalWidth; ++x)
            image.setPixelColor(x, y, kRight);
    return image;
}

bool sameColour(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

// The picture is the red-and-blue one at its own size.
::testing::AssertionResult isTheCopiedPicture(const QImage &image)
{
    if (image.isNull())
        return ::testing::AssertionFailure() << "no picture";
    if (image.size() != QSize(kNaturalWidth, kNaturalHeight))
        return ::testing::AssertionFailure() << "size " << image.width() << "x" << image.height();
    if (!sameColour(image.pixelColor(5, kNaturalHeight / 2), kLeft) ||
        !sameColour(image.pixelColor(kNaturalWidth - 5, kNaturalHeight / 2), kRight))
        return ::testing::AssertionFailure() << "other colours";
    return ::testing::AssertionSuccess();
}

class ClipboardPicture : public ::testing::Test {
protected:
    QDir folder{QString::fromStdString(testing_support::testRoot())};
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { close(); }
    void close()
    {
        if (form)
            form->SetModified(false);
        form.reset();
    }
    // The red-and-blue picture as a file of its own.
    std::string pictureFile(const QString &name)
    {
        const QString file = folder.filePath(name);
        EXPECT_TRUE(twoColours().save(file, "PNG"));
        return file.toStdString();
    }
    // A document of two pages in the window, editable. The cover shows, between two words, the red-and-blue
    // picture through a picture object (Picture) or a picture without picture object (Own), or nothing (None).
    enum class Shows { None, Picture, Own };
    void open(const std::string &name, Shows shows)
    {
        close();
        DocumentBuilder b;
        std::string cover = "Before after.";
        if (shows != Shows::None) {
            TVekoggetto *placed = nullptr;
            if (shows == Shows::Picture) {
                TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(pictureFile("colours.png"));
                ASSERT_NE(picture, nullptr);
                placed = b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture));
            } else {
                placed = b.placed(-1);
            }
            ASSERT_NE(placed, nullptr);
            const vek::PlacedPictureEdit placedPicture(*placed);
            placedPicture.SetWidth(kShownWidth);
            placedPicture.SetHeight(kShownHeight);
            cover = "Before <$" + testing_support::hex(placed->Id()) + "> after.";
        }
        DocumentBuilder::setText(b.page("Cover"), cover);
        b.page("Second", "Words of the second page.");
        const std::string book = folder.filePath(QString::fromStdString(name)).toStdString();
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartWriterWindow({book});
        form->SettleSteps = 0;
        form->resize(900, 600);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        form->SetEditMode(true);
        form->Editing().ModeApplied(true);
        ASSERT_NE(box(), nullptr);
        box()->setFocus();
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TVekbox *box() { return testing_support::CurrentEditBox(host()); }
    // A point inside character Index of the first paragraph, in the box's coordinates.
    QPoint at(int index)
    {
        TVekTextPos pos;
        pos.CharIndex = index;
        box()->Model().ResolvePosition(pos);
        return {pos.X + 1, pos.Y + std::max(pos.Height, 2) / 2};
    }
    // The first paragraph selected by dragging the mouse over it, then Ctrl+C.
    void copyFirstParagraph()
    {
        using testing_support::SendMouse;
        const int length = box()->Model().Paragraphs.front()->Length();
        SendMouse(box(), QEvent::MouseButtonPress, Qt::LeftButton, at(0));
        SendMouse(box(), QEvent::MouseMove, Qt::LeftButton, at(length / 2));
        SendMouse(box(), QEvent::MouseMove, Qt::LeftButton, at(length) + QPoint(20, 0));
        SendMouse(box(), QEvent::MouseButtonRelease, Qt::LeftButton, at(length) + QPoint(20, 0));
        ASSERT_TRUE(box()->Model().SelectionExists);
        QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier);
    }
    // The pictures the current page's text shows.
    std::vector<TMyyImage *> pictures()
    {
        std::vector<TMyyImage *> out;
        for (TMyyImage *image : box()->findChildren<TMyyImage *>())
            out.push_back(image);
        return out;
    }
    // Page +1 from the Hypertext menu, then Ctrl+V at the end of that page's first paragraph.
    void pasteOnSecondPage()
    {
        form->Editing().Pagina11->trigger();
        ASSERT_EQ(host().MainPageNumber(), 1);
        ASSERT_TRUE(pictures().empty());
        pasteAtEnd();
    }
    void pasteAtEnd()
    {
        const int end = box()->Model().Paragraphs.front()->Length();
        testing_support::SelectInBox(*box(), 0, end, end);
        QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // The one picture of the current page: shown at Size, with the red-and-blue picture when asked, else none.
    void expectPasted(QSize size, bool withPicture)
    {
        const std::vector<TMyyImage *> shown = pictures();
        ASSERT_EQ(shown.size(), 1u);
        TVekoggetto *object = shown.front()->Obj();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(shown.front()->size(), size);
        EXPECT_EQ(QSize(vek::PlacedPicture(*object).Width(), vek::PlacedPicture(*object).Height()), size);
        const auto picture = ObjectPicture(*object);
        if (!withPicture) {
            EXPECT_TRUE(!picture || picture->Empty());
            return;
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(isTheCopiedPicture(picture->Image()));
    }
};

// Copied with the mouse and Ctrl+C, the picture goes out three ways: as an image a program reads, inside the
// rich text (which unrtf reads with its picture) and, for the words, as plain text; our own format comes first,
// and Ctrl+V on the second page and in another document opened in the window shows the picture at the size the
// cover showed it.
TEST_F(ClipboardPicture, ACopiedPictureGoesToOtherProgramsAndPastesBackAtItsSize)
{
    open("copy.vek", Shows::Picture);
    copyFirstParagraph();

    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(held, nullptr);
    const QStringList formats = held->formats();
    const auto place = [&](const char *format) { return formats.indexOf(QString::fromLatin1(format)); };
    ASSERT_GE(place("application/x-pellio30-objects"), 0) << formats.join(' ').toStdString();
    ASSERT_GE(place("image/png"), 0) << formats.join(' ').toStdString();
    ASSERT_GE(place("text/rtf"), 0);
    ASSERT_GE(place("text/plain"), 0);
    EXPECT_LT(place("application/x-pellio30-objects"), place("image/png")) << "our own format first";
    EXPECT_LT(place("image/png"), place("text/rtf")) << "the picture before the rich text";

    EXPECT_TRUE(isTheCopiedPicture(QGuiApplication::clipboard()->image())) << "as another program reads it";
    EXPECT_TRUE(isTheCopiedPicture(QImage::fromData(held->data("image/png"), "PNG"))) << "the PNG bytes";
    EXPECT_EQ(held->text().toStdString().find("Before"), 0u) << held->text().toStdString();
    EXPECT_NE(held->text().toStdString().find("after."), std::string::npos);

    // unrtf reads the rich text with the words and the picture, which it writes out as a metafile.
    QDir peer(folder.filePath("unrtf"));
    ASSERT_TRUE(peer.mkpath("."));
    {
        QFile f(peer.filePath("copied.rtf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(held->data("text/rtf"));
    }
    QProcess p;
    p.setWorkingDirectory(peer.path());
    p.start("unrtf", {"--html", "copied.rtf"});
    ASSERT_TRUE(p.waitForStarted() && p.waitForFinished(60000));
    const std::string html = p.readAllStandardOutput().toStdString();
    EXPECT_NE(html.find("Before"), std::string::npos) << html;
    EXPECT_NE(html.find("<img src=\"pict001.wmf\">"), std::string::npos) << html;
    EXPECT_GT(QFileInfo(peer.filePath("pict001.wmf")).size(), kNaturalWidth * kNaturalHeight * 3);

    pasteOnSecondPage();
    {
        SCOPED_TRACE("another page");
        expectPasted({kShownWidth, kShownHeight}, true);
    }
    open("other.vek", Shows::None);
    ASSERT_TRUE(pictures().empty());
    pasteAtEnd();
    SCOPED_TRACE("another document");
    expectPasted({kShownWidth, kShownHeight}, true);
}

// No command of the writer makes a picture without picture object, but documents and streams from elsewhere bring
// them: such a picture shows a picture file of its own. Copied and pasted on another page, it comes back with that
// file's picture and at that file's size, and goes out as an image too. A stream can name any file, so only a
// plain file of the document's own temporary folder is read: a file elsewhere, a link out of the folder, a pipe or
// a file that is no picture leave the pasted picture empty at the size it had.
TEST_F(ClipboardPicture, APictureThatLivesInAFileComesBackWithThatFilesPictureAndOnlyFromOurFolder)
{
    enum class Named { OwnPicture, Elsewhere, LinkOut, Pipe, NoPicture };
    const struct {
        const char *what;
        Named named;
    } cases[] = {
        {"the picture's own file in the document's folder", Named::OwnPicture},
        {"a picture file outside the folder", Named::Elsewhere},
        {"a link in the folder to a picture outside", Named::LinkOut},
        {"a pipe in the folder", Named::Pipe},
        {"a file of the folder that is no picture", Named::NoPicture},
    };
    const std::string outside = pictureFile("outside.png");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open("own.vek", Shows::Own);
        const std::vector<TMyyImage *> shown = pictures();
        ASSERT_EQ(shown.size(), 1u);
        TVekoggetto &image = *shown.front()->Obj();
        TVekset &doc = form->Document();
        const std::string inFolder = doc.PrivateFolder().TempFileName("own.png");
        std::error_code error;
        switch (c.named) {
        case Named::OwnPicture: {
            ASSERT_TRUE(twoColours().save(QString::fromStdString(inFolder), "PNG"));
            auto own = std::make_shared<TVekpicture>();
            own->SetImageNameL(inFolder);
            ASSERT_FALSE(own->Empty());
            image.CachedPicture = own;
            break;
        }
        case Named::Elsewhere: image.SetAttribute("externalfile", outside); break;
        case Named::LinkOut:
            std::filesystem::create_symlink(outside, inFolder, error);
            ASSERT_FALSE(error);
            image.SetAttribute("externalfile", inFolder);
            break;
        case Named::Pipe:
            ASSERT_EQ(::mkfifo(inFolder.c_str(), 0600), 0);
            image.SetAttribute("externalfile", inFolder);
            break;
        case Named::NoPicture:
            std::ofstream(inFolder) << "no picture at all";
            image.SetAttribute("externalfile", inFolder);
            break;
        }
        copyFirstParagraph();
        if (c.named == Named::OwnPicture) {
            EXPECT_TRUE(isTheCopiedPicture(QGuiApplication::clipboard()->image())) << "its picture goes out";
        }
        pasteOnSecondPage();
        if (c.named == Named::OwnPicture)
            expectPasted({kNaturalWidth, kNaturalHeight}, true);
        else
            expectPasted({kShownWidth, kShownHeight}, false);
        EXPECT_TRUE(prompts->finished());
    }
}

} // namespace
