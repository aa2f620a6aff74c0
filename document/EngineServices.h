// The document engine's share of the services object: the factories the widget and printing libraries install,
// the installable writer of frame-set blocks, the undo history box, and what the engine remembers for the run.
// A program fills it at start; a test gets a fresh one with the fresh services object of its scope.
#pragma once

#include "ObjectControls.h"
#include "uVekundo.h"

#include "platform/Services.h"

#include <functional>
#include <optional>
#include <random>
#include <string>

class TVekoggetto;

// Writes the frame-set block of a frame set (kind 9): installed by the frame layout code. Until then the block
// read from the file is written back as it was.
using FrameSetBlockWriter = std::function<std::string(const TVekoggetto &frameSet)>;

// What a save does with objects over 5,000,000 bytes, decided once for the rest of the run.
enum class LargeObjectChoice { Undecided, DropAll, KeepAll };

struct EngineServices : plat::Service {
    ControlFactory Controls;                    // page-object controls (the widget library)
    PrintableFactory Printables;                // printable twins (the printing library)
    TextBoxFactory TextBoxes;                   // the text box of a working page (the text-box library)
    PrintableTextBoxFactory PrintableTextBoxes; // the printable box of a working page
    FrameSetBlockWriter FrameSetBlocks;         // the frame layout code
    TUndoHistoryPicker UndoHistory;             // the undo history box (the writer's widgets)
    // A working page's text was stored back, before the page is registered again (the writer takes the title).
    std::function<void(TVekoggetto &page)> PageCommitted;
    // Called at each step of a save with the step's name; a test throws from it to cut the save there.
    std::function<void(const std::string &)> SaveStep;
    LargeObjectChoice LargeObjects = LargeObjectChoice::Undecided;
    // The author a new document records; unset: the login name.
    std::optional<std::string> AuthorForNewDocuments;
    int UntitledCount = 0;
    std::mt19937 Random{std::random_device{}()};
};

// The engine's service in the services in force.
EngineServices &Engine();

// The writer's share of the engine hooks (defined in the writer-only library): a committed page takes its title
// from its text.
void InstallDocumentWriter(EngineServices &engine);
