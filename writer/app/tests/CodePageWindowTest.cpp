// Letters of the code page a hypertext's character set names, through the real Penmoor window: typed with the keys
// of the letters' own keyboard, pasted as other programs put them on the clipboard, drawn, copied, saved, opened
// again and exported, the exports read back by the programs a reader has; and a page that cannot hold a letter
// refuses it with a word and keeps what it held.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/OxClipbrd.h"
#include "foundation/PropListStream.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyImage.h"
#include "testing/DocumentBuilder.h"
#include "testing/OfficeConvert.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/ExportDriving.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/dialogs/search/SearchWindowView.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// What other programs put on the clipboard for the same words, each made by that program from one UTF-8 HTML page:
// pandoc's RTF, LibreOffice's RTF, and pandoc's HTML with its plain text beside it (as a browser puts a copy).
struct PeerClipboards {
    std::string pandocRtf, officeRtf, pandocHtml;
    QString plain;
};

PeerClipboards peerClipboards(const std::string &folder, const std::string &name, const QString &words)
{
    const std::string html = folder + "/" + name + ".html";
    std::ofstream(html, std::ios::binary) << "<html><head><meta charset=\"utf-8\"></head><body><p>"
                                          << words.toStdString() << "</p></body></html>";
    const QString file = QString::fromStdString(html);
    PeerClipboards made;
    made.pandocRtf = exportdriving::runTool("pandoc", {"-s", "-f", "html", "-t", "rtf", file});
    made.pandocHtml = exportdriving::runTool(
        "pandoc", {"-s", "-f", "html", "-t", "html", "--metadata", "pagetitle=Copied", file});
    made.plain =
        QString::fromStdString(exportdriving::runTool("pandoc", {"-f", "html", "-t", "plain", file})).trimmed();
    made.officeRtf = exportdriving::readAll(testing_support::OfficeConvert(html, "rtf:Rich Text Format", folder));
    return made;
}

// What a simple word processor puts on the clipboard for Words: no "\u", every letter a byte of a code page that
// holds them, named by the document ("\ansicpg") and its font ("\fcharset"); empty for words no such code page holds.
std::string wordProcessorRtf(const QString &words)
{
    if (words == QString::fromUtf8("Мой сад"))
        return "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 "
               "Calibri;}}\r\n"
               "\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang1049 \\'cc\\'ee\\'e9 "
               "\\'f1\\'e0\\'e4\\par\r\n}\r\n";
    if (words == QString::fromUtf8("Łódź nocą"))
        return "{\\rtf1\\ansi\\ansicpg1250\\deff0\\nouicompat\\deflang1045{\\fonttbl{\\f0\\fnil\\fcharset238 "
               "Calibri;}}\r\n"
               "\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang1045 \\'a3\\'f3d\\'9f "
               "noc\\'b9\\par\r\n}\r\n";
    return {};
}

class CodePageWindow : public StartedWriterTest {
protected:
    CodePageWindow() : StartedWriterTest("garden/book.vek") {}

    std::string folder() const { return fs::path(book).parent_path().string(); }

    // Texts of the book's objects that a page carries beside its words: the value a component's instance gives
    // its caption, and the HTML attributes of a link (its notes), each in the book's bytes.
    struct Carried {
        std::string value, notes;
        bool operator==(const Carried &) const = default;
    };

    // The book of one page of Words with the character set Charset, open in edit mode, the caret after the words;
    // given a style name, the words stand in a paragraph style of that name; given Carried, an instance of a
    // component and a link "Go" follow them.
    void openBook(const std::string &charset, const std::string &words = "Words ", const std::string &styleName = {},
                  const Carried *carried = nullptr)
    {
        fs::create_directories(folder());
        testing_support::DocumentBuilder b;
        TVekoggetto *garden = b.page("Garden", words);
        std::string objects;
        if (carried) {
            TVekoggetto *sign = b.component("Sign", {}, {{"Caption", "1"}});
            TVekoggetto *shown = b.instance(sign->Id(), {{"caption", carried->value}});
            TVekoggetto *go = b.jump(garden->Id());
            testing_support::DocumentBuilder::setNotes(go, carried->notes);
            objects = testing_support::tag(shown->Id()) + "<$" + testing_support::hex(go->Id()) + ">Go<%>";
        }
        const std::string style = styleName.empty() ? "0" : std::to_string(b.paragraphStyle(styleName)->Number);
        testing_support::DocumentBuilder::setData(garden, "<Z S" + style + " >" + words + objects + '\0');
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
    // What the saved book's component instances and links carry (the last of each found).
    Carried carriedInSavedBook() const
    {
        TVekset saved;
        EXPECT_TRUE(saved.LoadFromFile(book));
        Carried found;
        for (int i = 0; i < saved.Objects().SlotCount(multiMedia); ++i)
            if (TVekoggetto *o = saved.Objects().GetObject(multiMedia, i); o && !o->IsFree())
                for (const TVekPropEntry &entry : ReadPropertyList(o->PrimaryBytes()))
                    found.value = entry.Text;
        for (int i = 0; i < saved.Objects().SlotCount(speclink); ++i)
            if (TVekoggetto *o = saved.Objects().GetObject(speclink, i); o && !o->IsFree() && o->Secondary())
                found.notes = o->AttributeText();
        return found;
    }
    // The page's letters, read in the book's code page, a line per paragraph.
    QString letters()
    {
        QString all;
        for (const auto &p : box().Model().Paragraphs)
            all += CodecOf(&form->Document()).Decode(p->Text) + "\n";
        return all;
    }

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

// Text copied in one book and pasted into another goes in as the same letters: the copy says its book's code page,
// and the paste writes the text and the names it carries (here a paragraph style's), the values of a component's
// instance and the notes of a link in the code page of the book pasted into; saved and opened again, they are those
// letters. What that book cannot hold is refused whole, with the message a plain paste gives, and the page, its undo
// steps and the book's styles stay as they were. Between books of one code page the bytes go as they are.
TEST_F(CodePageWindow, TextCopiedFromABookOfAnotherCodePageIsPastedAsTheSameLettersOrRefused)
{
    const std::string garden = kGardenIn1251 + " \x88"; // Мой сад €
    const std::string lodzIn1250 = "\xA3\xF3\x64\x9F";  // Łódź
    struct Case {
        const char *from;
        std::string words;
        int selected; // letters selected back from the end; 0: all (Edit > Select all)
        const char *styleName;
        const char *to;
        std::string pasted;  // the bytes the page pasted into gains; empty: refused
        std::string lacking; // the letters the refusal names
        const char *holding = "windows-1251"; // the character set it proposes
        std::optional<Carried> carried, kept; // what the page's objects carry, and then the saved copy
    };
    const Case cases[] = {
        {"windows-1251", garden, 1, "", "windows-1252", "\x80", ""},
        {"windows-1251", garden, 0, "", "windows-1252", "", "\xD0\x9C \xD0\xBE \xD0\xB9 \xD1\x81 \xD0\xB0 \xD0\xB4"},
        {"windows-1251", garden, 0, "", "windows-1251", garden, ""},
        {"windows-1252", "Caf\xE9", 0, "", "windows-1250", "Caf\xE9", ""},
        {"windows-1251", "\x88 5", 0, "\xC7\xE0\xE3", "windows-1252", "", "\xD0\x97 \xD0\xB0 \xD0\xB3"}, // Заг
        // "€ 5" and the link's title "„€“": the bytes of windows-1252 and of windows-1250 differ from windows-1251's.
        {"windows-1251", "Words ", 0, "", "windows-1252", "", "", "", Carried{"\x88 5", "title=\"\x84\x88\x93\""},
         Carried{"\x80 5", "title=\"\x84\x80\x93\""}},
        {"windows-1251", "Words ", 0, "", "windows-1250", "", "", "", Carried{"\x88 5", "title=\"\x84\x88\x93\""},
         Carried{"\x80 5", "title=\"\x84\x80\x93\""}},
        {"windows-1250", "Words ", 0, "", "windows-1252", "", "", "", Carried{"\xF3", "title=\"\x80\""},
         Carried{"\xF3", "title=\"\x80\""}}, // ó and € have the same bytes
        // Russian in a value, Polish in the notes: the words alone could go, the paste is refused whole.
        {"windows-1251", "Words ", 0, "", "windows-1250", "", "\xD0\x9C \xD0\xBE \xD0\xB9 \xD1\x81 \xD0\xB0 \xD0\xB4",
         "windows-1251", Carried{kGardenIn1251, "title=\"\x88\""}},
        {"windows-1250", "Words ", 0, "", "windows-1252", "", "\xC5\x81 \xC5\xBA", "windows-1250",
         Carried{"5", "title=\"" + lodzIn1250 + "\""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + ": " + c.words + (c.carried ? " and objects" : ""));
        openBook(c.from, c.words, c.styleName, c.carried ? &*c.carried : nullptr);
        if (c.selected == 0) {
            QTest::keyClick(form.get(), Qt::Key_F2, Qt::ControlModifier); // Edit > Select all
        } else {
            for (int i = 0; i < c.selected; ++i)
                QTest::keyClick(&box(), Qt::Key_Left, Qt::ShiftModifier);
        }
        QTest::keyClick(&box(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_NE(QGuiApplication::clipboard()->mimeData()->data(ObjectsClipFormat).size(), 0);
        form->SetModified(false);
        form.reset();

        openBook(c.to);
        const std::vector<std::string> before = page();
        const auto steps = captions();
        const int styles = form->Document().Objects().SlotCount(stileParagrafo);
        // The words of windows-1252's refusal are known here; another's is read for its letters and code pages.
        const bool western = std::string(c.to) == "windows-1252";
        if (!c.lacking.empty() && western)
            expectRefusal(c.lacking, "windows-1252", "Nothing was pasted.", c.holding);
        else if (!c.lacking.empty())
            prompts->expect({.kind = ScriptedPrompter::Kind::Message});
        QTest::keyClick(&box(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(prompts->finished());
        if (!c.lacking.empty() && !western) {
            ASSERT_FALSE(prompts->seen().empty());
            const std::string said = prompts->seen().back().text;
            EXPECT_TRUE(said.starts_with("This page cannot hold these letters: " + c.lacking + ".\nIts code page, " +
                                         c.to + ","))
                << said;
            EXPECT_NE(said.find(" Nothing was pasted."), std::string::npos) << said;
            EXPECT_NE(said.find(std::string("character set to ") + c.holding), std::string::npos) << said;
        }
        if (c.kept) {
            EXPECT_EQ(captions().size(), steps.size() + 1);
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            ASSERT_FALSE(form->Document().Modified);
            const Carried saved = carriedInSavedBook();
            EXPECT_EQ(saved.value, c.kept->value) << "the instance's value";
            EXPECT_EQ(saved.notes, c.kept->notes) << "the link's notes";
        } else if (c.lacking.empty()) {
            EXPECT_EQ(words(), "Words " + c.pasted);
            EXPECT_EQ(captions().size(), steps.size() + 1);
        } else {
            EXPECT_EQ(page(), before);
            EXPECT_EQ(captions(), steps);
            EXPECT_EQ(form->Document().Objects().SlotCount(stileParagrafo), styles) << "no style of it is kept";
        }
        form->SetModified(false);
        form.reset();
    }
}

// Rich text other programs put on the clipboard goes into the page the way plain text does: the letters the book's
// code page holds are kept; a text with a letter it lacks is refused whole, with the message that names the letters,
// and the page, its undo steps and the book's styles stay as they were. The rich text alone on the clipboard (no plain text beside it
// to check) is read for its own letters.
TEST_F(CodePageWindow, RichTextFromOtherProgramsIsPastedWholeOrRefusedWithTheLettersNamed)
{
    fs::create_directories(folder());
    const QString russian = QString::fromUtf8("Мой сад"), polish = QString::fromUtf8("Łódź nocą"),
                  japanese = QString::fromUtf8("東京");
    const std::map<QString, PeerClipboards> made = {{russian, peerClipboards(folder(), "ru", russian)},
                                                    {polish, peerClipboards(folder(), "pl", polish)},
                                                    {japanese, peerClipboards(folder(), "ja", japanese)}};
    for (const auto &[words, forms] : made) {
        ASSERT_FALSE(forms.pandocRtf.empty() || forms.officeRtf.empty() || forms.pandocHtml.empty());
        ASSERT_EQ(forms.plain, words);
    }
    struct Form {
        const char *peer;
        std::function<QMimeData *(const PeerClipboards &)> mime;
    };
    const auto rtfAlone = [](const std::string &rtf) {
        auto *m = new QMimeData;
        m->setData("text/rtf", QByteArray::fromStdString(rtf));
        return m;
    };
    const Form clipboards[] = {
        {"pandoc's RTF", [&](const PeerClipboards &p) { return rtfAlone(p.pandocRtf); }},
        {"LibreOffice's RTF", [&](const PeerClipboards &p) { return rtfAlone(p.officeRtf); }},
        {"a word processor's RTF in bytes",
         [&](const PeerClipboards &p) {
             const std::string rtf = wordProcessorRtf(p.plain);
             return rtf.empty() ? nullptr : rtfAlone(rtf);
         }},
        {"pandoc's HTML with its plain text",
         [](const PeerClipboards &p) {
             auto *m = new QMimeData;
             m->setHtml(QString::fromStdString(p.pandocHtml));
             m->setText(p.plain);
             return m;
         }},
    };
    struct Case {
        const char *charset;
        QString words;
        const char *lacking; // the letters named, each once in the order met; empty: the words are kept
    };
    const Case cases[] = {
        {"windows-1251", russian, ""},
        {"windows-1251", polish, "Ł ó ź ą"},
        {"windows-1251", japanese, "東 京"},
        {"windows-1250", russian, "М о й с а д"},
        {"windows-1250", polish, ""},
        {"windows-1250", japanese, "東 京"},
        {"windows-1252", russian, "М о й с а д"},
        {"windows-1252", polish, "Ł ź ą"},
        {"windows-1252", japanese, "東 京"},
    };
    std::string opened;
    for (const Case &c : cases) {
        if (opened != c.charset) {
            if (form) {
                form->SetModified(false);
                form.reset();
            }
            openBook(c.charset);
            opened = c.charset;
        }
        for (const Form &f : clipboards) {
            SCOPED_TRACE(std::string(c.charset) + ": " + c.words.toStdString() + " as " + f.peer);
            QMimeData *mime = f.mime(made.at(c.words));
            if (!mime)
                continue; // no such form of these words
            caretToEnd(); // a paste leaves what it put in selected
            const std::vector<std::string> before = page();
            const auto steps = captions();
            const int styles = form->Document().Objects().SlotCount(stileParagrafo);
            const std::string lacking = c.lacking;
            if (!lacking.empty())
                prompts->expect({.kind = ScriptedPrompter::Kind::Message});
            QGuiApplication::clipboard()->setMimeData(mime);
            QTest::keyClick(&box(), Qt::Key_V, Qt::ControlModifier);
            ASSERT_TRUE(prompts->finished());
            if (lacking.empty()) {
                EXPECT_TRUE(letters().contains(c.words)) << letters().toStdString();
                EXPECT_EQ(captions().size(), steps.size() + 1);
                continue;
            }
            const std::string said = prompts->seen().back().text;
            EXPECT_TRUE(said.starts_with("This page cannot hold these letters: " + lacking + ".\n")) << said;
            EXPECT_NE(said.find(" Nothing was pasted."), std::string::npos) << said;
            EXPECT_EQ(page(), before);
            EXPECT_EQ(captions(), steps);
            EXPECT_EQ(form->Document().Objects().SlotCount(stileParagrafo), styles) << "no style of it is kept";
        }
    }
}

// A rich-text file dropped on the page goes to the import, which keeps the letters of the book's code page: the file
// is found under its own name, whatever letters that name holds.
TEST_F(CodePageWindow, AnRtfFileDroppedOnThePageIsImportedInTheBooksCodePage)
{
    openBook("windows-1250");
    const QString polish = QString::fromUtf8("Łódź nocą");
    const std::string file = folder() + "/" + polish.toStdString() + ".rtf";
    std::ofstream(file, std::ios::binary) << peerClipboards(folder(), "pl", polish).pandocRtf;
    const int pages = form->Document().Objects().SlotCount(testoHtml);

    bool shown = false;
    form->RunModal = [&](QDialog &dialog) {
        auto *import = dynamic_cast<TFimp *>(&dialog);
        if (!import) {
            ADD_FAILURE() << "an unexpected window";
            return int(QDialog::Rejected);
        }
        shown = true;
        EXPECT_EQ(import->ChosenList->topLevelItemCount(), 1);
        QTest::mouseClick(import->BImport, Qt::LeftButton);
        return import->result();
    };
    // The import lists its page on the page that was open, and says so.
    prompts->expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    const QPointF at(box().width() / 2.0, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box(), &drop);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(prompts->finished());

    bool kept = false;
    for (int n = pages; n < form->Document().Objects().SlotCount(testoHtml); ++n)
        if (TVekoggetto *page = form->Document().Objects().GetObject(testoHtml, n); page && !page->IsFree())
            kept = kept || CodecOf(&form->Document()).Decode(testing_support::text(page)).contains(polish);
    EXPECT_TRUE(kept);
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

// Search / Replace in a windows-1251 book: a letter the book cannot hold, typed into the word looked for, the word
// replaced or the replacement, is refused where it is typed with the words of its field, and the field keeps what
// it held (it was turned into "?" without a word, and "Мой сад" became "Мой ??d?"). The question before each
// replacement names the word in the book's code page ("Replace сад?", it read "Replace ñàä?").
TEST_F(CodePageWindow, SearchAndReplaceWordsKeepTheBooksLettersOrRefuseThemWhereTyped)
{
    openBook("windows-1251", "Words " + kGardenIn1251);
    QTest::keyClick(&box(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier); // Search > "Search / &Replace..."
    TFcerca *search = form->SearchDialog();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([search] { return search->isVisible(); }, 60000));

    const struct {
        QComboBox *field;
        std::string holder;
    } fields[] = {{search->EsostSrc, "The word replaced"},
                  {search->EsostDest, "The replacement"},
                  {search->Edit2, "The word searched for"}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.holder);
        const std::size_t before = prompts->seen().size();
        prompts->expect({.kind = ScriptedPrompter::Kind::Message});
        typeLetters(f.field->lineEdit(), QString::fromUtf8("Ł"));
        ASSERT_TRUE(prompts->finished());
        ASSERT_EQ(prompts->seen().size(), before + 1);
        EXPECT_EQ(prompts->seen().back().text.rfind(f.holder + " cannot hold these letters: \xC5\x81.", 0), 0u)
            << prompts->seen().back().text;
        EXPECT_EQ(f.field->currentText(), "");
    }

    typeLetters(search->EsostSrc->lineEdit(), QString::fromUtf8("сад"));
    typeLetters(search->EsostDest->lineEdit(), QString::fromUtf8("дом"));
    prompts->expect({.kind = ScriptedPrompter::Kind::Message,
                     .text = "Replace \xD1\x81\xD0\xB0\xD0\xB4?", // сад
                     .result = plat::IdYes});
    QTest::mouseClick(search->BsostTutte, Qt::LeftButton); // "Replace &all in page"
    EXPECT_TRUE(prompts->finished());
    EXPECT_EQ(letters(), QString::fromUtf8("Words Мой дом\n"));
}

// A picture's alternative text typed in Russian in a windows-1251 book, from the picture's menu > "Image properties..."
// and Ok: the text is kept in the book's code page and the picture stays where it stood on the page, drawn and
// clickable (it was parked off the page after its line's new layout had placed it, and showed again only once the
// page was laid out anew, at the next save).
TEST_F(CodePageWindow, ThePicturesAlternativeTextIsKeptAndThePictureStaysInItsPlace)
{
    fs::create_directories(folder());
    testing_support::DocumentBuilder b;
    TVekoggetto *placed = b.placed(static_cast<std::int32_t>(b.picture("map")->Number));
    vek::PlacedPictureEdit(*placed).SetName("");
    b.page("Garden", "See " + testing_support::tag(placed->Id()) + " here.");
    b.doc.SetCharSet("windows-1251");
    ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    start();
    auto *picture = form->findChild<TMyyImage *>();
    ASSERT_NE(picture, nullptr);
    const QRect stood = picture->geometry();
    ASSERT_GE(stood.x(), 0);

    inDialog<TFPropImm>(
        [&] {
            testing_support::ClickInWindow(*picture, Qt::RightButton, picture->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 10000));
            ASSERT_TRUE(testing_support::ChooseFromMenu(*testing_support::OpenPopupMenu(), "&Image properties..."));
        },
        [](TFPropImm &dialog) {
            dialog.AltText->setFocus();
            typeLetters(dialog.AltText, QString::fromUtf8("Роза"));
            QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        });
    EXPECT_EQ(CodecOf(&form->Document()).Decode(vek::PlacedPicture(*picture->Obj()).Name()), QString::fromUtf8("Роза"));
    EXPECT_EQ(picture->geometry(), stood);
    EXPECT_TRUE(picture->isVisible());
}

// The author changes the "Charset:" of a book whose page holds Polish letters: the window asks whether to convert
// the text; Yes writes it in the new code page, so the page shows the same letters, saved and opened again.
TEST_F(CodePageWindow, ACharsetChangeConvertsTheLettersWrittenWhenTheAuthorSaysSo)
{
    const QString lodz = QString::fromUtf8("Łódź");
    const std::string lodzIn1250 = plat::TextCodec(1250).Encode(lodz).bytes;
    const Carried carried{lodzIn1250, "title=\"" + lodzIn1250 + "\""};
    openBook("windows-1250", "Words " + lodzIn1250, {}, &carried);
    prompts->expect({.kind = ScriptedPrompter::Kind::Message, .result = plat::IdYes});
    setCharsetInOptions("windows-1257");
    ASSERT_TRUE(prompts->finished());
    EXPECT_NE(prompts->seen().back().text.find("Convert its text to windows-1257"), std::string::npos);
    EXPECT_EQ(form->Document().GetCharSet(), "windows-1257");
    EXPECT_TRUE(CodecOf(&form->Document()).Decode(words()).startsWith("Words " + lodz));
    EXPECT_TRUE(drawnText(box()).contains(lodz)) << drawnText(box()).toStdString();

    ASSERT_TRUE(testing_support::ShowActive(*form));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    form.reset();
    const plat::TextCodec baltic(1257);
    const Carried saved = carriedInSavedBook();
    EXPECT_EQ(baltic.Decode(saved.value), lodz) << "the component instance's value";
    EXPECT_EQ(baltic.Decode(saved.notes), "title=\"" + lodz + "\"") << "the link's notes";
    form = StartEditingWriter(book);
    ASSERT_TRUE(testing_support::ShowActive(*form));
    EXPECT_TRUE(CodecOf(&form->Document()).Decode(words()).startsWith("Words " + lodz));
}

// The code a page adds to its head (Format > Page properties, "Script/Meta") is the book's text: in a windows-1251, a
// windows-1250 and a windows-1252 book, a Russian, a Polish and a Japanese text typed into its editor with the keys
// of its letters is kept as the book's bytes where its code page holds it, saved and read again so; otherwise the
// first letter the code page lacks is refused as it is typed, with the words the page gives, and the page keeps no
// code.
TEST_F(CodePageWindow, ThePagesHeadCodeIsTypedInTheBooksLettersOrRefused)
{
    for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"})
        for (const char *utf8 : {"Мой сад", "Łódź nocą", "東京"}) {
            SCOPED_TRACE(std::string(charset) + " " + utf8);
            const QString text = QString::fromUtf8(utf8);
            openBook(charset);
            const plat::CodePageText bytes = CodecOf(&form->Document()).Encode(text);
            const std::size_t prompted = prompts->seen().size();
            if (!bytes.ok())
                prompts->expect({.kind = ScriptedPrompter::Kind::Message});
            bool shown = false;
            testing_support::WhenModalShown<TFpropTesto>(form.get(), [&](TFpropTesto &dialog) {
                shown = true;
                QTabBar *tabs = dialog.PageControl1->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {},
                                  tabs->tabRect(dialog.PageControl1->indexOf(dialog.TabScript)).center());
                auto *editor = qobject_cast<TVekbox *>(dialog.WrapperPanel1->EditHtml->CurrentBox());
                ASSERT_NE(editor, nullptr);
                QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(20, 10));
                typeLetters(editor, bytes.ok() ? text : text.left(1));
                QTest::mouseClick(dialog.BOk, Qt::LeftButton);
            });
            box().setFocus();
            QTest::keyClick(form.get(), Qt::Key_F11, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 10000));
            ASSERT_TRUE(prompts->finished());
            if (!bytes.ok()) {
                ASSERT_EQ(prompts->seen().size(), prompted + 1);
                const std::string said = prompts->seen().back().text;
                EXPECT_TRUE(said.starts_with(
                    "This page cannot hold these letters: " + plat::spacedLetters(bytes.lacking.left(1)).toStdString() +
                    ".\nIts code page, " + charset + ","))
                    << said;
                EXPECT_NE(said.find(" Nothing was typed."), std::string::npos) << said;
            }
            ASSERT_TRUE(testing_support::ShowActive(*form));
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            TVekset saved;
            ASSERT_TRUE(saved.LoadFromFile(book));
            const TVekoggetto *page = saved.Objects().GetObject(testoHtml, 0);
            ASSERT_NE(page, nullptr);
            const std::string head = page->AttributeText();
            if (bytes.ok())
                EXPECT_NE(head.find(bytes.bytes), std::string::npos) << head;
            else
                EXPECT_EQ(head.find_first_not_of(std::string(" \0", 2)), std::string::npos) << head;
            form->SetModified(false);
            form.reset();
        }
}

namespace {

// Every file name a site's page links to (HREF, SRC, BACKGROUND, a refresh's URL) that is no address of the web or
// a script: the link as the page writes it.
std::vector<std::string> localLinks(const std::string &html)
{
    static const std::regex link(R"re((?:HREF|SRC|BACKGROUND)="([^"]*)"|URL=([^"]*)")re", std::regex::icase);
    std::vector<std::string> out;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), link); m != std::sregex_iterator(); ++m) {
        std::string target = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
        target = target.substr(0, target.find('#'));
        if (!target.empty() && target.find(':') == std::string::npos)
            out.push_back(target);
    }
    return out;
}

// The file a page of Site links to with Link, as a browser asks for it: its "%" escapes are the UTF-8 bytes of
// the name.
fs::path linkedFile(const fs::path &site, const std::string &link)
{
    std::string name;
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (link[i] == '%' && i + 2 < link.size()) {
            name += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            name += link[i];
        }
    }
    return site / fs::u8path(name);
}

} // namespace

// Pages named for the site in the author's own letters: each export name becomes a file of those letters where
// the book's code page holds them, every link of the site finds its file (the pages link to the UTF-8 names with
// "%" escapes, the same bytes in every code page), w3m follows a page's link to it and pandoc reads the page's
// letters; names whose letters an older version stored as "?" still give a file per page.
TEST_F(CodePageWindow, SiteFilesKeepTheLettersOfTheirNamesAndEveryLinkFindsItsFile)
{
    struct Name {
        const char *title;
        const char *file1251, *file1250, *file1252; // the redirect file the export name gives, in each book
    };
    const Name names[] = {
        {"Мой сад", "Мой_сад.htm", "_______.htm", "_______.htm"},
        {"Łódź nocą", "__d__noc_.htm", "Łódź_nocą.htm", "_ód__noc_.htm"},
        {"東京", "__.htm", "__.htm", "__.htm"},
        {"大阪", "__-000004.htm", "__-000004.htm", "__-000004.htm"}, // the same "??" stored: the second page's number
        {"Café", "Caf_.htm", "Café.htm", "Café.htm"},
    };
    for (const int codePage : {1251, 1250, 1252}) {
        SCOPED_TRACE(codePage);
        const std::string charset = "windows-" + std::to_string(codePage);
        fs::create_directories(folder());
        std::vector<std::string> stored; // each page's title and text as the book keeps it
        {
            testing_support::DocumentBuilder b;
            b.doc.SetCharSet(charset);
            b.doc.SetExpPrefix("Caf\xE9"); // "Café", as the hypertext's properties keep it
            TVekoggetto *contents = b.page("Contents");
            std::string links;
            for (const Name &n : names) {
                // What the book holds of the name: an older version stored a letter its code page lacked as "?".
                stored.push_back(plat::fromQString(QString::fromUtf8(n.title), codePage, '?'));
                TVekoggetto *page = b.page(stored.back(), stored.back());
                vek::PageEdit(*page).SetExportName(stored.back() + ".htm");
                links += "<$" + testing_support::hex(page->Id()) + ">" + stored.back() + "<%> ";
            }
            testing_support::DocumentBuilder::setText(contents, links);
            ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        }
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));

        const fs::path site = folder() + "/site-" + std::to_string(codePage);
        const plat::TextCodec codec(codePage);
        QString listed; // the file the export dialog's list names for the first page of the table
        exportdriving::exportPages(*form, [&](TFexp &dialog) {
            exportdriving::clickFormat(dialog, "HTML");
            exportdriving::typeFolder(dialog, site.string());
            for (int i = 0; i < dialog.PageList->topLevelItemCount(); ++i)
                if (dialog.PageList->topLevelItem(i)->text(0) == codec.Decode(stored[0]))
                    listed = dialog.PageList->topLevelItem(i)->text(3);
            QTest::mouseClick(dialog.BExport, Qt::LeftButton);
        });
        form.reset();
        EXPECT_EQ(listed.toStdString(), "café_000001.htm");
        EXPECT_TRUE(fs::is_regular_file(site / fs::u8path("café_000001.htm"))) << "the prefix keeps its é";

        for (std::size_t i = 0; i < std::size(names); ++i) {
            const Name &n = names[i];
            const char *expected = codePage == 1251 ? n.file1251 : codePage == 1250 ? n.file1250 : n.file1252;
            SCOPED_TRACE(n.title);
            const fs::path redirect = site / fs::u8path(expected);
            ASSERT_TRUE(fs::is_regular_file(redirect)) << expected;
            // w3m reads the redirect page and names the file its link leads to, which holds the page's letters.
            const std::string read = exportdriving::runTool(
                "w3m", {"-O", "UTF-8", "-dump", "-o", "display_link_number=1", QString::fromStdString(redirect)});
            const std::size_t url = read.find("file://");
            ASSERT_NE(url, std::string::npos) << read;
            const std::string target = read.substr(url + 7, read.find('\n', url) - url - 7);
            const fs::path page = linkedFile("/", target);
            EXPECT_EQ(page.parent_path(), site) << target;
            const std::string letters = codec.DecodeUtf8(stored[i]);
            EXPECT_NE(
                exportdriving::runTool("w3m", {"-O", "UTF-8", "-dump", QString::fromStdString(page)}).find(letters),
                std::string::npos);
            // pandoc reads UTF-8 only: the page's bytes go through iconv from the charset the page declares.
            const std::string plain = exportdriving::runTool(
                "sh",
                {"-c", "iconv -f " + QString::fromStdString(charset) + " -t UTF-8 \"$0\" | pandoc -f html -t plain",
                 QString::fromStdString(page)});
            EXPECT_NE(plain.find(letters), std::string::npos) << plain;
        }
        // Every link of every page names a file the site holds.
        for (const auto &entry : fs::directory_iterator(site)) {
            if (entry.path().extension() != ".htm")
                continue;
            const std::string html = exportdriving::readAll(entry.path().string());
            EXPECT_NE(html.find("charset=" + charset), std::string::npos);
            for (const std::string &link : localLinks(html)) {
                EXPECT_TRUE(std::all_of(link.begin(), link.end(), [](char c) { return (c & 0x80) == 0; }))
                    << link << ": the same bytes in every code page";
                EXPECT_TRUE(fs::is_regular_file(linkedFile(site, link))) << entry.path() << " links to " << link;
            }
        }
    }
}

// Pictures inserted from files whose names meet once the characters a file name cannot keep are replaced ("a b" and
// "a_b"), one named in Cyrillic and one in accented Latin, in a windows-1251 book whose site keeps pictures under
// their own names ("expOrigName" in the "htmlexp" settings): the site gives each picture a file of its own, the
// name that needed no change keeping it, and the page's pictures find them; the help topics (File > export,
// "RTF (WinHelp Compiler): one file") name their bitmaps the same way in the letters of the pictures, and pandoc and
// LibreOffice read from the topics the names of bitmaps that lie beside them and show the right picture.
TEST_F(CodePageWindow, PicturesKeptUnderTheirOwnNamesEachHaveAFileTheirReferencesFind)
{
    WriteWriterKey("htmlexp", "expOrigName", "1");
    struct Shown {
        const char *file; // inserted from
        QRgb colour;
        const char *onSite, *bitmap;
    };
    const Shown shown[] = {
        {"Роза.bmp", qRgb(200, 30, 40), "Роза.gif", "Роза.bmp"},
        {"a b.bmp", qRgb(30, 160, 40), "a_b_2.gif", "a_b_2.bmp"},
        {"a_b.bmp", qRgb(30, 40, 200), "a_b.gif", "a_b.bmp"},
        {"Café.bmp", qRgb(220, 200, 20), "Café.gif", "Café.bmp"},
    };
    const fs::path inserted = fs::path(folder()) / "inserted";
    fs::create_directories(inserted);
    {
        testing_support::DocumentBuilder b;
        b.doc.SetCharSet("windows-1251");
        std::string text = "Roses ";
        for (const Shown &s : shown) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(s.colour);
            const fs::path file = inserted / fs::u8path(s.file);
            ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
            TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(file.string());
            ASSERT_NE(picture, nullptr);
            text += "<$" + testing_support::hex(b.placed(static_cast<std::int32_t>(picture->Number))->Id()) + ">";
        }
        b.page("Garden", text);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    }
    form = StartEditingWriter(book);
    ASSERT_TRUE(testing_support::ShowActive(*form));

    // The site: each picture of the page resolves, by its path, to a file of the picture inserted there (the book
    // keeps an inserted bitmap as a GIF).
    const fs::path site = fs::path(folder()) / "site";
    const std::string page = exportdriving::exportInto(*form, "HTML", site.string(), "Roses");
    const std::string html = exportdriving::readAll(page);
    const std::regex src(R"re(<IMG[^>]* SRC="([^"]*)")re", std::regex::icase);
    std::vector<std::string> onSite;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), src); m != std::sregex_iterator(); ++m) {
        const fs::path file = linkedFile(site, (*m)[1]);
        const std::size_t at = onSite.size();
        onSite.push_back(file.filename().string());
        ASSERT_LT(at, std::size(shown)) << html;
        const QImage picture(QString::fromStdString(file.string()));
        ASSERT_FALSE(picture.isNull()) << (*m)[1] << " names no picture of the site";
        EXPECT_EQ(picture.pixel(0, 0), shown[at].colour) << (*m)[1] << " is not the picture of " << shown[at].file;
    }
    std::vector<std::string> expected;
    for (const Shown &s : shown)
        expected.push_back(s.onSite);
    EXPECT_EQ(onSite, expected) << html;

    // The help topics, the help compiler not started.
    const fs::path help = fs::path(folder()) / "help";
    exportdriving::exportPages(*form, [&](TFexp &dialog) {
        exportdriving::clickFormat(dialog, "RTF (WinHelp Compiler): one file");
        exportdriving::typeFolder(dialog, help.string());
        exportdriving::clickTab(*dialog.Tabs, "Options");
        if (dialog.CRunHcp->isChecked())
            QTest::mouseClick(dialog.CRunHcp, Qt::LeftButton, {}, QPoint(4, dialog.CRunHcp->height() / 2));
        ASSERT_FALSE(dialog.CRunHcp->isChecked());
        ASSERT_FALSE(dialog.CImg->isChecked()) << "the topics refer to their pictures";
        QTest::mouseClick(dialog.BExport, Qt::LeftButton);
    });
    form.reset();
    std::string topics;
    for (const auto &entry : fs::directory_iterator(help))
        if (entry.path().extension() == ".rtf")
            topics = entry.path().string();
    ASSERT_FALSE(topics.empty());
    const std::string pandoc = exportdriving::runTool("pandoc", {"-f", "rtf", "-t", "plain", "--wrap=none",
                                                                 QString::fromStdString(topics)});
    const std::string office = exportdriving::readAll(
        testing_support::OfficeConvert(topics, "txt:Text (encoded):UTF8", (fs::path(folder()) / "office").string()));
    const std::regex bmc(R"re(\{bmc ([^}]*)\})re");
    for (const auto &[reader, read] : {std::pair{"pandoc", pandoc}, std::pair{"LibreOffice", office}}) {
        SCOPED_TRACE(reader);
        std::vector<std::string> bitmaps;
        for (auto m = std::sregex_iterator(read.begin(), read.end(), bmc); m != std::sregex_iterator(); ++m) {
            const std::size_t at = bitmaps.size();
            bitmaps.push_back((*m)[1]);
            ASSERT_LT(at, std::size(shown)) << read;
            const QImage bitmap(QString::fromStdString((help / fs::u8path(bitmaps.back())).string()));
            ASSERT_FALSE(bitmap.isNull()) << bitmaps.back() << " is not beside the topics";
            EXPECT_EQ(bitmap.pixel(0, 0), shown[at].colour) << bitmaps.back();
        }
        expected.clear();
        for (const Shown &s : shown)
            expected.push_back(s.bitmap);
        EXPECT_EQ(bitmaps, expected) << read;
    }
}
