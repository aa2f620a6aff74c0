// The end of a long page as its reader reaches it: a page longer than any view, the page's vertical bar clicked
// until it stands at the end, the point of a character of the page's last paragraph where a click lands on it, and
// whether that paragraph is drawn where it stands (the dark pixels of its text in the page's picture).
#pragma once

#include "pageview/uVekpage.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <string>

namespace testing_support {

// The words of the last paragraph of LongPageText, and the ones of them that are a link.
constexpr const char *LongPageEnd = "The last line, then the next page.";
constexpr const char *LongPageEndLink = "the next page";

// The text of a page longer than any view: a first paragraph that holds Placed (a picture on the page), 80
// paragraphs of words, and last LongPageEnd, whose words LongPageEndLink link to the page Target.
inline std::string LongPageText(const TVekoggetto &placed, const TVekoggetto &target)
{
    std::string text = "Words " + tag(placed.Id()) + " beside a picture.";
    for (int i = 1; i <= 80; ++i)
        text += "<Z S0 >Line " + std::to_string(i) + " of a page longer than its view.";
    return text + "<Z S0 >The last line, then <$" + hex(target.Id()) + ">" + LongPageEndLink + "<%>.";
}

// B's book with the pages "Cover", of LongPageText around Placed, and "Next", which its last words link to, saved
// as Path; the number of "Next", or -1 when the book was not saved.
inline int SaveLongPageBook(DocumentBuilder &b, const TVekoggetto &placed, const std::string &path)
{
    TVekoggetto *cover = b.page("Cover");
    TVekoggetto *next = b.page("Next", "The next page.");
    DocumentBuilder::setText(cover, LongPageText(placed, *next));
    const int number = static_cast<int>(next->Number);
    return TVeksetEditor(b.doc).SaveToFile(path) ? number : -1;
}

// The page view Box is the main box of; nil for another box.
inline TVekpage *PageOf(TVekbox &box)
{
    return dynamic_cast<TVekpage *>(box.Page());
}

// Clicks the page's vertical bar as a reader does, below its handle (on its lower arrow once the handle covers that
// place), until the bar stands at its end; False when it never gets there.
inline bool ScrollToEnd(TVekpage &page)
{
    QScrollBar *bar = page.verticalScrollBar();
    const int arrow = bar->width();
    for (int i = 0; i < 400 && bar->value() < bar->maximum(); ++i) {
        const int before = bar->value();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(arrow / 2, bar->height() - arrow - 2));
        if (bar->value() == before)
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(arrow / 2, bar->height() - arrow / 2));
    }
    return bar->value() == bar->maximum();
}

// The last paragraph of Box.
inline int LastParagraph(TVekbox &box)
{
    return static_cast<int>(box.Model().Paragraphs.size()) - 1;
}

// The point of character Index of Box's last paragraph, in the coordinates of Box.
inline QPoint LastParagraphPoint(TVekbox &box, int index)
{
    return PointInBox(box, LastParagraph(box), index);
}

// Whether the point of Box (its coordinates) lies in the visible part of the page.
inline bool InPageView(TVekbox &box, QPoint at)
{
    TVekpage *page = PageOf(box);
    return page && page->viewport()->rect().contains(box.mapTo(page->viewport(), at));
}

// The dark pixels in the band of the first line of Box's last paragraph as the page shows it: the text drawn there,
// or none where the page shows nothing of its box.
inline int DarkPixelsOnLastParagraph(TVekbox &box)
{
    TVekpage *page = PageOf(box);
    if (!page)
        return 0;
    TVekTextPos pos;
    pos.ParaIndex = LastParagraph(box);
    pos.CharIndex = 0;
    box.Model().ResolvePosition(pos);
    const QImage shot = page->viewport()->grab().toImage();
    const QPoint top = box.mapTo(page->viewport(), QPoint(0, pos.Y));
    int dark = 0;
    for (int y = std::max(top.y(), 0); y < std::min(top.y() + pos.Height, shot.height()); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            dark += c.red() < 100 && c.green() < 100 && c.blue() < 100;
        }
    return dark;
}

} // namespace testing_support
