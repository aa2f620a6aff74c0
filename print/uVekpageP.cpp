/*
 * Prints a page, with the pictures and tables on it, to the printer of a page setup. Riempi works
 * out the printable area and the scales, takes a working copy of a registered text page and has
 * twins made for its objects through the factories InstallPrintables sets. During layout
 * TPrintPageModel answers the box's questions about object sizes in printer pixels; during
 * painting PaintBand passes each object to its twin, and a table's twin calls PaintBand again for
 * its cells. FreePrinted ends a print by releasing the twins before the copy they point at.
 */
#include "uVekpageP.h"

#include "uVekboxP.h"

#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "foundation/uMsgDir.h"
#include "objects/uMyyImagePainter.h"
#include "platform/DelphiMath.h"
#include "textbox/VekTableLayout.h"
#include "textbox/uVekboxPainter.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

namespace {

// Recorded as the last width once a table's cells are loaded, so that the first different width
// given to SetAvailableWidth arranges the table.
constexpr int kLoadedAvailableWidth = 30000;
// Screen lengths are pixels at 96 per inch; a printer counts its pixels per 1/100 mm.
constexpr double kHundredthsOfMmPerScreenPixel = 2540.0 / 96.0;

int printerPixels(double value)
{
    return static_cast<int>(plat::Round(value));
}

} // namespace

// ---- twins

TMyyPrintual::TMyyPrintual(TVekpageP &printer, PrintableClass cls, QObject *owner)
    : QObject(owner), printer_(printer), class_(cls)
{
}

// Setting the object already held loads nothing again. A null object still reaches LoadObject,
// where a picture's twin leaves its size as it was.
void TMyyPrintual::SetObject(TVekoggetto *object)
{
    if (object == object_)
        return;
    object_ = object;
    LoadObject();
}

// Without an object or a picture the answer is opaque.
bool TMyyImageP::IsOpaque() const
{
    if (TVekoggetto *object = Obj())
        if (const auto picture = ObjectPicture(*object))
            return picture->IsOpaque();
    return true;
}

// The external file is tried only if no picture is cached, and before the size is taken, because
// the size may have to come from the loaded picture.
void TMyyImageP::LoadObject()
{
    if (TVekoggetto *object = Obj(); object && !object->CachedPicture)
        LoadExternalFile(*object);
    UpdateSize(0);
}

// Prefers the placed object's size, unless the stored picture has changed, and falls back on the
// decoded picture. The available width plays no part here; EmbeddedSize applies the limit of the
// printable width.
void TMyyImageP::UpdateSize(int /*available*/)
{
    TVekoggetto *object = Obj();
    if (!object)
        return;
    const vek::PlacedPicture placed(*object);
    int w = placed.Width();
    int h = placed.Height();
    if (TVekoggetto *pictureObject = object->ImageObject()) {
        // A picture whose stored size changed is printed at its natural size.
        const vek::Picture natural(*pictureObject);
        const int naturalW = natural.Width();
        const int naturalH = natural.Height();
        // If the object recorded 100 by 50 and the picture is now 200 by 50, the result is 200 by
        // 50, whatever size it was placed at. A natural size with a side of zero is ignored.
        if (naturalW > 0 && naturalH > 0 && (placed.PictureWidth() != naturalW || placed.PictureHeight() != naturalH))
            w = naturalW, h = naturalH;
    }
    // One missing side is enough to replace both, so the two always come from the same source and
    // keep their proportions.
    if (w <= 0 || h <= 0)
        if (const auto picture = ObjectPicture(*object); picture && !picture->Empty())
            w = picture->Width(), h = picture->Height();
    w = std::max(w, 0), h = std::max(h, 0);
    Width = w;
    Height = h;
}

void TMyyImageP::PrintAt(QPainter &painter, const QRect &cell, const QRect & /*band*/)
{
    TVekoggetto *object = Obj();
    if (!object || cell.width() <= 0 || cell.height() <= 0)
        return;
    const auto picture = ObjectPicture(*object);
    if (!picture || picture->Empty())
        return;
    // The printer gets one opaque bitmap of the printed size: the picture drawn on white, so transparent parts
    // (a GIF's transparent colour, an alpha channel) come out white.
    QImage sheet(cell.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white must be there before the picture is drawn
    // over it.
    sheet.fill(Qt::white);
    {
        // The inner block ends this painter before the bitmap is handed to the printer's painter.
        QPainter p(&sheet);
        PaintPlacedImage(p, picture.get(), QRect(QPoint(0, 0), cell.size()));
    }
    painter.drawImage(cell.topLeft(), sheet);
}

TMyyTableP::~TMyyTableP() = default;

// Until LoadCells has made the cells there is nothing to refer to, so the call throws instead of
// returning.
TVekboxModel &TMyyTableP::Cell(int row, int col)
{
    if (!cells_)
        throw std::out_of_range("table cell");
    return cells_->Cell(row, col);
}

// The cell models are made on the first call and reused on later ones. They get the parent's
// length scales before any text is loaded, so that cell text is measured on the same scale as the
// text around the table.
void TMyyTableP::LoadCells(TVekboxModel &parent, plat::MemoryStream &stream, const TVekRemap &remap, int mark)
{
    TVekoggetto *table = Obj();
    if (!table)
        return;
    if (!cells_) {
        cells_ = std::make_unique<VekTableModel>(*table, parent.Document(), printer_.Measurer(), &printer_.PageModel());
        for (int r = 0; r < cells_->RowCount(); ++r)
            for (int c = 0; c < cells_->ColCount(); ++c) {
                TVekboxModel &cell = cells_->Cell(r, c);
                cell.LengthScaleX = parent.LengthScaleX;
                cell.LengthScaleY = parent.LengthScaleY;
                const plat::MemoryStream *codes = table->PrimaryMemory();
                // Cells are numbered row by row: in a table of 3 columns, row 1 and column 2 give
                // entry 5.
                ApplyCellBackground(cell, codes ? &codes->data() : nullptr,
                                    static_cast<std::size_t>(r * cells_->ColCount() + c));
            }
    }
    cells_->LoadCells(parent, stream, remap, mark);
    lastAvailableWidth_ = kLoadedAvailableWidth;
}

// Arranging is costly, so an unchanged width returns at once. While the last width is -1 the new
// one is only recorded, and the table is not arranged.
void TMyyTableP::SetAvailableWidth(int available)
{
    if (available == lastAvailableWidth_)
        return;
    if (lastAvailableWidth_ != -1 && cells_ && Obj()) {
        const TVekTableFormat format = TVekTableFormat::FromRecord(Obj()->Record);
        // For a table sized in percent, 50 percent of 3779 gives 1889, rounded down, and a
        // percentage above 100 counts as the full available width.
        int width;
        if (!format.WidthInPercent)
            width = TotalWidth >= 30 ? TotalWidth : (printer_.ScaleX / 100) * format.PixelWidth;
        else if (format.Percentage > 100)
            width = available;
        else
            width = available * format.Percentage / 100;
        Arrange(width);
    }
    lastAvailableWidth_ = available;
}

// Works in three passes: each row is laid out at its nominal widths, then each column is widened
// to its widest cell, and last the rows are stacked at their tallest cell. The order matters,
// since widths decide the line breaks and these decide the heights.
void TMyyTableP::Arrange(int width)
{
    if (!cells_ || !Obj())
        return;
    const TVekTableFormat format = TVekTableFormat::FromRecord(Obj()->Record);
    const int spacing = format.Spacing;
    const int cols = ColCount(), rows = RowCount();
    TotalWidth = width;
    // There is a gap before each column and one after the last: 2 columns with a spacing of 4
    // leave 989 of 1001 pixels. A negative remainder is replaced by 10, so percent columns never
    // get a negative width.
    int avail = width - spacing * (cols + 1);
    if (avail < 0)
        avail = 10;
    int y = spacing;
    for (int r = 0; r < rows; ++r) {
        // The widths first: percent columns with their remainders counted against 100, pixel columns at the
        // printer's scale, a rest column with what the other cells leave of the table's width.
        std::vector<int> widths(static_cast<std::size_t>(cols));
        // These start afresh in each row, so every row comes to the same nominal widths from the
        // same format.
        int acc = 0, rest = -1, others = 0;
        for (int c = 0; c < cols; ++c) {
            const int value = format.Widths[static_cast<std::size_t>(c)];
            int w = 0;
            switch (format.Kinds[static_cast<std::size_t>(c)]) {
            case ckPixels: w = value * printer_.ScaleX / 100; break;
            case ckRest:
                // A provisional width, which stays only if the other columns leave nothing over.
                w = 30;
                rest = c;
                break;
            default: {
                // Dropped hundredths are collected and paid back as single pixels: three columns
                // of 33 percent in 999 get 329, 330 and 330, as the remainders run 67, 134 and
                // 101.
                const int q = avail * value / 100;
                acc += avail * value % 100;
                if (acc > 100) {
                    w = q + 1;
                    acc -= 100;
                } else {
                    w = q;
                }
                break;
            }
            }
            widths[static_cast<std::size_t>(c)] = w;
            if (c != rest)
                others += w;
        }
        if (rest >= 0 && TotalWidth - others > 0)
            widths[static_cast<std::size_t>(rest)] = TotalWidth - others;
        int x = spacing, h = 0;
        for (int c = 0; c < cols; ++c) {
            TVekboxModel &cell = Cell(r, c);
            cell.LayoutWidth = widths[static_cast<std::size_t>(c)];
            // A cell may come out wider than its layout width when a word does not fit, so the
            // next cell is placed by BoxWidth and not by the width asked for.
            cell.ReformatAt(x, y);
            x += cell.BoxWidth + spacing;
            h = std::max(h, cell.BoxHeight);
        }
        y += h + spacing;
    }
    // Cells of one column can now differ in width. Each is laid out again at the widest, which may
    // also change its line breaks and height.
    int x = spacing;
    for (int c = 0; c < cols; ++c) {
        int widest = 0;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, Cell(r, c).BoxWidth);
        for (int r = 0; r < rows; ++r) {
            TVekboxModel &cell = Cell(r, c);
            cell.LayoutWidth = widest;
            cell.ReformatAt(x, cell.BoxTop);
            cell.BoxWidth = widest;
        }
        x += widest + spacing;
    }
    // Heights are taken only now, after the last reflow. Moving a cell down or making it taller
    // breaks no lines, so its fields are set without another layout.
    y = spacing;
    for (int r = 0; r < rows; ++r) {
        int tallest = 0;
        for (int c = 0; c < cols; ++c)
            tallest = std::max(tallest, Cell(r, c).BoxHeight);
        for (int c = 0; c < cols; ++c) {
            Cell(r, c).BoxTop = y;
            Cell(r, c).BoxHeight = tallest;
        }
        y += tallest + spacing;
    }
    // Both sums already include the spacing after the last column and row, so they are the outer
    // size of the table.
    Width = x;
    Height = y;
}

// Measured from the table's top, and -1 if no cell has a line. It looks at line tops and not
// bottoms because a line is printed on the sheet where its top falls, the same rule by which
// SheetsNeeded counts.
int TMyyTableP::LastLineTop() const
{
    int lowest = -1;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) {
            const TVekboxModel &cell = cells_->Cell(r, c);
            for (const auto &p : cell.Paragraphs)
                for (const TVekline &line : p->Lines)
                    lowest = std::max(lowest, cell.BoxTop + p->Top + p->TopMargin() + line.Top);
        }
    return lowest;
}

void TMyyTableP::PrintAt(QPainter &painter, const QRect &cell, const QRect &band)
{
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) {
            TVekboxModel &box = Cell(r, c);
            const QPoint corner(cell.left() + box.BoxLeft, cell.top() + box.BoxTop);
            const QRect bounds(corner, QSize(box.BoxWidth, box.BoxHeight));
            // The cell and the band are in the same coordinates here, so cells that lie wholly on
            // other sheets are skipped.
            if (!bounds.intersects(band))
                continue;
            if (printer_.PrintTableBackgrounds && !box.Transparent) {
                // A cell's picture is tiled on the grid of the table, without its colour beneath.
                const QPixmap tile = PrintedTile(box.BackPicture, printer_.ScaleX, printer_.ScaleY);
                // The tiling starts at the table's corner and not the cell's: with a tile 32 wide,
                // a cell at 70 begins its pattern 6 pixels to the left, and neighbouring cells
                // continue one grid.
                const QPoint origin =
                    tile.isNull() ? corner : corner - QPoint(box.BoxLeft % tile.width(), box.BoxTop % tile.height());
                PaintTiledBackground(
                    painter, bounds,
                    tile.isNull() ? std::optional<QColor>(QColorOfRecord(box.BackColor)) : std::nullopt, tile, origin);
            }
            painter.save();
            painter.translate(corner);
            // The painter's origin is now the cell's corner, so the band is moved by the same
            // amount. A table nested in this cell receives it in matching coordinates.
            const QRect clip = band.translated(-corner);
            PaintBand(painter, box, clip, QSize(box.BoxWidth, box.BoxHeight));
            painter.restore();
        }
}

QPixmap PrintedTile(const TVekoggetto *picture, int scaleX, int scaleY)
{
    QPixmap tile = TVekboxPainter::TileOf(picture);
    if (tile.isNull())
        return tile;
    // At a scale of 591 a tile of 32 pixels becomes 189. The lower limit of 1 keeps a tiny scale
    // from turning a picture into an empty tile, which callers take for no picture.
    const QSize printed(std::max(1, tile.width() * scaleX / 100), std::max(1, tile.height() * scaleY / 100));
    return tile.scaled(printed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void PaintBand(QPainter &painter, const TVekboxModel &box, const QRect &band, QSize size)
{
    TVekboxPaintOptions options = TVekboxPaintOptions::Plain(size.width(), size.height());
    options.ReadOnly = true;
    // Lines go by their tops, so one that crosses a band's edge is printed whole on one sheet and
    // not cut or repeated.
    options.LinesByTop = true;
    // The callers have already painted any background wanted, and a second one would cover it.
    options.PaintsBackground = false;
    // The band is copied into the function, which hands it to the twin along with the cell. An
    // object without a twin draws nothing.
    options.DrawObject = [band](QPainter &p, TVekoggetto &object, const QRect &cell) {
        if (auto *twin = dynamic_cast<TMyyPrintual *>(object.Printable()))
            twin->PrintAt(p, cell, band);
        return true;
    };
    TVekboxPainter(box).Paint(painter, band, options);
}

// ---- the page the printed box stands on

QObject *TPrintPageModel::PageObject()
{
    return &printer_;
}

QPointer<QObject> TPrintPageModel::GuardedPageObject()
{
    return PageObject();
}

TVektesto *TPrintPageModel::WorkingPageText() const
{
    return dynamic_cast<TVektesto *>(printer_.PrintedPage);
}

TVekoggetto *TPrintPageModel::IndexedObject(int index)
{
    TVektesto *page = WorkingPageText();
    return page ? page->PrintableAt(index) : nullptr;
}

TVekTableCells *TPrintPageModel::TableOf(TVekoggetto &table)
{
    return dynamic_cast<TMyyTableP *>(table.Printable());
}

// A table is left out because its size is set by Arrange. Other twins refresh theirs before it is
// read.
ObjectSize TPrintPageModel::SizeEmbedded(TVekoggetto &object, int available, bool readOnly)
{
    if (auto *twin = dynamic_cast<TMyyPrintual *>(object.Printable()); twin && object.Kind != tabellaHtml)
        twin->UpdateSize(available);
    return EmbeddedSize(object, readOnly);
}

ObjectSize TPrintPageModel::EmbeddedSize(TVekoggetto &object, bool /*readOnly*/)
{
    ObjectSize size = object.PrintSize(printer_.ScaleX, printer_.ScaleY);
    // A picture wider than the printable width is shrunk to exactly that width, its proportions kept.
    const int room = printer_.PrintableWidth;
    if (dynamic_cast<TMyyImageP *>(object.Printable()) && size.Width > room && room > 0) {
        // The height must be worked out while the width is still the old one: 11820 by 2364 in a
        // room of 3779 gives 756.
        size.Height = static_cast<int>(plat::Round(static_cast<double>(size.Height) * room / size.Width));
        size.Width = room;
    }
    return size;
}

// ---- the page printer

TVekpageP::TVekpageP(QObject *owner) : QObject(owner) {}

TVekpageP::~TVekpageP()
{
    FreePrinted();
}

// With nothing printed yet this does nothing, so Riempi can call it before every page. When the
// page was printed without a copy, it is the caller's own object and is only let go, not deleted.
void TVekpageP::FreePrinted()
{
    if (PrintedPage)
        PrintedPage->FreePrintable();
    // The twins are our children; they go before the working copy whose objects they point at.
    for (QObject *child : children())
        delete child;
    copy_.reset();
    PrintedPage = nullptr;
    SourcePage = nullptr;
}

QPrinter *TVekpageP::Printer() const
{
    return PageSetup ? PageSetup->Printer() : nullptr;
}

// Printer pixels for one screen pixel: at 600 dpi, 26.46 hundredths of a millimetre x 0.2362 =
// 6.25. Without a page setup lengths stay as they are.
double TVekpageP::LengthScaleX() const
{
    return PageSetup ? kHundredthsOfMmPerScreenPixel * PageSetup->PixelsPerUnitX : 1.0;
}

double TVekpageP::LengthScaleY() const
{
    return PageSetup ? kHundredthsOfMmPerScreenPixel * PageSetup->PixelsPerUnitY : 1.0;
}

int TVekpageP::ToPrinterX(int pixels) const
{
    return printerPixels(pixels * LengthScaleX());
}

int TVekpageP::ToPrinterY(int pixels) const
{
    return printerPixels(pixels * LengthScaleY());
}

int TVekpageP::LeftMargin() const
{
    return PageSetup ? printerPixels(PageSetup->MarginLeft() * PageSetup->PixelsPerUnitX) : 0;
}

int TVekpageP::TopMargin() const
{
    return PageSetup ? printerPixels(PageSetup->MarginTop() * PageSetup->PixelsPerUnitY) : 0;
}

// Null before a page is prepared, and also when the page's printable is not a text box.
TVekboxP *TVekpageP::Box() const
{
    return PrintedPage ? dynamic_cast<TVekboxP *>(PrintedPage->Printable()) : nullptr;
}

// Returns the object it was given whether or not it printed, so SheetCount is what tells the
// outcome. The refusals before FreePrinted leave an earlier print and its count in place; later
// ones have already cleared them.
TVekoggetto *TVekpageP::Riempi(TVekoggetto *obj, TPageSetupDialog *pageSetup)
{
    if (!pageSetup) {
        ShowErrorBox("pagesetupdialog=NIL");
        return obj;
    }
    if (!obj) {
        ShowInfoBox("Invalid use of TVekpageP.Riempi");
        return obj;
    }
    if (obj->Kind == testoHtml && obj->PrimaryMemory() && !obj->DecodifIfNeeded())
        return obj;
    QPrinter *printer = pageSetup->Printer();
    if (!printer || pageSetup->NoPrinter())
        return obj;
    FreePrinted();
    SheetCount = 0;
    // Must be set before the twins and the box are made, as the length scales and margins are read
    // through it.
    PageSetup = pageSetup;

    const float ppuX = pageSetup->PixelsPerUnitX, ppuY = pageSetup->PixelsPerUnitY;
    const QRect paper(0, 0, printer->width(), printer->height());
    // The two margins are added before rounding: 2500 and 2500 give 1181 pixels, where rounding
    // each by itself would give 1182.
    PrintableWidth = paper.width() - printerPixels((pageSetup->MarginLeft() + pageSetup->MarginRight()) * ppuX);
    PrintableHeight = paper.height() - printerPixels((pageSetup->MarginTop() + pageSetup->MarginBottom()) * ppuY);
    // Margins as large as the paper leave bands of no height or width: the page could never be printed.
    if (PrintableWidth <= 0 || PrintableHeight <= 0) {
        ShowErrorBox("The margins leave no room on the paper: nothing was printed.");
        return obj;
    }
    ScaleX = printerPixels(Scale * ppuX);
    ScaleY = printerPixels(Scale * ppuY);
    // The box takes the measurer when it is constructed, so it has to exist before
    // CreatePrintable. The old one can be replaced here because FreePrinted has already removed
    // the box that used it.
    measurer_ = std::make_unique<QtTextMeasurer>(printer->logicalDpiY());

    // A registered text page is printed from a working copy, so the twins attach to the copy's
    // objects and the document's own stay untouched. Anything else is printed directly and gets
    // page number -1.
    if (obj->Registered && obj->Kind == testoHtml) {
        copy_ = obj->CreateWorkingPage(0, true, nullptr, nullptr);
        PrintedPage = copy_.get();
        SourcePage = obj;
        PageNumber = obj->Number;
    } else {
        PrintedPage = obj;
        PageNumber = -1;
    }
    if (!PrintedPage)
        return obj;

    if (!Job) // a job already open keeps its name
        printer->setDocName(QString::fromStdString("Quillmere, pag: " + obj->DisplayName()));
    // Used only when no job is open. With a job, the pages share its painter, and whoever opened
    // the job has to end it.
    QPainter own;
    if (!Job && !own.begin(printer)) {
        ShowErrorBox("The printer could not start the print job.");
        FreePrinted();
        return obj;
    }
    QPainter &painter = Job ? *Job : own;
    // Passing this page printer as owner lets the factories recognise it and makes it the parent
    // of all they create.
    PrintedPage->CreatePrintable(this);
    if (TVekboxP *box = Box()) {
        // Print changes the painter's state, and a job's painter goes on to other pages, so the
        // state is put back.
        painter.save();
        SheetCount = box->Print(painter);
        painter.restore();
    }
    // Ending the painter completes the document, so a PDF can be read as soon as the call returns.
    if (!Job)
        own.end();
    return obj;
}

void InstallPrintables()
{
    Engine().Printables = [](PrintableClass cls, TVekoggetto &, QObject *owner) -> QObject * {
        // Objects are made only for a TVekpageP, whose scales and measurer they depend on. Any
        // other owner gets null.
        auto *printer = dynamic_cast<TVekpageP *>(owner);
        if (!printer)
            return nullptr;
        switch (cls) {
        case PrintableClass::TMyyImageP: return new TMyyImageP(*printer, owner);
        case PrintableClass::TMyyTableP: return new TMyyTableP(*printer, owner);
        case PrintableClass::TMyyRectangleP: return new TMyyRectangleP(*printer, owner);
        case PrintableClass::None: break;
        }
        return nullptr;
    };
    Engine().PrintableTextBoxes = [](TVektesto &page, QObject *owner) -> QObject * {
        auto *printer = dynamic_cast<TVekpageP *>(owner);
        return printer ? new TVekboxP(page, *printer, owner) : nullptr;
    };
}
