/*
 * Turns the choices of the new-table dialog into a table object, once for the sample and once for
 * the real document. BuildPreview and Ok both end in BuildTable, so the sample is coloured by the
 * same code as the result; they differ in where the picture goes, copied into the preview or
 * registered in the main document. Either way the picture needs its slot number before BuildTable
 * runs, because the cell codes are made from it.
 */
#include "writer/dialogs/tables/NewTableModel.h"

#include "document/VekObjects.h"
#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"
#include "write/VeksetEditor.h"

#include <algorithm>

namespace tables {

std::unique_ptr<TVekoggetto> BuildTable(TVekset &document, int rows, int pictureSlot, int look, int cols,
                                        const TTableColours &colours)
{
    rows = std::clamp(rows, TFnewTabModel::kMinRows, TFnewTabModel::kMaxRows);
    cols = std::clamp(cols, TFnewTabModel::kMinCols, TFnewTabModel::kMaxCols);
    auto table = document.Objects().NewObject(tabellaHtml);
    table->InitNew();
    const vek::TableEdit r(*table);
    r.SetLook(std::clamp(look, 0, 255));
    r.SetRowCount(rows);
    r.SetColCount(cols);
    r.SetBorder(colours.Border ? 1 : 0);
    // Integer division drops the remainder, so the width below is share * cols and not 100: 3
    // columns get 33 each and a table width of 99 percent. The clamp above keeps cols from being 0
    // here.
    const int share = 100 / cols;
    for (int c = 0; c < cols; ++c) {
        r.SetColumnKind(c, 0);
        r.SetColumnValue(c, share);
    }
    r.SetWidthPercent(share * cols);
    r.SetPercentWidth(true);
    const std::int32_t a =
        colours.UseImage && pictureSlot >= 0 ? PictureCode(pictureSlot) : ColourCode(colours.MainColour);
    if (auto grid = LookGrid(look, rows, cols, a, ColourCode(colours.SecondColour))) {
        r.SetSpacing(0);
        WriteCellGrid(*table, *grid);
    } else {
        r.SetHasCells(0); // a cleared record reads -1 there: say plainly that no grid follows
    }
    return table;
}

void TFnewTabModel::SetRows(int value)
{
    Rows = std::clamp(value, kMinRows, kMaxRows);
}
void TFnewTabModel::SetCols(int value)
{
    Cols = std::clamp(value, kMinCols, kMaxCols);
}

// A cancelled pick keeps the earlier picture. With no picture at all the slot stays -1, and
// BuildTable falls back to the main colour although UseImage is set.
void TFnewTabModel::ChooseImage()
{
    if (PickPicture)
        if (auto chosen = PickPicture(Picture.get()))
            Picture = std::move(*chosen);
    Colours.UseImage = true;
}

void TFnewTabModel::ChooseMainColour(std::uint32_t colour)
{
    Colours.MainColour = colour;
    Colours.UseImage = false;
}

std::string TFnewTabModel::PreviewText(ObjectId table)
{
    std::string text = "<Z S0 ><$" + IntToLowHex(static_cast<std::uint32_t>(table), 8) + ">";
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c <= 3; ++c)
            text += "<Z S1 >Tab<Z S1 >Test" + std::to_string(c) + "<T>";
    text.push_back('\0');
    return text;
}

void TFnewTabModel::BuildPreview(TVekset &preview)
{
    preview.New();
    int slot = -1;
    if (TVekoggetto *picture = Picture.get()) {
        TVekPictureResult copy = TVeksetEditor(preview).ImportImageObject(*picture);
        if (copy.Created)
            slot = preview.Objects().Register(std::move(copy.Created))->Number;
        else if (copy.Existing)
            slot = copy.Existing->Number;
    }
    // The page text below names the table by its Id, so the table is registered first.
    TVekoggetto *table = preview.Objects().Register(BuildTable(preview, 3, slot, Look, 3, Colours));
    auto page = preview.Objects().NewObject(testoHtml);
    page->InitNew();
    plat::MemoryStream &text = page->NewPrimary();
    text.writeBytes(PreviewText(table->Id()));
    text.setPosition(0);
    preview.Objects().Register(std::move(page), 0);
}

void TFnewTabModel::Ok(TVekset &main)
{
    int slot = -1;
    // A picture under "color" would be stored unused: only "image" registers it.
    if (Colours.UseImage && Look >= 1 && Look < kLookCount && Picture.get()) {
        // Registering hands the new picture to the document and leaves Existing pointing at it, so
        // a later call reuses its slot.
        if (Picture.Created)
            Picture.Existing = main.Objects().Register(std::move(Picture.Created));
        slot = Picture.Existing ? Picture.Existing->Number : -1;
    }
    Result = BuildTable(main, Rows, slot, Look, Cols, Colours);
}

} // namespace tables
