#include "writer/dialogs/tables/TablePropertiesModel.h"

#include "foundation/uMsgDir.h"
#include "textbox/VekTableLayout.h"

#include <algorithm>

namespace tables {

std::int32_t TBackgroundChoice::Code(TVekset &document)
{
    switch (What) {
    case Transparent: return kNoBackground;
    case Image:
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
    const TVekRecord &r = table->Record;
    const int rows = r.u8(rec::table::RowCount), cols = r.u8(rec::table::ColCount);
    if (caretCell && caretCell->first >= 0 && caretCell->second >= 0 && caretCell->first < rows &&
        caretCell->second < cols)
        cell_ = caretCell;
    if (cell_) {
        const auto grid = ReadCellGrid(*table);
        CellBackground.Show(grid ? grid->At(cell_->first, cell_->second) : kNoBackground, doc);
        const std::size_t c = static_cast<std::size_t>(cell_->second);
        ColumnKind = std::min<int>(r.u8(rec::table::Columns + c), 2);
        ColumnSize = r.i16(rec::table::ColumnValues + 2 * c);
    }
    TableBackground.Show(r.i32(rec::table::BackPicture), doc);
    InternalBorder = r.u8(rec::table::Padding);
    Spacing = r.u8(rec::table::Spacing);
    BorderWidth = r.u8(rec::table::Border);
    BorderOn = BorderWidth != 0;
    Percent = r.u8(rec::table::Flag) != 0;
    XSize = Percent ? r.u8(rec::table::Percentage) : r.i16(rec::table::PixelWidth);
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
    XSize = std::clamp(value, 0, Percent ? 100 : kMaxPixels);
}

void TFtabelleModel::touchCell(Tab tab)
{
    if (tab == Tab::Cell && Apply == TApplyMode::None)
        Apply = TApplyMode::Cell;
}

bool TFtabelleModel::ChoosePicture(Tab tab)
{
    TBackgroundChoice &c = choice(tab);
    std::optional<TVekPictureResult> chosen;
    if (PickPicture)
        chosen = PickPicture(c.Picture.Existing);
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
    TVekRecord &r = table_->Record;
    if (Host.BeginModify)
        Host.BeginModify();
    if (Host.WriteTagAttributes)
        Host.WriteTagAttributes(*table_);
    if (cell_) {
        const std::size_t c = static_cast<std::size_t>(cell_->second);
        r.setU8(rec::table::Columns + c, static_cast<std::uint8_t>(std::clamp(ColumnKind, 0, 2)));
        r.setI16(rec::table::ColumnValues + 2 * c, static_cast<std::int16_t>(std::clamp(ColumnSize, 0, kMaxPixels)));
    }
    const int rows = r.u8(rec::table::RowCount), cols = r.u8(rec::table::ColCount);
    auto grid = ReadCellGrid(*table_);
    const bool missing = !grid;
    if (missing)
        grid = TCellGrid(rows, cols);
    if (cell_ && Active == Tab::Cell && Apply != TApplyMode::None) {
        ApplyBackground(*grid, Apply, cell_->first, cell_->second, CellBackground.Code(doc));
        WriteCellGrid(*table_, *grid);
    } else if (missing) {
        WriteCellGrid(*table_, *grid);
    }
    r.setU8(rec::table::Padding, static_cast<std::uint8_t>(InternalBorder));
    r.setU8(rec::table::Spacing, static_cast<std::uint8_t>(Spacing));
    r.setU8(rec::table::Flag, Percent ? 1 : 0);
    r.setU8(rec::table::Border, static_cast<std::uint8_t>(BorderOn ? BorderWidth : 0));
    r.setI32(rec::table::BackPicture, TableBackground.Code(doc));
    int width = 0;
    if (Percent) {
        const int percent = std::clamp(XSize, 0, 100);
        r.setU8(rec::table::Percentage, static_cast<std::uint8_t>(percent));
        width = (Host.AvailableWidth ? Host.AvailableWidth() : 0) * percent / 100;
    } else {
        width = std::clamp(XSize, 0, kMaxPixels);
        r.setI16(rec::table::PixelWidth, static_cast<std::int16_t>(width));
    }
    if (Host.Arrange)
        Host.Arrange(width);
    if (Host.LoadCellBackgrounds)
        Host.LoadCellBackgrounds();
    if (Host.RelayoutInBox)
        Host.RelayoutInBox();
}

} // namespace tables
