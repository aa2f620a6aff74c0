// The link dialog answered as an author links a selection to a page: the page chosen in its list, then "no jump".
#pragma once

#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "writer/dialogs/links/LinkDialogView.h"

#include <QDialog>
#include <QPushButton>

// Answers Dialog when it is the link dialog (any other window is refused); its result.
inline int LinkToPageInLinkDialog(QDialog &dialog, TVekoggetto &page)
{
    auto *window = dynamic_cast<TFCollega *>(&dialog);
    if (!window)
        return QDialog::Rejected;
    window->VekListView1->SelectObjectId(page.Id());
    window->BNoJump->click();
    return dialog.result();
}
