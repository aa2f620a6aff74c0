// The real writer window as the tests of the program drive it: started as `main` starts it (after
// InstallWriterProgram), sized, shown and in edit mode.
#pragma once

#include "foundation/OxSpellers.h"
#include "platform/Services.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/uEditingUi.h"

#include <QTest>

#include <gtest/gtest.h>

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

// A test of the program as `main` starts it: the writer's hooks installed, its prompts scripted, the window (once
// a test opens one) let go of without a question about changes. Book is the document's path.
class StartedWriterTest : public ::testing::Test {
protected:
    explicit StartedWriterTest(const std::string &name) : book(testing_support::testRoot() + "/" + name) {}

    std::string book;
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
        prompts.reset();
    }
};
