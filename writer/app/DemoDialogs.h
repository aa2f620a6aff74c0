// The demo by id, as Help > Show demo and a first start play it.
#pragma once

#include "platform/DialogTag.h"
#include "platform/DialogsById.h"

#include <string>

class QWidget;
class TFdemo;
class TMainFormServices;

// Document played from its cover, modally, in the demo window a "DemoWindow" link left open (which stays) or in
// one made for the run and gone after it; Main is the window the demo's program links go to. The window's result.
struct TDemoRequest {
    std::string Document;
    TMainFormServices *Main = nullptr;
};
struct DemoDialog : DialogTag<TDemoRequest, int, "help.demo"> {};

// The demo window the main window Window holds, the one a "DemoWindow" link opened or the one playing; nil when none.
TFdemo *ShownDemo(QWidget &window);

void RegisterDemoDialogs(TDialogFactory &factory);
