// The writer window offscreen on a small document built for the object commands' tests, in edit mode, with the
// dialogs left to each test to fake through TObjectCommands::Dialogs.
#pragma once

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommands.h"
#include "writer/app/ObjectCommands.h"

#include <QCoreApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class ObjectCommandsTest : public ::testing::Test {
protected:
    testing_support::ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form;

    // One page per body ("Cover" first), Extra adding objects first; opened in edit mode on page 0.
    void open(const std::vector<std::string> &bodies,
              const std::function<std::vector<std::string>(testing_support::DocumentBuilder &)> &extra = {})
    {
        testing_support::DocumentBuilder b;
        std::vector<TVekoggetto *> pages;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            pages.push_back(b.page(i == 0 ? "Cover" : "P" + std::to_string(i), bodies[i]));
        if (extra) {
            // Extra gives bodies that replace the plain ones (empty: keep).
            const std::vector<std::string> replaced = extra(b);
            for (std::size_t i = 0; i < replaced.size() && i < pages.size(); ++i)
                if (!replaced[i].empty())
                    testing_support::DocumentBuilder::setText(pages[i], replaced[i]);
        }
        const std::string book = testing_support::testRoot() + "/objects.vek";
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = CreateMainForm({book});
        form->SettleSteps = 0;
        form->resize(900, 600);
        form->show();
        form->SetEditMode(true);
        form->Editing().ModeApplied(true);
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
    }
    TObjectCommands &objects() { return *form->Objects; }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TVekset &doc() { return form->Document(); }
    TVekbox &box()
    {
        TVekbox *b = testing_support::CurrentEditBox(host());
        EXPECT_NE(b, nullptr);
        return *b;
    }
    void caret(int para, int at) { testing_support::SelectInBox(box(), para, at, at); }
    // The box's paragraphs as tagged text (objects as their tags).
    std::string tagged()
    {
        plat::MemoryStream out;
        for (const auto &paragraph : box().Model().Paragraphs)
            paragraph->WriteTagged(out, 0);
        return out.data();
    }
    int undoDepth() { return static_cast<int>(doc().UndoList().UndoStack().size()); }
    // The identifiers of the objects a stored page text names, in text order.
    static std::vector<ObjectId> namedObjects(const std::string &text)
    {
        std::vector<ObjectId> ids;
        for (std::size_t at = text.find("<$"); at != std::string::npos; at = text.find("<$", at + 2))
            ids.push_back(static_cast<ObjectId>(std::stoul(text.substr(at + 2, 8), nullptr, 16)));
        return ids;
    }
    // The page's text as stored once the edited copy is committed.
    std::string storedText(int page)
    {
        form->Editing().RefreshCurrentPage();
        QCoreApplication::sendPostedEvents();
        return testing_support::text(doc().Objects().GetObject(testoHtml, page));
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }
};

// The same window with the real dialogs, each caught where the window runs it modally (TMainForm::RunModal).
class DialogCatchingTest : public ObjectCommandsTest {
protected:
    // The dialogs the window ran, in order; each is answered by Answer (unset: cancelled).
    std::vector<std::type_index> ran;
    // The window each of them belongs to (its parent's window), in the same order.
    std::vector<QWidget *> owners;
    std::function<int(QDialog &)> answer;

    void openCatching(const std::vector<std::string> &bodies,
                      const std::function<std::vector<std::string>(testing_support::DocumentBuilder &)> &extra = {})
    {
        open(bodies, extra);
        form->RunModal = [this](QDialog &dialog) {
            ran.emplace_back(typeid(dialog));
            owners.push_back(dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr);
            if (answer)
                return answer(dialog);
            dialog.reject();
            return dialog.result();
        };
    }
};
