// The small choosers by id, as the file commands open them: the file search, the open-HTML choice and the list of
// save errors.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"
#include "platform/DialogTag.h"

#include <optional>
#include <string>
#include <vector>

// The file-search dialog: the file found, nothing when cancelled or when nothing was chosen.
struct FileSearchDialog : DialogTag<TNoRequest, std::optional<std::string>, "choosers.file-search"> {};

// The open-HTML choice for a page whose marker names Source (empty for a plain page): the choice 0 to 6 and the
// hypertext its search found; nothing when cancelled.
struct TOpenHtmlAnswer {
    int Choice = 0;
    std::string Source;
};
struct OpenHtmlChoiceDialog : DialogTag<std::string, std::optional<TOpenHtmlAnswer>, "choosers.open-html"> {};

// The list of errors under its caption.
struct TErrorListRequest {
    std::string Caption;
    std::vector<std::string> Errors;
};
struct ErrorListDialog : DialogTag<TErrorListRequest, void, "choosers.error-list"> {};

void RegisterChooserDialogs(TDialogFactory &factory);
