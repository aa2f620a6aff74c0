// Glassleaf started as `main` starts it: the services filled by the program's one start-up function and the real
// main window offscreen, prompts scripted. Every hook slot of the libraries the reader links is then filled or
// named as a feature the reader does not have; an empty one is named. A copy in the window offers rich text that
// LibreOffice reads with its formatting.
#include "reader/app/ReaderProgram.h"
#include "foundation/MediaPlayer.h"
#include "foundation/ProgramSwitches.h"
#include "objects/uMyyForms.h"
#include "platform/HookSlots.h"
#include "platform/Services.h"
#include "reader/app/u3MainFormReader.h"
#include "testing/DocumentBuilder.h"
#include "testing/OfficeConvert.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekTransfer.h"
#include "write/VeksetEditor.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

TEST(ReaderProgram, StartFillsEveryHookSlotOrNamesItAbsent)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    testing_support::DocumentBuilder b;
    b.page("Cover", "The cover.");
    const std::string book = testing_support::testRoot() + "/book.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    auto form = std::make_unique<TMainFormReader>();
    form->WindowStepDelay = 60000;
    form->show();
    form->Start({book}, false);
    std::string listed;
    for (const std::string &name : plat::EmptySlots(ReaderProgramSlots()))
        listed += name + "\n";
    EXPECT_EQ(listed, "");
    // The reader's forms ask for the mail settings and its media objects play; its editing is named absent.
    EXPECT_TRUE(MailSettings().Ask);
    EXPECT_TRUE(MediaPlayers().Make);
    // It copies rich text but pastes nothing.
    EXPECT_TRUE(EditHooks().TaggedToRtf);
    EXPECT_FALSE(plat::IsNotInThisProgram("TextEditHooks::TaggedToRtf"));
    EXPECT_FALSE(EditHooks().RtfToTransfer);
    EXPECT_TRUE(plat::IsNotInThisProgram("TextEditHooks::RtfToTransfer"));
    form.reset();
    SetIdentity(ProgramIdentity::writer());
}

namespace {

std::string readAll(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

} // namespace

// Select all (Ctrl+F2) and copy (Ctrl+Ins) in the reader's window: the clipboard holds rich text in which LibreOffice
// finds the bold and the italic words and the numbered list; the reader writes no picture into it and says so.
TEST(ReaderProgram, ACopyIsRichTextThatLibreOfficeReadsWithItsFormatting)
{
    InstallReaderProgram(plat::services());
    testing_support::ScriptedPrompter prompts;
    testing_support::DocumentBuilder b;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    const std::string png = testing_support::testRoot() + "/red.png";
    ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
    TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(png);
    ASSERT_NE(picture, nullptr);
    TVekoggetto *placed = b.placed(picture->Number);
    b.page("Cover", "<Z S0 >Plain <Y y1 >strong<Y y0 > and <Y y2 >slanted<Y y0 > words <$" +
                        testing_support::hex(placed->Id()) + "><Z S0 N6 >First point<Z S0 N6 >Second point");
    const std::string book = testing_support::testRoot() + "/book.vek";
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    auto form = std::make_unique<TMainFormReader>();
    form->WindowStepDelay = 60000;
    form->resize(640, 480);
    form->Start({book}, false);
    ASSERT_TRUE(testing_support::ShowActive(*form));

    prompts.expectMessage("ko");
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : form.get(), Qt::Key_F2, Qt::ControlModifier);
    focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : form.get(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(prompts.finished()) << "the reader does not say that it leaves the picture out";

    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(held && held->hasText());
    EXPECT_NE(held->text().toStdString().find("strong and slanted"), std::string::npos);
    ASSERT_TRUE(held->hasFormat("text/rtf")) << "no rich text beside the plain text";
    const QByteArray rtf = held->data("text/rtf");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(60).toStdString();
    EXPECT_FALSE(rtf.contains("\\pict")) << "the reader writes no pictures";
    const std::string copied = testing_support::testRoot() + "/copied.rtf";
    {
        QFile f(QString::fromStdString(copied));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    const std::string html =
        readAll(testing_support::OfficeConvert(copied, "html:HTML (StarWriter):UTF8", testing_support::testRoot()));
    ASSERT_FALSE(html.empty()) << "LibreOffice could not read the copied rich text";
    EXPECT_TRUE(std::regex_search(html, std::regex("<b>[^<]*strong")) ||
                std::regex_search(html, std::regex("font-weight: ?bold[^>]*>[^<]*strong")))
        << html;
    EXPECT_TRUE(std::regex_search(html, std::regex("<i>[^<]*slanted")) ||
                std::regex_search(html, std::regex("font-style: ?italic[^>]*>[^<]*slanted")))
        << html;
    EXPECT_TRUE(
        std::regex_search(html, std::regex("<ol[^>]*>\\s*<li[^>]*>[\\s\\S]*First\\s+point[\\s\\S]*Second\\s+point")))
        << html;
    form.reset();
    SetIdentity(ProgramIdentity::writer());
}
