/*
 * Keeps the fixed list of dialog windows and turns it into a Markdown page. The list is built on
 * the first request, each row passing through a helper that puts the common folder in front of its
 * two header paths, and callers then share that one read-only list. The page maker works only from
 * the list it is handed, so equal rows give equal text. The class name is the key of a row: the
 * index test rejects a repeated one, and the gallery test uses it to find how to build the window.
 */
#include "writer/dialogs/gallery/DialogTable.h"

namespace gallery {

namespace {

// Relative to the source root, where the index test looks for the files. The closing slash has to
// stay, since the rest of the path is appended as it is.
constexpr const char *kDir = "writer/dialogs/";

// The two paths are given from the dialogs folder: "print/PrintDialogModel.h" comes out as
// "writer/dialogs/print/PrintDialogModel.h". They are std::string because kDir is a plain pointer,
// and + needs a string on one side.
TDialogEntry row(const char *menu, const char *className, const std::string &model, const std::string &view)
{
    // Filled by position, so the order must follow the fields of TDialogEntry. All four are
    // strings, and a swapped pair would still compile.
    return {menu, className, kDir + model, kDir + view};
}

} // namespace

// The reference stays valid until the program ends, so callers may loop over it or keep pointers
// to its rows.
const std::vector<TDialogEntry> &DialogTable()
{
    // Row order is the order of the page and of the rendering. A long menu text is split into
    // neighbouring literals that join with nothing between them, so the space at the end of a
    // piece such as "Search > " is part of the text. A new row also needs a factory in the gallery
    // test under the same class name, and a fresh docs/DIALOGS.md.
    static const std::vector<TDialogEntry> table = {
        row("File > Print...; File > Predefined page order - TOC...; Glassleaf: File > Print...", "TFprint",
            "print/PrintDialogModel.h", "print/PrintDialogView.h"),
        row("Search > Search...; Search > Search / Replace...; Search > Search by keyword...; Glassleaf: Search > "
            "Search...",
            "TFcerca", "search/SearchWindowModel.h", "search/SearchWindowView.h"),
        row("the print dialog's Choose...; the export dialog's Browse...", "TFscegliPag", "choosers/PagePickerModel.h",
            "choosers/PagePickerView.h"),
        row("File > New from...", "TFNewHyp", "choosers/ChoosersModel.h", "links/NewHypertextView.h"),
        row("File > Search file...", "TFTrovaFile", "choosers/FileSearchModel.h", "choosers/ChoosersView.h"),
        row("a command's choice among a list", "TFlist", "choosers/ChoosersModel.h", "choosers/ChoosersView.h"),
        row("the errors of an import or export", "TFlistErr", "choosers/ChoosersModel.h", "choosers/ChoosersView.h"),
        row("opening an HTML page", "TFScegliApriHtml", "choosers/ChoosersModel.h", "choosers/ChoosersView.h"),
        row("Insert > Link...; Insert > New page...; File > Add new page...; Insert > Paste page from...; Hypertext > "
            "Go to page > Select page from preview...; Hypertext > All hypertext pages...",
            "TFCollega",
            "links/LinkDialogModel.h", "links/LinkDialogView.h"),
        row("Insert > Page functions > Open/close windows...; Image > Define special link...", "TFLinkSpec",
            "links/SpecialLinkModel.h", "links/SpecialLinkView.h"),
        row("Insert > Annotations...; Insert > Html > Within text...", "TFcommenti", "links/InsertObjectModel.h",
            "links/SpecialLinkView.h"),
        row("Hypertext > Hypertext search...; Tools > Link diagram...", "TFricerca", "links/LinkExplorerModel.h",
            "links/LinkExplorerView.h"),
        row("the window tab of the link dialogs", "TFdatiFinestra", "panels/WindowAttributesModel.h",
            "panels/WindowAttributesPanel.h"),
        row("the HTML tab of the property dialogs", "TWrapperPanel", "panels/RawHtmlPanelModel.h",
            "panels/RawHtmlPanel.h"),
        row("Insert > Image/map...", "TFimmagini", "pictures/InsertImageModel.h", "pictures/InsertImageView.h"),
        row("Image > Properties...", "TFPropImm", "pictures/ImagePropertiesModel.h", "pictures/ImagePropertiesView.h"),
        row("pasting a picture from the clipboard", "TFimgFromClip", "pictures/ClipboardPictureModel.h",
            "pictures/ClipboardPictureView.h"),
        row("Image > Edit...", "TFeditImg", "pictures/ImageEditModel.h", "pictures/ClipboardPictureView.h"),
        row("Hypertext > Images - files - link archive and erase...; File > All pages...; Hypertext > Delete "
            "pages...",
            "TFalbum", "pictures/AlbumModel.h", "pictures/AlbumView.h"),
        row("the album's delete buttons", "TFCancella", "pictures/DeleteObjectsModel.h", "pictures/AlbumView.h"),
        row("Insert > Table...", "TFnewTab", "tables/NewTableModel.h", "tables/TableDialogsView.h"),
        row("Table > Table/cell properties...", "TFtabelle", "tables/TablePropertiesModel.h",
            "tables/TableDialogsView.h"),
        row("Table > Add...", "TFaggInTab", "tables/AddRowsColumnsModel.h", "tables/TableDialogsView.h"),
        row("Format > Styles...; Format > Paragraph style...; Format > New style...", "TFstili", "styles/StylesModel.h",
            "styles/StyleDialogsView.h"),
        row("the styles dialog's Import", "TFimpStili", "styles/StyleImportModel.h", "styles/StyleDialogsView.h"),
        row("choosing the caret paragraph's own style", "TFstileRif", "styles/StyleChoiceModel.h",
            "styles/StyleDialogsView.h"),
        row("Format > Font...; the format tool bar's Font", "TFfont", "styles/FontDialogModel.h",
            "styles/FontDialogView.h"),
        row("Insert > Animation/sound...", "TFmultimedia", "media/MultimediaModel.h", "media/MultimediaView.h"),
        row("Hypertext > Keywords...", "TFKeywords", "pages/KeywordsModel.h", "pages/KeywordsView.h"),
        row("Edit > Symbol...", "TFInsSym", "pages/SymbolTableModel.h", "pages/SymbolTableView.h"),
        row("Hypertext > Slides...", "TFslides", "pages/SlidesModel.h", "pages/SlidesView.h"),
        row("Insert > Contents...", "TFindice", "pages/ContentsModel.h", "pages/ContentsView.h"),
        row("Insert > Anchor (its number)", "TFancora", "pages/ContentsModel.h", "pages/ContentsView.h"),
        row("Format > Page properties, background...; Format > Header and footer...", "TFpropTesto",
            "pages/PagePropertiesModel.h", "pages/PagePropertiesView.h"),
        row("Insert > Floating frame...; Floating frame > Properties...", "TFFloat", "pages/FloatingFrameModel.h",
            "pages/FloatingFrameView.h"),
        row("Format > Load frameset layout...", "TFpropCorn", "pages/FrameSetEditorModel.h",
            "pages/FrameSetEditorView.h"),
        row("File > Save other formats / export pages...; File > Export Html...; File > Export WinHelp...; File > "
            "Export Html Help...",
            "TFexp", "convert/ExportDialogModel.h", "convert/ExportDialogView.h"),
        row("Edit > Import pages...", "TFimp", "convert/ImportDialogModel.h", "convert/ImportDialogView.h"),
    };
    return table;
}

// An empty table gives the introduction and the column headings with no rows.
std::string DialogIndex(const std::vector<TDialogEntry> &table)
{
    // The index test compares this text with docs/DIALOGS.md byte for byte, so even a changed
    // space here makes the stored page stale. The empty line before the headings and the dashed
    // line after them are what make Markdown read the rows as a table.
    std::string page = "# Dialogs\n\n"
                       "Generated from the dialog gallery's table (writer/dialogs/gallery/DialogTable.cpp); a test "
                       "fails when this page and the table differ or when a file it names is missing. Each row is a "
                       "window of the writer or the reader: what opens it, its class, the file of its logic (no "
                       "widgets) and the file of its window.\n\n"
                       "| Menu item | Class | Model | View |\n|---|---|---|---|\n";
    // The TFNewHyp row, for example, becomes "| File > New from... | `TFNewHyp` |
    // `writer/dialogs/choosers/ChoosersModel.h` | `writer/dialogs/links/NewHypertextView.h` |".
    // Values go in unescaped, so a menu text must not hold a "|", which would begin another
    // column.
    for (const TDialogEntry &e : table)
        page += "| " + e.Menu + " | `" + e.ClassName + "` | `" + e.Model + "` | `" + e.View + "` |\n";
    return page;
}

} // namespace gallery
