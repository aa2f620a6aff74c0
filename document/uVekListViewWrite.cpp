// The writer's renaming of the objects the object list shows.
#include "uVekListViewModel.h"

#include "platform/Win1252.h"
#include "uVekogge.h"
#include "uVekset.h"
#include "write/VeksetEditor.h"

void RenameListedObject(TVekset &document, TVekoggetto &object, const std::string &caption)
{
    // Both names are lowered first, so changing "intro" to "Intro" goes straight to SetName as
    // typed, without asking UniqueName for another name.
    if ((object.Kind == keyword || object.Kind == stileParagrafo) &&
        plat::lowerCase(caption) != plat::lowerCase(object.DisplayName())) {
        object.SetName(TVeksetEditor(document).UniqueName(caption, object.Kind));
        return;
    }
    object.SetName(caption);
}
