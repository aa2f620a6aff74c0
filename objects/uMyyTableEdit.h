// What the writer adds to tables (the writer's library): the refusal texts and the hooks installed for the table
// widget, which reaches them through TableEditing().
#pragma once

#include "objects/uMyyTable.h"

extern const char *const kTooManyColumns;
extern const char *const kTooManyRows;

// The author let go of header section Section at Width: the column's width or kind and the table's width change,
// and the table is arranged and laid out in its box again. Nothing for a drag that changes nothing.
void ApplyHeaderTrack(TMyyTable &table, int section, int width);
// Puts the writer's table editing into the services.
void InstallTableEditing();
