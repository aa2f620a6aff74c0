/*
 * Exercises the document's object model through its public calls: the fixed-size records and free
 * marks of objects, their snapshots, settings and attributes, the container that numbers them, the
 * document's private folder, and the reading of other document files. A test typically takes an
 * unregistered object from NewObject, fills it with InitNew and then hands it to Register or
 * RegisterObject, which takes ownership and answers with a slot. Editing goes through
 * TVeksetEditor and TVekStyleTableEditor, short-lived wrappers over the same document, so their
 * changes show up in the objects a test already holds. Messages and folder questions are scripted
 * with a ScriptedPrompter, which has to exist before the call that asks. Files are written under
 * the test root.
 */
#include "document/EngineServices.h"
#include "document/VekRecords.h"
#include "document/uVekset.h"
#include "foundation/uMsgDir.h"
#include "document/uVeksetFonts.h"
#include "foundation/uOptionStore.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"

#include <QObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

namespace {

std::string text(const TVekoggetto &o)
{
    // An object without a primary stream reads as empty text, so this helper cannot tell a missing
    // stream from an empty one. Page texts come back with their closing NUL.
    return o.PrimaryMemory() ? o.PrimaryMemory()->data() : std::string();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Kinds and records

TEST(ObjectKinds, RecordSizesResetAndNewValuesSubtypesAndFreeSlots)
{
    // One row for each kind: the state NewObject leaves and the state InitNew then makes of it. A
    // subtype of -1 skips that check. The kinds without a record (size 0) stay at subtype 255 and
    // are not free in either state.
    struct Case {
        TOggettiHel kind;
        int recordSize;
        int resetSubtype; // -1: byte 4 stays 0xFF (or is not a subtype)
        bool freeAfterReset;
        int newSubtype; // after InitNew
        bool freeAfterNew;
    };
    const Case cases[] = {
        {testoHtml, 292, 3, true, 0, false},       {internetLink, 133, 5, true, 4, false},
        {zipLink, 93, 5, false, 5, false},         {genLink, 93, 5, true, 4, false},
        {keyword, 80, -1, true, -1, true},         {immagine, 667, 3, true, 0, false},
        {mappaClic, 667, 3, false, 3, false},      {programma, 465, 1, true, 1, true},
        {tabellaHtml, 220, 0, true, 2, false},     {mappaFrame, 112, 1, true, 2, false},
        {speclink, 47, 0, true, 1, false},         {shortObj, 28, 0, true, 1, false},
        {custom, 80, 0, true, 1, false},           {dbloc, 67, 0, true, 7, false},
        {spazio4, 0, 255, false, 255, false},      {spazio5, 0, 255, false, 255, false},
        {immagineNew, 553, 0, true, 1, false},     {stileParagrafo, 103, 0, true, 1, false},
        {fontFace, 38, 0, true, 1, false},         {formato, 75, 0, true, 1, false},
        {inputStat, 192, 0, true, 1, false},       {inputDin, 460, 0, true, 1, false},
        {bottoneCGI, 203, 0, true, 1, false},      {inizioForm, 364, 0, true, 1, false},
        {multiMedia, 46, 0, true, 1, false},       {none, 0, 255, false, 255, false},
        {testoHtmlRtf, 0, 255, false, 255, false},
    };
    // Ties the table to the enumeration: a kind added without a row here fails the test instead of
    // going unchecked.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(KindCount));
    TVekset doc;
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(RecordSizeOfKind(c.kind), c.recordSize);
        EXPECT_EQ(RecordSizeOfKind(c.kind | 0x80u), c.recordSize); // the top bit is ignored
        auto o = doc.Objects().NewObject(c.kind);
        if (c.resetSubtype >= 0) {
            EXPECT_EQ(o->Subtype(), c.resetSubtype);
        }
        EXPECT_EQ(o->IsFree(), c.freeAfterReset);
        o->InitNew();
        if (c.newSubtype >= 0) {
            EXPECT_EQ(o->Subtype(), c.newSubtype);
        }
        EXPECT_EQ(o->IsFree(), c.freeAfterNew);
    }
    // 200 without its top bit is 72, which is still past the last kind, so the size is 0.
    EXPECT_EQ(RecordSizeOfKind(200), 0);
}

TEST(ObjectKinds, ResetDefaultsByKind)
{
    TVekset doc;
    auto page = doc.Objects().NewObject(testoHtml);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the number after "Untitled " open.
    EXPECT_EQ(page->Record.str(rec::page::Title, 71).rfind("Untitled ", 0), 0u);
    EXPECT_EQ(page->Record.i32(rec::page::BackColor), 0xF0F0F0);
    EXPECT_EQ(page->Record.i32(rec::page::BackPicture), -1);
    EXPECT_EQ(page->Record.i32(rec::page::LinkColor), 0xFF0000);
    EXPECT_EQ(page->Record.i32(rec::page::VisitedColor), 0x0000FF);
    EXPECT_EQ(page->Record.u8(rec::page::TextVersion), 2);
    EXPECT_EQ(page->Record.i16(rec::page::Language), 1033);
    EXPECT_EQ(page->Record.u8(rec::page::OutOfSequence), 1);
    EXPECT_EQ(page->Record.u8(rec::page::ImportTopic), 0);
    EXPECT_EQ(page->Revision(), doc.Header().saveCounter());
    // A cleared page uses the document's default header and footer.
    EXPECT_EQ(page->Record.i32(rec::page::HeaderPage), -1);
    EXPECT_EQ(page->Record.i32(rec::page::FooterPage), -1);
    auto other = doc.Objects().NewObject(testoHtml);
    EXPECT_NE(other->Record.str(rec::page::Title, 71), page->Record.str(rec::page::Title, 71)); // running number
    page->InitNew();
    // A new page holds one paragraph tag of 7 characters and a closing NUL. The explicit length 8
    // keeps that NUL in the expected text.
    EXPECT_EQ(text(*page), std::string("<Z S0 >\0", 8));

    auto table = doc.Objects().NewObject(tabellaHtml);
    EXPECT_EQ(table->Record.u8(5), 1);
    EXPECT_EQ(table->Record.u8(54), 1);
    EXPECT_EQ(table->Record.u8(88), 100);
    EXPECT_EQ(table->Record.u8(90), 2);
    EXPECT_EQ(table->Record.u8(93), 1);
    EXPECT_EQ(table->Record.i16(97 + 98), 0);
    EXPECT_EQ(table->Record.i32(rec::table::LightBorder), 0xFFFFFF);
    EXPECT_EQ(table->Record.u8(rec::table::Format), 2);
    // The stored alignment is not returned as it stands: 2, 4 and 255 all read as 2, while 3,
    // tested below, reads as 3.
    for (int align : {2, 4, 255}) {
        table->Record.setU8(rec::table::Align, static_cast<std::uint8_t>(align));
        EXPECT_EQ(table->TableAlign(), 2);
    }
    table->Record.setU8(rec::table::Align, 3);
    EXPECT_EQ(table->TableAlign(), 3);

    auto style = doc.Objects().NewObject(stileParagrafo);
    EXPECT_EQ(style->Record.str(rec::style::FontName, 32), "Arial");
    EXPECT_EQ(style->Record.i16(rec::style::Size), 10);
    // The field is a signed 16-bit number and 0x8300 has the sign bit set, so it reads as -32000.
    // Without the cast the comparison with 0x8300 would fail.
    EXPECT_EQ(static_cast<std::uint16_t>(style->Record.i16(rec::style::LineHeight)), 0x8300);
    EXPECT_EQ(style->Record.i16(rec::style::LinkSize), -1);
    // Byte 200 lies beyond the 103 bytes a style record uses, but inside the buffer that is the
    // same size for every kind.
    EXPECT_EQ(style->Record.u8(200), 0); // the whole record starts from zero
    EXPECT_EQ(doc.Objects().NewObject(mappaFrame)->Record.str(rec::frameset::Name, 79), "Map");
    EXPECT_EQ(doc.Objects().NewObject(speclink)->Record.str(rec::speclink::WindowName, 19), "Ox");
    EXPECT_EQ(doc.Objects().NewObject(custom)->Record.str(rec::component::Name, 40), "New prototype");
    EXPECT_EQ(doc.Objects().NewObject(dbloc)->Record.str(rec::datasource::Name, 15), "db");
    // A cleared picture on a page reports its byte 13 as it is; any other kind reports 4.
    EXPECT_EQ(doc.Objects().NewObject(immagineNew)->VerticalAlign(), 255);
    EXPECT_EQ(doc.Objects().NewObject(tabellaHtml)->VerticalAlign(), 4);
}

TEST(ObjectKinds, KeywordSlotsAreFreeExactlyWhenTheirTextIsADash)
{
    TVekset doc;
    auto k = doc.Objects().NewObject(keyword);
    for (std::uint8_t st : {0, 3, 5, 255}) {
        k->Record.setU8(4, st); // inside the keyword text; the subtype rule does not apply
        // The text field starts at byte 0 with its length, so "-" fills bytes 0 and 1 only and
        // byte 4 still holds st when IsFree is asked. "alpha" further down does overwrite byte 4.
        k->Record.setStr(rec::keyword::Text, 79, "-");
        EXPECT_TRUE(k->IsFree());
        k->Record.setStr(rec::keyword::Text, 79, "alpha");
        EXPECT_FALSE(k->IsFree());
    }
}

TEST(ObjectKinds, IdentifiersAndRevisionAndDataSize)
{
    TVekset doc;
    auto page = doc.Objects().NewObject(testoHtml);
    page->Number = 5;
    // An identifier is the kind shifted left by 24 bits plus the slot number. Pages are kind 0, so
    // theirs equals the number; the picture below is kind 5.
    EXPECT_EQ(page->Id(), 5);
    auto pic = doc.Objects().NewObject(immagine);
    pic->Number = 3;
    EXPECT_EQ(pic->Id(), (5 << 24) + 3);
    // While there is no primary stream the size comes from the record. Once one exists its real
    // length wins: 1234 gives way to the 3 bytes of "abc".
    pic->Record.setI32(rec::picture::DataSize, 1234);
    EXPECT_EQ(pic->DataSize(), 1234);
    pic->NewPrimary().writeBytes("abc");
    EXPECT_EQ(pic->DataSize(), 3);
    auto comp = doc.Objects().NewObject(custom);
    // A component's size is the sum of two record fields, 10 + 5 = 15.
    comp->Record.setI32(13, 10);
    comp->Record.setI32(76, 5);
    EXPECT_EQ(comp->DataSize(), 15);
    auto link = doc.Objects().NewObject(internetLink);
    // The call is ignored for a link, which goes on answering with the document's save counter. A
    // file object further down stores the 99 in its own record.
    link->SetRevision(99); // not a kind with a revision
    EXPECT_EQ(link->Revision(), doc.Header().saveCounter());
    auto file = doc.Objects().NewObject(genLink);
    file->SetRevision(99);
    EXPECT_EQ(file->Record.i32(rec::file::Revision), 99);
}

TEST(ObjectKinds, StringFieldsNeverReadPastTheirLengthOrTheRecord)
{
    TVekRecord r; // cleared: length bytes are 255
    // A length byte of 255 is cut to the field's 71 characters. At offset 660 the end of the
    // 668-byte record is the tighter limit and leaves bytes 661 to 667, which is 7.
    EXPECT_EQ(r.str(5, 71).size(), 71u);
    EXPECT_EQ(r.str(660, 79).size(), 7u);
    // 100 characters are cut to 71: the length goes to byte 5 and the text to bytes 6 to 76.
    r.setStr(5, 71, std::string(100, 'x'));
    EXPECT_EQ(r.u8(5), 71);
    EXPECT_EQ(r.u8(77), 0xFF); // the byte after the field is untouched
    // Reading past the end is cut short, but writing is refused by the field's full extent: 600 +
    // 1 + 79 is more than 668, although "x" alone would fit.
    EXPECT_THROW(r.setStr(600, 79, "x"), std::out_of_range);
    EXPECT_THROW(r.i32(666), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------------------------
// Snapshots

TEST(Snapshot, GoldenBytesOfAnObjectWithoutPrimaryData)
{
    TVekset doc;
    auto kw = doc.Objects().NewObject(keyword);
    kw->Number = 0x0102;
    kw->Record.setStr(rec::keyword::Text, 79, "key");
    kw->ExternalFile = "ab";
    plat::MemoryStream out;
    kw->SaveToStream(out);
    // The snapshot starts with the number, low byte first (0x0102 gives 02 01 00 00), and one byte
    // for the kind, 4 for a keyword.
    std::string expected("\x02\x01\x00\x00\x04", 5);
    // The whole 668-byte buffer is written, not just the keyword's 80 bytes. Setting a text
    // changes its length byte and characters only, so what follows "key" keeps the 0xFF of a
    // cleared record.
    std::string record(668, '\xFF');
    record.replace(0, 4, "\x03key");
    expected += record;
    // The external file name is a 4-byte length and its characters. The literal is split because a
    // and b are hex digits and would otherwise be read as part of the last \x escape.
    expected += std::string("\x02\x00\x00\x00"
                            "ab",
                            6);
    expected += std::string(4, '\0'); // PrimarySize 0
    expected += std::string(4, '\0'); // Reserved 0
    expected += std::string(4, '\0'); // SecondarySize 0
    EXPECT_EQ(out.data(), expected);
}

TEST(Snapshot, RoundTripsWithAndWithoutStreams)
{
    TVekset doc;
    auto link = TVeksetEditor(doc).NewLinkObject("http://example.com/");
    // The first four bytes of a secondary stream are the length of a leading block, zero here, so
    // "notes" begins right after them.
    link->NewSecondary().writeBytes(std::string("\x00\x00\x00\x00notes", 9));
    auto page = doc.Objects().NewObject(testoHtml);
    page->InitNew();
    for (TVekoggetto *src : {link.get(), page.get()}) {
        plat::MemoryStream s;
        src->SaveToStream(s);
        s.setPosition(0);
        // The target starts as a kind that neither source has, so equal kinds afterwards prove
        // that an unregistered object takes its kind from the snapshot.
        auto copy = doc.Objects().NewObject(testoHtmlRtf);
        copy->LoadFromStream(s);
        EXPECT_EQ(copy->Kind, src->Kind);
        EXPECT_EQ(copy->Number, src->Number);
        EXPECT_EQ(copy->Record, src->Record);
        EXPECT_EQ(text(*copy), text(*src));
        EXPECT_EQ(copy->Secondary() != nullptr, src->Secondary() != nullptr);
        // Loading must stop exactly at the snapshot's end, with no byte left over.
        EXPECT_EQ(s.remaining(), 0);
    }
}

TEST(Snapshot, TruncatedOrInconsistentSnapshotsAreRefused)
{
    TVekset doc;
    auto page = doc.Objects().NewObject(testoHtml);
    page->InitNew();
    page->NewSecondary().writeBytes("0123456789");
    plat::MemoryStream full;
    page->SaveToStream(full);
    // The cuts fall before or inside the number (0, 3), before the kind byte (4), inside the
    // record (100), right after it (4 + 1 + 668 = 673), after the file name's length (677), at
    // several later places and one byte before the end.
    for (std::size_t cut : {0u, 3u, 4u, 100u, 673u, 677u, 681u, 689u, 690u, static_cast<unsigned>(full.size() - 1)}) {
        plat::MemoryStream part(full.data().substr(0, cut));
        auto target = doc.Objects().NewObject(testoHtmlRtf);
        EXPECT_THROW(target->LoadFromStream(part), plat::StreamError) << cut;
        // From 673 on the record itself was complete, so this is where a load could leave streams
        // behind. A refused one must leave neither.
        if (cut >= 673) {
            EXPECT_EQ(target->PrimaryMemory(), nullptr) << cut;
            EXPECT_EQ(target->Secondary(), nullptr) << cut;
        }
    }
    // A length larger than the snapshot is refused without allocating it.
    std::string bad = full.data();
    // Bytes 673 to 676 hold the length of the external file name; this sets it to 2147483647.
    bad.replace(673, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    plat::MemoryStream huge(bad);
    EXPECT_THROW(doc.Objects().NewObject(testoHtmlRtf)->LoadFromStream(huge), plat::StreamError);
    bad = full.data();
    bad[4] = '\x40'; // no such kind
    plat::MemoryStream kind(bad);
    EXPECT_THROW(doc.Objects().NewObject(testoHtmlRtf)->LoadFromStream(kind), plat::StreamError);
}

TEST(Snapshot, ARegisteredObjectKeepsItsNumberAndRefusesAnotherKind)
{
    TVekset doc;
    auto link = TVeksetEditor(doc).NewLinkObject("mailto:a@b.cd");
    TVekoggetto *reg = doc.Objects().Register(std::move(link));
    auto other = TVeksetEditor(doc).NewLinkObject("http://x.y/");
    other->Number = 77;
    plat::MemoryStream s;
    other->SaveToStream(s);
    s.setPosition(0);
    reg->LoadFromStream(s);
    // The snapshot carries number 77, but the object stays 0: the container finds objects by slot,
    // so a number taken over from the snapshot would no longer match the place where the object
    // lies.
    EXPECT_EQ(reg->Number, 0);
    EXPECT_EQ(reg->Record.str(rec::link::Address, 127), "http://x.y/");

    auto kw = doc.Objects().NewObject(keyword);
    plat::MemoryStream k;
    kw->SaveToStream(k);
    k.setPosition(0);
    ScriptedPrompter p;
    p.expectMessage("In un TVekoggetto registrato si pu\xF2 caricare solo un TVekoggetto dello stesso tipo!");
    EXPECT_THROW(reg->LoadFromStream(k), plat::StreamError);
    // The refusal has to come before anything is overwritten, so both the kind and the address of
    // the earlier load are still there.
    EXPECT_EQ(reg->Kind, internetLink);
    EXPECT_EQ(reg->Record.str(rec::link::Address, 127), "http://x.y/");
}

TEST(Snapshot, AnExternalFileOutsideTheDocumentsFolderIsNeverRead)
{
    TVekset doc;
    const std::string secret = testing_support::testRoot() + "/secret.txt";
    std::ofstream(secret) << "do not copy";
    auto file = doc.Objects().NewObject(genLink);
    file->InitNew();
    file->ExternalFile = secret; // as a hostile clipboard snapshot could name it
    // A path outside the document's private folder reads as empty, without an error. The same
    // object gives its bytes once it names a file inside the folder.
    EXPECT_EQ(file->PrimaryBytes(), "");
    const std::string own = doc.PrivateFolder().TempFileName("mine.txt");
    std::ofstream(own) << "ours";
    file->ExternalFile = own;
    EXPECT_EQ(file->PrimaryBytes(), "ours");
    plat::MemoryStream s;
    file->SaveToStream(s);
    // A snapshot carries the content of the external file, not just its path.
    EXPECT_NE(s.data().find("ours"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------------
// Settings and attributes

TEST(Settings, KeysAreLowerCasedLineBreaksCodedAndEmptyValuesDelete)
{
    TVekset doc;
    auto ds = doc.Objects().NewObject(dbloc);
    ds->InitNew();
    EXPECT_EQ(ds->SetSetting("Color", "red"), 1);
    EXPECT_EQ(ds->SetSetting("Query", "line1\r\nline2"), 1);
    EXPECT_EQ(ds->GetSetting("COLOR"), "red");
    EXPECT_EQ(ds->GetSetting("query"), "line1\r\nline2");
    // Settings are pairs of lines, a key and then its value, each ended by CR LF. A line break
    // inside a value is stored as the bytes 2 and 3, because a real one would split the value and
    // turn its second half into a key.
    EXPECT_EQ(text(*ds), "color\r\nred\r\nquery\r\nline1\x02\x03line2\r\n");
    // An empty value removes both lines of the pair. For a key that was never set, as below,
    // nothing is added.
    ds->SetSetting("Color", "");
    EXPECT_EQ(text(*ds), "query\r\nline1\x02\x03line2\r\n");
    ds->SetSetting("Missing", "");
    EXPECT_EQ(text(*ds), "query\r\nline1\x02\x03line2\r\n");
    auto page = doc.Objects().NewObject(testoHtml);
    // A page holds no settings: 0 reports that nothing was stored, and reading gives empty text.
    EXPECT_EQ(page->SetSetting("a", "b"), 0);
    EXPECT_EQ(page->GetSetting("a"), "");
    EXPECT_EQ(IndexOfSettingValue({"a", "1", "b"}, "b"), -1);     // a key without its value line
    EXPECT_EQ(IndexOfSettingValue({"1", "a", "a", "2"}, "a"), 3); // only key lines count
}

TEST(Attributes, ReadSetReplaceAndAllFields)
{
    TVekset doc;
    auto field = doc.Objects().NewObject(inputStat);
    field->InitNew();
    EXPECT_TRUE(field->SetAttribute("Size", "20"));
    // The leading block's length, zero here, is written even when there is no block: 4 bytes and
    // the 9 of size="20" make 13.
    EXPECT_EQ(field->Secondary()->data(), std::string("\0\0\0\0size=\"20\"", 13));
    EXPECT_EQ(field->GetAttribute("SIZE"), "20");
    field->SetAttribute("title", "two\r\nlines");
    // Attributes are appended without a separator, since the closing quote already ends a value. A
    // line break inside a value is coded with bytes 2 and 3, as in settings.
    EXPECT_EQ(field->AttributeText(), "size=\"20\"title=\"two\x02\x03lines\"");
    EXPECT_EQ(field->GetAttribute("size"), "20");

    // An attribute on a line of its own is replaced in place.
    auto other = doc.Objects().NewObject(inputStat);
    // The stream has a leading block of 3 bytes ("abc") before the attribute text. Editing an
    // attribute has to leave both the block and its length as they were, which the check of the
    // first 7 bytes confirms.
    other->NewSecondary().writeBytes(std::string("\x03\x00\x00\x00", 4) + "abc" + "class=\"a\"\r\nid='x'\r\nnote");
    other->SetAttribute("CLASS", "b");
    EXPECT_EQ(other->GetAttribute("class"), "b");
    EXPECT_EQ(other->GetAttribute("id"), "x");
    EXPECT_EQ(other->Secondary()->data().substr(0, 7), std::string("\x03\x00\x00\x00"
                                                                   "abc",
                                                                   7));
    bool found = false;
    // The name "allfields" asks for the whole attribute text. Each line comes back ended by CR LF,
    // including the last one, which had no line break in the stream.
    EXPECT_EQ(other->FindAttribute("allfields", found), "class=\"b\"\r\nid='x'\r\nnote\r\n");
    EXPECT_TRUE(found);
    other->FindAttribute("nothere", found);
    EXPECT_FALSE(found);

    auto comp = doc.Objects().NewObject(custom);
    // For a component the call answers true yet makes no secondary stream, so the result does not
    // show that something was stored.
    EXPECT_TRUE(comp->SetAttribute("a", "b"));
    EXPECT_EQ(comp->Secondary(), nullptr);
    comp->FindAttribute("allfields", found);
    EXPECT_FALSE(found);
}

TEST(Attributes, ParserHandlesQuotesSeparatorsAndHostileLengths)
{
    // The explicit length 47 is needed because the text contains a NUL, where a plain literal
    // would end. The NUL ends the value of d, and the last value, which lacks its closing quote,
    // runs to the end of the stream.
    plat::MemoryStream s(std::string("a=1 b=\"two words\"\r\nc='it\"s' d=x\0e=\"unterminated", 47));
    const auto pairs = ParseHtmlAttributes(s);
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[1].Value, "two words");
    EXPECT_EQ(pairs[2].Value, "it\"s");
    EXPECT_EQ(pairs[3].Name, "d");
    EXPECT_EQ(pairs[4].Value, "unterminated");
    // A leading block longer than the stream is cut at its end.
    TVekset doc;
    auto field = doc.Objects().NewObject(inputStat);
    // The length says 65535 while 3 bytes follow, so the whole stream counts as leading block and
    // no attribute text is left.
    field->NewSecondary().writeBytes(std::string("\xFF\xFF\x00\x00"
                                                 "abc",
                                                 7));
    EXPECT_EQ(field->AttributeText(), "");
    EXPECT_EQ(field->GetAttribute("x"), "");
}

TEST(Attributes, ATextBuilderGetsEveryPairAsNameEqualsQuotedValue)
{
    plat::MemoryStream s(std::string("skipped a=1 b=\"two words\"\r\nc='it\"s' checked") + '\0' + "e=\"unterminated");
    // "skipped " is 8 characters long; a scan from the start would deliver a pair for it as well.
    s.setPosition(8); // the scan starts at the stream's position
    std::vector<std::string> built;
    ParseHtmlAttributes(s, [&built](const std::string &entry) { built.push_back(entry); });
    // A double quote inside a value (a single-quoted one may hold it) would end the value it is written in.
    EXPECT_EQ(built, (std::vector<std::string>{"a=\"1\"", "b=\"two words\"", "c=\"it&quot;s\"", "checked=\"\"",
                                               "e=\"unterminated\""}));
    plat::MemoryStream empty(std::string(" \r\n\t"));
    built.clear();
    ParseHtmlAttributes(empty, [&built](const std::string &entry) { built.push_back(entry); });
    EXPECT_TRUE(built.empty());
}

TEST(Attributes, DataSourcesWriteTheirSettingsAndName)
{
    TVekset doc;
    auto ds = doc.Objects().NewObject(dbloc);
    ds->InitNew();
    ds->SetName("Orders");
    ds->SetSetting("table", "t1");
    ds->SetAttribute("size", "3");
    plat::MemoryStream out;
    ds->WriteAttributes(out);
    // Settings come first, each on its own line, then the name in lower case as _idname, then the
    // object's attributes without a line break after them.
    EXPECT_EQ(out.data(), "table=\"t1\"\r\n_idname=\"orders\"\r\nsize=\"3\"");
}

// ---------------------------------------------------------------------------------------------------------------
// The container

class Container : public ::testing::Test {
protected:
    // Each test of the fixture gets an instance of its own, so it starts with a new document and
    // slot numbers do not depend on other tests.
    TVekset doc;
    TVekoggetto *addPage(const std::string &body = "")
    {
        // With a body, the text made by InitNew is replaced by one paragraph of style 0 closed
        // with a NUL. The document owns the page once it is registered, so the returned pointer is
        // valid only while the document keeps it.
        auto p = doc.Objects().NewObject(testoHtml);
        p->InitNew();
        if (!body.empty()) {
            p->NewPrimary().writeBytes("<Z S0 >" + body + std::string(1, '\0'));
        }
        return doc.Objects().Register(std::move(p));
    }
};

TEST_F(Container, ANewDocumentHasItsDefaultsStylesAndSettings)
{
    EXPECT_EQ(doc.Header().magic(), "NEMI");
    EXPECT_EQ(doc.Header().title(), "Untitled");
    EXPECT_EQ(doc.Version(), 2);
    EXPECT_EQ(doc.Header().saveCounter(), 2);
    EXPECT_EQ(doc.Header().checkCode().size(), 7u);
    // The code stored in the header must already match one computed afresh, so a document that was
    // never saved is consistent too.
    EXPECT_EQ(doc.Header().checkCode(), HeaderCheckCode(doc.Header()));
    ASSERT_NE(doc.Styles().DefaultStyle(0), nullptr);
    // Style 0 is the default for ordinary text and style 1 the one for tables. They differ in the
    // left margin, 10 against 0, and take the first two slots, so styles a test adds start at 2.
    EXPECT_EQ(doc.Styles().DefaultStyle(0)->Number, 0);
    EXPECT_EQ(doc.Styles().DefaultStyle(0)->DisplayName(), "[no style]");
    EXPECT_EQ(doc.Styles().DefaultStyle(1)->DisplayName(), "[no style intab]");
    EXPECT_EQ(doc.Styles().DefaultStyle(1)->Record.i16(rec::style::LeftMargin), 0);
    EXPECT_EQ(doc.Styles().DefaultStyle(0)->Record.i16(rec::style::LeftMargin), 10);
    TVekoggetto *settings = doc.SettingsObject();
    EXPECT_EQ(settings->GetSetting("index"), "index.htm");
    EXPECT_EQ(settings->GetSetting("cart"), "js.js");
    EXPECT_EQ(settings->Record.u8(rec::datasource::Use), 1);
    EXPECT_EQ(doc.Header().i32(VekHeader::OfsSettings), settings->Id());
    // Creating the default styles and settings registers objects, and registering sets Modified
    // elsewhere; a new document still has to count as unchanged.
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(doc.PrivateFolder().PasswordStoreName(), doc.PrivateFolder().TempFolder() + "tmppass.vpx");
    doc.SetCharSet("iso-8859-2");
    EXPECT_EQ(settings->GetSetting("charset"), "iso-8859-2");
}

TEST_F(Container, RegistrationTakesTheLowestFreeSlotOrAppends)
{
    std::vector<TVekoggetto *> pages;
    for (int i = 0; i < 10; ++i)
        pages.push_back(addPage());
    EXPECT_EQ(pages[9]->Number, 9);
    EXPECT_TRUE(doc.Modified);
    // Clearing leaves the object in its slot and only marks it free, so the other pages keep their
    // numbers.
    pages[3]->Clear();
    pages[6]->Clear();
    EXPECT_EQ(addPage()->Number, 3); // lowest free slot
    EXPECT_EQ(addPage()->Number, 6);
    EXPECT_EQ(addPage()->Number, 10); // none free: appended
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), 11);

    // A slot beyond the end appends and answers the real number.
    auto p = doc.Objects().NewObject(testoHtml);
    // 57 is past the end. The object lands in slot 11, the next after 0 to 10, so callers have to
    // use the returned number and not the one they asked for.
    EXPECT_EQ(doc.Objects().RegisterObject(testoHtml, 57, std::move(p)), 11);
    // A taken slot: its object is cleared and freed, the new one takes its place.
    auto q = doc.Objects().NewObject(testoHtml);
    q->InitNew();
    // The raw pointer is kept because q is empty after the move, and the next checks need to know
    // which object stands in the slot.
    TVekoggetto *raw = q.get();
    EXPECT_EQ(doc.Objects().RegisterObject(testoHtml, 2, std::move(q)), 2);
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, 2), raw);
    EXPECT_TRUE(raw->Registered);
    // KindCount is one past the last kind; registering under it answers -1.
    EXPECT_EQ(doc.Objects().RegisterObject(KindCount, -1, doc.Objects().NewObject(keyword)), -1);
}

namespace {

// How a test frees, fills or places the object of a slot.
enum class SlotStep {
    Add,             // registers a live object without a slot
    AddFree,         // registers a free object without a slot
    Clear,           // TVekoggetto::Clear
    Reset,           // TVekoggetto::ResetRecord
    WriteFreeMark,   // the record's free mark written straight into its bytes
    CopyBlankRecord, // the record replaced by a blank one
    LoadFreeCopy,    // a snapshot of a free object loaded over it
    Revive,          // a freed slot given its live mark again
    Release,         // the slot emptied (ReleaseSlot)
    PlaceFree,       // a free object registered into the slot
    PlaceLive,       // a live object registered into the slot
    Delete,          // TVekset::DeleteObjects
    SaveAndReload,   // saved, which loads the file again
};

struct SlotCase {
    const char *name;
    TOggettiHel kind;
    // The number of a step is a count for Add and AddFree and a slot for the others. SaveAndReload
    // ignores it.
    std::vector<std::pair<SlotStep, int>> steps;
    std::vector<int> added; // the numbers the Add and AddFree steps get
};

// The lowest free slot as a look through every slot finds it.
int lowestFreeByScan(const TVekset &doc, int kind)
{
    // Emptied slots hold no object and are passed over, since only a free object can be replaced.
    // Without a free one the answer is the slot count, which is the number an appended object
    // gets.
    for (int i = 0; i < doc.Objects().SlotCount(kind); ++i)
        if (const TVekoggetto *o = doc.Objects().GetObject(kind, i); o && o->IsFree())
            return i;
    return doc.Objects().SlotCount(kind);
}

std::unique_ptr<TVekoggetto> liveObject(TVekset &doc, TOggettiHel kind, int n)
{
    auto o = doc.Objects().NewObject(kind);
    // InitNew alone leaves a keyword free, so it needs a real text to count as live. The number in
    // the text keeps the objects of one case apart.
    o->InitNew();
    if (kind == keyword)
        o->Record.setStr(rec::keyword::Text, rec::keyword::TextLen, "word " + std::to_string(n));
    else
        o->Record.setStr(rec::link::Address, rec::link::AddressLen, "http://host/" + std::to_string(n));
    return o;
}

void markFree(TVekoggetto &o)
{
    // Writes the mark without any call to the container, so a later registration has to find the
    // slot from the record's bytes. Keywords are marked by their text, links by their subtype.
    if (o.Kind == keyword)
        o.Record.setStr(rec::keyword::Text, rec::keyword::TextLen, "-");
    else
        o.SetSubtype(rec::link::Free);
}

} // namespace

TEST_F(Container, RegistrationFindsTheSlotALookThroughEverySlotWouldFind)
{
    // In the first case six registrations take 0 to 5, slots 4 and 1 are cleared, and the next
    // three get 1, 4 and then 6 at the end. The order of clearing does not matter, only the lowest
    // number does.
    const std::vector<SlotCase> cases = {
        {"frees in the middle, lowest first",
         internetLink,
         {{SlotStep::Add, 6}, {SlotStep::Clear, 4}, {SlotStep::Clear, 1}, {SlotStep::Add, 3}},
         {0, 1, 2, 3, 4, 5, 1, 4, 6}},
        {"a free mark written below the last slot taken",
         internetLink,
         {{SlotStep::Add, 5}, {SlotStep::WriteFreeMark, 2}, {SlotStep::Add, 2}},
         {0, 1, 2, 3, 4, 2, 5}},
        {"a keyword freed by its dash",
         keyword,
         {{SlotStep::Add, 4}, {SlotStep::WriteFreeMark, 1}, {SlotStep::WriteFreeMark, 3}, {SlotStep::Add, 3}},
         {0, 1, 2, 3, 1, 3, 4}},
        {"reset, a blank record copied over, a free snapshot loaded",
         internetLink,
         {{SlotStep::Add, 6},
          {SlotStep::LoadFreeCopy, 5},
          {SlotStep::CopyBlankRecord, 3},
          {SlotStep::Reset, 4},
          {SlotStep::Add, 4}},
         {0, 1, 2, 3, 4, 5, 3, 4, 5, 6}},
        {"a freed slot made live again is passed over",
         internetLink,
         {{SlotStep::Add, 4}, {SlotStep::Clear, 1}, {SlotStep::Revive, 1}, {SlotStep::Add, 1}},
         {0, 1, 2, 3, 4}},
        {"an emptied slot is never taken until something free is placed in it",
         internetLink,
         {{SlotStep::Add, 4}, {SlotStep::Release, 1}, {SlotStep::Add, 1}, {SlotStep::PlaceFree, 1}, {SlotStep::Add, 2}},
         {0, 1, 2, 3, 4, 1, 5}},
        {"a free object registered without a slot is replaced by the next",
         internetLink,
         {{SlotStep::Add, 2}, {SlotStep::AddFree, 1}, {SlotStep::Add, 2}},
         {0, 1, 2, 2, 3}},
        {"a live object placed over the lowest free slot",
         internetLink,
         {{SlotStep::Add, 4}, {SlotStep::Clear, 0}, {SlotStep::Clear, 2}, {SlotStep::PlaceLive, 0}, {SlotStep::Add, 2}},
         {0, 1, 2, 3, 2, 4}},
        {"deleted objects",
         internetLink,
         {{SlotStep::Add, 5}, {SlotStep::Delete, 3}, {SlotStep::Delete, 1}, {SlotStep::Add, 3}},
         {0, 1, 2, 3, 4, 1, 3, 5}},
        {"free slots of a saved and loaded document",
         internetLink,
         {{SlotStep::Add, 5}, {SlotStep::Clear, 3}, {SlotStep::SaveAndReload, 0}, {SlotStep::Add, 2}},
         {0, 1, 2, 3, 4, 3, 5}},
    };
    const std::string file = testing_support::testRoot() + "/slots.vek";
    for (const SlotCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Uses a document of its own for each case instead of the fixture's, because the expected
        // numbers assume that the kind has no slots yet.
        TVekset d;
        ASSERT_EQ(d.Objects().SlotCount(c.kind), 0);
        std::vector<int> added;
        int made = 0;
        const auto registerOne = [&](std::unique_ptr<TVekoggetto> o) {
            // Has to be worked out before the registration, which changes the very slots being
            // scanned.
            const int expected = lowestFreeByScan(d, c.kind);
            const int number = d.Objects().RegisterObject(c.kind, -1, std::move(o));
            EXPECT_EQ(number, expected) << "registration " << added.size();
            added.push_back(number);
        };
        for (const auto &[step, arg] : c.steps) {
            // Looked up again for every step, because placing an object or reloading replaces what
            // a pointer from an earlier step referred to. For Add and AddFree the number is a
            // count, and this pointer is not used.
            TVekoggetto *at = d.Objects().GetObject(c.kind, arg);
            switch (step) {
            case SlotStep::Add:
                for (int i = 0; i < arg; ++i)
                    registerOne(liveObject(d, c.kind, made++));
                break;
            case SlotStep::AddFree:
                for (int i = 0; i < arg; ++i)
                    registerOne(d.Objects().NewObject(c.kind));
                break;
            case SlotStep::Clear: at->Clear(); break;
            case SlotStep::Reset: at->ResetRecord(); break;
            case SlotStep::WriteFreeMark: markFree(*at); break;
            // Plain assignment of the record: the free mark arrives as part of the copied bytes,
            // with no call on the object.
            case SlotStep::CopyBlankRecord: at->Record = d.Objects().NewObject(c.kind)->Record; break;
            case SlotStep::LoadFreeCopy: {
                auto blank = d.Objects().NewObject(c.kind);
                plat::MemoryStream snapshot;
                blank->SaveToStream(snapshot);
                snapshot.setPosition(0);
                // The slot's object is registered, so it keeps its number and takes only the
                // content of the blank one, including its free state.
                at->LoadFromStream(snapshot);
                break;
            }
            case SlotStep::Revive: at->InitNew(); break;
            // The slot hands over ownership, and the returned object is destroyed at the end of
            // this statement. The slot stays counted but empty, so the next registration is
            // appended at 4 and slot 1 is used again only after PlaceFree.
            case SlotStep::Release: EXPECT_NE(d.Objects().ReleaseSlot(c.kind, arg), nullptr); break;
            case SlotStep::PlaceFree:
                EXPECT_EQ(d.Objects().RegisterObject(c.kind, arg, d.Objects().NewObject(c.kind)), arg);
                break;
            case SlotStep::PlaceLive:
                EXPECT_EQ(d.Objects().RegisterObject(c.kind, arg, liveObject(d, c.kind, made++)), arg);
                break;
            case SlotStep::Delete: TVeksetEditor(d).DeleteObject(at->Id()); break;
            // Saving loads the file again, so the free slot has to be recognised from what was
            // written: slot 3 is taken before 5 is appended.
            case SlotStep::SaveAndReload: ASSERT_TRUE(TVeksetEditor(d).SaveToFile(file)); break;
            }
        }
        EXPECT_EQ(added, c.added);
    }
}

TEST_F(Container, LookupsByKindNumberAndIdentifier)
{
    TVekoggetto *page = addPage();
    auto picture = doc.Objects().NewObject(immagine);
    picture->InitNew();
    TVekoggetto *pic = doc.Objects().Register(std::move(picture));
    EXPECT_EQ(doc.Objects().ObjectById(page->Id()), page);
    EXPECT_EQ(doc.Objects().ObjectById(pic->Id()), pic);
    EXPECT_EQ(doc.Objects().ObjectById(-1), nullptr);
    EXPECT_EQ(doc.Objects().GetObject(immagine, 1), nullptr);
    EXPECT_EQ(doc.Objects().GetObject(none, 0), nullptr);
    // 0x1000000 is one more than the 24 bits an identifier leaves for the number.
    EXPECT_EQ(doc.Objects().GetObject(immagine, 0x1000000), nullptr);
    EXPECT_EQ(doc.Objects().SlotCount(200), 0);
    // An image map of a version-1 file is found as the picture it became.
    doc.Objects().RecordRemap(MakeObjectId(mappaClic, 4), pic->Id());
    // Slot 4 of the old kind is found through the recorded identifier. Number 5 has no such record
    // and gives nothing.
    EXPECT_EQ(doc.Objects().GetObject(mappaClic, 4), pic);
    EXPECT_EQ(doc.Objects().GetObject(mappaClic, 5), nullptr);
    // Releasing a slot hands the object over without freeing it.
    auto taken = doc.Objects().ReleaseSlot(immagine, pic->Number);
    EXPECT_EQ(taken.get(), pic);
    // The object lives on in taken, while the container no longer finds it.
    EXPECT_EQ(doc.Objects().GetObject(immagine, 0), nullptr);
    // Changing the kind of a registered object empties its slot.
    auto moved = page->SetKind(internetLink);
    // The call returns the ownership the container gave up. Without holding it in moved, the page
    // would be destroyed before the next check reads it.
    EXPECT_EQ(moved.get(), page);
    EXPECT_FALSE(page->Registered);
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, 0), nullptr);
}

TEST_F(Container, FrameSetOfAPage)
{
    TVekoggetto *page = addPage();
    auto fs = doc.Objects().NewObject(mappaFrame);
    fs->InitNew();
    TVekoggetto *set = doc.Objects().Register(std::move(fs));
    // The field holds the slot number of the frame set, not its full identifier. A number without
    // a slot (9) and a negative one (-2) both mean that the page has no frame set.
    page->Record.setI32(rec::page::FrameSet, set->Number);
    EXPECT_EQ(doc.PageFrameSet(page->Number), set);
    page->Record.setI32(rec::page::FrameSet, 9);
    EXPECT_EQ(doc.PageFrameSet(page->Number), nullptr);
    page->Record.setI32(rec::page::FrameSet, -2);
    EXPECT_EQ(doc.PageFrameSet(page->Number), nullptr);
}

TEST_F(Container, StyleNamesUniqueAndReplaced)
{
    auto makeStyle = [&](const std::string &name) {
        auto s = doc.Objects().NewObject(stileParagrafo);
        s->InitNew();
        s->SetName(name);
        return doc.Objects().Register(std::move(s));
    };
    TVekoggetto *a = makeStyle("Style");
    makeStyle("Style 1");
    // Names are compared without regard to case: "style" meets "Style", the first suffix meets
    // "Style 1", so 2 is used. The result keeps the spelling that was asked for.
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).UniqueStyleName("style"), "style 2");
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).UniqueStyleName("Fresh"), "Fresh");
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).IndexOfStyle("STYLE"), a->Number);
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).StyleByName("style 1")->DisplayName(), "Style 1");
    TVekoggetto *dup = makeStyle("Style");
    TVekStyleTableEditor(doc.Styles()).MakeStyleNamesUnique();
    // The later of two equal names is changed and the first keeps its own; "Style 1" was taken,
    // which makes the new one "Style 2".
    EXPECT_EQ(dup->DisplayName(), "Style 2");
    EXPECT_EQ(a->DisplayName(), "Style");
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).StyleNames(),
              (std::vector<std::string>{"[no style intab]", "[no style]", "Style", "Style 1", "Style 2"}));

    TVekoggetto *p1 = addPage("x");
    // Style a has number 2, after the two defaults. The page names it twice, once with a further
    // code behind it, and has S20 in between, which must not be taken for S2. The length 37
    // includes the closing NUL.
    p1->NewPrimary().writeBytes(std::string("<Z S2 A1 >one<Z S20 >two<Z S2 >three\0", 37));
    TVekoggetto *p2 = addPage("y");
    const int b = dup->Number;
    const int before = p1->Revision();
    // Replacing a style by itself or by a number that has no style (99) does nothing and counts 0
    // pages.
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).ReplaceStyle(a->Number, a->Number), 0);
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).ReplaceStyle(a->Number, 99), 0);
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).ReplaceStyle(a->Number, b), 2); // every live page counts
    EXPECT_EQ(text(*p1), "<Z S" + std::to_string(b) + " A1 >one<Z S20 >two<Z S" + std::to_string(b) + " >three" +
                             std::string(1, '\0'));
    // The replaced style is freed as part of the call, which is why the same call further down
    // finds nothing to do.
    EXPECT_TRUE(a->IsFree());
    EXPECT_GE(p1->Revision(), before);
    EXPECT_EQ(TVekStyleTableEditor(doc.Styles()).ReplaceStyle(a->Number, b), 0); // a deleted style
    (void)p2;
}

TEST_F(Container, ATagWithoutItsBlankIsLeftWithAMessage)
{
    TVekoggetto *p = addPage();
    p->NewPrimary().writeBytes(std::string("<Z S2222222222222222>x\0", 23));
    ScriptedPrompter prompts;
    prompts.expectMessage("Truncated line!");
    // The page is still counted, so 1 does not mean that its text changed. The message is the only
    // sign that a tag was passed over.
    EXPECT_EQ(ReplaceStyleInPage(*p, 2, 5), 1);
    EXPECT_EQ(text(*p), std::string("<Z S2222222222222222>x\0", 23));
}

TEST_F(Container, HolderObjectsAreMadeWhenMissing)
{
    TVekoggetto *order = doc.PageOrderObject();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Kind, shortObj);
    EXPECT_EQ(order->Subtype(), 1);
    EXPECT_EQ(doc.Header().i32(VekHeader::OfsPageOrder), order->Id());
    // The first call makes the holder and enters its identifier in the header; later calls must
    // find that one and not make another.
    EXPECT_EQ(doc.PageOrderObject(), order);
    // Once the holder is cleared, the header points to a free object, and the next call has to
    // come back with a live one.
    order->Clear();
    TVekoggetto *again = doc.PageOrderObject();
    EXPECT_FALSE(again->IsFree());
    EXPECT_NE(doc.CustomOrderObject(), again);
}

TEST_F(Container, EditPasswordByVersionAndReadOnlyFlag)
{
    struct Case {
        std::int16_t version;
        std::uint8_t readOnly;
        std::string expected;
    };
    doc.Header().setStr(VekHeader::OfsEditPassword, 16, "secret");
    // Without the read-only flag the answer is "." in versions 1 and 2. With it, version 2 gives
    // the stored password and version 0 an empty text, even though the field is filled.
    for (const auto &c : {Case{2, 1, "secret"}, Case{2, 0, "."}, Case{0, 1, ""}, Case{1, 0, "."}}) {
        doc.Header().setI16(VekHeader::OfsVersion, c.version);
        doc.Header().setU8(VekHeader::OfsReadOnly, c.readOnly);
        EXPECT_EQ(TVeksetEditor(doc).EditPassword(), c.expected);
    }
}

TEST_F(Container, DocumentLinks)
{
    const std::string folder = testing_support::testRoot() + "/books";
    fs::create_directories(folder);
    std::ofstream(folder + "/Book.vek") << "x";
    for (const char *name : {"/My Garden книга.vek", "/庭の本.vek", "/Jard\u00edn.vek"})
        std::ofstream(folder + name) << "x";
    // The document's own file name is what a load sets; here it is given directly.
    struct Named : TVekset {
        // A derived class can reach the file name, so the test can set the folder that links are
        // resolved against without loading a file.
        void name(const std::string &f) { fileName_ = f; }
    };
    Named named;
    named.name(folder + "/Book.vek");
    struct Case {
        std::string address;
        bool parsed;
        std::string file;
        bool isThis;
        int page;
    };
    // The text after the bar is the page: 12 is taken as it is, nothing after the bar gives -2,
    // while a missing bar, letters or a negative number give 0. File names are matched without
    // regard to case and come back spelled as on disk. A file that does not exist, such as
    // other.vek, still resolves to a path in the document's folder.
    const Case cases[] = {
        {"pellio://book.vek|12", true, folder + "/Book.vek", true, 12},
        {"pellio:other.vek|", true, folder + "/other.vek", false, -2},
        {"pellio://other.vek|-4", true, folder + "/other.vek", false, 0},
        {"pellio://other.vek|abc", true, folder + "/other.vek", false, 0},
        {"pellio://sub\\deep.vek", true, folder + "/sub/deep.vek", false, 0},
        {"PELLIO://book.vek|3", true, folder + "/Book.vek", true, 3},
        {"http://book.vek|3", false, "", false, 0},
        // Names the code page lacks are stored escaped; one it holds is its bytes; an earlier version wrote UTF-8.
        {"pellio://my garden %D0%9A%D0%9D%D0%98%D0%93%D0%90.vek|2", true, folder + "/My Garden книга.vek", false, 2},
        {"pellio://%E5%BA%AD%E3%81%AE%E6%9C%AC.vek|1", true, folder + "/庭の本.vek", false, 1},
        {"pellio://JARD\xCDN.vek|1", true, folder + "/Jard\u00edn.vek", false, 1},
        {"pellio://My Garden книга.vek|3", true, folder + "/My Garden книга.vek", false, 3},
    };
    for (const auto &c : cases) {
        std::string file;
        bool isThis = false;
        int page = 0;
        EXPECT_EQ(named.ParseDocumentLink(c.address, file, isThis, page), c.parsed) << c.address;
        // For a refused address the outputs are not part of the rule, so they are not compared.
        if (!c.parsed)
            continue;
        EXPECT_EQ(file, c.file) << c.address;
        EXPECT_EQ(isThis, c.isThis) << c.address;
        EXPECT_EQ(page, c.page) << c.address;
    }
}

TEST_F(Container, CdDriveExpansion)
{
    const std::string key = "\\SOFTWARE\\Corvane\\PellioRD\\";
    // The stored folder ends in a backslash, yet the results below have exactly one between folder
    // and path, whether or not the address brings its own.
    RegWriteString(key, "cddrive", "E:\\");
    EXPECT_EQ(doc.ExpandCdDrive("cddrive:\\media\\a.avi", false), "E:\\media\\a.avi");
    EXPECT_EQ(doc.ExpandCdDrive("CDDRIVE:media\\a.avi", false), "E:\\media\\a.avi");
    // Each occurrence is replaced, also in the middle of the text, and the rest stays as it was.
    EXPECT_EQ(doc.ExpandCdDrive("run:cddrive:\\x.exe cddrive:y", false), "run:E:\\x.exe E:\\y");
    EXPECT_EQ(doc.ExpandCdDrive("c:\\plain", false), "c:\\plain");
    // An empty value counts as no folder known. With true as second argument the user is then
    // asked, and the answer is kept for later calls.
    RegWriteString(key, "cddrive", "");
    {
        ScriptedPrompter p;
        p.expect({.kind = ScriptedPrompter::Kind::Folder, .caption = "Select CD path:", .folderAnswer = "/media/cd/"});
        // The closing slash of the chosen folder is dropped when it is joined to the path, but the
        // stored value checked below still has it.
        EXPECT_EQ(doc.ExpandCdDrive("cddrive:\\a.avi", true), "/media/cd\\a.avi");
    }
    EXPECT_EQ(RegReadString(key, "cddrive"), "/media/cd/");
    // A folder the code page cannot name is kept the way a link keeps such a name, and found again.
    RegWriteString(key, "cddrive", "");
    {
        ScriptedPrompter p;
        p.expect({.kind = ScriptedPrompter::Kind::Folder, .caption = "Select CD path:", .folderAnswer = "/media/диск"});
        EXPECT_EQ(doc.ExpandCdDrive("cddrive:\\книга.vek", true), "/media/диск\\книга.vek");
    }
    // The folder is stored as percent-escaped UTF-8, where the first letter becomes %D0%B4. The
    // next call asks nobody and has to decode it again.
    EXPECT_EQ(RegReadString(key, "cddrive"), "/media/%D0%B4%D0%B8%D1%81%D0%BA");
    EXPECT_EQ(doc.ExpandCdDrive("cddrive:a.avi", false), "/media/диск\\a.avi");
}

TEST_F(Container, TemporaryFilesAndEmbeddedFileNames)
{
    const std::string folder = doc.PrivateFolder().TempFolder();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(folder.back(), '/');
    // Other users of the machine have no access to the folder.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::others_all, fs::perms::none);
    // Only the last part of the path is used, with backslashes as separators too.
    EXPECT_EQ(doc.PrivateFolder().TempFileName("C:\\x\\a.txt"), folder + "a.txt");
    EXPECT_EQ(doc.PrivateFolder().TempFileName("..\\..\\etc\\passwd"), folder + "passwd"); // never outside the folder
    // With a.txt present the same request has to give another name: one that begins with "re" and
    // keeps the extension.
    std::ofstream(folder + "a.txt") << "x";
    const std::string other = doc.PrivateFolder().TempFileName("a.txt");
    EXPECT_EQ(other.rfind(folder + "re", 0), 0u);
    EXPECT_EQ(fs::path(other).extension(), ".txt");
    EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(folder + "a.txt"));
    // This path begins with the folder's name but leads out of it, so comparing the beginnings
    // alone would not be enough.
    EXPECT_FALSE(doc.PrivateFolder().OwnsTempFile(folder + "../a.txt"));
    EXPECT_FALSE(doc.PrivateFolder().OwnsTempFile("/etc/passwd"));

    const std::string src = testing_support::testRoot() + "/Report.PDF";
    std::ofstream(src) << "pdf bytes";
    TVekoggetto *f1 = TVeksetEditor(doc).AddFileObject(src);
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->Kind, genLink);
    EXPECT_EQ(f1->Subtype(), 4);
    EXPECT_EQ(f1->FileName(), "Report.PDF");
    // The object refers to a copy in the document's own folder, not to the source file.
    EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(f1->ExternalFile));
    EXPECT_EQ(f1->PrimaryBytes(), "pdf bytes");
    TVekoggetto *f2 = TVeksetEditor(doc).AddFileObject(src);
    // The name is taken by f1, so f2 gets one that begins with "ed" and keeps the extension. The
    // comparison ignores case, as the request for REPORT.pdf shows.
    EXPECT_NE(f2->FileName(), "Report.PDF"); // names stay unique among embedded files
    EXPECT_EQ(f2->FileName().rfind("ed", 0), 0u);
    EXPECT_EQ(fs::path(f2->FileName()).extension(), ".PDF");
    EXPECT_EQ(doc.UniqueEmbeddedFileName("REPORT.pdf").rfind("ed", 0), 0u);
    EXPECT_EQ(TVeksetEditor(doc).AddFileObject(testing_support::testRoot() + "/missing"), nullptr);

    const std::string kept = folder;
    {
        TVekset temporary;
        temporary.PrivateFolder().TempFolder();
    }
    EXPECT_TRUE(fs::exists(kept)); // only its own folder goes with a document
}

TEST_F(Container, AFileObjectIsMadeOfTheObjectGiven)
{
    const std::string src = testing_support::testRoot() + "/Song.wav";
    std::ofstream(src) << "first bytes";
    fs::create_directories(testing_support::testRoot() + "/again");
    const std::string again = testing_support::testRoot() + "/again/Song.wav";
    std::ofstream(again) << "second bytes";
    const std::string missing = testing_support::testRoot() + "/missing.wav";

    // An unregistered object becomes the file object of this document, whatever it was made as.
    auto loose = std::make_unique<TVekoggetto>();
    // Kept to show that the very object passed in is registered, since loose is empty after the
    // move.
    TVekoggetto *raw = loose.get();
    TVekoggetto *file = TVeksetEditor(doc).AddFileObject(src, std::move(loose));
    ASSERT_EQ(file, raw);
    EXPECT_EQ(file->Kind, genLink);
    EXPECT_EQ(file->Set, &doc);
    EXPECT_TRUE(file->Registered);
    EXPECT_EQ(doc.Objects().GetObject(genLink, file->Number), file);
    EXPECT_EQ(file->Subtype(), rec::file::Live);
    EXPECT_EQ(file->FileName(), "Song.wav");
    EXPECT_EQ(file->PrimaryBytes(), "first bytes");
    // An object prepared as a picture turns into a file object and must not leave a slot behind
    // among the pictures.
    auto picture = doc.Objects().NewObject(immagine);
    picture->InitNew();
    TVekoggetto *second = TVeksetEditor(doc).AddFileObject(again, std::move(picture));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Kind, genLink);
    EXPECT_NE(second->FileName(), "Song.wav") << "the name is taken";
    EXPECT_EQ(doc.Objects().SlotCount(immagine), 0);

    // A registered file object takes the new file in its slot; its old copy goes and its own name is free.
    const std::int32_t number = file->Number;
    // Read before the call, which points ExternalFile at the new copy; the old path is needed to
    // see that the old file is gone.
    const std::string oldCopy = file->ExternalFile;
    EXPECT_EQ(TVeksetEditor(doc).AddFileObject(again, *file), file);
    EXPECT_EQ(file->Number, number);
    EXPECT_EQ(file->FileName(), "Song.wav");
    EXPECT_EQ(file->PrimaryBytes(), "second bytes");
    EXPECT_FALSE(fs::exists(oldCopy));
    EXPECT_TRUE(doc.PrivateFolder().OwnsTempFile(file->ExternalFile));

    // Refused, and nothing changed: a file that cannot be copied, an object of another document or kind.
    TVekset other;
    TVekoggetto *foreign = TVeksetEditor(other).AddFileObject(src);
    ASSERT_NE(foreign, nullptr);
    TVekoggetto *style = doc.Styles().DefaultStyle(0);
    struct Refused {
        const char *what;
        std::string path;
        TVekoggetto *object;
    };
    for (const Refused &r : {Refused{"missing file", missing, file}, Refused{"another document", src, foreign},
                             Refused{"another kind", src, style}}) {
        SCOPED_TRACE(r.what);
        // A copy of the record, so the comparison after the refused call covers each byte of it.
        const TVekRecord before = r.object->Record;
        EXPECT_EQ(TVeksetEditor(doc).AddFileObject(r.path, *r.object), nullptr);
        EXPECT_EQ(r.object->Record, before);
    }
    EXPECT_EQ(file->PrimaryBytes(), "second bytes");
    const int fileSlots = doc.Objects().SlotCount(genLink);
    // The object handed over is given up when the file cannot be copied. It must not reach a slot,
    // so the number of file slots stays the same.
    EXPECT_EQ(TVeksetEditor(doc).AddFileObject(missing, doc.Objects().NewObject(genLink)), nullptr);
    EXPECT_EQ(doc.Objects().SlotCount(genLink), fileSlots);
}

TEST_F(Container, TheTemporaryFolderGoesWithTheDocument)
{
    std::string folder;
    {
        TVekset d;
        folder = d.PrivateFolder().TempFolder();
        std::ofstream(folder + "x.tmp") << "x";
    }
    EXPECT_FALSE(fs::exists(folder));
}

// Making and removing a folder in the system's temporary folder is a cost every open paid; a document makes its
// own only once something is to be kept there.
TEST(TemporaryFolder, IsMadeOnlyWhenTheDocumentNeedsOne)
{
    const std::string temp = GetTempFolder();
    // Counts each entry of the temporary folder, so the counts of 0 and 1 hold only if nothing
    // else puts files there during the test.
    const auto folders = [&] { return std::distance(fs::directory_iterator(temp), fs::directory_iterator()); };
    const std::string file = testing_support::testRoot() + "/saved.vek";
    {
        // The file is made in an inner block, so whatever this document put in the temporary
        // folder is gone before the first count.
        TVekset made;
        ASSERT_TRUE(TVeksetEditor(made).SaveToFile(file));
    }
    const struct {
        const char *what;
        std::function<void(TVekset &)> start;
        bool storeInFolder; // an untitled document's password store lies in its folder
    } cases[] = {
        {"a new document", [](TVekset &) {}, true},
        {"a document opened and saved",
         [&](TVekset &d) {
             ASSERT_TRUE(d.LoadFromFile(file));
             ASSERT_TRUE(TVeksetEditor(d).SaveToFile(file));
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(folders(), 0);
        {
            TVekset doc;
            c.start(doc);
            // Neither creating nor opening and saving may make the folder; it appears with the
            // first call that needs a place in it.
            EXPECT_EQ(folders(), 0);
            const std::string store = doc.PrivateFolder().PasswordStoreName();
            // Only the chosen branch is evaluated. Calling TempFolder for the opened document as
            // well would make the folder and break the count of 0 below.
            EXPECT_EQ(store, c.storeInFolder ? doc.PrivateFolder().TempFolder() + "tmppass.vpx"
                                             : testing_support::testRoot() + "/saved.vpx");
            EXPECT_EQ(folders(), c.storeInFolder ? 1 : 0);
            EXPECT_EQ(doc.PrivateFolder().TempFileName("kept.txt"), doc.PrivateFolder().TempFolder() + "kept.txt");
            // A temporary file name needs the folder in both cases; for the untitled document it
            // is the one that already exists.
            EXPECT_EQ(folders(), 1);
        }
        EXPECT_EQ(folders(), 0) << "the folder goes with the document";
    }
}

TEST(TemporaryFolder, OneThatIsNoLongerPrivateIsLeftAloneAndANewOneMade)
{
    struct Case {
        const char *what;
        // Changes what stands at the folder's path; false when this machine cannot (another owner needs root).
        std::function<bool(const std::string &folder, const std::string &elsewhere)> tamper;
    };
    const Case cases[] = {
        {"removed, then made again open to everyone",
         [](const std::string &folder, const std::string &) {
             fs::remove_all(folder);
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::all);
             return true;
         }},
        {"removed, then made again as a link to another folder",
         [](const std::string &folder, const std::string &elsewhere) {
             fs::remove_all(folder);
             fs::create_directory_symlink(elsewhere, folder);
             return true;
         }},
        {"opened to the group",
         [](const std::string &folder, const std::string &) {
             fs::permissions(folder, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
             return true;
         }},
        {"removed, then made again by another user",
         [](const std::string &folder, const std::string &) {
             fs::remove_all(folder);
             fs::create_directory(folder);
             fs::permissions(folder, fs::perms::owner_all);
             // Giving the folder to another user works only with the right to do so. Otherwise the
             // result is false and the case is left out.
             return ::chown(folder.c_str(), 65534, 65534) == 0;
         }},
    };
    int tried = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string elsewhere = testing_support::testRoot() + "/elsewhere" + std::to_string(i);
        fs::create_directory(elsewhere);
        // Shows afterwards that clearing up did not follow the link into a folder that is not the
        // document's.
        std::ofstream(elsewhere + "/keep.txt") << "not the document's";
        std::string old, now;
        {
            TVekset doc;
            old = doc.PrivateFolder().TempFolder();
            ASSERT_EQ(doc.PrivateFolder().PasswordStoreName(), old + "tmppass.vpx");
            // Without the closing slash, because a path that ends in one is resolved through a
            // link, and the checks here have to see the link itself.
            const std::string oldPath = old.substr(0, old.size() - 1);
            if (!c.tamper(oldPath, elsewhere))
                continue;
            ++tried;
            // Taken after the change, and without following a link, so the later comparison shows
            // whether the document touched what now stands there.
            fs::file_status before = fs::symlink_status(oldPath);

            // This request has to notice that the old folder no longer qualifies and make a new
            // one. TempFolder is asked afterwards and must agree with it.
            const std::string file = doc.PrivateFolder().TempFileName("keep.txt");
            now = doc.PrivateFolder().TempFolder();
            EXPECT_NE(now, old);
            EXPECT_EQ(file, now + "keep.txt");
            struct stat st {};
            ASSERT_EQ(::lstat(now.substr(0, now.size() - 1).c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_uid, ::geteuid());
            // The mask drops the file type but keeps the set-id and sticky bits, so the folder
            // must have exactly the owner's three rights and nothing more.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(doc.PrivateFolder().PasswordStoreName(), now + "tmppass.vpx")
                << "the untitled document's passwords follow";
            // Paths in the old folder stop counting as the document's own, so they can no longer
            // be read or removed as its files.
            EXPECT_FALSE(doc.PrivateFolder().OwnsTempFile(old + "keep.txt"));
            std::ofstream(file) << "ours";
            doc.Clear();
            EXPECT_EQ(fs::symlink_status(oldPath).type(), before.type()) << "the old path is left as it is";
        }
        EXPECT_FALSE(fs::exists(now)) << "the new folder goes with the document";
        EXPECT_TRUE(fs::exists(elsewhere + "/keep.txt"));
    }
    // The first three changes need no special rights and have to run; only the change of owner may
    // be left out.
    EXPECT_GE(tried, 3);
}

TEST_F(Container, TextMetricsOfTheSystemsFonts)
{
    // The fonts of this machine's setup stand in for the Windows fonts of their names.
    struct Case {
        const char *name;
        const char *face;
        std::uint8_t family;
        bool variablePitch;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", TVekTextMetrics::FamilySwiss, true},
        {"Times New Roman", "Liberation Serif", TVekTextMetrics::FamilyRoman, true},
        {"Courier New", "Liberation Mono", TVekTextMetrics::FamilyModern, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVekTextMetrics m;
        ASSERT_TRUE(GetTextMetrics(c.name, m));
        EXPECT_EQ(m.FaceName, c.face);
        // The high four bits hold the font family, and the low bits are flags tested one by one
        // below.
        EXPECT_EQ(m.PitchAndFamily & 0xF0, c.family);
        EXPECT_EQ((m.PitchAndFamily & TVekTextMetrics::VariablePitch) != 0, c.variablePitch);
        EXPECT_EQ(m.PitchAndFamily & (TVekTextMetrics::TrueType | TVekTextMetrics::Vector),
                  TVekTextMetrics::TrueType | TVekTextMetrics::Vector);
        // 8 points at 96 pixels per inch: an em of 11 pixels.
        EXPECT_EQ(m.Height, m.Ascent + m.Descent);
        EXPECT_GE(m.Height, 11);
        EXPECT_LE(m.Height, 16);
        // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67, rounded to 11. What the height
        // has beyond that is the internal leading, so a height of 13 gives 2.
        EXPECT_EQ(m.InternalLeading, m.Height - 11);
        EXPECT_GT(m.Ascent, m.Descent);
        EXPECT_GT(m.AveCharWidth, 0);
        EXPECT_GE(m.MaxCharWidth, m.AveCharWidth);
        EXPECT_EQ(m.Weight, 400);
    }
    TVekTextMetrics unknown;
    EXPECT_TRUE(GetTextMetrics("Caf\xE9 Nowhere", unknown)) << "a name no font has gets a substitute";
    EXPECT_FALSE(unknown.FaceName.empty());
}

TEST_F(Container, NewLinksTakeTheirSubtypeFromTheAddress)
{
    struct Case {
        std::string address;
        int subtype;
    };
    // The subtype follows the scheme: 6 for another document, 7 for http, 8 for mailto and 4 for
    // the other two here. The link is only made, not registered; that is left to the caller.
    for (const auto &c : {Case{"pellio://a.vek|1", 6}, Case{"http://x", 7}, Case{"mailto:a@b.c", 8}, Case{"ftp://x", 4},
                          Case{"run:notepad", 4}}) {
        auto link = TVeksetEditor(doc).NewLinkObject(c.address);
        EXPECT_EQ(link->Subtype(), c.subtype) << c.address;
        EXPECT_FALSE(link->Registered);
        EXPECT_EQ(link->Record.str(rec::link::Address, 127), c.address);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Controls through the factories

using testing_support::FakeControl;
using testing_support::PageDouble;

TEST(ObjectControls, ControlAndPrintableClassesByKindAndSubtype)
{
    struct Case {
        unsigned kind, subtype;
        ControlClass control;
        PrintableClass printable;
    };
    // The kind alone does not decide: the subtype picks the class within shortObj, inputStat and
    // inputDin. Having a control does not imply a printable either; shortObj 21 and dbloc get the
    // first without the second.
    const Case cases[] = {
        {tabellaHtml, 2, ControlClass::TMyyTable, PrintableClass::TMyyTableP},
        {shortObj, 5, ControlClass::TMyyBelPanel, PrintableClass::TMyyRectangleP},
        {shortObj, 15, ControlClass::TMyyBelPanel, PrintableClass::TMyyRectangleP},
        {shortObj, 21, ControlClass::TMyyBelPanel, PrintableClass::None},
        {shortObj, 1, ControlClass::None, PrintableClass::None},
        {dbloc, 7, ControlClass::TMyyMultimedia, PrintableClass::None},
        {multiMedia, 3, ControlClass::TMyyMultimedia, PrintableClass::TMyyRectangleP},
        {immagineNew, 1, ControlClass::TMyyImage, PrintableClass::TMyyImageP},
        {inputStat, 2, ControlClass::TMyyEdit, PrintableClass::TMyyRectangleP},
        {inputStat, 4, ControlClass::TMyyMemo, PrintableClass::TMyyRectangleP},
        {inputStat, 5, ControlClass::TMyyBelPanel, PrintableClass::None},
        {inputStat, 6, ControlClass::TMyyRadioButton, PrintableClass::TMyyRectangleP},
        {inputStat, 7, ControlClass::TMyyCheckBox, PrintableClass::TMyyRectangleP},
        {inputStat, 8, ControlClass::TMyyListBox, PrintableClass::TMyyRectangleP},
        {inputStat, 9, ControlClass::TMyyComboBox, PrintableClass::TMyyRectangleP},
        {inputStat, 18, ControlClass::TMyyFloating, PrintableClass::TMyyRectangleP},
        {inputStat, 10, ControlClass::None, PrintableClass::None},
        {inputDin, 2, ControlClass::TMyyMemo, PrintableClass::TMyyRectangleP},
        {inputDin, 6, ControlClass::TMyyListBox, PrintableClass::TMyyRectangleP},
        {inputDin, 7, ControlClass::TMyyComboBox, PrintableClass::TMyyRectangleP},
        {inputDin, 12, ControlClass::TMyyBelPanel, PrintableClass::TMyyRectangleP},
        {inputDin, 1, ControlClass::None, PrintableClass::None},
        {bottoneCGI, 1, ControlClass::TMyyButton, PrintableClass::TMyyRectangleP},
        {inizioForm, 1, ControlClass::TMyyInizioForm, PrintableClass::TMyyRectangleP},
        {internetLink, 4, ControlClass::None, PrintableClass::None},
        {testoHtml, 0, ControlClass::None, PrintableClass::None},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ControlClassFor(c.kind, c.subtype), c.control) << c.kind << "/" << c.subtype;
        EXPECT_EQ(PrintableClassFor(c.kind, c.subtype), c.printable) << c.kind << "/" << c.subtype;
    }
}

TEST(ObjectControls, ACreatedControlIsRegisteredBoundAndHiddenInOrder)
{
    std::vector<ControlClass> made;
    Engine().Controls = [&](ControlClass cls, TVekoggetto &, TVekPageModel &page) -> QObject * {
        made.push_back(cls);
        // The control becomes a child of the page's QObject, so Qt deletes it with the page and
        // the object only refers to it.
        auto *c = new FakeControl;
        c->setParent(page.PageObject());
        return c;
    };
    TVekset doc;
    // A read-only page whose registry already holds 40 controls.
    PageDouble page;
    page.readOnly = true;
    page.animated = false;
    // Empty entries are enough to move the next free index to 40.
    for (int i = 0; i < 40; ++i)
        page.registry.Add(nullptr);
    auto field = doc.Objects().NewObject(inputStat);
    field->InitNew();
    field->SetSubtype(rec::field::Check);
    field->Locked = true;
    field->SetName("");
    auto *c = dynamic_cast<FakeControl *>(field->CreateControl(&page));
    ASSERT_NE(c, nullptr);
    // The order is part of the contract: index, frame set and object come before the states that
    // depend on them, and hiding comes last.
    EXPECT_EQ(c->steps,
              (std::vector<std::string>{"index", "frameset", "object", "readonly", "animated", "locked", "hide"}));
    EXPECT_EQ(field->ControlIndex(), 40);
    EXPECT_TRUE(field->ControlMade);
    // A second control replaces the first; a table gets fewer steps.
    field->CreateControl(&page);
    // The replacement gets a new index; 40 is not used again.
    EXPECT_EQ(field->ControlIndex(), 41);
    auto table = doc.Objects().NewObject(tabellaHtml);
    table->InitNew();
    auto *t = dynamic_cast<FakeControl *>(table->CreateControl(&page));
    // A table is not told about animation or locking, though the page and the earlier steps are
    // the same.
    EXPECT_EQ(t->steps, (std::vector<std::string>{"index", "frameset", "object", "readonly", "hide"}));
    EXPECT_EQ(made, (std::vector<ControlClass>{ControlClass::TMyyCheckBox, ControlClass::TMyyCheckBox,
                                               ControlClass::TMyyTable}));
    // With an empty name the element is called after its control's index, which is 41 since the
    // replacement.
    EXPECT_EQ(field->ElementName(), "element41");
    // The page deletes its children first: the object's reference is cleared, nothing is freed twice.
    delete page.page.children().front();
    // The test does not assume whose control was the first child. Whichever it was, its object
    // must now answer null instead of a dangling pointer.
    EXPECT_EQ(table->Control() == nullptr || field->Control() == nullptr, true);
    // A page object of kind 0 refuses, a kind without a control gives none.
    auto p = doc.Objects().NewObject(internetLink);
    EXPECT_EQ(p->CreateControl(&page), nullptr);
    EXPECT_EQ(field->CreateControl(nullptr), nullptr);
    TVekoggetto base;
    base.Kind = testoHtml;
    ScriptedPrompter prompts;
    // One message for each of the two refused calls on the base class.
    prompts.expectMessage("This must not be used!").expectMessage("This must not be used!");
    EXPECT_EQ(base.CreateControl(&page), nullptr);
    EXPECT_EQ(base.CreatePrintable(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Other documents read straight from their files

namespace {

// A minimal document file written from the format tables: header, kind table for kinds 0..H, R and records.
std::string tinyDocumentFile(std::int16_t version, const std::vector<std::string> &pageTitles, std::int32_t cover)
{
    VekHeader h;
    h.setDefaults("t", 96);
    h.setI16(VekHeader::OfsVersion, version);
    // The highest kind is 1, so the table that follows the header has two entries.
    h.setU8(VekHeader::OfsHighestKind, 1);
    h.setExpPrefix("bk");
    h.setI32(VekHeader::OfsCoverPage, cover);
    plat::MemoryStream f;
    f.writeBytes(h.bytes());
    // An entry is three 4-byte numbers: where the kind's records start in the record area, the
    // size of one record and their count. Pages start at 0 with 292 bytes each.
    f.writeI32(0);
    f.writeI32(292);
    f.writeI32(static_cast<std::int32_t>(pageTitles.size()));
    // Kind 1 starts where the pages end, at 584 for two titles, and has no records.
    f.writeI32(static_cast<std::int32_t>(292 * pageTitles.size()));
    f.writeI32(133);
    f.writeI32(0);
    // The length of the whole record area closes the table. It equals the pages' share because
    // kind 1 is empty.
    f.writeI32(static_cast<std::int32_t>(292 * pageTitles.size()));
    for (const auto &t : pageTitles) {
        TVekRecord r;
        r.setStr(rec::page::Title, 71, t);
        // Only the 292 bytes that belong to a page are written, not the whole 668-byte buffer, so
        // record n starts at 292 * n.
        f.writeBytes(r.view(0, 292));
    }
    return f.data();
}

} // namespace

TEST(OtherDocuments, TitlesPageFileNamesAndDirectories)
{
    const std::string path = testing_support::testRoot() + "/other.vek";
    plat::MemoryStream(tinyDocumentFile(2, {"Cover", "Second"}, 0)).saveToFile(path);
    EXPECT_EQ(ReadObjectTitleFromFile(path, 1), "Second");
    // The file has pages 0 and 1 only. A number past the count, a kind without records and a
    // missing file all give an empty title, not an error.
    EXPECT_EQ(ReadObjectTitleFromFile(path, 2), "");
    EXPECT_EQ(ReadObjectTitleFromFile(path, MakeObjectId(internetLink, 0)), "");
    EXPECT_EQ(ReadObjectTitleFromFile(path + ".none", 0), "");
    // The cover page is called index; other pages get their number as six hex digits, so 26
    // becomes 00001a. The number is not checked against the two pages the file has.
    EXPECT_EQ(DocumentPageFileName(path, 0, ".htm"), "bk_index.htm");
    EXPECT_EQ(DocumentPageFileName(path, 26, ".htm"), "bk_00001a.htm");
    EXPECT_EQ(DocumentPageFileName(path, -1, ".htm"), "");
    EXPECT_EQ(DocumentPageFileName(path + ".none", 1, ".htm"), "");

    plat::MemoryStream(tinyDocumentFile(1, {"Old"}, 0)).saveToFile(path);
    // For a version 1 file the name is fixed, even for its cover page.
    EXPECT_EQ(DocumentPageFileName(path, 0, ".htm"), "LinkToOldHypertext.htm");

    plat::MemoryStream s(tinyDocumentFile(2, {"A"}, 0));
    TVekDirectory dir;
    ASSERT_TRUE(ReadDocumentDirectory(s, dir));
    ASSERT_EQ(dir.Kinds.size(), 2u);
    EXPECT_EQ(dir.Kinds[0].Count, 1);
    // Here the header takes 1978 bytes, the two entries 24 and the closing length 4, which puts
    // the first record at 2006.
    EXPECT_EQ(dir.RecordAreaStart, 1994 + 12);
    plat::MemoryStream v3(tinyDocumentFile(3, {"A"}, 0));
    // Version 3 is refused, though the rest of the file is laid out the same way.
    EXPECT_FALSE(ReadDocumentDirectory(v3, dir));
    // A truncated file or an impossible kind count is refused.
    const std::string whole = tinyDocumentFile(2, {"A"}, 0);
    // 1990 bytes hold the header and the first entry (1978 + 12), so the file ends before the
    // second entry that the header announces.
    plat::MemoryStream cut(whole.substr(0, 1990));
    EXPECT_FALSE(ReadDocumentDirectory(cut, dir));
    std::string many = whole;
    many[VekHeader::OfsHighestKind] = static_cast<char>(200);
    plat::MemoryStream bad(many);
    EXPECT_FALSE(ReadDocumentDirectory(bad, dir));
    std::string hugeCount = whole;
    // The count is the third number of the first entry, 8 bytes into the table. It now claims
    // 2147483647 pages, so number 5000 passes the count and only the end of the file stops the
    // read.
    hugeCount.replace(1978 + 8, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    plat::MemoryStream(hugeCount).saveToFile(path);
    EXPECT_EQ(ReadObjectTitleFromFile(path, 5000), "");
}
