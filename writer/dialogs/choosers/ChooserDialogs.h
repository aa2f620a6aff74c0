// The small choosers by id, as the file commands open them: the file search, the open-HTML choice and the list of
// save errors.
#pragma once

#include "writer/dialogs/parts/DialogFactory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file-search dialog: the file found, nothing when cancelled or when nothing was chosen.
struct FileSearchDialog {
    using Request = TNoRequest;
    using Answer = std::optional<std::string>;
    static constexpr std::string_view Id = "choosers.file-search";
};

// The open-HTML choice for a page whose marker names Source (empty for a plain page): the choice 0 to 6 and the
// hypertext its search found; nothing when cancelled.
struct TOpenHtmlAnswer {
    int Choice = 0;
    std::string Source;
};
struct OpenHtmlChoiceDialog {
    using Request = std::string;
    using Answer = std::optional<TOpenHtmlAnswer>;
    static constexpr std::string_view Id = "choosers.open-html";
};

// The list of errors under its caption.
struct TErrorListRequest {
    std::string Caption;
    std::vector<std::string> Errors;
};
struct ErrorListDialog {
    using Request = TErrorListRequest;
    using Answer = void;
    static constexpr std::string_view Id = "choosers.error-list";
};

void RegisterChooserDialogs(TDialogFactory &factory);
