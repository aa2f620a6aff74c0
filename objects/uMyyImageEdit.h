// What the writer adds to pictures on pages and their click zones: zones added, deleted, ordered and pasted,
// pictures and zones resized with their undo entries, the zones scaled with the picture. The reader links none.
#pragma once

// Puts the writer's picture and zone editing into the services (ImageEditing()).
void InstallImageEditing();
