/*
 * Keeps the lists behind two dialogs, one of windows and one of docked toolbars, and reaches the
 * real objects through the callbacks stored in each line. A line number is a position in `lines`;
 * one outside it, such as -1 for no selection, is ignored or answered with vmAuto.
 */
#include "writer/options/uWindowsToolbars.h"

#include <algorithm>

namespace writeroptions {

namespace {
bool valid(int line, std::size_t size)
{
    return line >= 0 && static_cast<std::size_t>(line) < size;
}
} // namespace

void TWindowsList::Close(int line)
{
    if (!valid(line, lines.size()))
        return;
    // A line without a close callback counts as closed and is dropped, as in CloseAll.
    if (!lines[line].close || lines[line].close())
        lines.erase(lines.begin() + line);
}

void TWindowsList::Show(int line)
{
    if (valid(line, lines.size()) && lines[line].show)
        lines[line].show();
}

bool TWindowsList::CloseAll()
{
    std::vector<ListedWindow> refused;
    for (ListedWindow &w : lines)
        if (w.close && !w.close())
            refused.push_back(std::move(w));
    lines = std::move(refused);
    return lines.empty();
}

TToolbarsList::TToolbarsList(std::vector<ListedToolbar> toolbars)
{
    for (ListedToolbar &t : toolbars)
        if (!t.floating)
            lines.push_back(std::move(t));
    std::stable_sort(lines.begin(), lines.end(), [](const ListedToolbar &a, const ListedToolbar &b) {
        // Areas compare by their place in DockArea, so a Bottom bar with order 0 still follows a
        // Top bar with order 5.
        return a.area != b.area ? a.area < b.area : a.order < b.order;
    });
}

TVisibleMode TToolbarsList::ModeOf(int line) const
{
    return valid(line, lines.size()) && lines[line].mode ? lines[line].mode() : vmAuto;
}

void TToolbarsList::SetMode(int line, TVisibleMode mode)
{
    if (valid(line, lines.size()) && lines[line].setMode)
        lines[line].setMode(mode);
}

void TToolbarsList::ApplyGlobal(TVisibleMode mode)
{
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        SetMode(i, mode);
}

} // namespace writeroptions
