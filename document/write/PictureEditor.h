// Pictures, the writer's (uVekpictureWrite.cpp).
#pragma once

#if !__has_include(<write/PictureEditor.h>)
#error "a writer-only header: only the writer's libraries have document/ on their include path"
#endif

#include "document/uVekpicture.h"

// Sets or clears transparency in every frame of a GIF loaded from a file and writes the GIF back to that file.
void SetGifTransparent(TVekpicture &picture, bool on);
