// The real writer window as the tests of the program drive it: started as `main` starts it (after
// InstallWriterProgram), sized, shown and in edit mode.
#pragma once

#include "foundation/OxSpellers.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/uEditingUi.h"

#include <QTest>

#include <memory>
#include <string>

// The window on Book in edit mode, once its speller is open (or 5 s went by: the caller checks IsOpen).
inline std::unique_ptr<TMainForm> StartEditingWriter(const std::string &book)
{
    std::unique_ptr<TMainForm> form = StartWriterWindow({book});
    form->SettleSteps = 0;
    form->resize(900, 600);
    form->show();
    form->SetEditMode(true);
    form->Editing().ModeApplied(true);
    static_cast<void>(QTest::qWaitFor([&] { return form->SpellChecker()->IsOpen(); }, 5000));
    return form;
}
