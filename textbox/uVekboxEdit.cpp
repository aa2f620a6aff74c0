// What only the writer asks of a box widget after its styles changed.
#include "uVekboxView.h"

void TVekbox::ReapplyStyles()
{
    TVekboxModel &m = *model_;
    if (m.Paragraphs.empty())
        return;
    m.ReparseParagraphs(0, static_cast<int>(m.Paragraphs.size()) - 1);
    // The background picture may have changed with the styles: decoded again at the next paint.
    tileOf_ = nullptr;
    for (const auto &p : m.Paragraphs)
        if (TVekoggetto *table = p->GetTableObject())
            if (TVekTableCells *cells = Page() ? Page()->TableOf(*table) : nullptr)
                for (int r = 0; r < cells->RowCount(); ++r)
                    for (int c = 0; c < cells->ColCount(); ++c) {
                        TVekboxModel &cell = cells->Cell(r, c);
                        if (!cell.Paragraphs.empty())
                            cell.ReparseParagraphs(0, static_cast<int>(cell.Paragraphs.size()) - 1);
                    }
    RelayoutParagraphs(0, static_cast<int>(m.Paragraphs.size()) - 1);
    update();
}
