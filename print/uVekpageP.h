// Printing a page: the page printer `TVekpageP` prints one page object as one print job through its printable
// twins: the page's printable text box (uVekboxP), laid out again at the printer's resolution, and the twins of
// its embedded objects (pictures, tables, and the form elements and markers that keep their place but print
// nothing). Everything is drawn by the painters that draw it on screen.
#pragma once

#include "document/ObjectControls.h"
#include "document/uVekPageModel.h"
#include "textbox/TextMeasurer.h"
#include "textbox/VekTableModel.h"

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <memory>

class QPainter;
class QPrinter;
class TPageSetupDialog;
class TVekboxP;
class TVekoggetto;
class TVektesto;

class TVekpageP;

// A printable twin of an embedded object: its object, its size and how it draws itself into the cell the box's
// layout gave its character.
class TMyyPrintual : public QObject, public TPrintableTwin {
public:
    TMyyPrintual(TVekpageP &printer, PrintableClass cls, QObject *owner);
    void SetObject(TVekoggetto *object) override;
    PrintableClass TwinClass() const override { return class_; }
    int TwinWidth() const override { return Width; }
    int TwinHeight() const override { return Height; }
    TVekoggetto *Obj() const { return object_; }
    virtual bool IsOpaque() const { return true; }
    virtual void LoadObject() {}
    // Sizes the twin for the Available printer pixels of its line.
    virtual void UpdateSize(int /*available*/) {}
    // Draws the object into Cell (sheet coordinates); Band is the part of the page's box the sheet shows, moved
    // to the sheet.
    virtual void PrintAt(QPainter & /*painter*/, const QRect & /*cell*/, const QRect & /*band*/) {}

    int Width = 105, Height = 105;

protected:
    TVekpageP &printer_;

private:
    PrintableClass class_;
    TVekoggetto *object_ = nullptr;
};

// Form elements and markers: their place is kept, nothing is printed.
class TMyyRectangleP : public TMyyPrintual {
public:
    TMyyRectangleP(TVekpageP &printer, QObject *owner) : TMyyPrintual(printer, PrintableClass::TMyyRectangleP, owner) {}
};

// A picture on a page. Its size is the displayed size in screen pixels (the line takes the printed size from the
// object's PrintSize, shrunk to the printable width when wider). It reaches the printer as a bitmap of its
// printed size in printer pixels, transparent parts made white.
class TMyyImageP : public TMyyPrintual {
public:
    TMyyImageP(TVekpageP &printer, QObject *owner) : TMyyPrintual(printer, PrintableClass::TMyyImageP, owner) {}
    bool IsOpaque() const override;
    // A picture kept outside the document (no picture number) is read from the file its "externalfile"
    // attribute names.
    void LoadObject() override;
    void UpdateSize(int available) override;
    void PrintAt(QPainter &painter, const QRect &cell, const QRect &band) override;
};

// A table: one box per cell, read from the text after the table's tag and arranged by the printing rules (percent
// columns share the room left by the spacing, remainders counted against 100; pixel columns at the printer's
// scale; a rest column takes what the row leaves).
class TMyyTableP : public TMyyPrintual, public TVekTableCells {
public:
    TMyyTableP(TVekpageP &printer, QObject *owner) : TMyyPrintual(printer, PrintableClass::TMyyTableP, owner) {}
    ~TMyyTableP() override;
    int RowCount() const override { return cells_ ? cells_->RowCount() : 0; }
    int ColCount() const override { return cells_ ? cells_->ColCount() : 0; }
    TVekboxModel &Cell(int row, int col) override;
    void LoadCells(TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap, int mark) override;
    void SetAvailableWidth(int available) override;
    void Arrange(int width);
    void PrintAt(QPainter &painter, const QRect &cell, const QRect &band) override;
    // The lowest line top of the cells, relative to the table (-1 without lines).
    int LastLineTop() const;

    int TotalWidth = 0;

private:
    std::unique_ptr<VekTableModel> cells_;
    int lastAvailableWidth_ = -1;
};

// What the box layout asks of the page it stands on, answered for a printout: the embedded objects are the
// printed page's twins, sized at the printer's scales.
class TPrintPageModel : public TVekPageModel {
public:
    explicit TPrintPageModel(TVekpageP &printer) : printer_(printer) {}
    QObject *PageObject() override;
    QPointer<QObject> GuardedPageObject() override;
    bool IsReadOnly() const override { return true; }
    TVektesto *WorkingPageText() const override;
    int RegisterControl(QObject * /*control*/) override { return -1; }
    TVekoggetto *IndexedObject(int index) override;
    TVekTableCells *TableOf(TVekoggetto &table) override;
    ObjectSize SizeEmbedded(TVekoggetto &object, int available, bool readOnly) override;
    ObjectSize EmbeddedSize(TVekoggetto &object, bool readOnly) override;

private:
    TVekpageP &printer_;
};

// A background picture's tile at its printed size (the page printer's scales in per cent); null without picture.
QPixmap PrintedTile(const TVekoggetto *picture, int scaleX, int scaleY);

class TVekpageP : public QObject {
public:
    explicit TVekpageP(QObject *owner = nullptr);
    ~TVekpageP() override;

    // Prints page Obj as one job on the page setup's printer; returns Obj. A registered page is printed through a
    // working copy.
    TVekoggetto *Riempi(TVekoggetto *obj, TPageSetupDialog *pageSetup);

    bool PrintBackground = false;
    bool PrintTableBackgrounds = false;
    // A job already open on the page setup's printer: the page is painted into it (the caller starts each page
    // after the first on a new sheet). Nil: the page is a print job of its own.
    QPainter *Job = nullptr;
    int Scale = 2500; // printed size of one screen pixel in 1/10000 mm

    // Set for the job by Riempi.
    int ScaleX = 100, ScaleY = 100;
    int PrintableWidth = 0, PrintableHeight = 0;
    int PageNumber = -1;
    TVekoggetto *SourcePage = nullptr;
    TVekoggetto *PrintedPage = nullptr;
    TPageSetupDialog *PageSetup = nullptr;
    QPrinter *Printer() const;
    int LeftMargin() const;
    int TopMargin() const;
    // Screen lengths in printer pixels.
    int ToPrinterX(int pixels) const;
    int ToPrinterY(int pixels) const;
    double LengthScaleX() const;
    double LengthScaleY() const;
    TextMeasurer &Measurer() { return *measurer_; }
    TPrintPageModel &PageModel() { return model_; }
    TVekboxP *Box() const;
    // The sheets the last job printed.
    int SheetCount = 0;

private:
    void FreePrinted();
    std::unique_ptr<TVektesto> copy_;
    std::unique_ptr<QtTextMeasurer> measurer_;
    TPrintPageModel model_{*this};
};

// Paints the lines of Box whose tops lie in Band (box coordinates) and the objects on them through their twins;
// the painter is already moved so that the box's coordinates fall on the sheet.
void PaintBand(QPainter &painter, const TVekboxModel &box, const QRect &band, QSize size);

// Puts the printable twins and the printable text box into the services.
void InstallPrintables();
