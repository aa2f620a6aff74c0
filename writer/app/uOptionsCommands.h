// Joins the option dialogs and the Tools commands (writer/options) to the writer's main window: a "&Tools" menu
// and the document options items of the Hypertext menu.
#pragma once

class TMainForm;

namespace writerapp {

void InstallOptionsCommands(TMainForm &form);
// The document options dialog ("Current hypertext properties", or on its passwords tab), modal on the window.
void ShowDocumentOptions(TMainForm &form, bool onPasswords);

} // namespace writerapp
