// The print dialog answered as a user who prints every page: "All", then "Print". For the window's RunModal.
#pragma once

#include "writer/dialogs/print/PrintDialogView.h"

#include <QDialog>
#include <QPushButton>

inline int PrintAllPages(QDialog &dialog)
{
    auto *print = dynamic_cast<TFprint *>(&dialog);
    if (!print)
        return int(QDialog::Rejected);
    print->SpeedButton2->click();
    print->BOk->click();
    return print->result();
}
