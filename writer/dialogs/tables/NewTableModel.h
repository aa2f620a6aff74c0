// The new-table dialog's logic: rows, columns, a border and one of twelve looks that colour the cells with the
// main colour (or a picture) and a second colour; BuildTable makes the table object, BuildPreview the 3 x 3
// sample in a private document. Widget-free.
#pragma once

#include "document/uVekset.h"
#include "writer/dialogs/tables/CellGrid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tables {

// What colours a new table besides its look.
struct TTableColours {
    bool Border = false;
    bool UseImage = false;               // "image" rather than "color"
    std::uint32_t MainColour = 0xFFC0A0; // red 160, green 192, blue 255
    std::uint32_t SecondColour = 0xFFF0E0;
};

// A new live table object of Document, unregistered: the look, counts and border, percent columns of
// 100 div Cols each, and for looks other than "Simple" the cell grid. PictureSlot (-1 none) is the main
// background when Colours.UseImage is set.
std::unique_ptr<TVekoggetto> BuildTable(TVekset &document, int rows, int pictureSlot, int look, int cols,
                                        const TTableColours &colours);

// Picks a picture of the main document (pick mode of the picture dialog): a registered picture or a new one;
// nothing when cancelled.
using TPicturePick = std::function<std::optional<TVekPictureResult>(TVekoggetto *preset)>;

class TFnewTabModel {
public:
    static constexpr int kMinRows = 1, kMaxRows = 200, kMinCols = 1, kMaxCols = 50;
    static constexpr const char *kCaption = "New table";

    int Rows = 3;
    int Cols = 3;
    int Look = 0;
    TTableColours Colours;
    // The chosen picture (its own while it is not registered in the main document).
    TVekPictureResult Picture;
    TPicturePick PickPicture;

    // The table OK built (unregistered, the caller inserts it); nothing before OK.
    std::unique_ptr<TVekoggetto> Result;

    void SetRows(int value);
    void SetCols(int value);
    // "Choose image": "image" is selected even when the pick is cancelled.
    void ChooseImage();
    // "Choose color": the main colour, and "color" selected.
    void ChooseMainColour(std::uint32_t colour);
    void ChooseSecondColour(std::uint32_t colour) { Colours.SecondColour = colour; }

    // The sample's page text for a table of 3 x 3 whose object is Table.
    static std::string PreviewText(ObjectId table);
    // Clears Preview and builds the sample in it: the picture copied over, the 3 x 3 table and the page in
    // slot 0 that shows it.
    void BuildPreview(TVekset &preview);
    // OK (and a double click on a look): a chosen picture is registered in Main when the look uses cells, and
    // the table is built in Main.
    void Ok(TVekset &main);
};

} // namespace tables
