// The real prompter's dialogs open over the window in front: a message box, an input box, the file, folder and
// colour dialogs get the active window, or the modal dialog in front of it, as their parent, so the window manager
// keeps them on top of it and they are modal to it.
#include "platform/QtPrompter.h"
#include "platform/Services.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs Prompt and reports the parent of the modal window it opened (closing that window).
QWidget *parentOfPrompt(const std::function<void()> &prompt)
{
    QPointer<QWidget> parent;
    bool seen = false;
    QTimer poll;
    QWidget *before = QApplication::activeModalWidget();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == before || seen)
            return;
        seen = true;
        parent = modal->parentWidget();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    poll.start(5);
    prompt();
    EXPECT_TRUE(seen);
    return parent;
}

TEST(QtPrompter, PromptsOpenOverTheActiveWindowOrTheModalDialogInFront)
{
    plat::QtPrompter prompter;
    QWidget window;
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct {
        const char *name;
        std::function<void()> prompt;
    } cases[] = {
        {"message",
         [&] {
             prompter.message({"Caption", "Text", plat::MsgIcon::Information, plat::MsgButtons::Ok});
         }},
        {"input",
         [&] {
             prompter.input({"Caption", "Name:", "", false});
         }},
        {"open", [&] { prompter.files({.kind = plat::FileRequest::Kind::Open, .title = "Open"}); }},
        {"open many", [&] { prompter.files({.kind = plat::FileRequest::Kind::OpenMany, .title = "Open"}); }},
        {"save", [&] { prompter.files({.kind = plat::FileRequest::Kind::Save, .title = "Save"}); }},
        {"folder",
         [&] {
             prompter.folder({"Folder", ""});
         }},
        {"colour",
         [&] {
             prompter.color({"Colour", 0x00FF00});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The window manager gives the window back its focus when a prompt closes; this platform has none.
        QApplication::setActiveWindow(&window);
        EXPECT_EQ(parentOfPrompt(c.prompt), &window);
    }

    // A modal dialog in front of the window: the prompt opens over that dialog.
    QDialog dialog(&window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(parentOfPrompt(cases[0].prompt), &dialog);
}

// A message box reads engine text through the code page, and a message that names files as the UTF-8 it is.
TEST(QtPrompter, AMessageNamingAFileShowsTheNameAsItIs)
{
    plat::QtPrompter prompter;
    const struct {
        plat::MessageRequest request;
        QString shown;
    } cases[] = {
        {{"Caption", "Caf\xE9 \x80", plat::MsgIcon::Information, plat::MsgButtons::Ok}, QString::fromUtf8("Café €")},
        {{"Caption", "File not found: /книга/庭の本.vek", plat::MsgIcon::Warning, plat::MsgButtons::Ok, true},
         QString::fromUtf8("File not found: /книга/庭の本.vek")},
    };
    for (const auto &c : cases) {
        QString text;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        poll.start(5);
        prompter.message(c.request);
        EXPECT_EQ(text, c.shown);
    }
}

// Enter presses the default button: Yes unless the question names another one, as a question whose Yes could do
// harm (trusting a server's changed certificate) names No.
TEST(QtPrompter, EnterPressesTheButtonTheQuestionNamesAsDefault)
{
    plat::QtPrompter prompter;
    const struct {
        int defaultResult;
        int answer;
    } cases[] = {{0, plat::IdYes}, {plat::IdNo, plat::IdNo}, {plat::IdYes, plat::IdYes}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultResult);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                poll.stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        poll.start(5);
        plat::MessageRequest request{"Caption", "Trust it?", plat::MsgIcon::Warning, plat::MsgButtons::YesNo};
        request.defaultResult = c.defaultResult;
        EXPECT_EQ(prompter.message(request), c.answer);
    }
}

// Once the end was asked from outside (a SIGTERM) nobody is there to answer: a box shown would hold the end back
// for good. Each is answered as its Escape would answer it, never by its default (Yes to replacing a file), and
// shows nothing; the other prompts are cancelled.
TEST(QtPrompter, AfterTheEndWasAskedFromOutsideBoxesAnswerAsEscapeUnshown)
{
    plat::Services services;
    plat::ScopedServices scope(services);
    plat::MarkEndAskedFromOutside();
    plat::QtPrompter prompter;
    int shown = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++shown;
            QTest::keyClick(modal, Qt::Key_Return);
        }
    });
    poll.start(5);
    using B = plat::MsgButtons;
    const struct {
        B buttons;
        int answer;
    } cases[] = {{B::Ok, plat::IdOk},           {B::OkCancel, plat::IdCancel},   {B::YesNo, plat::IdNo},
                 {B::YesNoCancel, plat::IdCancel}, {B::YesNoAll, plat::IdNo},    {B::RetryCancel, plat::IdCancel},
                 {B::AbortRetryIgnore, plat::IdAbort}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        plat::MessageRequest request{"Caption", "Replace the file?", plat::MsgIcon::Question, c.buttons};
        request.defaultResult = c.buttons == B::Ok ? 0 : c.buttons == B::OkCancel ? plat::IdOk
                                                    : c.buttons == B::RetryCancel ? plat::IdRetry
                                                    : c.buttons == B::AbortRetryIgnore ? plat::IdIgnore
                                                                                       : plat::IdYes;
        EXPECT_EQ(prompter.message(request), c.answer);
    }
    EXPECT_FALSE(prompter.input({"Caption", "Name", "typed"}));
    EXPECT_TRUE(prompter.files({plat::FileRequest::Kind::Save, "Save as"}).empty());
    EXPECT_FALSE(prompter.folder({"Folder", "/tmp"}));
    EXPECT_FALSE(prompter.color({"Colour", 0xFF}));
    EXPECT_EQ(shown, 0) << "a prompt showed a window after the end was asked";
}

} // namespace
