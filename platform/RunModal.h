// How the dialogs' entries run their windows modally: through the caller's runner when one is given (the main
// window lends its own, which tests replace to act on the window), else the window's own exec.
#pragma once

#include <QDialog>

#include <functional>

using TRunModal = std::function<int(QDialog &dialog)>;

inline int RunModally(QDialog &dialog, const TRunModal &runModal)
{
    return runModal ? runModal(dialog) : dialog.exec();
}
