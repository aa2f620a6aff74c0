// The print dialog by id, as both programs' File menus and tool bars open it.
#pragma once

#include "writer/shared/DialogsById.h"

#include <string_view>

// The print dialog on its pages to print (mode 0) or the page order (mode 1): its exec's result.
struct PrintDialog {
    using Request = int;
    using Answer = int;
    static constexpr std::string_view Id = "print.print";
};

void RegisterPrintDialogs(TDialogFactory &factory);
