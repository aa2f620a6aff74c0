// F1 in the shared dialogs: the writer's help on the dialog when the program gave one (the reader gives none).
#pragma once

#include <QKeyEvent>
#include <functional>

// True when Event was F1 and is dealt with.
inline bool HandleDialogHelpKey(const QKeyEvent *event, const std::function<void()> &showDialogHelp)
{
    if (event->key() != Qt::Key_F1 || event->modifiers() != Qt::NoModifier)
        return false;
    if (showDialogHelp)
        showDialogHelp();
    return true;
}
