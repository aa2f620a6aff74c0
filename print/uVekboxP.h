// The printable text box: a page's header, body and footer read into a box model measured with the printer's
// fonts, laid out once at the printable width with the style lengths in printer pixels, and painted by the box
// painter band by band, one band of the printable height per sheet.
#pragma once

#include "document/ObjectControls.h"
#include "textbox/uVekbox.h"

#include <QObject>
#include <QRect>
#include <cstdint>

class QPainter;
class TVekpageP;
class TVektesto;

class TVekboxP : public QObject, public TPrintableTextBox {
public:
    static constexpr int MinMargin = 10;

    TVekboxP(TVektesto &page, TVekpageP &printer, QObject *owner);
    void SetBackPicture(TVekoggetto *picture) override { BackPicture = picture; }
    void SetBackColor(std::int32_t color) override { BackColor = static_cast<TColor>(color); }
    void ReadTexts() override;

    // Prints the box on the page printer's printer in bands from the sheet already begun; returns the number of
    // sheets used (0: nothing to print, or a band of no height or width).
    int Print(QPainter &painter);
    // The sheets the box needs: up to the one holding the lowest line top (table cells' lines included).
    int SheetsNeeded(int bandHeight) const;
    // Paints the page background over a whole sheet.
    void PaintBackground(QPainter &painter, const QRect &sheet) const;

    TVekboxModel &Model() { return model_; }
    TColor BackColor = 0xF0F0F0;
    TVekoggetto *BackPicture = nullptr;

private:
    TVektesto &page_;
    TVekpageP &printer_;
    TVekboxModel model_;
};
