// A book for the tests of separate windows in the started programs: its cover shows the page "Tides" in the window
// named "side" by a special link; "Tides" is laid out in a paragraph style of its own and links to "Lighthouse".
// Beside it the window found on screen, its words, its link clicked, the check that every paragraph its boxes lay
// out takes its style from the document the window holds (a box kept over a reload holds freed styles), and what a
// window that lived through its main document's replacing or saving still does.
#pragma once

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/shared/SeparateWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr const char *TidesWords = "Tide tables for the harbour, see ";
inline constexpr const char *LighthouseWords = "The lighthouse keeper's log.";
inline constexpr const char *SideStyle = "Harbour notes";

// Pages "Cover", "Tides" and "Lighthouse" saved as Path; False when the save failed.
inline bool WriteSeparateWindowBook(const std::string &path)
{
    DocumentBuilder b;
    TVekoggetto *cover = b.page("Cover");
    TVekoggetto *tides = b.page("Tides");
    TVekoggetto *lighthouse = b.page("Lighthouse", LighthouseWords);
    TVekoggetto *side = b.jump(tides->Id(), static_cast<int>(vek::WindowMode::NamedWindow));
    vek::SpecialLinkEdit(*side).SetWindowName("side");
    DocumentBuilder::setText(cover, "Open <$" + hex(side->Id()) + ">the tide tables<%> beside.");
    const TVekoggetto *style = b.paragraphStyle(SideStyle);
    DocumentBuilder::setData(tides, "<Z S" + std::to_string(style->Number) + " >" + TidesWords + "<$" +
                                        hex(lighthouse->Id()) + ">the lighthouse<%>." + std::string(1, '\0'));
    return TVeksetEditor(b.doc).SaveToFile(path);
}

// The separate window on screen; nil when none is.
inline TFseparato *ShownSeparateWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<TFseparato *>(w); s && s->isVisible() && !s->Closing)
            return s;
    return nullptr;
}

// The title of the page Window shows.
inline std::string SeparatePageTitle(TFseparato &window)
{
    TVektesto *page = window.Preview->MainPageObject();
    return page ? page->DisplayName() : std::string();
}

// The box of the page Window shows; nil without one.
inline TVekbox *SeparateBox(TFseparato &window)
{
    return qobject_cast<TVekbox *>(window.Preview->MainPageBox());
}

// The paragraphs of Window's boxes whose style is none of the paragraph styles of the document the window holds,
// by their text. Only pointers are compared until a style is known to be one of the document's: then its name must
// be the one its paragraph was laid out in when the page was read (so a freed style whose place a new one took
// is caught too).
inline std::vector<std::string> ParagraphsOfAnotherDocument(TFseparato &window, const std::string &styleName)
{
    std::vector<TVekoggetto *> styles;
    if (TVekset *held = window.Preview->LinkedVekset())
        for (int i = 0; i < held->Objects().SlotCount(stileParagrafo); ++i)
            if (TVekoggetto *s = held->Objects().GetObject(stileParagrafo, i); s && !s->IsFree())
                styles.push_back(s);
    std::vector<std::string> foreign;
    for (TVekbox *box : window.findChildren<TVekbox *>())
        for (const auto &p : box->Model().Paragraphs) {
            TVekoggetto *base = p->Style.BaseStyle;
            const bool held = std::find(styles.begin(), styles.end(), base) != styles.end();
            if (!held || (!p->Text.empty() && base->DisplayName() != styleName))
                foreign.push_back(p->Text);
        }
    return foreign;
}

// The words of the page Window shows, paragraph by paragraph.
inline std::string SeparateWords(TFseparato &window)
{
    std::string words;
    if (TVekbox *box = SeparateBox(window))
        for (const auto &p : box->Model().Paragraphs)
            words += p->Text;
    return words;
}

// The boxes Window shows now, to tell later whether they were laid out again.
inline std::vector<QPointer<TVekbox>> SeparateBoxes(TFseparato &window)
{
    std::vector<QPointer<TVekbox>> boxes;
    for (TVekbox *box : window.findChildren<TVekbox *>())
        boxes.emplace_back(box);
    return boxes;
}

// A click on a link of Box to an object of Kind; False when none shows.
inline bool ClickLinkTo(TVekbox *box, int kind)
{
    const auto at = box ? LinkPoint(*box, [kind](const TVekoggetto &link) { return link.Kind == kind; }) : std::nullopt;
    if (!at)
        return false;
    SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, *at);
    SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, *at);
    return true;
}

// A window a link opened, with the boxes it showed then.
struct OpenedSeparateWindow {
    TFseparato *Window = nullptr;
    std::vector<QPointer<TVekbox>> Boxes;
};

// A click on the special link of the page Host shows (the cover): the window it opens, once it shows the words of
// "Tides"; no window when none does.
inline OpenedSeparateWindow ClickToOpenSeparateWindow(TVekCustomFrameSet &host)
{
    if (!ClickLinkTo(qobject_cast<TVekbox *>(host.CurrentBox()), speclink))
        return {};
    TFseparato *side = nullptr;
    if (!QTest::qWaitFor([&] { return (side = ShownSeparateWindow()) && SeparatePageTitle(*side) == "Tides"; },
                         60000) ||
        SeparateWords(*side).find(TidesWords) == std::string::npos)
        return {};
    return {side, SeparateBoxes(*side)};
}

// Opened's window, once its main document was saved or replaced: it shows "Tides" of Book from Held, laid out anew
// (none of the boxes it showed before is left), keeps its words through a click on them, follows its link to
// "Lighthouse" in that book and closes, freed by the main window.
inline void ExpectSeparateWindowKept(const OpenedSeparateWindow &opened, TVekset *held, const std::string &book)
{
    ASSERT_NE(opened.Window, nullptr);
    TFseparato &window = *opened.Window;
    ASSERT_EQ(ShownSeparateWindow(), &window);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(window.Preview->LinkedVekset(), held);
    EXPECT_EQ(held->VekFileName(), book);
    EXPECT_EQ(SeparatePageTitle(window), "Tides");
    for (const QPointer<TVekbox> &old : opened.Boxes)
        EXPECT_TRUE(old.isNull()) << "a box laid out from the document before is still shown";
    EXPECT_EQ(ParagraphsOfAnotherDocument(window, SideStyle), std::vector<std::string>{});
    EXPECT_NE(SeparateWords(window).find(TidesWords), std::string::npos);

    TVekbox *words = SeparateBox(window);
    ASSERT_NE(words, nullptr);
    const QPoint inWords = PointInBox(*words, 0, 3);
    SendMouse(words, QEvent::MouseMove, Qt::NoButton, inWords);
    SendMouse(words, QEvent::MouseButtonPress, Qt::LeftButton, inWords);
    SendMouse(words, QEvent::MouseButtonRelease, Qt::LeftButton, inWords);
    EXPECT_NE(SeparateWords(window).find(TidesWords), std::string::npos);
    ASSERT_TRUE(ClickLinkTo(SeparateBox(window), testoHtml));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SeparatePageTitle(window) == "Lighthouse"; }, 60000));
    EXPECT_EQ(window.Preview->LinkedVekset(), held);
    EXPECT_EQ(SeparateWords(window), LighthouseWords);

    QPointer<TFseparato> closed(&window);
    window.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 60000)) << "freed by the main window";
}

} // namespace testing_support
