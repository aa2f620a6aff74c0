// The print dialog by id, as both programs' File menus and tool bars open it.
#pragma once

#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

// The print dialog on its pages to print (mode 0) or the page order (mode 1): its exec's result.
struct PrintDialog : DialogTag<int, int, "print.print"> {};

void RegisterPrintDialogs(TDialogFactory &factory);
