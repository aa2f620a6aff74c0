// The option dialogs by id, as the Tools and Hypertext menus, the hidden Publish menu, the page properties'
// passwords button and the image editing dialog's "&Options..." open them.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <functional>
#include <string>

class TOxSpellChecker;

// The program options on a page. The window lends its speller (nil: the Spell tab shows only its notice), its
// limit of kept tool windows ("Windows cache:", which takes effect at once) and the options applied anew after OK.
// Explanation: the line above the extension list saying why the dialog was opened there (empty: hidden).
struct TProgramOptionsRequest {
    enum class Page { Editor, Browser, Extensions };
    Page Tab = Page::Editor;
    std::string Explanation;
    TOxSpellChecker *Speller = nullptr;
    std::function<int()> ToolWindowLimit;
    std::function<void(int)> SetToolWindowLimit;
    std::function<void()> Applied;
};
// The dialog's result.
struct ProgramOptionsDialog : DialogTag<TProgramOptionsRequest, int, "options.program"> {};

// The document options ("Current hypertext properties"), or on their passwords tab; the window's speller lists the
// languages (nil: none listed). The dialog's result.
struct TDocumentOptionsRequest {
    bool OnPasswords = false;
    TOxSpellChecker *Speller = nullptr;
};
struct DocumentOptionsDialog : DialogTag<TDocumentOptionsRequest, int, "options.document"> {};

// The window's tool bars, and the program's other open windows.
struct ToolbarsDialog : DialogTag<TNoRequest, int, "options.toolbars"> {};
struct WindowsDialog : DialogTag<TNoRequest, int, "options.windows"> {};

void RegisterOptionsDialogs(TDialogFactory &factory);
