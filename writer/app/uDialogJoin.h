// Joins the picture dialogs and the plug-in menus' image editing to the writer's main window: the object commands'
// picture hooks get the real dialogs, adapted to the hook's shape and run through TMainForm::RunModal.
#pragma once

class TMainForm;

namespace writerapp {

// Fills the window's dialog hooks; called once at the end of the window's constructor.
void InstallWriterDialogs(TMainForm &form);

} // namespace writerapp
