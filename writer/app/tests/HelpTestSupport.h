// What the tests of the help read from a main window: the page its help window shows.
#pragma once

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "writer/shared/HelpFiles.h"
#include "writer/shared/SeparateWindow.h"

#include <QPointer>

#include <string>
#include <vector>

namespace helptest {

// The separate window called Name among Windows; null when there is none.
inline TFseparato *WindowNamed(const std::vector<QPointer<TFseparato>> &windows, const std::string &name)
{
    for (const QPointer<TFseparato> &w : windows)
        if (w && w->WindowName == name)
            return w.data();
    return nullptr;
}

// The page file the window shows a page of ("styles.html"); empty when it shows none.
inline std::string ShownPageFile(TFseparato *window)
{
    TVekset *document = window ? window->Preview->LinkedVekset() : nullptr;
    TVekoggetto *page =
        document ? document->Objects().GetObject(testoHtml, window->Preview->MainPageNumber()) : nullptr;
    auto *text = dynamic_cast<TVektesto *>(page);
    return text ? text->ImportName() : std::string();
}

} // namespace helptest
