// Hostile bytes as RTF, read as a whole and header and body apart, with and without a document to hold tables,
// pictures and annotations, and as a help topic file: the scan stays inside the bytes, always moves forward and
// ends, deep nesting uses no stack, and the tagged text it makes holds no zero byte and starts with a paragraph
// tag.
#include "convert/uVektortfRead.h"
#include "document/uVekset.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Pictures that cannot be read become a drawn "Import error" picture, and drawing text needs a GUI application.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exact-size heap copy, so reading one byte too far lands outside the allocation.
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    std::string text;
    int paragraphs = 0;
    if (RtfToTaggedText(bytes, text, &paragraphs)) {
        check(text.starts_with("<Z S"));
        check(text.find('\0') == std::string::npos);
        check(paragraphs >= 0);
    }

    // With a document tables, pictures and annotations become objects; a help topic file takes its other paths.
    {
        TVekset doc;
        if (RtfToTaggedText(bytes, text, nullptr, nullptr, &doc))
            check(text.starts_with("<Z S") && text.find('\0') == std::string::npos);
        TRtfReadOptions help;
        help.WinHelp = true;
        TRtfImp topics(nullptr, &doc, false, help);
        if (RtfToTaggedText(bytes, text, nullptr, nullptr, &doc, &topics))
            check(text.find('\0') == std::string::npos);
        const std::string stream = RtfToTransferStream(bytes, &doc);
        check(stream.size() >= 20 && stream.back() == '\0');
    }

    // The bytes as a body behind a fixed header, and as a header followed by a fixed body.
    const std::string header = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                               "{\\stylesheet{\\s0 Normal;}{\\s1\\b heading 1;}}";
    check(RtfToTaggedText(header + bytes, text));
    check(text.find('\0') == std::string::npos);
    check(RtfToTaggedText("{\\rtf1" + bytes + "\\pard\\s1 x\\par}", text));

    // The bytes as a body in fonts of several character sets (a code page of ours, a symbol font, a double-byte set
    // none of ours is), read into a book of another code page; and the letters a new book would be chosen for.
    {
        TVekset cyrillic;
        cyrillic.SetCharSet("windows-1251");
        const std::string fonts = "{\\rtf1\\ansi\\ansicpg1250\\deff1{\\fonttbl{\\f0\\fcharset204 Arial;}"
                                  "{\\f1 Arial;}{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset128 Mincho;}}";
        check(RtfToTaggedText(fonts + bytes, text, nullptr, nullptr, &cyrillic));
        check(text.find('\0') == std::string::npos);
        (void)RtfLettersOf(bytes);
    }

    // The scanner alone from every starting offset of a short input: each routine stays inside and ends.
    if (size <= 64) {
        for (std::size_t at = 0; at <= size; ++at) {
            rtf::Cursor c{bytes, at};
            rtf::WordList words;
            rtf::ReadControlWords(c, words);
            check(c.pos <= size);
            int counter = 0;
            (void)rtf::ReadText(c, counter);
            check(c.pos <= size);
            c.pos = at;
            (void)rtf::ReadText(c, counter, {}, 1, 1251);
            check(c.pos <= size);
            c.pos = at;
            for (const char32_t letter : rtf::ReadLetters(c, 2, 932))
                check(letter != 0); // a style's name, which the book's code page weighs
            check(c.pos <= size);
            rtf::SkipGroup(c, 0);
            check(c.pos <= size);
        }
    }
    return 0;
}
