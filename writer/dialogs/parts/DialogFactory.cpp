/*
 * Makes the pair of callbacks that take the editor off its page and later put it back.
 */
#include "writer/dialogs/parts/DialogFactory.h"

#include "frames/uVekCornice.h"

#include <utility>

TPageLeave PageLeaveOf(TDialogHost &host, int &leftPage)
{
    TPageLeave out;
    out.Leave = [&host, &leftPage] {
        if (TInsiemeCornici *pages = host.PageHost()) {
            leftPage = pages->MainPageNumber();
            pages->SetMainPageNumber(-1);
        }
    };
    out.Return = [&host, &leftPage] {
        TInsiemeCornici *pages = host.PageHost();
        if (pages && leftPage >= 0)
            pages->SetMainPageNumber(std::exchange(leftPage, -1));
    };
    return out;
}

