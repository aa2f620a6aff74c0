// The writer's dialog commands in one place: the handler of every command that opens a dialog of the window (new
// from, file search, the export items, new ebook importing) is registered here by its id. The dialogs themselves,
// those the file commands open in the middle of their work too, open by their ids through the window's dialog host.
#pragma once

#include "writer/app/WindowPorts.h"

#include <optional>
#include <string>

class QAction;

namespace writerapp {

// The items of those commands that the window keeps by name.
struct TDialogCommandItems {
    QAction *NewFrom = nullptr, *SearchFile = nullptr, *Export = nullptr, *ExportButton = nullptr;
};

// Registers the handler of each command that opens a dialog; called once by the window's constructor, once its
// dialog host and converters are made.
TDialogCommandItems InstallWriterCommandHandlers(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts);

// The new-hypertext dialog, Preset chosen at first, F1 showing the program's help: the chosen path ("" for a
// blank document), nothing when cancelled.
std::optional<std::string> ChooseNewHypertext(TDocumentWindow &window, TWindowParts &parts, const std::string &preset);

} // namespace writerapp
