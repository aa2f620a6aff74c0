// The program-wide switches that the engine reads and the main windows set (kept in the services object), and
// the identity of the running program (writer or reader), set once at start.
#pragma once

#include "platform/Services.h"

#include <string>

// Switches the engine consults; each is set by the part of the program named beside it.
struct ProgramSwitches : plat::Service {
    std::string QuestionCaption; // caption of the question boxes; the main window sets it at creation
    bool ProgramClosing = false; // the main window's close query is under way (or has agreed)
    int EditCursor = 0;          // cursor number over editable text; set by the main window's cursor set
    bool KeepHighChars = false;  // entity encoding keeps characters 160-251; set when a document is opened
    bool DragInProgress = false; // a page object is being dragged
    bool SlideShowPaused = false;
    // The screen shows 256 colours or fewer: JPEG pictures are reduced to the 216-colour cube when loaded. Set
    // once at start from the screen's depth.
    bool PaletteScreen = false;
    // A GIF is being rewritten to make it transparent; picture displays do not paint meanwhile.
    bool GifBusy = false;
    // Bits of the program's state; StatusPictureLoaded is cleared while a picture file is being read and set
    // again once it has been read.
    unsigned Status = 0;
    static constexpr unsigned StatusPictureLoaded = 4;
    // The file views, from the writer's options of the same names: a file list made while FolderMonitor is 1
    // follows changes of its folder; while SuppressDrive is not 0 the volumes view shows no sizes.
    int FolderMonitor = 1;
    int SuppressDrive = 1;
};

ProgramSwitches &Switches();

// Who is running: the writer and the reader share the engine and differ in their registry key and captions.
struct ProgramIdentity {
    std::string program = "penmoor";                               // program folder and resource name
    std::string title = "Quillmere";                               // application title
    std::string programKey = "\\SOFTWARE\\Corvane\\Quillmere_E\\"; // registry key of its settings
    bool reader = false;

    static ProgramIdentity writer();
    static ProgramIdentity readerProgram();
};

const ProgramIdentity &Identity();
void SetIdentity(ProgramIdentity identity);
