// What the writer adds to pictures on pages and their click zones: zones added, deleted, ordered and pasted,
// pictures and zones resized with their undo entries, the zones scaled with the picture. The reader links none.
#pragma once

#if !__has_include(<edit/uMyyImageEdit.h>)
#error "a writer-only header: only the writer's libraries have objects/ on their include path"
#endif

class TMyyImage;
class TMyyZona;
struct ClickZoneRecord;

// Puts a zone made from Record at the start of the picture's zones (stored last), shown in front of its siblings
// with its frame, as the frame set's current control. ApplyLink: the zone takes the record's link too (else none).
TMyyZona *InsertNewZone(TMyyImage &image, const ClickZoneRecord &record, bool applyLink);
// A new zone at the last mouse position; refused with a message beyond the 30th.
void AddZone(TMyyImage &image);
void DeleteZoneAt(TMyyImage &image, int listIndex);
void DeleteSelectedZone(TMyyImage &image);
// The picture at Percent of its natural size.
void ScalePercent(TMyyImage &image, int percent);
// The focused zone goes to the top (bottom) of its picture's zones.
void MoveToFront(TMyyZona &zone);
void MoveToBack(TMyyZona &zone);

// Puts the writer's picture and zone editing into the services (ImageEditing()).
void InstallImageEditing();
