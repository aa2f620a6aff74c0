#include "writer/app/WriterCommands.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One row per item, in the order the window shows them: the menu bar's menus left to right, then the tool bar
// buttons no menu holds. A row without a function is an item that runs nothing yet.
namespace {

// What the builder needs besides the rows' text: the tool bars that show menu items too, the separators, the
// exclusive groups and the icons.
void placeRows(std::vector<plat::CommandRow> &rows)
{
    // The tool bars' buttons besides their own rows: a menu item a bar shows too. An ordered bar lists all its
    // buttons left to right, its own rows among them: the main bar the file commands, the history, search, clipboard
    // and undo, then the mode switch and the ebook package; the page bar a new page, then the page's properties,
    // keywords and frame set. The other bars show their menu items after their own buttons.
    struct Bar {
        const char *name;
        bool ordered;
        std::vector<const char *> ids;
    };
    const Bar bars[] = {
        {"Toolbar Main",
         true,
         {"file.new-ebook", "file.open-ebook", "file.save-ebook", "file.print", "toolbar-main.export",
          "toolbar-main.previous", "toolbar-main.next", "toolbar-main.search-by-keyword", "toolbar-main.cut",
          "toolbar-main.copy", "toolbar-main.paste", "toolbar-main.undo", "toolbar-main.undo-list", "toolbar-main.redo",
          "toolbar-main.edit-preview", "file.save-sfx-exe-ebook", "toolbar-main.show-frames"}},
        {"Toolbar Page",
         true,
         {"insert.new-page", "format.page-properties-background", "hypertext.keywords",
          "format.advanced-frameset-manager"}},
        {"Toolbar Insert",
         false,
         {"insert.image-map", "insert.table", "insert.animation-sound", "insert.floating-frame"}},
        {"Toolbar Image", false, {"image.properties", "image.edit", "image.add-click-area-hot-spot"}},
        {"Toolbar Table",
         false,
         {"table.delete-column", "table.delete-row", "table.table-cell-properties", "table.add-column", "table.add-row",
          "table.add"}},
        {"Toolbar Floating frame",
         false,
         {"floating-frame.properties", "floating-frame.edit", "floating-frame.previous"}},
    };
    const std::set<std::string> separated{"file.save-ebook",
                                          "file.print",
                                          "file.exit",
                                          "edit.cut",
                                          "edit.symbol",
                                          "edit.read-only",
                                          "tools.page-spell-check",
                                          "tools.toolbars",
                                          "help.contact-us-online",
                                          "help.info",
                                          "toolbar-main.previous",
                                          "popup-page-change.go-to-header"};
    const std::map<std::string, std::string> icons{
        {"file.new-ebook", "document-new"},
        {"file.open-ebook", "document-open"},
        {"file.save-ebook", "document-save"},
        {"file.save-as", "document-save-as"},
        {"file.print", "document-print"},
        {"file.exit", "application-exit"},
        {"hypertext.previous-page", "go-previous"},
        {"hypertext.next-page", "go-next"},
        {"toolbar-main.previous", "go-previous"},
        {"toolbar-main.next", "go-next"},
        {"toolbar-main.search-by-keyword", "edit-find"},
        {"toolbar-main.cut", "edit-cut"},
        {"toolbar-main.copy", "edit-copy"},
        {"toolbar-main.paste", "edit-paste"},
        {"toolbar-main.undo", "edit-undo"},
        {"toolbar-main.redo", "edit-redo"},
        {"edit.cut", "edit-cut"},
        {"edit.copy", "edit-copy"},
        {"edit.paste", "edit-paste"},
        {"edit.undo", "edit-undo"},
        {"edit.redo", "edit-redo"},
        {"search.search", "edit-find"},
        {"search.search-replace", "edit-find-replace"},
        {"toolbar-format.font", "preferences-desktop-font"},
        {"toolbar-format.bold", "format-text-bold"},
        {"toolbar-format.italic", "format-text-italic"},
        {"toolbar-format.link", "insert-link"},
        {"toolbar-paragraphs.align-left", "format-justify-left"},
        {"toolbar-paragraphs.center", "format-justify-center"},
        {"toolbar-paragraphs.align-right", "format-justify-right"},
        {"toolbar-paragraphs.justified", "format-justify-fill"},
        {"toolbar-paragraphs.reduce-indent", "format-indent-less"},
        {"toolbar-paragraphs.increase-indent", "format-indent-more"},
        {"insert.image-map", "insert-image"},
        {"insert.new-page", "document-new"},
    };
    for (plat::CommandRow &row : rows) {
        for (const Bar &bar : bars)
            for (std::size_t place = 0; place < bar.ids.size(); ++place)
                if (row.Id == bar.ids[place]) {
                    if (row.Menu != bar.name)
                        row.AlsoOn = bar.name;
                    if (bar.ordered)
                        row.ToolbarPlace = static_cast<int>(place);
                }
        row.Separated = row.Separated || separated.count(row.Id) != 0;
        if (const auto icon = icons.find(row.Id); icon != icons.end())
            row.Icon = icon->second;
        if (row.Menu == "Toolbar Paragraphs" && row.Caption != "Bullet list" && row.Caption != "Numbered list" &&
            row.Id != "toolbar-paragraphs.reduce-indent" && row.Id != "toolbar-paragraphs.increase-indent" &&
            row.Id != "toolbar-paragraphs.style")
            row.Group = "align";
    }
}

// The rows of the pop-ups a right click on the page shows, menu by menu in the order they show their items.
std::vector<plat::CommandRow> popupRows()
{
    const std::string pages = "writer/app/uPageCommandsView.cpp", objects = "writer/app/uObjectPropsView.cpp",
                      linkDialogs = "writer/app/uLinkDialogCommandsView.cpp",
                      links = "writer/app/uLinkCommandsView.cpp", browse = "writer/app/uPageBrowseView.cpp";
    const std::string pageProperties = "writer/dialogs/pages/PagePropertiesView",
                      frameSetEditor = "pages.frame-set-manager";
    std::vector<plat::CommandRow> rows;
    // Menu is the pop-up's name in the table, Prefix its ids' ("popup-table"); Sub a nested menu of it.
    std::string menu, prefix;
    const auto add = [&](const std::string &id, const std::string &caption, const std::string &file,
                         const std::string &handler, const std::string &dialog = "", bool separated = false,
                         const std::string &sub = "") {
        plat::CommandRow row{
            prefix + "." + id, "Popup " + menu + (sub.empty() ? "" : " > " + sub), caption, "", file, handler, dialog};
        row.Separated = separated;
        rows.push_back(std::move(row));
    };
    const auto open = [&](const char *name, const char *idPrefix) {
        menu = name;
        prefix = idPrefix;
    };
    // Cut, copy and paste of what the page host has selected, as the Edit menu's.
    const auto clipboard = [&] {
        add("cut", "Cu&t", "writer/app/uEditCommandsView.cpp", "EditCut", "", true);
        add("copy", "&Copy", "writer/app/uEditCommandsView.cpp", "EditCopy");
        add("paste", "&Paste", "writer/app/uEditCommandsView.cpp", "EditPaste");
    };
    // The frames' menus end alike: the clipboard, the page's background, the whole text.
    const auto frameTail = [&] {
        clipboard();
        add("copy-background", "Copy &background in clipboard", pages, "CopiaSfondoincartellaappuntiClick", "", true);
        add("select-all", "&Select all", pages, "Selezionatutto3Click");
    };
    const auto quickLinkCover = [&] {
        add("cover", "Cover", browse, "Handlers.QuickSpecialLinkCover", "", false, "&Quick special link to");
    };

    open("ChildFrame", "popup-child-frame");
    add("page-properties", "&Page properties, background...", pages, "DiPagina1Click", pageProperties);
    add("choose-page-in-frame", "&Choose page in frame...", pages, "DiPagina1Click", pageProperties);
    add("edit-frame", "&Edit frame...", pages, "Editacornicedasola1Click");
    add("save-frameset-layout", "Save &frameset layout...", pages, "SalvaDispCorniciClick");
    add("load-frameset-layout", "&Load frameset layout...", pages, "CaricadisposizionecorniciClick", frameSetEditor);
    frameTail();

    open("SingleFrame", "popup-single-frame");
    add("page-properties", "&Page properties, background...", pages, "DiPagina1Click", pageProperties);
    add("load-frameset-layout", "&Load frameset layout...", pages, "CaricadisposizionecorniciClick", frameSetEditor);
    frameTail();

    open("Table", "popup-table");
    add("table-cell-properties", "&Table/cell properties", objects, "ProprietaTabellaClick", "tables.properties");
    add("select-table", "Select &table", objects, "Selezionatabella1Click");
    add("add-column", "&Add column", objects, "AddColClick", "", false, "Colu&mns...");
    add("delete-column", "&Delete column", objects, "Eliminacolonna1Click", "", false, "Colu&mns...");
    add("add-row", "&Add row", objects, "AddRowClick", "", false, "&Rows...");
    add("delete-row", "&Delete row", objects, "Eliminariga1Click", "", false, "&Rows...");
    add("add", "&Add...", objects, "Aggiungi1Click", "tables.add");
    add("page-properties", "Pa&ge properties...", pages, "DiPagina1Click", pageProperties);
    clipboard();
    add("select-text-in-cell", "&Select text in cell", pages, "Selezionatutto3Click", "", true);
    add("copy-background", "Copy &background in clipboard", pages, "CopiaSfondoincartellaappuntiClick");

    for (const auto &[name, idPrefix] : {std::pair{"Simple", "popup-simple"}, std::pair{"Input", "popup-input"}}) {
        open(name, idPrefix);
        add("properties", "&Properties...", objects, "EditObjectProperties");
        add("go-to-related-page", "&Go to related page...", "writer/app/uObjectPopupsView.cpp", "GoToRelatedPage");
        clipboard();
    }

    open("Floating", "popup-floating");
    add("properties", "&Properties...", objects, "ProprietaFloatingClick", "writer/dialogs/pages/FloatingFrameView");
    add("edit", "&Edit...", objects, "EditaFloatingClick");
    add("previous", "P&revious...", objects, "PrecedenteFloatClick");
    clipboard();

    open("Button", "popup-button");
    add("properties", "&Properties...", objects, "EditObjectProperties");
    add("follow-link", "&Follow link...", objects, "SeguicollegamentoBtnClick");
    clipboard();

    open("Header", "popup-header");
    add("go-to-header", "Go to &header", browse, "GoToHeaderOrFooter");
    add("go-to-footer", "Go to &footer", browse, "GoToHeaderOrFooter");
    add("header-and-footer", "H&eader and footer...", pages, "DiPagina1Click", pageProperties);

    open("SpecialLink", "popup-special-link");
    add("link-properties", "&Link properties...", linkDialogs, "Proprietcollegamento1Click");
    add("follow-link", "&Follow link", links, "SeguicollegamentoClick");
    clipboard();

    open("GeneralLink", "popup-general-link");
    add("follow-link", "Follow lin&k", links, "SeguicollegamentoClick");
    add("edit-file", "Edit file...", links, "EditFileClick", "writer/dialogs/pictures/AlbumView");
    clipboard();

    open("Image", "popup-image");
    add("image-properties", "&Image properties...", objects, "ProprietImmag1Click",
        "writer/dialogs/pictures/ImagePropertiesView");
    add("edit", "&Edit...", objects, "EditaImgClick", "writer/dialogs/pictures/ClipboardPictureView");
    add("100", "100%", objects, "ImgPercentClick");
    add("50", "50%", objects, "ImgPercentClick");
    add("add-area-hot-spot", "&Add area / hot spot", objects, "AddClickZoneClick");
    add("follow-link", "&Follow link", linkDialogs, "Segui1Click", "", true);
    add("define-link", "&Define link...", linkDialogs, "LinkImmagineClick");
    add("define-special-link", "D&efine special link...", linkDialogs, "DefCollSpecImageClick");
    quickLinkCover();
    clipboard();

    open("Zone", "popup-zone");
    add("follow-link", "&Follow link", linkDialogs, "SeguiCollZoneClick");
    add("define-link", "&Define link...", linkDialogs, "LinkZoneClick");
    add("define-special-link", "D&efine special link...", links, "DefCollSpecZoneClick");
    add("define-link-to-last-inserted-anchor", "Define link to last inserted anchor", links,
        "Definiscicollancora1Click");
    quickLinkCover();
    add("bring-to-front", "&Bring to front", objects, "PrimoPianoClick", "", true);
    add("send-to-back", "&Send to back", objects, "SecondoPianoClick");
    clipboard();
    return rows;
}

} // namespace

const plat::ProgramCommands &WriterCommands()
{
    static const plat::ProgramCommands table = [] {
        plat::ProgramCommands t{
            "Penmoor",
            {
                {"file.new-ebook", "&File", "&New ebook", "Ctrl+N", "writer/app/WriterFileCommands.cpp", "FileNew", ""},
                {"file.open-ebook", "&File", "&Open ebook", "Ctrl+O", "writer/app/WriterFileCommands.cpp", "FileOpen",
                 ""},
                {"file.new-from", "&File", "Ne&w from...", "", "writer/app/WriterCommandHandlers.cpp",
                 "TWriterDialogs::NewHypertext", "writer/dialogs/links/NewHypertextView"},
                {"file.new-ebook-importing-doc-rtf", "&File", "New ebook importing .doc; .rtf; ...", "",
                 "writer/app/uConvertCommands.cpp", "TConvertDialogs::NewEbookImporting", ""},
                {"file.search-file", "&File", "Search &file...", "", "writer/app/WriterCommandHandlers.cpp",
                 "TWriterDialogs::FileSearch", "writer/dialogs/choosers/ChoosersView"},
                {"file.save-ebook", "&File", "&Save ebook", "Ctrl+S", "writer/app/WriterFileCommands.cpp", "FileSave",
                 ""},
                {"file.save-as", "&File", "Save &as...", "", "writer/app/WriterFileCommands.cpp", "FileSaveAs", ""},
                {"file.save-as-template", "&File", "Save as template...", "", "writer/app/WriterFileCommands.cpp",
                 "SaveAsTemplate", ""},
                {"file.save-sfx-exe-ebook", "&File", "Save SFX .exe ebook", "", "writer/app/u3MainFormTools.cpp",
                 "SaveSFXebook1Click", ""},
                {"file.save-other-formats-export-pages", "&File", "Save other formats / e&xport pages...", "",
                 "writer/app/WriterCommandHandlers.cpp", "TWriterDialogs::Export",
                 "writer/dialogs/convert/ExportDialogView"},
                {"file.export-html", "&File", "Export &Html...", "", "writer/app/WriterCommandHandlers.cpp",
                 "TWriterDialogs::Export", "writer/dialogs/convert/ExportDialogView"},
                {"file.export-winhelp", "&File", "Export &WinHelp...", "", "writer/app/WriterCommandHandlers.cpp",
                 "TWriterDialogs::Export", "writer/dialogs/convert/ExportDialogView"},
                {"file.export-html-help", "&File", "Export H&tml Help...", "", "writer/app/WriterCommandHandlers.cpp",
                 "TWriterDialogs::Export", "writer/dialogs/convert/ExportDialogView"},
                {"file.print", "&File", "&Print...", "", "writer/app/WriterFileCommands.cpp", "FilePrint",
                 "writer/dialogs/print/PrintDialogView"},
                {"file.print-all", "&File", "Print all", "", "writer/app/WriterFileCommands.cpp", "PrintAll", ""},
                {"file.print-current-page", "&File", "Print &current page", "", "writer/app/WriterFileCommands.cpp",
                 "PrintCurrentPage", ""},
                {"file.predefined-page-order-toc", "&File", "Predefined page &order - TOC...", "",
                 "writer/app/WriterFileCommands.cpp", "PageOrder", "writer/dialogs/print/PrintDialogView"},
                {"file.printer-setup", "&File", "Printer se&tup...", "", "writer/app/WriterFileCommands.cpp",
                 "PrinterSetup", ""},
                {"file.margins-setup", "&File", "&Margins setup...", "", "writer/app/WriterFileCommands.cpp",
                 "MarginsSetup", ""},
                {"file.exit", "&File", "&Exit", "", "writer/app/WriterFileCommands.cpp", "FileExit", ""},
                {"file.add-new-page", "&File", "Add new page...", "", "writer/app/uObjectCommandsView.cpp",
                 "NuovaPaginaClick", "writer/dialogs/links/LinkDialogView"},
                {"file.all-pages", "&File", "&All pages...", "", "writer/app/uPageCommandsView.cpp",
                 "Cancellapagine1Click", "writer/dialogs/pictures/AlbumView"},
                {"edit.undo", "&Edit", "&Undo", "Alt+Backspace", "writer/app/uEditCommandsView.cpp", "UndoButtonClick",
                 ""},
                {"edit.redo", "&Edit", "&Redo", "", "writer/app/uEditCommandsView.cpp", "", ""},
                {"edit.cut", "&Edit", "Cu&t", "", "writer/app/uEditCommandsView.cpp", "EditCut", ""},
                {"edit.copy", "&Edit", "&Copy", "", "writer/app/uEditCommandsView.cpp", "EditCopy", ""},
                {"edit.paste", "&Edit", "&Paste", "", "writer/app/uEditCommandsView.cpp", "EditPaste", ""},
                {"edit.symbol", "&Edit", "&Symbol...", "Shift+F2", "writer/app/uEditCommandsView.cpp", "Simbolo1Click",
                 "pages.symbol"},
                {"edit.import-pages", "&Edit", "&Import pages...", "", "writer/app/uEditCommandsView.cpp",
                 "Importa1Click", "writer/dialogs/convert/ImportDialogView"},
                {"edit.read-only", "&Edit", "&Read only", "F11", "writer/app/uEditCommandsView.cpp",
                 "Sololettura1Click", ""},
                {"edit.select-all", "&Edit", "&Select all", "Ctrl+F2", "writer/app/uPageCommandsView.cpp",
                 "Selezionabrano1Click", ""},
                {"search.search", "&Search", "&Search...", "Ctrl+F", "writer/app/uEditCommandsView.cpp",
                 "SearchOnWordPage", "writer/dialogs/search/SearchWindowView"},
                {"search.boolean-search", "&Search", "&Boolean search...", "", "writer/app/uEditCommandsView.cpp",
                 "SearchOnWordPage", "writer/dialogs/search/SearchWindowView"},
                {"search.search-replace", "&Search", "Search / &Replace...", "Ctrl+R",
                 "writer/app/uEditCommandsView.cpp", "SearchOnReplacePage", "writer/dialogs/search/SearchWindowView"},
                {"search.search-again-in-page", "&Search", "Search &again in page", "F3",
                 "writer/app/uEditCommandsView.cpp", "Ripetiultimaricerca1Click",
                 "writer/dialogs/search/SearchWindowView"},
                {"search.search-again-in-the-hypertext", "&Search", "Repeat in to the eboo&k", "F4",
                 "writer/app/uEditCommandsView.cpp", "Ripetinellipertesto1Click",
                 "writer/dialogs/search/SearchWindowView"},
                {"search.search-by-keyword", "&Search", "Search by &keyword...", "Ctrl+F3", "writer/app/u3MainForm.cpp",
                 "CercaKeyButtonClick", "writer/dialogs/search/SearchWindowView"},
                {"hypertext.previous-page", "&Hypertext", "P&revious page", "", "writer/app/u3MainForm.cpp",
                 "GoToHistoryItem", ""},
                {"hypertext.next-page", "&Hypertext", "&Next page", "", "writer/app/u3MainForm.cpp", "GoToHistoryItem",
                 ""},
                {"hypertext.page-1", "&Hypertext", "Page +1", "Ctrl++", "writer/app/uPageBrowseView.cpp",
                 "Pagina11Click", ""},
                {"hypertext.page-1-2", "&Hypertext", "Page -1", "Ctrl+-", "writer/app/uPageBrowseView.cpp",
                 "Pagina11Click", ""},
                {"hypertext.show-frames", "&Hypertext", "&Show frames", "", "writer/app/uPageCommandsView.cpp",
                 "Mostracornici1Click", ""},
                {"hypertext.select-page-from-preview", "&Hypertext > &Go to page", "&Select page from preview...", "",
                 "writer/app/uPageBrowseView.cpp", "ScegliDaAnteprima1Click", "writer/dialogs/links/LinkDialogView"},
                {"hypertext.all-hypertext-pages", "&Hypertext", "All h&ypertext pages...", "Ctrl+F12",
                 "writer/app/uPageBrowseView.cpp", "ScegliDaAnteprima1Click", "writer/dialogs/links/LinkDialogView"},
                {"hypertext.cover", "&Hypertext", "&Cover", "", "writer/app/uEditCommandsView.cpp",
                 "host().Navigator.ShowCoverPage", ""},
                {"hypertext.contents", "&Hypertext", "C&ontents", "", "writer/app/uEditCommandsView.cpp",
                 "host().Navigator.ShowContentsPage", ""},
                {"hypertext.reload-page", "&Hypertext", "Reload pa&ge", "", "writer/app/uEditCommandsView.cpp",
                 "ReloadPage", ""},
                {"hypertext.keywords", "&Hypertext", "&Keywords...", "Ctrl+K", "writer/app/uPageCommandsView.cpp",
                 "KeyPageButtonClick", "writer/dialogs/pages/KeywordsView"},
                {"hypertext.slides", "&Hypertext", "Sli&des...", "", "writer/app/uPageCommandsView.cpp", "Slides1Click",
                 "pages.slides"},
                {"hypertext.delete-pages", "&Hypertext", "&Delete pages...", "", "writer/app/uPageCommandsView.cpp",
                 "Cancellapagine1Click", "writer/dialogs/pictures/AlbumView"},
                {"hypertext.images-files-link-archive-and-erase", "&Hypertext",
                 "&Images - files - link archive and erase...", "F12", "writer/app/uPageCommandsView.cpp",
                 "Albumimmaginiefiles1Click", "writer/dialogs/pictures/AlbumView"},
                {"hypertext.see-toc-tree", "&Hypertext", "See &TOC tree", "", "writer/app/uContentsTree.cpp",
                 "Seetree1Click", ""},
                {"hypertext.current-hypertext-properties", "&Hypertext", "Current hypertext &properties...", "",
                 "writer/app/uOptionsCommands.cpp", "TToolCommands::Run", "writer/options/uDocumentOptionsView"},
                {"hypertext.password", "&Hypertext", "Pass&word...", "", "writer/app/uOptionsCommands.cpp",
                 "TToolCommands::Run", "writer/options/uDocumentOptionsView"},
                {"hypertext.hypertext-search", "&Hypertext", "&Hypertext search...", "",
                 "writer/app/uOptionsCommands.cpp", "TToolCommands::Run", "writer/dialogs/links/LinkExplorerView"},
                {"insert.paste-page-from", "&Insert", "Paste pa&ge from...", "", "writer/app/uFormatCommandsView.cpp",
                 "", "writer/dialogs/links/LinkDialogView"},
                {"insert.cover", "&Insert > &Quick special link to", "Cover", "", "writer/app/uPageBrowseView.cpp",
                 "QAction::triggered", ""},
                {"insert.autoreferenced-link", "&Insert", "Autore&ferenced link", "Shift+F6",
                 "writer/app/uLinkCommandsView.cpp", "TLinkCommands::Collegamentoautoreferente1Click", ""},
                {"insert.link-to-following-page", "&Insert", "Link to following page...", "",
                 "writer/app/uLinkCommandsView.cpp", "TLinkCommands::Linktofollowingpage1Click", ""},
                {"insert.link", "&Insert", "&Link...", "Ctrl+F5", "writer/app/uLinkDialogCommandsView.cpp",
                 "LinkButtonClick", "writer/dialogs/links/LinkDialogView"},
                {"insert.special-link", "&Insert", "&Special link...", "F5", "writer/app/uLinkDialogCommandsView.cpp",
                 "SpecialLinkSelection", ""},
                {"insert.link-to-shopping-cart", "&Insert", "Lin&k to shopping cart...", "",
                 "writer/app/uLinkDialogCommandsView.cpp", "SpecialLinkSelection", ""},
                {"insert.link-to-external-file", "&Insert", "Link to external file...", "",
                 "writer/app/uLinkDialogCommandsView.cpp", "LinkSelection", ""},
                {"insert.link-to-embedded-file", "&Insert", "Link to embedded file...", "",
                 "writer/app/uLinkDialogCommandsView.cpp", "LinkSelection", ""},
                {"insert.image-map", "&Insert", "&Image/map...", "Ctrl+I", "writer/app/uObjectCommandsView.cpp",
                 "ImageButtonClick", "writer/dialogs/pictures/InsertImageView"},
                {"insert.table", "&Insert", "&Table...", "Ctrl+T", "writer/app/uObjectCommandsView.cpp",
                 "TableButtonClick", "tables.new-table"},
                {"insert.animation-sound", "&Insert", "&Animation/sound...", "", "writer/app/uObjectCommandsView.cpp",
                 "AniButtonClick", "writer/dialogs/media/MultimediaView"},
                {"insert.flash", "&Insert", "Flash...", "", "writer/app/uObjectCommandsView.cpp", "", ""},
                {"insert.floating-frame", "&Insert", "&Floating frame...", "", "writer/app/uObjectCommandsView.cpp",
                 "FloatingButtonClick", "writer/dialogs/pages/FloatingFrameView"},
                {"insert.within-text", "&Insert > Html", "&Within text...", "Ctrl+H",
                 "writer/app/uObjectCommandsView.cpp", "InMezzoAlTestoClick", "writer/dialogs/links/SpecialLinkView"},
                {"insert.annotations", "&Insert", "Annota&tions...", "", "writer/app/uObjectCommandsView.cpp",
                 "InMezzoAlTestoClick", "writer/dialogs/links/SpecialLinkView"},
                {"insert.open-close-windows", "&Insert > Page functions", "&Open/close windows...", "",
                 "writer/app/uObjectCommandsView.cpp", "InMezzoAlTestoClick", "writer/dialogs/links/SpecialLinkView"},
                {"insert.slides", "&Insert > Page functions", "&Slides...", "", "writer/app/uPageCommandsView.cpp",
                 "DiPagina1Click", "writer/dialogs/pages/PagePropertiesView"},
                {"insert.custom-component", "&Insert", "&Custom component...", "", "writer/app/uObjectCommandsView.cpp",
                 "Componentepersonalizzato1Click", ""},
                {"insert.contents", "&Insert", "Contents...", "", "writer/app/uObjectCommandsView.cpp", "Indice1Click",
                 "pages.contents"},
                {"insert.anchor", "&Insert", "Anc&hor", "Shift+F5", "writer/app/uObjectCommandsView.cpp",
                 "Ancora1Click", ""},
                {"insert.new-page", "&Insert", "&New page...", "Ctrl+Shift+N", "writer/app/uObjectCommandsView.cpp",
                 "NuovaPaginaClick", "writer/dialogs/links/LinkDialogView"},
                {"format.font", "Fo&rmat", "&Font...", "", "writer/app/uFormatCommandsView.cpp", "SelectFont",
                 "styles.font"},
                {"format.normal", "Fo&rmat > &Superscript - Subscript", "N&ormal", "",
                 "writer/app/uFormatCommandsView.cpp", "SetVertPos", ""},
                {"format.superscript", "Fo&rmat > &Superscript - Subscript", "&Superscript", "",
                 "writer/app/uFormatCommandsView.cpp", "SetVertPos", ""},
                {"format.subscript", "Fo&rmat > &Superscript - Subscript", "S&ubscript", "",
                 "writer/app/uFormatCommandsView.cpp", "SetVertPos", ""},
                {"format.styles", "Fo&rmat", "&Styles...", "", "writer/app/uFormatCommandsView.cpp",
                 "StyleParButtonClick", "styles.styles"},
                {"format.paragraph-style", "Fo&rmat", "Paragraph s&tyle...", "", "writer/app/uFormatCommandsView.cpp",
                 "Stileparagrafo1Click", "styles.styles"},
                {"format.new-style", "Fo&rmat", "&New style...", "", "writer/app/uFormatCommandsView.cpp",
                 "Nuovostile1Click", "styles.styles"},
                {"format.reformat", "Fo&rmat", "&Reformat", "Ctrl+F6", "writer/app/uFormatCommandsView.cpp",
                 "ApplyComboStyle", ""},
                {"format.link-properties", "Fo&rmat", "Link &properties...", "",
                 "writer/app/uLinkDialogCommandsView.cpp", "Proprietcollegamento2Click", ""},
                {"format.follow-link-double-click", "Fo&rmat", "Follow lin&k (double click)", "F9",
                 "writer/app/uLinkDialogCommandsView.cpp", "Seguicollegamentodoppioclic1Click", ""},
                {"format.page-properties-background", "Fo&rmat", "&Page properties, background...", "Ctrl+F11",
                 "writer/app/uPageCommandsView.cpp", "DiPagina1Click", "writer/dialogs/pages/PagePropertiesView"},
                {"format.header-and-footer", "Fo&rmat", "&Header and footer...", "", "writer/app/uPageCommandsView.cpp",
                 "DiPagina1Click", "writer/dialogs/pages/PagePropertiesView"},
                {"format.no-header", "Fo&rmat", "No header", "Shift+F3", "writer/app/uPageCommandsView.cpp",
                 "Nessunaintestazione1Click", ""},
                {"format.no-footer", "Fo&rmat", "No footer", "Shift+F4", "writer/app/uPageCommandsView.cpp",
                 "Nessunpidipagina1Click", ""},
                {"format.advanced-frameset-manager", "Fo&rmat", "&Advanced frameset manager...", "",
                 "writer/app/uPageCommandsView.cpp", "PropCornClick", ""},
                {"format.load-frameset-layout", "Fo&rmat", "&Load frameset layout...", "",
                 "writer/app/uPageCommandsView.cpp", "CaricadisposizionecorniciClick", "pages.frame-set-manager"},
                {"tools.skin", "&Tools", "&Skin", "", "writer/app/uContentsTree.cpp", "Skin1Click", ""},
                {"tools.program-options", "&Tools", "&Program options...", "", "writer/app/uOptionsCommands.cpp",
                 "TToolCommands::Run", "writer/options/uProgramOptionsView"},
                {"tools.email-options", "&Tools", "E&mail options...", "", "writer/app/uOptionsCommands.cpp",
                 "TToolCommands::Run", "writer/shared/u3email"},
                {"tools.page-spell-check", "&Tools", "&Page spell check...", "F7", "writer/app/uOptionsCommands.cpp",
                 "TToolCommands::Run", "foundation/OxSpellerDialogView"},
                {"tools.hypertext-spell-check", "&Tools", "&Hypertext spell check...", "Ctrl+F7",
                 "writer/app/uOptionsCommands.cpp", "TToolCommands::Run", "foundation/OxSpellerDialogView"},
                {"tools.toolbars", "&Tools", "&Toolbars...", "", "writer/app/uOptionsCommands.cpp",
                 "TToolCommands::Run", "writer/options/uWindowsToolbarsView"},
                {"tools.windows", "&Tools", "&Windows...", "Alt+0", "writer/app/uOptionsCommands.cpp",
                 "TToolCommands::Run", "writer/options/uWindowsToolbarsView"},
                {"tools.link-diagram", "&Tools", "&Link diagram...", "", "writer/app/uOptionsCommands.cpp",
                 "TToolCommands::Run", "writer/dialogs/links/LinkExplorerView"},
                {"image.cover", "&Image > &Quick special link to", "Cover", "", "writer/app/uPageBrowseView.cpp",
                 "QAction::triggered", ""},
                {"image.define-link", "&Image", "&Define link...", "", "writer/app/uLinkDialogCommandsView.cpp",
                 "LinkImmagineClick", ""},
                {"image.define-special-link", "&Image", "D&efine special link...", "",
                 "writer/app/uLinkDialogCommandsView.cpp", "DefCollSpecImageClick", ""},
                {"image.follow-link", "&Image", "&Follow link", "", "writer/app/uLinkDialogCommandsView.cpp",
                 "Segui1Click", ""},
                {"image.properties", "&Image", "&Properties...", "", "writer/app/uObjectPropsView.cpp",
                 "ProprietImmag1Click", ""},
                {"image.edit", "&Image", "&Edit...", "", "writer/app/uObjectPropsView.cpp", "EditaImgClick", ""},
                {"image.100", "&Image", "100%", "", "writer/app/uObjectPropsView.cpp", "ImgPercentClick", ""},
                {"image.50", "&Image", "50%", "", "writer/app/uObjectPropsView.cpp", "ImgPercentClick", ""},
                {"image.add-click-area-hot-spot", "&Image", "&Add click area / hot spot", "",
                 "writer/app/uObjectPropsView.cpp", "AddClickZoneClick", ""},
                {"button.properties", "&Button", "&Properties...", "", "writer/app/uObjectPropsView.cpp",
                 "EditObjectProperties", ""},
                {"button.follow-link", "&Button", "&Follow link...", "", "writer/app/uObjectPropsView.cpp",
                 "SeguicollegamentoBtnClick", ""},
                {"table.delete-column", "T&able", "&Delete column", "", "writer/app/uObjectPropsView.cpp",
                 "Eliminacolonna1Click", ""},
                {"table.delete-row", "T&able", "&Delete row", "", "writer/app/uObjectPropsView.cpp",
                 "Eliminariga1Click", ""},
                {"table.table-cell-properties", "T&able", "&Table/cell properties...", "",
                 "writer/app/uObjectPropsView.cpp", "ProprietaTabellaClick", "tables.properties"},
                {"table.select-table", "T&able", "&Select table", "", "writer/app/uObjectPropsView.cpp",
                 "Selezionatabella1Click", ""},
                {"table.add-column", "T&able", "&Add column", "", "writer/app/uObjectPropsView.cpp", "AddColClick", ""},
                {"table.add-row", "T&able", "&Add row", "", "writer/app/uObjectPropsView.cpp", "AddRowClick", ""},
                {"table.add", "T&able", "&Add...", "", "writer/app/uObjectPropsView.cpp", "Aggiungi1Click",
                 "tables.add"},
                {"floating-frame.properties", "&Floating frame", "&Properties...", "",
                 "writer/app/uObjectPropsView.cpp", "ProprietaFloatingClick", ""},
                {"floating-frame.edit", "&Floating frame", "&Edit...", "", "writer/app/uObjectPropsView.cpp",
                 "EditaFloatingClick", ""},
                {"floating-frame.previous", "&Floating frame", "P&revious...", "", "writer/app/uObjectPropsView.cpp",
                 "PrecedenteFloatClick", ""},
                {"object.properties", "&Object", "&Properties...", "", "writer/app/uObjectPropsView.cpp",
                 "EditObjectProperties", ""},
                {"help.help", "&Help", "&Help...", "F1", "writer/app/u3MainFormTools.cpp", "TMainFormTools::Help1Click",
                 ""},
                {"help.support", "&Help", "&Support", "", "writer/app/u3MainFormTools.cpp",
                 "TMainFormTools::Help1Click", ""},
                {"help.help-examples", "&Help", "Help - &Examples...", "", "writer/app/u3MainFormTools.cpp",
                 "TMainFormTools::Esempi1Click", ""},
                {"help.examples-in-editor", "&Help", "Examples (in editor)...", "", "writer/app/u3MainFormTools.cpp",
                 "TMainFormTools::Esempiineditor1Click", ""},
                {"help.show-demo", "&Help", "Show &demo...", "", "writer/app/u3MainFormTools.cpp",
                 "TMainFormTools::ShowDemo", "writer/app/u3demo"},
                {"help.contact-us-online", "&Help", "Contact us (online)...", "", "writer/app/u3MainFormTools.cpp",
                 "TMainFormTools::Contactus1Click", ""},
                {"help.other-corvane-programs-online", "&Help", "Other programs from Corvane (online)...", "",
                 "writer/app/u3MainFormTools.cpp", "TMainFormTools::LealtreversionidiPellio1Click", ""},
                {"help.info", "&Help", "&Info...", "", "writer/app/u3MainFormTools.cpp", "TMainFormTools::HelpAbout",
                 "writer/shared/u3abouts"},
                {"publish.options-and-browsers", "&Publish > Browser preview", "&Options and browsers...", "",
                 "writer/app/uOptionsCommands.cpp", "TToolCommands::Run", "writer/options/uProgramOptionsView"},
                {"toolbar-main.export", "Toolbar Main", "Export", "", "writer/app/WriterCommandHandlers.cpp",
                 "TWriterDialogs::Export", "writer/dialogs/convert/ExportDialogView"},
                {"toolbar-main.previous", "Toolbar Main", "Previous", "", "writer/app/u3MainForm.cpp",
                 "GoToHistoryItem", ""},
                {"toolbar-main.next", "Toolbar Main", "Next", "", "writer/app/u3MainForm.cpp", "GoToHistoryItem", ""},
                {"toolbar-main.search-by-keyword", "Toolbar Main", "Search by keyword", "", "writer/app/u3MainForm.cpp",
                 "CercaKeyButtonClick", "writer/dialogs/search/SearchWindowView"},
                {"toolbar-main.cut", "Toolbar Main", "Cut", "", "writer/app/uEditCommandsView.cpp", "EditCut", ""},
                {"toolbar-main.copy", "Toolbar Main", "Copy", "", "writer/app/uEditCommandsView.cpp", "EditCopy", ""},
                {"toolbar-main.paste", "Toolbar Main", "Paste", "", "writer/app/uEditCommandsView.cpp", "EditPaste",
                 ""},
                {"toolbar-main.undo", "Toolbar Main", "Undo", "", "writer/app/uEditCommandsView.cpp", "UndoButtonClick",
                 ""},
                {"toolbar-main.undo-list", "Toolbar Main", "Undo list", "", "writer/app/uEditCommandsView.cpp",
                 "UndoDropClick", ""},
                {"toolbar-main.redo", "Toolbar Main", "Redo", "", "writer/app/uEditCommandsView.cpp", "", ""},
                {"toolbar-main.edit-preview", "Toolbar Main", "Edit / Preview", "", "writer/app/uEditCommandsView.cpp",
                 "EditButtonClick", ""},
                {"toolbar-main.show-frames", "Toolbar Main", "Show frames", "", "writer/app/uPageCommandsView.cpp",
                 "Mostracornici1Click", ""},
                {"toolbar-format.font", "Toolbar Format", "Font", "", "writer/app/uFormatCommandsView.cpp",
                 "SelectFont", "styles.font"},
                {"toolbar-format.bold", "Toolbar Format", "Bold", "", "writer/app/uFormatCommandsView.cpp",
                 "BoldButtonClick", ""},
                {"toolbar-format.italic", "Toolbar Format", "Italic", "", "writer/app/uFormatCommandsView.cpp",
                 "ItalicButtonClick", ""},
                {"toolbar-format.link", "Toolbar Format", "Link", "", "writer/app/uLinkDialogCommandsView.cpp",
                 "LinkButtonClick", "writer/dialogs/links/LinkDialogView"},
                {"toolbar-paragraphs.align-left", "Toolbar Paragraphs", "Align left", "",
                 "writer/app/uFormatCommandsView.cpp", "AlignButtonClick", ""},
                {"toolbar-paragraphs.center", "Toolbar Paragraphs", "Center", "", "writer/app/uFormatCommandsView.cpp",
                 "AlignButtonClick", ""},
                {"toolbar-paragraphs.align-right", "Toolbar Paragraphs", "Align right", "",
                 "writer/app/uFormatCommandsView.cpp", "AlignButtonClick", ""},
                {"toolbar-paragraphs.justified", "Toolbar Paragraphs", "Justified", "",
                 "writer/app/uFormatCommandsView.cpp", "AlignButtonClick", ""},
                {"toolbar-paragraphs.bullet-list", "Toolbar Paragraphs", "Bullet list", "",
                 "writer/app/uFormatCommandsView.cpp", "BulletsButtonClick", ""},
                {"toolbar-paragraphs.numbered-list", "Toolbar Paragraphs", "Numbered list", "",
                 "writer/app/uFormatCommandsView.cpp", "BulletsButtonClick", ""},
                {"toolbar-paragraphs.reduce-indent", "Toolbar Paragraphs", "Reduce indent", "",
                 "writer/app/uFormatCommandsView.cpp", "IndentButtonClick", ""},
                {"toolbar-paragraphs.increase-indent", "Toolbar Paragraphs", "Increase indent", "",
                 "writer/app/uFormatCommandsView.cpp", "IndentButtonClick", ""},
                {"toolbar-paragraphs.style", "Toolbar Paragraphs", "Style", "", "writer/app/uFormatCommandsView.cpp",
                 "Stileparagrafo1Click", "styles.styles"},
                {"toolbar-image.link-for-image", "Toolbar Image", "Link for image", "",
                 "writer/app/uFormatCommandsView.cpp", "TEditingHandlers::LinkImage", ""},
                {"toolbar-image.link-zone", "Toolbar Image", "Link zone", "", "writer/app/uLinkDialogCommandsView.cpp",
                 "LinkZoneClick", ""},
                {"toolbar-image.bring-to-front", "Toolbar Image", "Bring to front", "",
                 "writer/app/uObjectPropsView.cpp", "PrimoPianoClick", ""},
                {"toolbar-image.send-to-back", "Toolbar Image", "Send to back", "", "writer/app/uObjectPropsView.cpp",
                 "SecondoPianoClick", ""},
                {"toolbar-image.delete-zone", "Toolbar Image", "Delete zone", "", "writer/app/uObjectPropsView.cpp",
                 "CancelClickZoneClick", ""},
                {"toolbar-image.text-plug-ins", "Toolbar Image", "Text plug-ins", "", "writer/app/uPluginMenusView.cpp",
                 "LoadPluginMenus", ""},
                {"toolbar-image.image-plug-ins", "Toolbar Image", "Image plug-ins", "",
                 "writer/app/uPluginMenusView.cpp", "LoadPluginMenus", ""},
                {"toolbar-image.object-plug-ins", "Toolbar Image", "Object plug-ins", "",
                 "writer/app/uPluginMenusView.cpp", "LoadPluginMenus", ""},
                {"popup-page-change.go-to-page", "Popup PageChange", "&Go to page...", "",
                 "writer/app/uPageBrowseView.cpp", "ScegliDaAnteprima1Click", "writer/dialogs/links/LinkDialogView"},
                {"popup-page-change.go-to-next-slide", "Popup PageChange", "Go to next sli&de", "",
                 "writer/app/uPageBrowseView.cpp", "showPage", ""},
                {"popup-page-change.go-to-header", "Popup PageChange", "Go to &header", "",
                 "writer/app/uPageBrowseView.cpp", "GoToHeaderOrFooter", ""},
                {"popup-page-change.go-to-footer", "Popup PageChange", "Go to &footer", "",
                 "writer/app/uPageBrowseView.cpp", "GoToHeaderOrFooter", ""},
            }};
        // The pop-ups' rows go before the page-change menu's, which ends the table.
        const auto pageChange = std::find_if(t.Rows.begin(), t.Rows.end(),
                                             [](const plat::CommandRow &r) { return r.Menu == "Popup PageChange"; });
        const std::vector<plat::CommandRow> popups = popupRows();
        t.Rows.insert(pageChange, popups.begin(), popups.end());
        placeRows(t.Rows);
        return t;
    }();
    return table;
}
