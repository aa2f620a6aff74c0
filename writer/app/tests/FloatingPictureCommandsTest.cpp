// The window's commands on a floating frame and on pictures: which frame or picture a command acts on (the pop-up's
// control, a control inside the frame, or the current control), the frame's page shown as the main page, the frame
// printed on its own, and the picture dialogs given the picture on the page and the picture it shows.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "pageview/uVekpage.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QProcess>

using testing_support::DocumentBuilder;

class FloatingFrameCommands : public ObjectCommandsTest {
protected:
    TMyyFloating *floating = nullptr;
    TVekCustomFrameSet *inner = nullptr;
    TVekbox *mainBox = nullptr;

    // Page 0 holds a floating frame that shows page 1.
    void openFloating()
    {
        open({"", "Inside text.", "Third text."}, [](DocumentBuilder &b) {
            TVekoggetto *frame = b.make(inputStat, static_cast<int>(vek::FieldType::Floating));
            const vek::FieldEdit field(*frame);
            field.SetName("f");
            field.SetFloatingPage(b.doc.Objects().GetObject(0, 1)->Id());
            field.SetFloatingWidth(300);
            field.SetFloatingHeight(120);
            return std::vector<std::string>{"Main " + testing_support::tag(frame->Id()) + " text."};
        });
        mainBox = &box();
        const QList<TMyyFloating *> frames = form->findChildren<TMyyFloating *>();
        ASSERT_EQ(frames.size(), 1);
        floating = frames.front();
        ASSERT_NE(floating->InnerFrameSet(), nullptr);
        inner = qobject_cast<TVekCustomFrameSet *>(floating->InnerFrameSet()->FrameSetObject());
        ASSERT_NE(inner, nullptr);
        settle();
    }
    TVekbox *innerBox()
    {
        const QList<TVekbox *> boxes = inner->findChildren<TVekbox *>();
        return boxes.isEmpty() ? nullptr : boxes.front();
    }
};

TEST_F(FloatingFrameCommands, PropertiesFindTheFrameFromThePopupOrTheCurrentControl)
{
    openFloating();
    ASSERT_NE(innerBox(), nullptr);
    struct Case {
        const char *name;
        QObject *popupOn;
        QObject *current;
        bool found;
    };
    const Case cases[] = {
        {"the menu on the frame", floating, nullptr, true},
        {"the menu on the frame's text", innerBox(), nullptr, true},
        {"no menu, the frame current", nullptr, floating, true},
        {"the menu on the main text", mainBox, nullptr, false},
        {"nothing", nullptr, nullptr, false},
    };
    std::vector<TVekoggetto *> asked;
    // The real properties dialog, seen on its frame and cancelled.
    form->RunModal = [&](QDialog &dialog) {
        if (auto *props = dynamic_cast<TFFloat *>(&dialog))
            asked.push_back(props->Model.Object);
        dialog.reject();
        return dialog.result();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        host().SetCurrentControl(c.current);
        form->Editing().SetPopupControl(c.popupOn);
        objects().FloatProp->trigger();
        EXPECT_EQ(asked, c.found ? std::vector<TVekoggetto *>{floating->Obj()} : std::vector<TVekoggetto *>{});
        EXPECT_EQ(form->Editing().PopupControl(), nullptr) << "the pop-up's control is read once";
    }
}

TEST_F(FloatingFrameCommands, EditShowsTheFramesPageAsTheMainPage)
{
    openFloating();
    ASSERT_EQ(inner->MainPageNumber(), 1);
    form->Editing().SetPopupControl(floating);
    objects().EditaFloating->trigger();
    settle();
    EXPECT_EQ(host().MainPageNumber(), 1);
}

TEST_F(FloatingFrameCommands, PreviousGoesBackInTheFrameOnly)
{
    openFloating();
    inner->Navigator.History = {2}; // the frame came to page 1 from page 2
    form->Editing().SetPopupControl(floating);
    objects().PrecFloating->trigger();
    settle();
    EXPECT_EQ(inner->MainPageNumber(), 2);
    EXPECT_TRUE(inner->Navigator.History.empty());
    EXPECT_EQ(host().MainPageNumber(), 0) << "the main page stays";
}

// "&Edit frame..." shows the page of the box the caret is in, with the frames hidden: the floating frame's page
// when the caret is inside it.
TEST_F(FloatingFrameCommands, EditFrameShowsThePageOfTheCurrentBoxWithoutFrames)
{
    openFloating();
    TVekbox *in = innerBox();
    ASSERT_NE(in, nullptr);
    host().SetCurrentControl(in);
    ASSERT_EQ(host().CurrentBox(), in);
    ASSERT_TRUE(objects().NestedButton->isChecked());
    objects().Editacornicedasola1->trigger();
    settle();
    EXPECT_FALSE(objects().NestedButton->isChecked());
    EXPECT_EQ(host().MainPageNumber(), 1);
}

// "Print current for&m" prints the box the caret is in: inside the floating frame, its page alone; nothing when the
// printer dialog is cancelled.
TEST_F(FloatingFrameCommands, PrintCurrentFormPrintsTheFramesPageAlone)
{
    openFloating();
    TVekbox *in = innerBox();
    ASSERT_NE(in, nullptr);
    host().SetCurrentControl(in);
    ASSERT_EQ(host().CurrentBox(), in);

    const QString pdf = QString::fromStdString(testing_support::testRoot() + "/form.pdf");
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        QFile::remove(pdf);
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(150);
        printer->setOutputFileName(pdf);
        form->SetPrinter(std::move(printer));
        int asked = 0;
        host().PrinterSetupDialog = [&] {
            ++asked;
            return confirmed;
        };
        objects().Stampacorrentecornice1->trigger();
        EXPECT_EQ(asked, 1) << "the printer dialog comes first";
        ASSERT_EQ(QFile::exists(pdf), confirmed);
        if (confirmed) {
            QProcess tool;
            tool.start("pdftotext", {pdf, "-"});
            ASSERT_TRUE(tool.waitForFinished(30000));
            const QString printed = QString::fromUtf8(tool.readAllStandardOutput());
            EXPECT_TRUE(printed.contains("Inside text.")) << printed.toStdString();
            EXPECT_FALSE(printed.contains("Main")) << printed.toStdString();
        }
    }
}

class PictureCommands : public ObjectCommandsTest {
protected:
    TMyyImage *image = nullptr;
    TVekoggetto *picture = nullptr;

    void openPicture()
    {
        ObjectId pictureId = 0;
        open({""}, [&](DocumentBuilder &b) {
            TVekoggetto *p = b.picture("map");
            pictureId = p->Id();
            TVekoggetto *placed = b.placed(p->Number);
            return std::vector<std::string>{"See " + testing_support::tag(placed->Id()) + " here."};
        });
        picture = doc().Objects().ObjectById(pictureId);
        const QList<TMyyImage *> images = form->findChildren<TMyyImage *>();
        ASSERT_EQ(images.size(), 1);
        image = images.front();
    }
};

// Both dialogs act on the current picture, a current zone's picture, or else the picture the pop-up opened on;
// the edit dialog also gets the document's picture the page shows.
TEST_F(PictureCommands, PropertiesAndEditActOnThePictureOfTheCurrentControlOrThePopup)
{
    openPicture();
    host().SetCurrentControl(image);
    objects().AddClickZone->trigger();
    ASSERT_EQ(image->Zones.size(), 1u);
    TMyyZona *zone = image->Zones.front();

    struct Case {
        const char *name;
        QObject *current;
        QObject *popupOn;
        bool found;
    };
    const Case cases[] = {
        {"the picture current", image, nullptr, true},
        {"its zone current", zone, nullptr, true},
        {"the menu on the picture", nullptr, image, true},
        {"the text current", &box(), image, false},
        {"nothing", nullptr, nullptr, false},
    };
    std::vector<TVekoggetto *> properties;
    std::vector<std::pair<TVekoggetto *, TVekoggetto *>> edited;
    // The real dialogs, cancelled: the picture each was opened on.
    form->RunModal = [&](QDialog &dialog) {
        if (auto *propertiesWindow = dynamic_cast<TFPropImm *>(&dialog)) {
            properties.push_back(propertiesWindow->Model.PictureObject);
            image->setVisible(false); // a dialog that hid the picture: the command shows it again
        }
        if (auto *editWindow = dynamic_cast<TFeditImg *>(&dialog))
            edited.emplace_back(editWindow->Model.PictureObject, editWindow->Model.ImageObject);
        return static_cast<int>(QDialog::Rejected);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        properties.clear();
        edited.clear();
        for (QAction *item : {objects().ImageProp, objects().BEditImage}) {
            host().SetCurrentControl(c.current);
            form->Editing().SetPopupControl(c.popupOn);
            item->trigger();
        }
        if (c.found) {
            EXPECT_EQ(properties, std::vector<TVekoggetto *>{image->Obj()});
            ASSERT_EQ(edited.size(), 1u);
            EXPECT_EQ(edited.front().first, image->Obj());
            EXPECT_EQ(edited.front().second, picture);
            EXPECT_TRUE(image->isVisible());
        } else {
            EXPECT_TRUE(properties.empty());
            EXPECT_TRUE(edited.empty());
        }
    }
}
