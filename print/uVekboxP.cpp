/*
 * Treats a page's text as one tall column and cuts it into bands, one for each sheet. ReadTexts
 * gives the model its length scales and layout width before it loads the text, Print counts the
 * sheets and paints the same model again for each, shifted to the next band. Sizes, margins,
 * scales and the measurer come from the page printer, which must have them ready before the box is
 * made and read.
 */
#include "uVekboxP.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "foundation/uMsgDir.h"
#include "textbox/uVekboxPainter.h"
#include "uVekpageP.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

TVekboxP::TVekboxP(TVektesto &page, TVekpageP &printer, QObject *owner)
    : QObject(owner), page_(page), printer_(printer), model_(page.Set, printer.Measurer(), &printer.PageModel())
{
    model_.ReadOnly = true;
    model_.PageText = &page;
}

void TVekboxP::ReadTexts()
{
    if (vek::Page(page_).TextVersion() == 1) {
        ShowErrorBox("baco; testo ver 1 ancora pres in vekBox P!");
        return;
    }
    // A page without text prints the text a new page starts with.
    if (!page_.HasPrimary())
        page_.InitNew();
    plat::MemoryStream *body = page_.LoadedPrimary();
    if (!body)
        return;
    body->setPosition(0);
    model_.LengthScaleX = printer_.LengthScaleX();
    model_.LengthScaleY = printer_.LengthScaleY();
    // However small the printable width, the text is laid out at least 20 printer pixels wide.
    model_.LayoutWidth = std::max(printer_.PrintableWidth, 2 * MinMargin);
    model_.LoadText(0, body, page_.Work().HeaderCopy ? page_.Work().HeaderCopy->LoadedPrimary() : nullptr,
                    page_.Work().FooterCopy ? page_.Work().FooterCopy->LoadedPrimary() : nullptr);
}

int TVekboxP::SheetsNeeded(int bandHeight) const
{
    if (bandHeight <= 0 || model_.Paragraphs.empty())
        return 0;
    int lowest = 0;
    for (int i = 0; i < static_cast<int>(model_.Paragraphs.size()); ++i) {
        const TVekparag &p = *model_.Paragraphs[static_cast<std::size_t>(i)];
        const int contentTop = p.Top + p.TopMargin();
        for (const TVekline &line : p.Lines)
            lowest = std::max(lowest, contentTop + line.Top);
        // A table's cells go on printing below its line.
        for (int k = 0; k < p.Length(); ++k) {
            const TVekCharInfo &c = p.Chars[static_cast<std::size_t>(k)];
            if (c.ObjectIndex < 0)
                continue;
            TVekoggetto *object = p.ObjectAt(k);
            auto *table = object ? dynamic_cast<TMyyTableP *>(object->Printable()) : nullptr;
            if (!table)
                continue;
            // A cell's line tops count from the table's corner, so the corner's place in the box
            // is added to compare them with ordinary lines.
            if (const auto corner = model_.CharacterCorner(i, k))
                lowest = std::max(lowest, corner->second + table->LastLineTop());
        }
    }
    // A lowest top of 2500 with bands of 1000 gives 3 sheets. A line starting at exactly 1000
    // already belongs to the second sheet.
    return lowest / bandHeight + 1;
}

void TVekboxP::PaintBackground(QPainter &painter, const QRect &sheet) const
{
    PaintTiledBackground(painter, sheet, QColorOfRecord(BackColor),
                         PrintedTile(BackPicture, printer_.ScaleX, printer_.ScaleY), QPoint(0, 0));
}

int TVekboxP::Print(QPainter &painter)
{
    const int bandHeight = printer_.PrintableHeight, bandWidth = printer_.PrintableWidth;
    QPrinter *printer = printer_.Printer();
    if (bandHeight <= 0 || bandWidth <= 0 || !printer)
        return 0;
    const int sheets = SheetsNeeded(bandHeight);
    const QRect sheet(0, 0, printer->width(), printer->height());
    // The page's own background is the sheets', not the box's.
    model_.Transparent = true;
    for (int s = 0; s < sheets; ++s) {
        if (s > 0)
            printer->newPage();
        if (printer_.PrintBackground)
            PaintBackground(painter, sheet);
        const QRect band(0, s * bandHeight, bandWidth, bandHeight);
        painter.save();
        // Brings the band's top to the paper's top margin: for the third sheet with bands of 1000,
        // everything moves up by 2000 pixels.
        painter.translate(printer_.LeftMargin(), printer_.TopMargin() - band.top());
        PaintBand(painter, model_, band, QSize(bandWidth, bandHeight));
        painter.restore();
    }
    return sheets;
}
