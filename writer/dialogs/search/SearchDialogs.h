// The search window by id, as both programs' Search menus and tool bars open it.
#pragma once

#include "writer/dialogs/search/SearchWindowModel.h"
#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

#include <optional>

class TFcerca;
class TReplaceService;

// The window opens on Tab; Replace is the writer's replacing, nil where the document is read only. OnTop: whether
// the window stays on top of the others from now on (the writer's choice at each opening); none keeps what it has.
struct TSearchRequest {
    TFcercaModel::Tab Tab = TFcercaModel::Tab::Word;
    TReplaceService *Replace = nullptr;
    std::optional<bool> OnTop;
};

// The search window is kept: one per main window, made at its first opening and shown again after; the answer is
// that window, which the window's "search again" commands drive.
struct SearchDialog : DialogTag<TSearchRequest, TFcerca *, "search.search"> {};

void RegisterSearchDialogs(TDialogFactory &factory);
