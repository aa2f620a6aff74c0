#include "writer/dialogs/gallery/DialogTable.h"

namespace gallery {

namespace {

constexpr const char *kDir = "writer/dialogs/";

TDialogEntry row(const char *menu, const char *className, const std::string &model, const std::string &view)
{
    return {menu, className, kDir + model, kDir + view};
}

} // namespace

const std::vector<TDialogEntry> &DialogTable()
{
    static const std::vector<TDialogEntry> table = {
        row("File > Print...; File > Predefined page order - TOC...; Glassleaf: File > Print...", "TFprint",
            "u3printF.h", "u3printFView.h"),
        row("Search > Search...; Search > Search / Replace...; Search > Search by keyword...; Glassleaf: Search > "
            "Search...",
            "TFcerca", "u3cercaF.h", "u3cercaFView.h"),
        row("Hypertext > Go to page > Select page from preview...; Hypertext > All hypertext pages...; the print "
            "dialog's Choose...",
            "TFscegliPag", "u3scegliPagF.h", "u3scegliPagFView.h"),
        row("File > New from...", "TFNewHyp", "u3choosersModel.h", "u3newHypView.h"),
        row("File > Search file...", "TFTrovaFile", "u3trovaFileModel.h", "u3choosersView.h"),
        row("a command's choice among a list", "TFlist", "u3choosersModel.h", "u3choosersView.h"),
        row("the errors of an import or export", "TFlistErr", "u3choosersModel.h", "u3choosersView.h"),
        row("opening an HTML page", "TFScegliApriHtml", "u3choosersModel.h", "u3choosersView.h"),
        row("Insert > Link...; Insert > New page...; File > Add new page...; Insert > Paste page from...", "TFCollega",
            "u3collegaModel.h", "u3collegaView.h"),
        row("Insert > Page functions > Open/close windows...; Image > Define special link...", "TFLinkSpec",
            "u3linkSpecModel.h", "u3linkSpecView.h"),
        row("Insert > Annotations...; Insert > Html > Within text...", "TFcommenti", "u3commentiModel.h",
            "u3linkSpecView.h"),
        row("Hypertext > Hypertext search...; Tools > Link diagram...", "TFricerca", "u3ricercaModel.h",
            "u3ricercaView.h"),
        row("the window tab of the link dialogs", "TFdatiFinestra", "u3datiFinestraModel.h", "u3datiFinestra.h"),
        row("the HTML tab of the property dialogs", "TWrapperPanel", "uWrapperPanelModel.h", "uWrapperPanel.h"),
        row("Insert > Image/map...", "TFimmagini", "u3immaginiModel.h", "u3immaginiView.h"),
        row("Image > Properties...", "TFPropImm", "u3propImmModel.h", "u3propImmView.h"),
        row("pasting a picture from the clipboard", "TFimgFromClip", "u3imgFromClipModel.h", "u3imgFromClipView.h"),
        row("Image > Edit...", "TFeditImg", "u3editImgModel.h", "u3imgFromClipView.h"),
        row("Hypertext > Images - files - link archive and erase...; File > All pages...; Hypertext > Delete "
            "pages...",
            "TFalbum", "u3albumModel.h", "u3albumView.h"),
        row("the album's delete buttons", "TFCancella", "u3cancellaModel.h", "u3albumView.h"),
        row("Insert > Table...", "TFnewTab", "u3newTabModel.h", "u3tablesView.h"),
        row("Table > Table/cell properties...", "TFtabelle", "u3tabelleModel.h", "u3tablesView.h"),
        row("Table > Add...", "TFaggInTab", "u3aggInTabModel.h", "u3tablesView.h"),
        row("Format > Styles...; Format > Paragraph style...; Format > New style...", "TFstili", "u3stiliModel.h",
            "u3stiliView.h"),
        row("the styles dialog's Import", "TFimpStili", "u3impStiliModel.h", "u3stiliView.h"),
        row("choosing the caret paragraph's own style", "TFstileRif", "u3stileRifModel.h", "u3stiliView.h"),
        row("Insert > Animation/sound...", "TFmultimedia", "u3multimediaModel.h", "u3multimediaView.h"),
        row("Hypertext > Keywords...", "TFKeywords", "u3keywordsModel.h", "u3keywordsView.h"),
        row("Edit > Symbol...", "TFInsSym", "u3insSymModel.h", "u3insSymView.h"),
        row("Hypertext > Slides...", "TFslides", "u3slidesModel.h", "u3slidesView.h"),
        row("Insert > Contents...", "TFindice", "u3indiceModel.h", "u3indiceView.h"),
        row("Insert > Anchor (its number)", "TFancora", "u3indiceModel.h", "u3indiceView.h"),
        row("Format > Page properties, background...; Format > Header and footer...", "TFpropTesto",
            "u3propTestoModel.h", "u3propTestoView.h"),
        row("Insert > Floating frame...; Floating frame > Properties...", "TFFloat", "u3floatModel.h", "u3floatView.h"),
        row("Format > Load frameset layout...", "TFpropCorn", "u3propCornModel.h", "u3propCornView.h"),
        row("File > Save other formats / export pages...; File > Export Html...; File > Export WinHelp...; File > "
            "Export Html Help...",
            "TFexp", "u3expF.h", "u3expFView.h"),
        row("Edit > Import pages...", "TFimp", "u3impF.h", "u3impFView.h"),
    };
    return table;
}

std::string DialogIndex(const std::vector<TDialogEntry> &table)
{
    std::string page = "# Dialogs\n\n"
                       "Generated from the dialog gallery's table (writer/dialogs/gallery/DialogTable.cpp); a test "
                       "fails when this page and the table differ or when a file it names is missing. Each row is a "
                       "window of the writer or the reader: what opens it, its class, the file of its logic (no "
                       "widgets) and the file of its window.\n\n"
                       "| Menu item | Class | Model | View |\n|---|---|---|---|\n";
    for (const TDialogEntry &e : table)
        page += "| " + e.Menu + " | `" + e.ClassName + "` | `" + e.Model + "` | `" + e.View + "` |\n";
    return page;
}

} // namespace gallery
