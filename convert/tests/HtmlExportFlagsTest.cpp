// The size unit and the scrolling of what a page shows in its own box, as the page writer exports them: each is a
// flag that only 1 sets, as the program shows the object. A frame or a multimedia object whose flag was never set
// holds the cleared byte 255 there, and is exported in pixels and without scrolling, as it is drawn.
#include "HtmlTestSupport.h"

#include "convert/uVekexp.h"
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

using namespace testing_support;
using namespace htmltest;

namespace {

class HtmlExportFlags : public ::testing::Test {
protected:
    DocumentBuilder b;
    QTemporaryDir dir;
    TVektoHtml conv;
    TVekoggetto *page = b.page("Host");

    void SetUp() override
    {
        conv.LinkedVekset = &b.doc;
        conv.ExportPath = dir.path().toStdString();
    }
    // The exported page with Object placed in its text.
    std::string exportWith(TVekoggetto *object)
    {
        DocumentBuilder::setData(page, "<Z S0 >Before <$" + hex(object->Id()) + "> after" + std::string(1, '\0'));
        conv.ExportPage(static_cast<int>(page->Number));
        return readFile(dir.path().toStdString() + "/" + conv.ObjectFileName(page, 0));
    }
};

TEST_F(HtmlExportFlags, AFloatingFrameIsInPercentAndScrollsOnlyWhenItsFlagsHoldOne)
{
    const struct {
        const char *name;
        bool set; // the flags written through the view; else left as a new record holds them
        bool on;
        const char *size;
        const char *scrolling;
    } cases[] = {
        {"never set: the cleared bytes", false, false, "HEIGHT=\"30\" WIDTH=\"40\"", "SCROLLING=no"},
        {"set", true, true, "HEIGHT=\"30%\" WIDTH=\"40%\"", "SCROLLING=yes"},
        {"cleared by the dialog", true, false, "HEIGHT=\"30\" WIDTH=\"40\"", "SCROLLING=no"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVekoggetto *floating = b.make(inputStat, static_cast<int>(vek::FieldType::Floating));
        const vek::FieldEdit frame(*floating);
        frame.SetFloatingPage(b.page("Shown")->Id());
        frame.SetFloatingWidth(40);
        frame.SetFloatingHeight(30);
        if (c.set) {
            frame.SetFloatingPercent(c.on);
            frame.SetFloatingScroll(c.on);
        }
        const std::string html = exportWith(floating);
        EXPECT_NE(html.find(c.size), std::string::npos) << html;
        EXPECT_NE(html.find(c.scrolling), std::string::npos) << html;
    }
}

TEST_F(HtmlExportFlags, AVideoIsSizedInPercentOnlyWhenItsFlagHoldsOne)
{
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "set" : "never set: the cleared byte");
        TVekoggetto *video = b.make(multiMedia, static_cast<int>(vek::MediaType::Video));
        const vek::MediaEdit media(*video);
        media.SetWidth(40);
        media.SetHeight(30);
        if (set)
            media.SetPercent(true);
        const std::string html = exportWith(video);
        EXPECT_NE(html.find(set ? "WIDTH=\"40%\" HEIGHT=\"30%\"" : "WIDTH=\"40\" HEIGHT=\"30\""), std::string::npos)
            << html;
    }
}

} // namespace
