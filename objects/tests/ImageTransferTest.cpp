// A picture on a real page in the transfer stream, in both of its modes (another document: the clipboard; this
// document: a drag, a page copy, table cells): the stream's writer gives the picture the selection shows, which the
// clipboard puts out as an image, and a picture that lives in a file comes back from the stream with that file's
// picture and size.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "objects/tests/ObjectsOnPage.h"
#include "objects/uMyyImage.h"
#include "platform/ByteStream.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ImageTransfer : public testing_support::ObjectsOnPage {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        ObjectsOnPage::SetUp();
        InstallImageControl();
    }
};

TEST_F(ImageTransfer, BothModesGiveTheShownPictureAndBringAPictureThatLivesInAFileBack)
{
    for (const int local : {0, 1})
        for (const bool own : {false, true}) {
            SCOPED_TRACE(std::string(local ? "this document" : "another document") +
                         (own ? ", a picture of its own" : ", a picture object"));
            TVekoggetto *placed = nullptr;
            std::string file;
            if (own) {
                // Its file lies in the document's folder, where a picture that is no object keeps its file.
                file = b.doc.PrivateFolder().TempFileName("own.png");
                QImage green(40, 20, QImage::Format_RGB32);
                green.fill(QColor(20, 180, 40));
                ASSERT_TRUE(green.save(QString::fromStdString(file), "PNG"));
                placed = b.placed(-1);
            } else {
                TVekoggetto *picture =
                    testing_support::PictureFromBitmap(b.doc, dir, "green.bmp", {40, 20}, QColor(20, 180, 40));
                ASSERT_NE(picture, nullptr);
                placed = b.placed(picture->Number);
                vek::PlacedPictureEdit(*placed).SetPictureWidth(40);
                vek::PlacedPictureEdit(*placed).SetPictureHeight(20);
            }
            vek::PlacedPictureEdit(*placed).SetWidth(80);
            vek::PlacedPictureEdit(*placed).SetHeight(40);
            show({placed}, false);
            TMyyImage *image = control<TMyyImage>(placed);
            ASSERT_NE(image, nullptr);
            if (own) {
                image->Obj()->CachedPicture = std::make_shared<TVekpicture>();
                image->Obj()->CachedPicture->SetImageNameL(file);
            }
            const std::shared_ptr<TVekpicture> shown = ObjectPicture(*image->Obj());
            ASSERT_TRUE(shown && !shown->Empty());

            TVekboxModel &m = page->Box()->Model();
            m.SelectAll();
            plat::MemoryStream out;
            EXPECT_EQ(m.TextAttributes().SaveSelection(out, local), shown) << "the picture for the clipboard";

            const int end = m.Paragraphs.front()->Length();
            TVekTextPos caret;
            caret.CharIndex = end;
            m.ResolvePosition(caret);
            m.SetSelectionEnds(caret, caret);
            ASSERT_TRUE(m.TextAttributes().InsertFromStream(out.data(), nullptr, false));
            QCoreApplication::processEvents();
            TMyyImage *pasted = nullptr;
            for (TMyyImage *c : page->findChildren<TMyyImage *>())
                if (c != image)
                    pasted = c;
            ASSERT_NE(pasted, nullptr);
            const std::shared_ptr<TVekpicture> back = ObjectPicture(*pasted->Obj());
            ASSERT_TRUE(back && !back->Empty());
            EXPECT_EQ(back->Image().pixelColor(20, 10), QColor(20, 180, 40));
            // A picture object keeps the size the page showed; a picture of its own takes its file's.
            EXPECT_EQ(pasted->size(), own ? QSize(40, 20) : QSize(80, 40));
        }
}

} // namespace
