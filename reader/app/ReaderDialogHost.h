// What Glassleaf's main window lends the dialogs it opens by id: the window itself; the reader runs its dialogs
// with their own exec and has no help on dialogs.
#pragma once

#include "platform/DialogsById.h"

class QWidget;

namespace readerapp {

class TReaderDialogHost : public TDialogHostBase {
public:
    explicit TReaderDialogHost(QWidget &window) : window_(window) {}

    QWidget *Window() override { return &window_; }
    TRunModal Modal() override { return {}; }
    std::function<void()> DialogHelp() override { return {}; }

private:
    QWidget &window_;
};

// Registers every dialog the reader opens in its factory; called by the program's composition root.
void RegisterReaderDialogs(TDialogFactory &factory);

} // namespace readerapp
