// Joins the option dialogs and the Tools commands (writer/options) to the writer's main window: a "&Tools" menu
// and the document options items of the Hypertext menu.
#pragma once

#include "writer/options/uProgramOptionsView.h"

#include <functional>

class TMainForm;

namespace writerapp {

void InstallOptionsCommands(TMainForm &form);
// The document options dialog ("Current hypertext properties", or on its passwords tab), modal on the window.
void ShowDocumentOptions(TMainForm &form, bool onPasswords);
// The program options on Tab, modal on the window; Prepare acts on the dialog before it shows.
void ShowProgramOptions(TMainForm &form, writeroptions::TFopzProg::Tab tab,
                        const std::function<void(writeroptions::TFopzProg &)> &prepare);
// The program options where the image editors are defined, as the image editing dialog's "&Options..." opens them.
void ShowImageEditorOptions(TMainForm &form);

} // namespace writerapp
