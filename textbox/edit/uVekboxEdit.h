// What only the writer does with a box widget: its paragraphs read again after the styles changed, and the
// selection cut to the clipboard or the clipboard pasted at the caret.
#pragma once

#if !__has_include(<edit/uVekboxEdit.h>)
#error "a writer-only header: only the writer's libraries have textbox/ on their include path"
#endif

class TVekbox;

// Every paragraph read again through its tagged text (styles changed), tables fitted again, all laid out.
void ReapplyStyles(TVekbox &box);
// The selection to the clipboard and out of the text; the clipboard into the text.
void CutToClipboard(TVekbox &box);
void PasteFromClipboard(TVekbox &box);
