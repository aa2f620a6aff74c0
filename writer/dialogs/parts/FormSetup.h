// What a dialog does after the setupUi of its Qt Designer form besides refreshing its layouts
// (plat::RefreshFormLayouts): the widgets it made itself put in their places in the tab order.
#pragma once

#include <QWidget>

#include <initializer_list>
#include <vector>

namespace dialogbits {

// Puts the widgets that take the keyboard focus among Widgets and their children, in their present order, after
// First in the tab order: the widgets a dialog makes after its form come last there otherwise.
inline void TabAfter(QWidget *first, std::initializer_list<QWidget *> widgets)
{
    std::vector<QWidget *> moved;
    for (QWidget *block : widgets) {
        if (block->focusPolicy() != Qt::NoFocus)
            moved.push_back(block);
        for (QWidget *w = block->nextInFocusChain(); w != block && block->isAncestorOf(w); w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus)
                moved.push_back(w);
    }
    for (QWidget *w : moved) {
        QWidget::setTabOrder(first, w);
        first = w;
    }
}

} // namespace dialogbits
