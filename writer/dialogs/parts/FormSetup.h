// What a dialog does after the setupUi of its Qt Designer form: its layouts refreshed, and the widgets it made
// itself put in their places in the tab order.
#pragma once

#include <QLayout>
#include <QWidget>

#include <initializer_list>
#include <vector>

namespace dialogbits {

// A form's setupUi adds each tab page to its tab widget once the page is built, and gives the labels their texts
// only at its end. Adding the page makes the page's nested layouts work out and keep their sizes, and a label's
// new text refreshes only the layout of the label's own widget, not the nested layout that holds it: word-wrapped
// labels there keep their empty heights, and the window opens too short. Call after setupUi (and after inserting
// anything into the form): every layout under Form forgets what it kept.
inline void RefreshFormLayouts(QWidget *form)
{
    for (QLayout *layout : form->findChildren<QLayout *>())
        layout->invalidate();
}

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
