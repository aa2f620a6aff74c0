// The real writer window as the tests of the program drive it: started as `main` starts it (after
// InstallWriterProgram), sized, shown and in edit mode; and the fixture of tests that use it with a scripted
// prompter: the page in its editor and the undo list read back, a picture on the page clicked.
#pragma once

#include "document/uVekset.h"
#include "foundation/OxSpellers.h"
#include "objects/uMyyImage.h"
#include "platform/ByteStream.h"
#include "platform/Services.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The window on Book in edit mode, once its speller is open (or 5 s went by: the caller checks IsOpen).
inline std::unique_ptr<TMainForm> StartEditingWriter(const std::string &book)
{
    std::unique_ptr<TMainForm> form = StartWriterWindow({book});
    form->SettleSteps = 0;
    form->resize(900, 600);
    form->show();
    form->SetEditMode(true);
    form->Editing().ModeApplied(true);
    static_cast<void>(QTest::qWaitFor([&] { return form->SpellChecker()->IsOpen(); }, 60000));
    return form;
}

// The writer program installed and the author's answers scripted; the window (once a test opens one) is let go
// unmodified at the end. Book is the path of the test's document.
class StartedWriterTest : public ::testing::Test {
protected:
    explicit StartedWriterTest(const std::string &name) : book(testing_support::testRoot() + "/" + name)
    {
    }

    std::string book;
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;

    // The program installed, the author's answers scripted and the book's folder made.
    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        std::filesystem::create_directories(std::filesystem::path(book).parent_path());
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
        prompts.reset();
    }
    // Book saved with Pages (title, text), and the window started on it in edit mode, shown and active.
    void startOn(const std::vector<std::pair<std::string, std::string>> &pages)
    {
        testing_support::DocumentBuilder b;
        for (const auto &[title, text] : pages)
            b.page(title, text);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        start();
    }
    // The window started on Book as it stands, in edit mode, shown and active.
    void start()
    {
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
    }
    // Act runs inside the modal dialog of type T that Open (the author's way to it) shows; the dialog is cancelled
    // after it when it is still up.
    template <class T> void inDialog(const std::function<void()> &open, const std::function<void(T &)> &act)
    {
        bool shown = false;
        const auto ran = testing_support::WhenModalShown<T>(form.get(), [&](T &dialog) {
            shown = true;
            act(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        ASSERT_TRUE(testing_support::ShowActive(*form));
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran() && !QApplication::activeModalWidget(); }, 30000));
        ASSERT_TRUE(shown);
    }
    // The text box being edited in the window.
    TVekbox &box()
    {
        TVekbox *b = testing_support::CurrentEditBox(*form->EditorHost());
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // The box of the page shown.
    TVekbox &pageBox()
    {
        auto *box = qobject_cast<TVekbox *>(form->EditorHost()->MainPageBox());
        EXPECT_NE(box, nullptr);
        return *box;
    }
    // A point on the first character of the page shown (a link's, where one starts it).
    QPoint linkPoint()
    {
        const TVekparag &p = *pageBox().Model().Paragraphs.front();
        const TVekline &line = p.Lines.front();
        return {line.Left + line.AlignOffset + 3, p.Top + p.Style.GetTopMargin() + line.Top + line.Height - 4};
    }
    // A right click on Widget at At, then Item of the menu it opened.
    void fromMenuOf(QWidget *widget, QPoint at, const QString &item)
    {
        ASSERT_NE(widget, nullptr);
        testing_support::ClosePopups();
        testing_support::ClickInWindow(*widget, Qt::RightButton, at);
        ASSERT_TRUE(QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 10000));
        ASSERT_TRUE(testing_support::ChooseFromMenu(*testing_support::OpenPopupMenu(), item));
    }
    // The page on screen as tagged text, paragraph by paragraph.
    std::vector<std::string> page()
    {
        std::vector<std::string> out;
        for (const auto &p : box().Model().Paragraphs) {
            plat::MemoryStream s;
            p->WriteTagged(s, 0);
            out.push_back(s.data());
        }
        return out;
    }
    // A click on the page's picture, which the page host then edits (its bar comes with it).
    void clickPicture()
    {
        auto *picture = form->findChild<TMyyImage *>();
        ASSERT_NE(picture, nullptr);
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        QCoreApplication::processEvents();
        ASSERT_EQ(form->EditorHost()->CurrentControl(), picture);
    }
    // The undo list's captions, oldest first.
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (const TUndoEntry &e : form->Document().UndoList().UndoStack())
            out.push_back(e.Caption);
        return out;
    }
};
