/*
 * Turns a table's stored record into the values the properties dialog edits, and writes them back
 * on OK. Load reads the borders, width and background, plus the caret cell's background and column
 * when the caret is in the grid. The setters and Choose methods change only those values, so
 * Cancel needs no undoing. Ok is the one place that writes to the table and registers chosen
 * pictures, after which the host lays the table out again from its record.
 */
#include "writer/dialogs/tables/TablePropertiesModel.h"

#include "document/VekObjects.h"
#include "foundation/uMsgDir.h"
#include "textbox/VekTableLayout.h"

#include <algorithm>

namespace tables {

std::int32_t TBackgroundChoice::Code(TVekset &document)
{
    switch (What) {
    case Transparent: return kNoBackground;
    case Image:
        // A new picture gets its slot only here, because the code needs a slot number. Code is
        // therefore called only when its result is about to be stored.
        if (Picture.Created)
            Picture.Existing = document.Objects().Register(std::move(Picture.Created));
        if (Picture.Existing)
            return PictureCode(Picture.Existing->Number);
        return ColourCode(Colour);
    case Solid: return ColourCode(Colour);
    }
    return kNoBackground;
}

void TBackgroundChoice::Show(std::int32_t code, TVekset &document)
{
    const TVekCellBackground b = TVekCellBackground::Decode(code);
    Picture = {};
    switch (b.What) {
    case TVekCellBackground::Transparent: What = Transparent; break;
    case TVekCellBackground::Colour:
        What = Solid;
        Colour = static_cast<std::uint32_t>(b.Value);
        break;
    case TVekCellBackground::Picture:
        What = Image;
        Picture.Existing = document.Objects().GetObject(immagine, b.Value);
        // A freed slot counts as no picture. What stays Image, so Code then falls back to Colour.
        if (Picture.Existing && Picture.Existing->IsFree())
            Picture.Existing = nullptr;
        break;
    }
}

bool TFtabelleModel::Load(TVekoggetto *table, std::optional<std::pair<int, int>> caretCell)
{
    table_ = table;
    cell_.reset();
    if (!table || !table->Set) {
        table_ = nullptr;
        ShowErrorBox(kNoTable);
        return false;
    }
    TVekset &doc = *table->Set;
    const vek::Table r(*table);
    const int rows = r.RowCount(), cols = r.ColCount();
    // A caret position outside the grid is dropped, which also withholds the cell tab and the
    // column writes in Ok.
    if (caretCell && caretCell->first >= 0 && caretCell->second >= 0 && caretCell->first < rows &&
        caretCell->second < cols)
        cell_ = caretCell;
    if (cell_) {
        const auto grid = ReadCellGrid(*table);
        CellBackground.Show(grid ? grid->At(cell_->first, cell_->second) : kNoBackground, doc);
        // The dialog knows kinds 0 to 2, so a larger stored kind shows as 2.
        ColumnKind = std::min(r.ColumnKind(cell_->second), 2);
        ColumnSize = r.ColumnValue(cell_->second);
    }
    TableBackground.Show(r.BackPicture(), doc);
    InternalBorder = r.Padding();
    Spacing = r.Spacing();
    BorderWidth = r.Border();
    BorderOn = BorderWidth != 0;
    Percent = r.PercentWidth();
    XSize = Percent ? r.WidthPercent() : r.PixelWidth();
    Apply = TApplyMode::None;
    Active = Tab::Table;
    return true;
}

void TFtabelleModel::SetInternalBorder(int value)
{
    InternalBorder = std::clamp(value, 0, kMaxInternalBorder);
}
void TFtabelleModel::SetSpacing(int value)
{
    Spacing = std::clamp(value, 0, 255);
}

void TFtabelleModel::SetBorderChecked(bool on)
{
    BorderOn = on;
    if (!on)
        BorderWidth = 0;
}

void TFtabelleModel::SetBorderWidth(int value)
{
    BorderWidth = std::clamp(value, 0, 255);
    BorderOn = BorderWidth != 0;
}

void TFtabelleModel::SetXSize(int value)
{
    // The limit follows the unit: 150 becomes 100 in percent but stays 150 in pixels.
    XSize = std::clamp(value, 0, Percent ? 100 : kMaxPixels);
}

void TFtabelleModel::touchCell(Tab tab)
{
    // A background chosen while Apply is None would never be written, so the first choice on the
    // cell tab moves it to Cell. A mode already picked stays.
    if (tab == Tab::Cell && Apply == TApplyMode::None)
        Apply = TApplyMode::Cell;
}

bool TFtabelleModel::ChoosePicture(Tab tab)
{
    TBackgroundChoice &c = choice(tab);
    std::optional<TVekPictureResult> chosen;
    if (PickPicture)
        chosen = PickPicture(c.Picture.Existing);
    // Cancel leaves the earlier picture and kind untouched.
    if (!chosen || !chosen->get())
        return false;
    c.Picture = std::move(*chosen); // a previous unregistered picture goes with the old result
    c.What = TBackgroundChoice::Image;
    touchCell(tab);
    return true;
}

void TFtabelleModel::ChooseColour(Tab tab, std::uint32_t colour)
{
    TBackgroundChoice &c = choice(tab);
    c.Colour = colour;
    c.What = TBackgroundChoice::Solid;
    touchCell(tab);
}

void TFtabelleModel::ChooseKind(Tab tab, TBackgroundChoice::Kind kind)
{
    choice(tab).What = kind;
    if (kind == TBackgroundChoice::Image)
        ChoosePicture(tab);
    touchCell(tab);
}

void TFtabelleModel::Ok()
{
    if (!table_ || !table_->Set)
        return;
    TVekset &doc = *table_->Set;
    const vek::TableEdit r(*table_);
    // The undo entry comes before the first write, so that it records the table as it was.
    if (Host.BeginModify)
        Host.BeginModify();
    if (Host.WriteTagAttributes)
        Host.WriteTagAttributes(*table_);
    if (cell_) {
        r.SetColumnKind(cell_->second, std::clamp(ColumnKind, 0, 2));
        r.SetColumnValue(cell_->second, std::clamp(ColumnSize, 0, kMaxPixels));
    }
    const int rows = r.RowCount(), cols = r.ColCount();
    auto grid = ReadCellGrid(*table_);
    const bool missing = !grid;
    // A table without a stored grid gets one of the full shape, written below even when no cell
    // changes.
    if (missing)
        grid = TCellGrid(rows, cols);
    // The cell background counts only when OK comes from the cell tab. Otherwise Code is not
    // called and a picture chosen there stays unregistered.
    if (cell_ && Active == Tab::Cell && Apply != TApplyMode::None) {
        ApplyBackground(*grid, Apply, cell_->first, cell_->second, CellBackground.Code(doc));
        WriteCellGrid(*table_, *grid);
    } else if (missing) {
        WriteCellGrid(*table_, *grid);
    }
    r.SetPadding(InternalBorder);
    r.SetSpacing(Spacing);
    r.SetPercentWidth(Percent);
    r.SetBorder(BorderOn ? BorderWidth : 0);
    r.SetBackPicture(TableBackground.Code(doc));
    int width = 0;
    if (Percent) {
        const int percent = std::clamp(XSize, 0, 100);
        r.SetWidthPercent(percent);
        // Percent becomes pixels of the text box: 50 of a 400 pixel box gives 200. Without a host
        // width the result is 0.
        width = (Host.AvailableWidth ? Host.AvailableWidth() : 0) * percent / 100;
    } else {
        width = std::clamp(XSize, 0, kMaxPixels);
        r.SetPixelWidth(width);
    }
    // Arrange reads the record, so it follows all the writes above.
    if (Host.Arrange)
        Host.Arrange(width);
    if (Host.LoadCellBackgrounds)
        Host.LoadCellBackgrounds();
    if (Host.RelayoutInBox)
        Host.RelayoutInBox();
}

} // namespace tables
