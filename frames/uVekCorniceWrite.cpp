/*
 * Turns the binary records of a frame map into HTML frameset text. Reading goes through
 * ReadFrameTree, and its checked result is copied into nodes that own their children; writing then
 * walks those nodes depth-first, a node with children becoming a FRAMESET and a leaf a FRAME.
 * FrameSetBlockOf runs both steps over a memory stream, and the engine services hold it as a hook
 * once it is installed.
 */
#include "frames/uVekCorniceWrite.h"

#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uHtmlEntities.h"
#include "platform/ByteStream.h"
#include "platform/DelphiMath.h"

#include <cctype>

namespace {

// A name or file name inside a double-quoted attribute.
std::string attribute(const std::string &text)
{
    const TEntityEncoder entities;
    std::string out;
    // The quote is replaced here so that a name holding one cannot end the attribute early.
    for (char c : text) {
        if (c == '"')
            out += "&quot;";
        else
            entities.append(out, c);
    }
    return out;
}

std::string sizeText(const TFrameRecord &r)
{
    // A 30 percent child gives "30%", a 120 pixel child "120"; the rest kind and any unknown value
    // give "*", the HTML share of what remains.
    switch (r.SizeKindValue) {
    case TFrameRecord::Percent: return std::to_string(r.SizePercent) + "%";
    case TFrameRecord::Pixels: return std::to_string(r.SizePixels);
    default: return "*";
    }
}

} // namespace

TNonVisCornice::TNonVisCornice(TVekset *document, TNonVisCornice *parentNode)
    : ParentNode(parentNode), Document(document)
{
}

TNonVisCornice::~TNonVisCornice()
{
    // Popping fixes the order of destruction, which the vector's own destructor does not promise.
    while (!Children.empty())
        Children.pop_back(); // the last first
}

bool TNonVisCornice::ReadFrameRecord(std::string_view bytes, std::int64_t recordSize)
{
    const std::optional<TFrameNode> tree = ReadFrameTree(bytes, recordSize);
    if (!tree)
        return false;
    // Cleared only once the whole tree has parsed, so a failed read changes nothing; without it
    // take would append to the children of an earlier read.
    Children.clear();
    take(*tree);
    return true;
}

void TNonVisCornice::take(const TFrameNode &node)
{
    FrameRecord = node.Record;
    for (const TFrameNode &child : node.Children) {
        // Children keep a raw pointer to this node, so a node must stay at its address while it
        // has any.
        Children.push_back(std::make_unique<TNonVisCornice>(Document, this));
        Children.back()->take(child);
    }
}

void TNonVisCornice::WriteHtmlFrameset(plat::Stream &stream, const TPageNamer &namer, std::int64_t &count,
                                       std::vector<TVekoggetto *> *pageList) const
{
    const auto put = [&](const std::string &text) {
        stream.writeBytes(text);
        // Count is added to and not reset, so the caller sets its starting value.
        count += static_cast<std::int64_t>(text.size());
    };
    const TFrameRecord &r = FrameRecord;
    if (!Children.empty()) {
        std::string head = "<FRAMESET ";
        if (r.ParentId != -1)
            head += "NAME=\"" + attribute(r.Name()) + "\" ";
        switch (r.AlignKindValue) {
        case TFrameRecord::FirstColumn:
        case TFrameRecord::Column:
        case TFrameRecord::RestColumn: head += "ROWS="; break;
        case TFrameRecord::FirstRow:
        case TFrameRecord::Row:
        case TFrameRecord::RestRow: head += "COLS="; break;
        default: break;
        }
        for (std::size_t i = 0; i < Children.size(); ++i)
            head += (i ? "," : "") + sizeText(Children[i]->FrameRecord);
        const std::string border = std::to_string(r.BorderWidth);
        head += " BORDER=" + border + " FRAMESPACING=" + border + " >\r\n";
        put(head);
        // Children are written in the order of the sizes above, because HTML matches the two by
        // position.
        for (const auto &child : Children)
            child->WriteHtmlFrameset(stream, namer, count, pageList);
        put("</FRAMESET>\r\n");
        return;
    }
    std::string page;
    if (namer) {
        // Only the low 24 bits of the page number go into the identifier, so page -1 asks for
        // number 0xFFFFFF.
        const ObjectId id = MakeObjectId(testoHtml, static_cast<std::uint32_t>(r.Page) & 0xFFFFFFu);
        page = namer(id);
        if (pageList && Document)
            if (TVekoggetto *p = Document->Objects().ObjectById(id))
                pageList->push_back(p);
    } else {
        // Page 18 gives "$00000012" and page -1 "$ffffffff", the unsigned cast keeping it to eight
        // digits.
        page = "$" + plat::IntToHex(static_cast<std::uint32_t>(r.Page), 8);
        for (char &c : page)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string leaf = "<FRAME NAME=\"" + attribute(r.Name()) + "\" SRC=\"" + attribute(page) + "\" SCROLLING=";
    leaf += r.Scroll == 1 ? "auto " : "no ";
    if (r.BorderStyle == 0)
        leaf += "FRAMEBORDER=no ";
    leaf += r.Resizable ? ">\r\n" : "NORESIZE>\r\n";
    put(leaf);
}

std::string FrameSetBlockOf(const TVekoggetto &frameMap)
{
    TNonVisCornice tree(frameMap.Set);
    if (!tree.ReadFrameRecord(frameMap.PrimaryBytes(), vek::FrameSet(frameMap).ModelValue()))
        return frameMap.FrameSetBlock;
    plat::MemoryStream out;
    std::int64_t count = 0;
    tree.WriteHtmlFrameset(out, nullptr, count, nullptr);
    return out.takeData();
}

void InstallFrameSetBlockWriter(EngineServices &engine)
{
    engine.FrameSetBlocks = FrameSetBlockOf;
}
