/*
 * Shows a help page in the shared help window, checking for the file first so that a missing
 * document does not bring up an empty window.
 */
#include "writer/shared/HelpWindow.h"

#include "foundation/uMsgDir.h"
#include "writer/shared/HelpFiles.h"
#include "writer/shared/MainWindowServices.h"
#include "writer/shared/SeparateWindow.h"

#include <filesystem>

namespace appshared {

TFseparato *ShowHelp(TMainFormServices &main, const std::string &program, const std::string &pageName, QWidget *over)
{
    const std::string file = HelpDocumentPath(program);
    std::error_code ec;
    // With the error code a failing check does not throw; it counts as a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) {
        ShowInfoBox(MissingHelpText(file));
        return nullptr;
    }
    TFseparato *window = main.FindOrCreateSeparateWindow(HelpWindowName);
    if (!window)
        return nullptr;
    window->ApplyWindowData(nullptr, HelpWindowName);
    window->OpenOver(over);
    if (!window->ShowDocumentPage(file, pageName)) {
        ShowInfoBox(MissingHelpText(file));
        return nullptr;
    }
    return window;
}

} // namespace appshared
