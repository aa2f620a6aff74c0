// The export and import dialogs by id, as the File and Edit menus, the tool bar, opening and dropping files of
// other formats and the file commands open them. The converters they drive are the window's: the host lends them.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <string>
#include <vector>

// The export dialog for a file name (empty: the document's own), the document's prefix naming the exported files.
struct ExportDialog : DialogTag<std::string, void, "convert.export"> {};

// The import dialog as a command starts it: as it opens, with files listed (those of its formats after the
// first), importing one file at once, on its automatic import from a start page with the linked pages listed,
// or importing a word-processor file as a new ebook. True when it imported (ended with OK, or imported at once).
struct TImportRequest {
    enum Start { AsItOpens, WithFiles, AtOnce, Site, NewEbook };
    Start How = AsItOpens;
    // The files (WithFiles, AtOnce, NewEbook: the first) or the start page (Site).
    std::vector<std::string> Files;
};
struct ImportDialog : DialogTag<TImportRequest, bool, "convert.import"> {};

void RegisterConvertDialogs(TDialogFactory &factory);
