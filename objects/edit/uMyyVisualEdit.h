// What the writer adds to page objects: the undo entry of a page object (its record and data as they were) and
// the steps around a resize by the sizing handles. The reader links none of it.
#pragma once

#if !__has_include(<edit/uMyyVisualEdit.h>)
#error "a writer-only header: only the writer's libraries have objects/ on their include path"
#endif

#include "document/uVekundo.h"

#include <string>

class TMyyVisual;

// A page object's record and data streams as they were before a change. A picture on a page keeps the click
// zone that was selected instead of its data (its data never change with its record).
class TimBackup : public TVekbackup {
public:
    // Has the control store its state into its object first; nil when the control shows no object or no undo
    // list takes the entry.
    static TimBackup *Create(TMyyVisual &control, int stack, const std::string &caption);
    QObject *Restore() override;

    TOggettiHel Kind = testoHtmlRtf;
    int ZoneIndex = -1;

private:
    TimBackup(int stack, std::string caption);
};

// A resize by the handles begins: the place of the object's character is kept.
void BeginObjectResize(TMyyVisual &control);
// It ended: the object's paragraph is laid out again for the new size and kept in view, and the control becomes
// the frame set's current control.
void EndObjectResize(TMyyVisual &control);

// Puts the writer's page-object editing into the services (undo entries, resizing).
void InstallObjectEditing();
