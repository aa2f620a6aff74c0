// The writer window opened offscreen on a small document of its own, for the tests of its editing side.
#pragma once

#include "frames/uVekCornice.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class EditingWindowFixture : public ::testing::Test {
protected:
    std::string book = testing_support::testRoot() + "/editing.vek";
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form;

    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
    }
    // A document of Count pages titled "Cover", "P1", "P2", ..., changed by Extra, opened in the window.
    void openPages(int count, const std::function<void(testing_support::DocumentBuilder &)> &extra = {})
    {
        testing_support::DocumentBuilder b;
        for (int i = 0; i < count; ++i)
            b.page(i == 0 ? "Cover" : "P" + std::to_string(i), "Words of page " + std::to_string(i) + ".");
        if (extra)
            extra(b);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = CreateMainForm({book});
        form->SettleSteps = 0;
        form->resize(900, 600);
        form->show();
    }
    TEditingUi &ui() { return form->Editing(); }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TVekbox *box() { return testing_support::CurrentEditBox(host()); }
};
