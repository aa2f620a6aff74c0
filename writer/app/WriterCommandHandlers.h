// The writer's dialog commands in one place: the handler of every command that opens a dialog of the window (new
// from, file search, the export items, new ebook importing) is registered here by its id. The dialogs themselves,
// those the file commands open in the middle of their work too, open by their ids through the window's dialog host.
#pragma once

#include <optional>
#include <string>

class TMainForm;

namespace writerapp {

// Gives the window its dialog host and converters and registers the handler of each command that opens a dialog;
// called once by the window's constructor.
void InstallWriterCommandHandlers(TMainForm &form);

// The new-hypertext dialog, Preset chosen at first, F1 showing the program's help: the chosen path ("" for a
// blank document), nothing when cancelled.
std::optional<std::string> ChooseNewHypertext(TMainForm &form, const std::string &preset);

} // namespace writerapp
