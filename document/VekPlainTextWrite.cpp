/*
 * Turns plain text into a transfer stream: the text is split into lines, each line is escaped and
 * put behind a paragraph tag, and in mode 1 its reference codes become objects collected in one
 * vector. An object's index in that vector is the number carried by both its tag in the text and
 * its entry in the stream, so the vector's order must not change in between. Counts stand before
 * the data they count, so text and objects are complete before the first write.
 */
#include "VekPlainTextWrite.h"

#include "VekRecords.h"
#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"
#include "platform/DelphiMath.h"
#include "platform/Win1252.h"
#include "uVekogge.h"
#include "uVekset.h"
#include "write/StyleTableEditor.h"

#include <cstring>

std::string ParseReferenceCodes(const std::string &line, TVekset *document,
                                std::vector<std::unique_ptr<TVekoggetto>> &embedded)
{
    static constexpr struct {
        const char *code;
        std::uint8_t subtype;
    } codes[] = {{"RefI:", 21}, {"RefL:", 22}, {"RefP:", 23}, {"RefF:", 24},
                 {"RefX:", 25}, {"RefY:", 26}, {"ReCF:", 28}, {"ReCP:", 27}};
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '!') {
            out += line[i++];
            continue;
        }
        std::uint8_t subtype = 0;
        // compare clips at the end of the line, so a "!" standing last matches no code and is
        // copied.
        for (const auto &c : codes)
            if (line.compare(i + 1, 5, c.code) == 0)
                subtype = c.subtype;
        if (!subtype) {
            out += line[i++];
            continue;
        }
        std::unique_ptr<TVekoggetto> o =
            document ? document->Objects().NewObject(shortObj) : std::make_unique<TVekoggetto>();
        o->Clear();
        o->InitNew();
        o->Set = document;
        o->SetSubtype(subtype);
        if (subtype == 27) {
            o->Record.setI32(5, 0);
            // In "!ReCP:abc!" at i = 0, start is 6 and bang is 9, so three bytes are stored and i
            // becomes 10. Without a closing "!" the rest of the line is taken.
            const std::size_t start = i + 6;
            const std::size_t bang = line.find('!', start);
            const std::size_t stop = bang == std::string::npos ? line.size() : bang;
            auto data = std::make_unique<plat::MemoryStream>();
            data->writeBuffer(line.data() + start, stop - start);
            o->SetPrimary(std::move(data));
            i = bang == std::string::npos ? line.size() : bang + 1;
        } else {
            // Eight digits follow the code; those missing at the end of the line count as 0.
            char digits[9] = {};
            const std::size_t have = std::min<std::size_t>(8, line.size() > i + 6 ? line.size() - i - 6 : 0);
            std::memcpy(digits, line.data() + std::min(i + 6, line.size()), have);
            o->Record.setI32(5, ParseHex8(digits));
            // Six characters of code and eight digits make 14; no closing "!" is expected.
            i = std::min(i + 14, line.size());
        }
        // The number is taken before the push, so it equals the object's index: the eleventh
        // object gets "<$FF00000a>".
        out += "<$FF" + plat::lowerCase(plat::IntToHex(static_cast<std::int64_t>(embedded.size()), 6)) + ">";
        embedded.push_back(std::move(o));
    }
    return out;
}

namespace {

// The style every line of pasted code takes: "Code" (Courier New, 10 points), made once.
int CodeStyle(TVekset &document)
{
    if (TVekStyleTableEditor(document.Styles()).StyleExists("Code"))
        if (TVekoggetto *style = TVekStyleTableEditor(document.Styles()).StyleByName("Code"))
            return static_cast<int>(style->Number);
    std::unique_ptr<TVekoggetto> style = document.Objects().NewObject(stileParagrafo);
    style->InitNew();
    style->SetName("Code");
    style->Record.setStr(rec::style::FontName, rec::style::FontNameLen, "Courier New");
    style->Record.setI16(rec::style::Size, 10);
    // Ownership moves to Register, so the number is read through the pointer it returns; a null
    // one gives style 0.
    TVekoggetto *registered = document.Objects().Register(std::move(style));
    return registered ? static_cast<int>(registered->Number) : 0;
}

} // namespace

std::string TextToTransferStream(TVekset *document, std::string_view source, int mode, int style)
{
    const std::string_view text = source.substr(0, source.find('\0'));
    // Without a document the caller's style stays, and mode 1 still turns codes into objects.
    if (mode == 1 && document)
        style = CodeStyle(*document);
    const std::string open = "<Z S" + std::to_string(style) + " >";
    std::vector<std::unique_ptr<TVekoggetto>> embedded;
    std::string body;
    int paragraphs = 0;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t eol = text.find_first_of("\r\n", p);
        const std::size_t stop = eol == std::string_view::npos ? text.size() : eol;
        // Escaping comes first: done afterwards, it would also escape the tags ParseReferenceCodes
        // puts in.
        std::string line = HtmlEscape(text.substr(p, stop - p));
        if (mode == 1)
            line = ParseReferenceCodes(line, document, embedded);
        body += open + line;
        ++paragraphs;
        p = stop;
        // CR LF counts as one line end, so "a", CR LF, CR LF, "b" gives three paragraphs, the
        // middle one empty. A line end closing the text adds no further paragraph.
        if (p < text.size())
            p += text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n' ? 2 : 1;
    }
    // Empty text still gives one empty paragraph.
    if (paragraphs == 0) {
        body = open;
        paragraphs = 1;
    }
    plat::MemoryStream dest;
    dest.writeI32(1); // version
    dest.writeI32(0); // no referenced objects
    dest.writeI32(0); // no shared objects
    dest.writeI32(static_cast<std::int32_t>(embedded.size()));
    for (std::size_t i = 0; i < embedded.size(); ++i) {
        dest.writeI32(embedded[i]->Kind);
        dest.writeI32(static_cast<std::int32_t>(i));
        embedded[i]->SaveToStream(dest);
    }
    dest.writeI32(paragraphs);
    dest.writeBuffer(body.data(), body.size());
    dest.writeU8(0);
    dest.writeU8(0);
    return dest.data();
}
