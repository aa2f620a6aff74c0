// A floating frame as the page writer exports it: its margins, scrolling and margin colour become the attributes
// of its IFRAME. The written page is read back with libxml2's HTML parser, as a browser would read it, so that a
// wrong quote or a lost attribute shows.
#include "HtmlTestSupport.h"
#include "StoredSubtype.h"

#include "convert/uVekexp.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ColorIdents.h"
#include "testing/DocumentBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <map>
#include <memory>
#include <string>

using namespace testing_support;
using namespace htmltest;

namespace {

// The attributes of every IFRAME of an HTML text, names in lower case as the parser gives them.
std::vector<std::map<std::string, std::string>> iframesOf(const std::string &html)
{
    std::vector<std::map<std::string, std::string>> frames;
    // Declared before the XPath context and result, so it is destroyed after them; both point into
    // this tree. The options keep the parser quiet about faulty markup and away from the network.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "windows-1252",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    // A text that cannot be parsed gives an empty list, which the caller sees as a wrong number of
    // frames.
    if (!doc)
        return frames;
    const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                                   &xmlXPathFreeContext);
    const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>("//iframe"), context.get()), &xmlXPathFreeObject);
    // libxml2 may give a null node set when nothing matches, so it is checked before nodeNr is
    // read.
    if (!found || !found->nodesetval)
        return frames;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        std::map<std::string, std::string> attributes;
        for (xmlAttr *a = found->nodesetval->nodeTab[i]->properties; a; a = a->next) {
            // The parser's string is a new allocation with entities resolved, and must be freed
            // after it is copied into the map. An attribute written without a value gives null and
            // is kept as "", so it still counts as present.
            xmlChar *value = xmlNodeListGetString(doc.get(), a->children, 1);
            attributes[reinterpret_cast<const char *>(a->name)] = value ? reinterpret_cast<const char *>(value) : "";
            xmlFree(value);
        }
        frames.push_back(std::move(attributes));
    }
    return frames;
}

TEST(FloatingFrameHtml, MarginsScrollingAndColourBecomeTheFramesAttributes)
{
    struct Case {
        const char *name;
        // The two margins are judged together: with both at 0 neither attribute is written and
        // frameborder="no" appears, while 0 and 7 write both, the zero included, and no
        // frameborder.
        int marginHeight, marginWidth;
        // Red is in the lowest byte, the reverse of HTML's order: 0x0000FF becomes #FF0000, and
        // 0x123456 (blue 12, green 34, red 56) becomes #563412. The identifier clBtnFace must come
        // out as a plain grey, #C0C0C0.
        std::uint32_t color;
        bool scroll;
        std::map<std::string, std::string> expected; // "" for an attribute that must be missing
    } cases[] = {
        {"a new frame: margins 2, the button face, scrolling",
         2,
         2,
         static_cast<std::uint32_t>(clBtnFace),
         true,
         {{"marginheight", "2"},
          {"marginwidth", "2"},
          {"frameborder", ""},
          {"bordercolor", "#C0C0C0"},
          {"scrolling", "yes"}}},
        {"no margins: no border, red, no scrolling",
         0,
         0,
         0x0000FF,
         false,
         {{"marginheight", ""},
          {"marginwidth", ""},
          {"frameborder", "no"},
          {"bordercolor", "#FF0000"},
          {"scrolling", "no"}}},
        {"one margin is enough; blue, green, red from the high byte down",
         0,
         7,
         0x123456,
         true,
         {{"marginheight", "0"},
          {"marginwidth", "7"},
          {"frameborder", ""},
          {"bordercolor", "#563412"},
          {"scrolling", "yes"}}},
    };
    // Each case builds its own document, folder and converter, so no frame or file of one case can
    // be found by the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b;
        QTemporaryDir dir;
        TVektoHtml conv;
        conv.LinkedVekset = &b.doc;
        conv.ExportPath = dir.path().toStdString();
        TVekoggetto *page = b.page("Host");
        TVekoggetto *shown = b.page("Shown");
        TVekoggetto *floating = b.make(inputStat, stored(vek::FieldType::Floating));
        floating->SetName("inset");
        const vek::FieldEdit frame(*floating);
        frame.SetFloatingPage(shown->Id());
        frame.SetFloatingWidth(40);
        frame.SetFloatingHeight(30);
        // With this set, the 40 and 30 above are percentages and must be written as "40%" and
        // "30%".
        frame.SetFloatingPercent(true);
        frame.SetFloatingMarginHeight(c.marginHeight);
        frame.SetFloatingMarginWidth(c.marginWidth);
        frame.SetFloatingMarginColor(static_cast<TColor>(c.color));
        frame.SetFloatingScroll(c.scroll);
        // The page refers to the frame by its Id in hexadecimal, between two pieces of text. The
        // closing zero byte is added as a string of length 1, since a "\0" literal would append
        // nothing.
        DocumentBuilder::setData(page, "<Z S0 >Before <$" + hex(floating->Id()) + "> after" + std::string(1, '\0'));

        conv.ExportPage(static_cast<int>(page->Number));
        const auto frames = iframesOf(readFile(dir.path().toStdString() + "/" + conv.ObjectFileName(page, 0)));
        // Stops the test here, because frames[0] below must exist; the cases after a failing one
        // are then not run.
        ASSERT_EQ(frames.size(), 1u);
        const auto &attributes = frames[0];
        for (const auto &[attribute, value] : c.expected) {
            const auto it = attributes.find(attribute);
            // An empty expected value asks for no attribute at all: one that is there with an
            // empty value fails too.
            if (value.empty())
                EXPECT_EQ(it, attributes.end()) << attribute;
            else if (it == attributes.end())
                ADD_FAILURE() << "no " << attribute;
            else
                EXPECT_EQ(it->second, value) << attribute;
        }
        // What the margins and colour sit between stays as it was.
        EXPECT_EQ(attributes.at("name"), "inset");
        // at() throws when the attribute is missing, which GoogleTest reports as a failure of the
        // test.
        EXPECT_EQ(attributes.at("width"), "40%");
        EXPECT_EQ(attributes.at("height"), "30%");
        EXPECT_EQ(attributes.at("target"), "_self");
        // The address inside the page is the name asked for with 1, whereas the file on disk was
        // opened above by the name asked for with 0.
        EXPECT_EQ(attributes.at("src"), conv.ObjectFileName(shown, 1));
    }
}

} // namespace
