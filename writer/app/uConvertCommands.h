// Joins the export and import dialogs to the writer's main window: saving in other formats, opening and dropping
// files of other formats, Edit > Import and "New ebook importing .doc; .rtf; ...". The converters the dialogs
// drive live here, with the window.
#pragma once

class TMainForm;

namespace writerapp {

void InstallConvertCommands(TMainForm &form);

} // namespace writerapp
