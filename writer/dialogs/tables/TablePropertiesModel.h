// The table-properties dialog's logic: the table's width, borders and background, and for the cell that holds
// the caret its background (applied to the cell, its row or column, or every other one) and its column's size.
// The table's control comes in through TTableHost, so the dialog runs the same on a page and in tests.
// Widget-free.
#pragma once

#include "document/uVekset.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/tables/CellGrid.h"
#include "writer/dialogs/tables/NewTableModel.h"

#include <functional>
#include <optional>
#include <string>

namespace tables {

// What the dialog asks of the table on its page.
struct TTableHost {
    std::function<void()> BeginModify;      // records "Modify table"
    std::function<int()> AvailableWidth;    // the width of the text box that holds the table
    std::function<void(int width)> Arrange; // the table arranged over Width pixels from its record
    std::function<void()> LoadCellBackgrounds;
    std::function<void()> RelayoutInBox;
    // Writes the "Html" tab's text into the table's secondary stream when it was modified.
    std::function<void(TVekoggetto &table)> WriteTagAttributes;
};

// "Background:" of either tab.
struct TBackgroundChoice {
    enum Kind : int { Transparent = 0, Image = 1, Solid = 2 }; // "Trasparente", "Immagine", "Colore"
    Kind What = Transparent;
    std::uint32_t Colour = 0xFFFFFF;
    TVekPictureResult Picture; // the chosen picture; its own while not registered

    // The code a table or cell stores: -1, 0x03000000 + slot (the picture registered in Document first), or the
    // colour, also for "Immagine" without a picture.
    std::int32_t Code(TVekset &document);
    // Shows Code: a picture slot of Document, a colour or nothing.
    void Show(std::int32_t code, TVekset &document);
};

class TFtabelleModel {
public:
    static constexpr const char *kCaption = "Table properties";
    static constexpr const char *kNoTable = "OggettoTabella NIL";
    static constexpr int kMaxPixels = 10000;
    static constexpr int kMaxInternalBorder = 255; // a byte of the record
    enum class Tab { Table, Cell, Html };

    TTableHost Host;
    TPicturePick PickPicture;
    // The "Html" tab's reference buttons: the main window's picture or link dialog in pick mode.
    wrapper::TReferencePick PickReference;

    // Table tab.
    TBackgroundChoice TableBackground;
    int InternalBorder = 0;
    int Spacing = 0;
    bool BorderOn = false;
    int BorderWidth = 0;
    bool Percent = true;
    int XSize = 100;
    // Cell tab (offered with a caret cell only).
    TBackgroundChoice CellBackground;
    TApplyMode Apply = TApplyMode::None;
    int ColumnKind = 0; // "percentuale", "fissa", "libera"
    int ColumnSize = 0;
    Tab Active = Tab::Table;

    // Loads the table, with the caret cell's row and column when the caret is in one. False (after the error box
    // "OggettoTabella NIL") without a table.
    bool Load(TVekoggetto *table, std::optional<std::pair<int, int>> caretCell);
    bool CellTabOffered() const { return cell_.has_value(); }
    TVekoggetto *Table() const { return table_; }

    void SetInternalBorder(int value);
    void SetSpacing(int value);
    void SetBorderChecked(bool on);
    void SetBorderWidth(int value);
    void SetXSize(int value);
    // The picture button of a tab: the picture dialog; after OK "Immagine". True when a picture was chosen.
    bool ChoosePicture(Tab tab);
    // The colour button after the colour dialog's OK: "Colore".
    void ChooseColour(Tab tab, std::uint32_t colour);
    // "Background:" chosen by hand; "Immagine" opens the picture dialog.
    void ChooseKind(Tab tab, TBackgroundChoice::Kind kind);

    // Writes everything into the table (one undo entry first) and lays it out again.
    void Ok();

private:
    TBackgroundChoice &choice(Tab tab) { return tab == Tab::Cell ? CellBackground : TableBackground; }
    void touchCell(Tab tab);
    TVekoggetto *table_ = nullptr;
    std::optional<std::pair<int, int>> cell_;
};

} // namespace tables
