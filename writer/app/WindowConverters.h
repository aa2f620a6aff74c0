// The converters of the writer's main window, which its export and import dialogs drive (the HTML converter with
// its stored export options, RTF, text and the word-processor bridge), and the imports the window's commands start:
// opening and dropping files of other formats, Edit > Import and "New ebook importing .doc; .rtf; ...".
#pragma once

#include "writer/app/WindowPorts.h"
#include "writer/dialogs/convert/ConvertDialogs.h"

struct TConvertHost;

namespace writerapp {

// Makes the window's converters (a child of the window) when it has none: the window's constructor does, so the
// stored export options are read when the window is made.
// What they use of the window: its document and page host, its widget (their parent), the status line's progress
// (the editing side) and the word processor.
struct TConverterWindow {
    TDocumentWindow &Window;
    TWindowFrame &Frame;
    TWindowParts &Parts;
    TProgramSettings &Settings;
};
void InstallWindowConverters(const TConverterWindow &window);
// The window's converters with its page, progress and word processor.
TConvertHost WindowConverters(const TConverterWindow &window);

// The import dialog as asked, through the window's dialog host; when the import added paragraph styles, the style
// box shows them. True when it imported.
bool RunImport(TDocumentWindow &window, TWindowParts &parts, const TImportRequest &request);

// "New ebook importing .doc; .rtf; ...": a new document the chosen file is imported into.
void NewEbookImporting(TDocumentWindow &window, TWindowParts &parts);

} // namespace writerapp
