// The search window by id, as the reader's Search menu and tool bar open it.
#pragma once

#include "writer/dialogs/search/SearchWindowModel.h"
#include "writer/shared/DialogTag.h"
#include "writer/shared/DialogsById.h"


class TFcerca;
class TReplaceService;

// The window opens on Tab; Replace is the writer's replacing, nil where the document is read only.
struct TSearchRequest {
    TFcercaModel::Tab Tab = TFcercaModel::Tab::Word;
    TReplaceService *Replace = nullptr;
};

// The search window is kept: one per main window, made at its first opening and shown again after; the answer is
// that window, which the window's "search again" commands drive.
struct SearchDialog : DialogTag<TSearchRequest, TFcerca *, "search.search"> {};

void RegisterSearchDialogs(TDialogFactory &factory);
