// Letters of the code page a hypertext's character set names, through the real Penmoor window: typed with the keys
// of the letters' own keyboard, pasted as other programs put them on the clipboard, drawn, copied, saved, opened
// again and exported, the exports read back by the programs a reader has; and a page that cannot hold a letter
// refuses it with a word and keeps what it held.
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/ExportDriving.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;

const QString kGarden = QString::fromUtf8("Мой сад");
const std::string kGardenIn1251 = "\xCC\xEE\xE9 \xF1\xE0\xE4";

// The strings a widget draws, caught where its painter hands them to the paint engine.
class DrawnTexts : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size) : size_(size) {}
    QString texts;
    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QString &texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts_ += item.text(); }
        Type type() const override { return User; }

    private:
        QString &texts_;
    };
    QSize size_;
    mutable Engine engine_{texts};
};

// Everything Widget draws of text, run together.
QString drawnText(QWidget &widget)
{
    DrawnTexts device(widget.size());
    {
        QPainter painter(&device);
        widget.render(&painter);
    }
    return device.texts;
}

// Letters as the keyboard of their own layout sends them: a press and a release carrying each letter, capitals
// with Shift. (QTest::keyClicks carries Latin-1 only.)
void typeLetters(QWidget *widget, const QString &letters)
{
    for (const QChar ch : letters) {
        const auto key = ch == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// What a word processor or another browser puts on the clipboard: its rich text and the same words as plain text.
void putOnClipboard(const QString &plain, const std::string &rtf = {})
{
    auto *mime = new QMimeData;
    mime->setText(plain);
    if (!rtf.empty())
        mime->setData("text/rtf", QByteArray::fromStdString(rtf));
    QGuiApplication::clipboard()->setMimeData(mime);
}

class CodePageWindow : public StartedWriterTest {
protected:
    CodePageWindow() : StartedWriterTest("garden/book.vek") {}

    std::string folder() const { return fs::path(book).parent_path().string(); }

    // The book of one page of Words with the character set Charset, open in edit mode, the caret after the words.
    void openBook(const std::string &charset, const std::string &words = "Words ")
    {
        fs::create_directories(folder());
        testing_support::DocumentBuilder b;
        b.page("Garden", words);
        b.doc.SetCharSet(charset);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        caretToEnd();
    }
    void caretToEnd()
    {
        box().setFocus();
        QTest::keyClick(&box(), Qt::Key_End, Qt::ControlModifier);
    }
    // The bytes of the page's first paragraph.
    std::string words() { return box().Model().Paragraphs.front()->Text; }

    // Hypertext > "Current hypertext properties...": the "Charset:" field typed over, then "&Ok".
    void setCharsetInOptions(const QString &charset)
    {
        bool shown = false;
        testing_support::WhenModalShown<writeroptions::TFopzHyp>(form.get(), [&](writeroptions::TFopzHyp &dialog) {
            shown = true;
            auto *field = dialog.findChild<QLineEdit *>("charset");
            ASSERT_NE(field, nullptr);
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, charset);
            for (QPushButton *button : dialog.findChildren<QPushButton *>())
                if (button->text() == "&Ok")
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        ASSERT_TRUE(testing_support::ShowActive(*form));
        ASSERT_TRUE(
            testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext", "Current hypertext &properties..."));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 10000));
    }

    // The next message must be the refusal of Letters, as typed or pasted.
    void expectRefusal(const std::string &letters, const std::string &codePage, const std::string &nothingDone,
                       const std::string &holdingCodePage)
    {
        prompts->expect({.kind = ScriptedPrompter::Kind::Message,
                         .text = "This page cannot hold these letters: " + letters + ".\nIts code page, " + codePage +
                                 ", holds only the Latin letters of Western European languages (English, French, "
                                 "German, Italian, Spanish, Portuguese, Dutch, the Nordic languages). " +
                                 nothingDone + "\n\nTo write them, set the hypertext's character set to " +
                                 holdingCodePage +
                                 " (Hypertext > Current hypertext properties, \"Charset:\"); letters beyond A to Z "
                                 "already written are then read in that code page too."});
    }
};

} // namespace

// The author names the code page in the hypertext's properties and types Cyrillic: the page holds the letters in
// that code page and draws them; saved and opened again it still does; the HTML export says its charset and a
// browser shows the words, the RTF export names the fonts' character set and pandoc reads the words, the text export
// writes the code page's bytes.
TEST_F(CodePageWindow, CyrillicTypedInAWindows1251HypertextIsShownSavedAndExported)
{
    openBook("");
    setCharsetInOptions("windows-1251");
    EXPECT_EQ(form->Document().GetCharSet(), "windows-1251");
    caretToEnd();
    typeLetters(&box(), kGarden);
    EXPECT_EQ(words(), "Words " + kGardenIn1251);
    EXPECT_TRUE(drawnText(box()).contains(QString::fromUtf8("сад"))) << drawnText(box()).toStdString();
    EXPECT_TRUE(drawnText(box()).contains(QString::fromUtf8("Мой"))) << drawnText(box()).toStdString();

    ASSERT_TRUE(testing_support::ShowActive(*form));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(form->Document().Modified);
    form.reset();

    form = StartEditingWriter(book);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    EXPECT_EQ(form->Document().GetCharSet(), "windows-1251");
    EXPECT_EQ(words(), "Words " + kGardenIn1251);
    EXPECT_TRUE(drawnText(box()).contains(QString::fromUtf8("Мой"))) << drawnText(box()).toStdString();

    const std::string html = exportdriving::exportInto(*form, "HTML", folder() + "/site", kGardenIn1251);
    EXPECT_NE(exportdriving::readAll(html).find("charset=windows-1251"), std::string::npos);
    const std::string shown = exportdriving::runTool("w3m", {"-O", "UTF-8", "-dump", QString::fromStdString(html)});
    EXPECT_NE(shown.find(kGarden.toStdString()), std::string::npos) << shown;

    const std::string rtf = exportdriving::exportInto(*form, "RTF (Word, Word Perfect, Publisher, ...): one file only",
                                                      folder() + "/rtf", "\\rtf1");
    EXPECT_NE(exportdriving::readAll(rtf).find("\\fcharset204"), std::string::npos);
    const std::string read =
        exportdriving::runTool("pandoc", {"-f", "rtf", "-t", "plain", QString::fromStdString(rtf)});
    EXPECT_NE(read.find(kGarden.toStdString()), std::string::npos) << read;

    const std::string text = exportdriving::exportInto(*form, "ASCII (Notes,...)", folder() + "/text", "Words");
    EXPECT_NE(exportdriving::readAll(text).find("Words " + kGardenIn1251), std::string::npos);
}

// A page of the Western code page has no place for Cyrillic: a letter typed, and text pasted as plain or rich text,
// are refused with a message that names them, the page's code page and what it holds, and one that holds them;
// nothing the page held changes and no step is recorded. What the page can hold still goes in.
TEST_F(CodePageWindow, AWindows1252PageRefusesLettersItCannotHoldAndKeepsWhatItHeld)
{
    openBook("");
    QTest::keyClicks(&box(), "ab");
    ASSERT_EQ(words(), "Words ab");
    const auto steps = captions();

    expectRefusal("\xD0\x94", "windows-1252", "Nothing was typed.", "windows-1251"); // Д
    typeLetters(&box(), QString::fromUtf8("Д"));
    EXPECT_TRUE(prompts->finished());
    EXPECT_EQ(words(), "Words ab");

    expectRefusal("\xD1\x81 \xD0\xB0 \xD0\xB4", "windows-1252", "Nothing was pasted.", "windows-1251"); // с а д
    putOnClipboard(QString::fromUtf8("сад caf\u00e9"));
    QTest::keyClick(&box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(prompts->finished());
    EXPECT_EQ(words(), "Words ab");

    // Rich text as a word processor writes it, with the same words as plain text beside it.
    expectRefusal("\xD1\x81 \xD0\xB0 \xD0\xB4", "windows-1252", "Nothing was pasted.", "windows-1251");
    putOnClipboard(QString::fromUtf8("сад"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
                                             "\\u1089\\'f1\\u1072\\'e0\\u1076\\'e4\\par}");
    QTest::keyClick(&box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(prompts->finished());
    EXPECT_EQ(words(), "Words ab");
    EXPECT_EQ(captions(), steps);

    putOnClipboard(QString::fromUtf8("caf\u00e9 \u20ac"));
    QTest::keyClick(&box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(words(), "Words abcaf\xE9 \x80");
}

// A page of windows-1251 takes Cyrillic pasted as plain text and as the rich text of a program that writes its
// letters as Unicode numbers, draws it, and copies it back to other programs as the same letters.
TEST_F(CodePageWindow, AWindows1251PageTakesCyrillicPastedAndCopiesItBack)
{
    openBook("windows-1251");
    putOnClipboard(kGarden);
    QTest::keyClick(&box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(words(), "Words " + kGardenIn1251);

    caretToEnd(); // a paste leaves what it put in selected
    putOnClipboard(QString::fromUtf8("сад"),
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\uc1 \\u1089?\\u1072?\\u1076?}");
    QTest::keyClick(&box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(words(), "Words " + kGardenIn1251 + "\xF1\xE0\xE4");
    EXPECT_TRUE(drawnText(box()).contains(QString::fromUtf8("садсад"))) << drawnText(box()).toStdString();

    QTest::keyClick(form.get(), Qt::Key_F2, Qt::ControlModifier); // Edit > Select all
    QTest::keyClick(&box(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), QString::fromUtf8("Words Мой садсад"));
}

// Words searched for in a page of windows-1251 are its letters, whatever their case: "ЯБЛОКО" typed into the
// search window finds "яблоко".
TEST_F(CodePageWindow, TheSearchWindowFindsCyrillicInAWindows1251PageWhateverItsCase)
{
    openBook("windows-1251", "Words " + kGardenIn1251 + " \xFF\xE1\xEB\xEE\xEA\xEE"); // яблоко
    QTest::keyClick(&box(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier); // Search > "&Search..."
    TFcerca *search = form->SearchDialog();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([search] { return search->isVisible(); }, 60000));
    search->Edit2->lineEdit()->setFocus();
    typeLetters(search->Edit2->lineEdit(), QString::fromUtf8("ЯБЛОКО"));
    QTest::mouseClick(search->BCNellaPagina, Qt::LeftButton);
    TVekboxModel &m = box().Model();
    ASSERT_TRUE(m.SelectionExists);
    EXPECT_EQ(m.GetSelStartPos().CharIndex, 14);
    EXPECT_EQ(m.GetSelEndPos().CharIndex, 20);
}

// The author changes the "Charset:" of a book whose page holds Polish letters: the window asks whether to convert
// the text; Yes writes it in the new code page, so the page shows the same letters, saved and opened again.
TEST_F(CodePageWindow, ACharsetChangeConvertsTheLettersWrittenWhenTheAuthorSaysSo)
{
    const QString lodz = QString::fromUtf8("Łódź");
    openBook("windows-1250", "Words " + plat::TextCodec(1250).Encode(lodz).bytes);
    prompts->expect({.kind = ScriptedPrompter::Kind::Message, .result = plat::IdYes});
    setCharsetInOptions("windows-1257");
    ASSERT_TRUE(prompts->finished());
    EXPECT_NE(prompts->seen().back().text.find("Convert its text to windows-1257"), std::string::npos);
    EXPECT_EQ(form->Document().GetCharSet(), "windows-1257");
    EXPECT_EQ(CodecOf(&form->Document()).Decode(words()), "Words " + lodz);
    EXPECT_TRUE(drawnText(box()).contains(lodz)) << drawnText(box()).toStdString();

    ASSERT_TRUE(testing_support::ShowActive(*form));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    form.reset();
    form = StartEditingWriter(book);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    EXPECT_EQ(CodecOf(&form->Document()).Decode(words()), "Words " + lodz);
}
