// The plain-text converter: pages as text (paragraph and table breaks, entities, skipped blocks), text files as
// pages, and clipboard text as a transfer stream with the reference codes of raw-HTML objects.
#include "convert/uVektoTxt.h"
#include "document/VekObjects.h"
#include "document/VekPlainTextWrite.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekTransfer.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"
#include "write/uVekconvWrite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The length is given because a zero byte passed as a plain C string would make an empty string.
// Tagged text must end in this byte.
const std::string Z("\0", 1);

std::string readFile(const std::string &path)
{
    // Binary mode keeps "\r\n" as written, so the tests compare exact bytes. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::string &bytes)
{
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before an import opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

class TextConverter : public ::testing::Test {
protected:
    DocumentBuilder b;
    // Refers into the builder, so b must stay declared before it. The converter comes later still
    // and is destroyed before the document it links to.
    TVekset &doc = b.doc;
    TVektoTxt conv;
    QTemporaryDir dir;

    void SetUp() override
    {
        conv.LinkedVekset = &doc;
        // Runs before each test, so the test that clears the import hook does not affect those
        // after it.
        InstallTextImport();
    }
    std::string path(const char *name) const { return (dir.path() + "/" + name).toStdString(); }
    // Makes a new page from the tagged text, adds the closing zero byte, exports the page by its
    // number and returns the file's bytes. Repeated calls write the same out.txt, so the result
    // must be taken before the next call.
    std::string exported(const std::string &tagged)
    {
        TVekoggetto *p = b.make(testoHtml);
        DocumentBuilder::setData(p, tagged + Z);
        conv.ExportFileName = path("out.txt");
        conv.ExportPage(static_cast<int>(p->Number));
        return readFile(path("out.txt"));
    }
};

TEST_F(TextConverter, PagesExportAsTextWithParagraphAndTableBreaks)
{
    // Two columns mean that every second <T> ends a row. The cells "a" plus "a2", "b", "c" and "d"
    // give "aa2", tab, "b", line break, "c", tab, "d", line break; paragraphs inside one cell are
    // joined without a break.
    TVekoggetto *t = b.gridTable(2, 2);
    const std::string table = "<$" + hex(t->Id()) + ">";
    const struct {
        const char *what;
        std::string tagged, text;
    } cases[] = {
        {"two paragraphs", "<Z S0 >a<Z S0 >b", "a\r\nb"},
        {"a 2 x 2 table, two paragraphs in one cell",
         "<Z S0 >" + table + "<Z S0 >a<Z S1 >a2<T><Z S0 >b<T><Z S0 >c<T><Z S0 >d<T><Z S0 >after",
         "a"
         "a2\tb\r\nc\td\r\nafter"},
        {"entities", "<Z S0 >x &lt;y&gt; &amp; z", "x <y> & z"},
        {"blocks and tags left out", "<Z S0 >a<D 1>gone<d>b<F x>f<f>c<R>r<r>d<% n><Y 2>e", "abcde"},
        {"text before the first tag", "lost<Z S0 >kept", "kept"},
        {"a tag without its end", "<Z S0 >a<F b", "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exported(c.tagged), c.text) << c.what;
}

TEST_F(TextConverter, ReferenceObjectsTravelAsCodesAndComeBack)
{
    TVekoggetto *picture = b.picture("sky");
    TVekoggetto *ref = b.make(shortObj, 21);
    vek::ElementEdit(*ref).SetSubject(picture->Id());
    TVekoggetto *raw = b.make(shortObj, 27);
    DocumentBuilder::setData(raw, "<b>bold</b>");
    // The subtype 21 object travels as "!RefI:" and its subject's identifier, the subtype 27
    // object as "!ReCP:", its raw bytes and a closing "!". The link has no code and leaves no
    // trace after "z".
    const std::string text =
        exported("<Z S0 >x<$" + hex(ref->Id()) + ">y<$" + hex(raw->Id()) + ">z<$" + hex(b.link("l")->Id()) + ">");
    EXPECT_EQ(text, "x!RefI:" + hex(picture->Id()) + "y!ReCP:<b>bold</b>!z");

    // Owns the parsed objects. The number in a placeholder is the position here: <$FF000001>
    // stands for made[1].
    std::vector<std::unique_ptr<TVekoggetto>> made;
    // An identifier is read as eight hex digits and needs no end mark, while raw text runs up to
    // the next "!". A "!" that starts no known code stays in the text.
    EXPECT_EQ(ParseReferenceCodes("x!RefI:" + hex(picture->Id()) + "y!not a code!ReCP:raw!w!RefL:12", &doc, made),
              "x<$FF000000>y!not a code<$FF000001>w<$FF000002>");
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->Subtype(), 21);
    EXPECT_EQ(vek::Element(*made[0]).Subject(), picture->Id());
    EXPECT_EQ(made[1]->Subtype(), 27);
    EXPECT_EQ(made[1]->PrimaryBytes(), "raw");
    EXPECT_EQ(made[2]->Subtype(), 22);
    EXPECT_EQ(vek::Element(*made[2]).Subject(), 0x12000000) << "missing digits count as 0";
    // Parsing leaves the objects outside the document; they belong to the vector alone.
    for (const auto &o : made)
        EXPECT_FALSE(o->Registered);
}

TEST_F(TextConverter, TextFilesImportAsPagesOfOneParagraphPerLine)
{
    // Covers all three line ends, "\r\n", "\n" and "\r", each of which must start a new paragraph,
    // along with a tab and characters that need escaping.
    writeFile(path("lines.txt"), "one\r\ntwo\tTAB\nthree <four>\rfive");
    writeFile(path("empty.txt"), "");
    const int before = doc.Objects().SlotCount(testoHtml);
    int progress = 0;
    conv.OnExpProgress = [&](QObject *, int, int tot, int phase) {
        EXPECT_EQ(tot, 3);
        EXPECT_EQ(phase, 1);
        ++progress;
    };
    const int first = conv.ImportFiles({path("lines.txt"), path("missing.txt"), path("empty.txt")}, 0);
    // The missing file is counted too: progress follows the list of files, not the pages made.
    EXPECT_EQ(progress, 3);
    EXPECT_EQ(first, before);
    ASSERT_EQ(doc.Objects().SlotCount(testoHtml), before + 2) << "the unreadable file makes no page";
    EXPECT_EQ(text(doc.Objects().GetObject(testoHtml, before)),
              "<Z S0 >one<Z S0 >two        TAB<Z S0 >three &lt;four&gt;<Z S0 >five" + Z);
    // An empty file still makes a page, holding one empty paragraph.
    EXPECT_EQ(text(doc.Objects().GetObject(testoHtml, before + 1)), "<Z S0 >" + Z);
    // The callback expects a total of 3, which the import of a single file below would not meet.
    conv.OnExpProgress = nullptr;
    EXPECT_EQ(conv.ImportFiles({path("missing.txt")}, 0), -1) << "no page made";

    // A document without pages takes a path of its own: NewImportPage asks for slot 0 there and
    // passes -1 otherwise.
    TVekset empty;
    TVektoTxt into;
    into.LinkedVekset = &empty;
    into.ImportPageColor = 0x00FF00;
    ASSERT_EQ(into.ImportFiles({path("empty.txt")}, 0), 0) << "the first page of a document is page 0";
    EXPECT_EQ(vek::Page(*empty.Objects().GetObject(testoHtml, 0)).BackColor(), 0x00FF00);
    // No ImportBackground was set, which the page stores as -1.
    EXPECT_EQ(vek::Page(*empty.Objects().GetObject(testoHtml, 0)).BackPicture(), -1);
}

TEST_F(TextConverter, ClipboardTextBecomesATransferStream)
{
    // Runs one import into a memory stream and returns its bytes, adding the zero byte that ends
    // the source text.
    const auto import = [&](const std::string &text, std::uint8_t mode, int style) {
        plat::MemoryStream out;
        conv.ImportStream(text + Z, out, mode, style);
        return out.data();
    };
    // Plain text in the style asked for: the stream's exact bytes.
    EXPECT_EQ(import("a\r\nb<", 0, 3),
              le32(1) + le32(0) + le32(0) + le32(0) + le32(2) + "<Z S3 >a<Z S3 >b&lt;" + Z + Z);
    // Empty text still gives one paragraph: the fifth number is 1 here, against 2 for the two
    // lines above.
    EXPECT_EQ(import("", 0, 2), le32(1) + le32(0) + le32(0) + le32(0) + le32(1) + "<Z S2 >" + Z + Z);

    // Code: the "Code" style made once, reference codes turned into embedded objects.
    ASSERT_FALSE(TVekStyleTableEditor(doc.Styles()).StyleExists("Code"));
    TVekoggetto *picture = b.picture("sky");
    // Mode 1 puts the text in the "Code" style; the style number 0 passed here is not the one the
    // text gets.
    const std::string bytes = import("x!RefI:" + hex(picture->Id()) + "y!", 1, 0);
    ASSERT_TRUE(TVekStyleTableEditor(doc.Styles()).StyleExists("Code"));
    const int code = static_cast<int>(TVekStyleTableEditor(doc.Styles()).StyleByName("Code")->Number);
    EXPECT_EQ(vek::Style(*TVekStyleTableEditor(doc.Styles()).StyleByName("Code")).FontName(), "Courier New");
    const int styles = doc.Objects().SlotCount(stileParagrafo);
    import("again", 1, 0);
    EXPECT_EQ(doc.Objects().SlotCount(stileParagrafo), styles) << "the second paste finds the style";

    transfer::Refusal why;
    // Reading the stream back checks the embedded object through its fields instead of its stored
    // bytes.
    const auto read = transfer::Read(bytes, &doc, why);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->EmbeddedObjects.size(), 1u);
    // Index 0 matches the placeholder <$FF000000> in the text, which is how the reader pairs
    // object and place.
    EXPECT_EQ(read->EmbeddedObjects[0].ControlIndex, 0);
    EXPECT_EQ(read->EmbeddedObjects[0].Object->Subtype(), 21);
    EXPECT_EQ(vek::Element(*read->EmbeddedObjects[0].Object).Subject(), picture->Id());
    EXPECT_EQ(read->Text, "<Z S" + std::to_string(code) + " >x<$FF000000>y!" + Z);
}

TEST_F(TextConverter, TheReaderConvertsNoClipboardText)
{
    // Without the hook the converter must show a message and leave the destination empty.
    TextImport().ImportStream = nullptr;
    ScriptedPrompter prompter;
    prompter.expectMessage("ko");
    plat::MemoryStream out;
    conv.ImportStream("text" + Z, out, 0, 0);
    EXPECT_EQ(out.size(), 0);
    // Fails if the expected message never came.
    EXPECT_TRUE(prompter.finished());
}

TEST_F(TextConverter, AFileThatCannotBeWrittenRaises)
{
    TVekoggetto *p = b.page("P", "text");
    conv.ExportFileName = path("no/such/folder/out.txt");
    EXPECT_THROW(conv.ExportPage(static_cast<int>(p->Number)), std::exception);
    // Only the separator before the file name is a backslash. Where the system takes a backslash
    // as part of a name, the file would miss the folder unless the path is converted first.
    conv.ExportFileName = dir.path().toStdString() + "\\win.txt";
    EXPECT_NO_THROW(conv.ExportPage(static_cast<int>(p->Number)));
    EXPECT_EQ(readFile(path("win.txt")), "text") << "a backslash turns into a slash";
}

} // namespace
