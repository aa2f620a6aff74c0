// Answers typed into the program's own input boxes: the real Penmoor window with the Qt prompter its start-up
// installs, each box answered with key events carrying the letters (RealPrompts). The name of the style that
// replaces a deleted one and the name of the window an "Open/close windows" object opens are read in the book's code
// page, for a Russian, a Polish and a Japanese name in a windows-1251, a windows-1250 and a windows-1252 book: kept
// when the code page holds them (the window's name still there in the object's Properties once the book was saved
// and opened anew), else refused with the letters named and nothing changed. The edit password and a protected
// page's password are Windows-1252 bytes: an answer with a letter that code page lacks is a wrong password, said so
// with the letters named, and never matches a password of "?" in their place; the question names a protected page
// by its title read in the book's code page.
#include "document/ProtectedOutput.h"
#include "document/VekObjects.h"
#include "document/VekPrivateFolder.h"
#include "document/uVekListView.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "objects/uMyyMultimedia.h"
#include "platform/CodePages.h"
#include "testing/DocumentBuilder.h"
#include "testing/RealPrompts.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/ExportDriving.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/tests/TypedInBooks.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/panels/WindowAttributesPanel.h"
#include "writer/dialogs/styles/StyleDialogsView.h"
#include "writer/options/uDocumentOptions.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using testing_support::DocumentBuilder;
using testing_support::RealPrompts;
namespace fs = std::filesystem;

class TypedPromptsWindow : public StartedWriterTest {
protected:
    TypedPromptsWindow() : StartedWriterTest("typedprompts/book.vek") {}

    // The program's own prompter answers: the real input and message boxes.
    void SetUp() override
    {
        StartedWriterTest::SetUp();
        prompts.reset();
    }

    void save(DocumentBuilder &b)
    {
        fs::create_directories(fs::path(book).parent_path());
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    }
    void end()
    {
        if (form)
            form->SetModified(false);
        form.reset();
    }

    // Menu > Path, where Path names the items of nested menus as "<menu> > <item>".
    void fromMenu(const QString &menu, const QString &path)
    {
        QMenu *open = nullptr;
        for (QAction *title : form->menuBar()->actions())
            if (title->text() == menu && title->menu()) {
                open = title->menu();
                QTest::mouseClick(form->menuBar(), Qt::LeftButton, {}, form->menuBar()->actionGeometry(title).center());
            }
        ASSERT_NE(open, nullptr) << menu.toStdString();
        ASSERT_TRUE(testing_support::ChooseFromMenu(*open, path)) << path.toStdString();
    }

    // The letters of Lacking named in a message, with the code page's name.
    static void expectNamed(const std::string &said, const QString &lacking, const std::string &charset)
    {
        EXPECT_NE(said.find("cannot hold these letters: " + plat::spacedLetters(lacking).toStdString()),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(charset), std::string::npos) << said;
    }
};

// Format > Styles..., "Garden" selected, Delete, Yes: the name typed into the question for the replacing style is
// looked up in the book's code page. A style of that name (made beforehand where the code page holds it) takes
// Garden's place; a name the code page cannot hold is refused with its letters and Garden stays.
TEST_F(TypedPromptsWindow, TheStyleThatReplacesADeletedOneIsNamedInTheBooksCodePage)
{
    for (const TypedInBook &c : TypedInEveryBook()) {
        SCOPED_TRACE(c.charset + " " + c.text.toStdString());
        DocumentBuilder b;
        b.page("Cover", "Words.");
        b.paragraphStyle("Garden");
        if (c.bytes.ok())
            b.paragraphStyle(c.bytes.bytes);
        b.doc.SetCharSet(c.charset);
        save(b);
        start();
        const auto styleNamed = [this](const std::string &name) {
            return TVekStyleTableEditor(form->Document().Styles()).StyleByName(name);
        };
        ASSERT_NE(styleNamed("Garden"), nullptr);

        RealPrompts answers({c.text});
        answers.reply = [](const std::string &text) {
            return text.starts_with("Are you sure?") ? QMessageBox::Yes : QMessageBox::NoButton;
        };
        inDialog<TFstili>([this] { fromMenu("Fo&rmat", "&Styles..."); },
                          [&](TFstili &dialog) {
                              const QList<QTreeWidgetItem *> found =
                                  dialog.Vekstili->findItems("Garden", Qt::MatchExactly);
                              ASSERT_EQ(found.size(), 1);
                              QTest::mouseClick(dialog.Vekstili->viewport(), Qt::LeftButton, {},
                                                dialog.Vekstili->visualItemRect(found.front()).center());
                              ASSERT_EQ(dialog.Vekstili->currentItem(), found.front());
                              // The question, the input box and any refusal have come and gone when the click returns.
                              QTest::mouseClick(dialog.BCanc, Qt::LeftButton);
                              QTest::mouseClick(dialog.BOk, Qt::LeftButton);
                          });
        ASSERT_TRUE(answers.typedAll()) << answers.said();
        ASSERT_GE(answers.seen().size(), 2u) << answers.said();
        const RealPrompts::Seen &asked = answers.seen()[1];
        EXPECT_TRUE(asked.input) << answers.said();
        EXPECT_EQ(asked.text, "Replace with style (insert name):");
        EXPECT_EQ(asked.typedLine, c.text.toStdString()) << "the box shows what was typed";
        if (c.bytes.ok()) {
            EXPECT_EQ(answers.messages().size(), 1u) << answers.said();
            EXPECT_EQ(styleNamed("Garden"), nullptr) << answers.said();
            EXPECT_NE(styleNamed(c.bytes.bytes), nullptr);
        } else {
            ASSERT_EQ(answers.messages().size(), 2u) << answers.said();
            const std::string said = answers.messages().back();
            EXPECT_EQ(said.rfind("The style's name cannot hold these letters: ", 0), 0u) << said;
            expectNamed(said, c.bytes.lacking, c.charset);
            EXPECT_NE(said.find("Nothing was changed."), std::string::npos) << said;
            EXPECT_NE(styleNamed("Garden"), nullptr);
        }
        end();
    }
}

// Insert > Page functions > "Open/close windows...", OK with no name given: the name asked for the window is kept
// in the book's code page by the link of the object put on the page, or refused with its letters and nothing
// inserted.
TEST_F(TypedPromptsWindow, TheWindowNameAskedForIsKeptInTheBooksCodePageOrRefused)
{
    for (const TypedInBook &c : TypedInEveryBook()) {
        SCOPED_TRACE(c.charset + " " + c.text.toStdString());
        DocumentBuilder b;
        b.page("Cover", "Words.");
        b.page("Garden", "Roses.");
        b.doc.SetCharSet(c.charset);
        save(b);
        start();

        RealPrompts answers({c.text});
        std::vector<std::string> named; // the window names the new object's link keeps
        inDialog<TFcommenti>(
            [this] { fromMenu("&Insert", "Page functions > &Open/close windows..."); },
            [&](TFcommenti &dialog) {
                ASSERT_EQ(dialog.Tabs->currentWidget(), dialog.PageOf(TFcommentiModel::Tab::ShowWindow));
                QTest::mouseClick(dialog.BOk, Qt::LeftButton);
                EXPECT_EQ(dialog.isVisible(), !c.bytes.ok()) << "a refused name goes back to the dialog";
                if (TVekoggetto *made = dialog.Model.Made.get(); made && dialog.Model.LocalObject)
                    if (TVekoggetto *link = dialog.Model.LocalObject(vek::Element(*made).Subject()))
                        named.push_back(vek::SpecialLink(*link).WindowName());
            });
        ASSERT_TRUE(answers.typedAll()) << answers.said();
        ASSERT_GE(answers.seen().size(), 1u);
        EXPECT_EQ(answers.seen()[0].text, "Insert a name for the window");
        EXPECT_EQ(answers.seen()[0].typedLine, c.text.toStdString());
        if (c.bytes.ok()) {
            EXPECT_TRUE(answers.messages().empty()) << answers.said();
            EXPECT_EQ(named, std::vector<std::string>{c.bytes.bytes});
            EXPECT_EQ(form->findChildren<TMyyBelPanel *>().size(), 1) << "the object is on the page";
            // Saved and opened anew, the object's Properties show the name typed.
            ASSERT_TRUE(testing_support::ShowActive(*form));
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            ASSERT_FALSE(form->Document().Modified);
            end();
            start();
            const QList<TMyyBelPanel *> objects = form->findChildren<TMyyBelPanel *>();
            ASSERT_EQ(objects.size(), 1) << "the object was saved";
            QString shown;
            bool window = false;
            inDialog<TFcommenti>(
                [&] {
                    testing_support::ClosePopups();
                    testing_support::ClickInWindow(*objects.front(), Qt::RightButton, objects.front()->rect().center());
                    ASSERT_TRUE(QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 10000));
                    ASSERT_TRUE(testing_support::ChooseFromMenu(*testing_support::OpenPopupMenu(), "&Properties..."));
                },
                [&](TFcommenti &dialog) {
                    window = dialog.Tabs->currentWidget() == dialog.PageOf(TFcommentiModel::Tab::ShowWindow);
                    shown = dialog.Fin->Form()->Enome->text();
                });
            EXPECT_TRUE(window) << "the Properties show the window tab";
            EXPECT_EQ(shown, c.text) << "the window's name after saving and opening anew";
        } else {
            ASSERT_EQ(answers.messages().size(), 1u) << answers.said();
            const std::string said = answers.messages().front();
            EXPECT_EQ(said.rfind("The window's name cannot hold these letters: ", 0), 0u) << said;
            expectNamed(said, c.bytes.lacking, c.charset);
            EXPECT_TRUE(named.empty());
            EXPECT_TRUE(form->findChildren<TMyyBelPanel *>().isEmpty()) << "nothing inserted";
            EXPECT_FALSE(form->IsModified());
        }
        end();
    }
}

// The answers typed into the window-name question of a link to a named frame, one after the other; what each
// question after the first says was wrong with the name before (empty: the plain question); and the name kept,
// or, when none is, the refusal that ends the questions (empty: Escape on the last question).
struct WindowNameCase {
    const char *charset;
    std::vector<QString> typed;
    std::vector<std::string> why;
    QString kept;
    std::string refusal;
};

// The link properties of a link that shows its page in the frame or window named "" (right click on the link, "Link
// properties...", Ok): the question asks for a name until it is letters of the book's code page, digits and "_", no
// digit first, and each time it asks again it says which characters of the name before were refused and what a
// name may hold. A name of letters the book's code page lacks is refused with them named, and Escape goes back to
// the dialog: the link keeps its record.
TEST_F(TypedPromptsWindow, AWindowNameIsAskedForAgainWithTheReasonUntilTheBooksLettersMakeIt)
{
    const std::string question = "Insert a name for the window";
    const WindowNameCase cases[] = {
        {"windows-1251",
         {QString::fromUtf8("1окно"), QString::fromUtf8("моё окно"), QString::fromUtf8("окно")},
         {"cannot begin with a digit (1)", "cannot hold blanks"},
         QString::fromUtf8("окно"),
         {}},
        {"windows-1252",
         {QString::fromUtf8("Café-bar"), QString::fromUtf8("Café_bar")},
         {"cannot hold these characters: -"},
         QString::fromUtf8("Café_bar"),
         {}},
        {"windows-1250", {QString::fromUtf8("Łódź")}, {}, QString::fromUtf8("Łódź"), {}},
        {"windows-1252", {QString::fromUtf8("東京")}, {}, {}, "The window's name cannot hold these letters: 東 京."},
        {"windows-1251", {QStringLiteral("a b")}, {"cannot hold blanks"}, {}, {}},
    };
    for (const WindowNameCase &c : cases) {
        SCOPED_TRACE(std::string(c.charset) + " " + c.typed.front().toStdString());
        DocumentBuilder b;
        TVekoggetto *cover = b.page("Cover");
        TVekoggetto *inside = b.page("Inside", "Inside text.");
        TVekoggetto *link = b.jump(inside->Id(), static_cast<int>(vek::WindowMode::NamedFrame));
        vek::SpecialLinkEdit(*link).SetWindowName("");
        DocumentBuilder::setText(cover, "<$" + testing_support::hex(link->Id()) + ">Go<%> Words.");
        b.doc.SetCharSet(c.charset);
        save(b);
        start();

        RealPrompts answers(c.typed);
        std::string kept;
        inDialog<TFLinkSpec>([this] { fromMenuOf(&pageBox(), linkPoint(), "&Link properties..."); },
                             [&](TFLinkSpec &dialog) {
                                 ASSERT_EQ(dialog.Kinds->currentWidget(),
                                           dialog.PageOf(TFLinkSpecModel::Tab::Frame));
                                 ASSERT_NE(dialog.Model.LinkObject, nullptr);
                                 const std::string before(dialog.Model.LinkObject->Record.view());
                                 QTest::mouseClick(dialog.BOk, Qt::LeftButton);
                                 EXPECT_EQ(dialog.isVisible(), c.kept.isEmpty());
                                 if (c.kept.isEmpty())
                                     EXPECT_EQ(dialog.Model.LinkObject->Record.view(), before) << "nothing written";
                                 else
                                     kept = vek::SpecialLink(*dialog.Model.LinkObject).WindowName();
                             });
        EXPECT_TRUE(answers.typedAll()) << answers.said();
        std::vector<std::string> asked;
        for (const RealPrompts::Seen &seen : answers.seen())
            if (seen.input)
                asked.push_back(seen.text);
        ASSERT_EQ(asked.size(), c.why.size() + 1) << answers.said();
        EXPECT_EQ(asked.front(), question);
        for (std::size_t i = 0; i < c.why.size(); ++i) {
            const std::string &again = asked[i + 1];
            EXPECT_EQ(again.rfind("The window's name " + c.why[i] + ".\n", 0), 0u) << again;
            EXPECT_TRUE(again.ends_with(std::string(speclinks::WindowNameRule) + "\n\n" + question)) << again;
        }
        if (!c.kept.isEmpty()) {
            EXPECT_TRUE(answers.messages().empty()) << answers.said();
            const plat::CodePageText bytes = plat::TextCodec(plat::codePageOfCharset(c.charset)).Encode(c.kept);
            ASSERT_TRUE(bytes.ok());
            EXPECT_EQ(kept, bytes.bytes);
        } else if (!c.refusal.empty()) {
            ASSERT_EQ(answers.messages().size(), 1u) << answers.said();
            EXPECT_EQ(answers.messages().front().rfind(c.refusal, 0), 0u) << answers.said();
        } else {
            EXPECT_TRUE(answers.messages().empty()) << answers.said();
        }
        end();
    }
}

// A page password's caption typed over the one kept, and the characters named when it is refused (empty: kept).
struct CaptionCase {
    const char *charset;
    QString typed;
    std::string named;
};

// Hypertext > Password..., the password "Garden" clicked, F2, typed over with the keys of its letters, Return,
// Ok: the store keeps the letters A to Z, the digits and blanks of a page password and would make any other
// character a blank. A caption with such a character, a sign of every code page ("-", "!"), one of the book's code
// page ("€" in windows-1252) or a letter beyond A to Z, is refused as it is typed with the characters named, and the
// store keeps "Garden"; never a password with a blank the author did not type.
TEST_F(TypedPromptsWindow, APagePasswordCaptionIsKeptAsTypedOrRefusedWithTheCharactersTheStoreWouldBlank)
{
    const CaptionCase cases[] = {
        {"windows-1252", QStringLiteral("Open sesame 2"), {}},
        {"windows-1252", QString::fromUtf8("tea€42"), "€"},
        {"windows-1250", QString::fromUtf8("tea€42"), "€"},
        {"windows-1251", QStringLiteral("tea-time!"), "- !"},
        {"windows-1251", QString::fromUtf8("Пароль"), "П а р о л ь"},
        {"windows-1252", QString::fromUtf8("Łódź 東京"), "Ł ó ź 東 京"},
    };
    for (const CaptionCase &c : cases) {
        SCOPED_TRACE(std::string(c.charset) + " " + c.typed.toStdString());
        DocumentBuilder b;
        b.page("Cover", "Words.");
        b.doc.SetCharSet(c.charset);
        save(b);
        SetPagePassword(1, book, "Garden");
        start();

        RealPrompts answers;
        answers.reply = [](const std::string &text) {
            return text == writeroptions::ApplyToAllQuestion ? QMessageBox::No : QMessageBox::NoButton;
        };
        inDialog<writeroptions::TFopzHyp>([this] { fromMenu("&Hypertext", "Pass&word..."); },
                                          [&](writeroptions::TFopzHyp &dialog) {
            auto *passwords = dialog.findChild<QListWidget *>("passwords");
            ASSERT_NE(passwords, nullptr);
            ASSERT_EQ(passwords->count(), 1);
            ASSERT_EQ(passwords->item(0)->text(), QStringLiteral("Garden"));
            // Selecting the row fills the list again: its item is asked for anew after each step.
            const QPoint at = passwords->visualItemRect(passwords->item(0)).center();
            QTest::mouseClick(passwords->viewport(), Qt::LeftButton, {}, at);
            ASSERT_EQ(passwords->currentRow(), 0);
            QTest::keyClick(passwords, Qt::Key_F2);
            QLineEdit *editor = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    editor = passwords->findChild<QLineEdit *>();
                    return editor && editor->isVisible();
                },
                10000))
                << "F2 edits the caption";
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            testing_support::TypeWords(editor, c.typed);
            ASSERT_EQ(editor->text(), c.typed);
            const QPointer<QLineEdit> editing(editor);
            QTest::keyClick(editor, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editing || !editing->isVisible(); }, 10000));
            ASSERT_EQ(passwords->count(), 1);
            EXPECT_EQ(passwords->item(0)->text(), c.named.empty() ? c.typed : QStringLiteral("Garden"));
            for (QPushButton *button : dialog.findChildren<QPushButton *>())
                if (button->text() == "&Ok") {
                    QTest::mouseClick(button, Qt::LeftButton);
                    break;
                }
            EXPECT_FALSE(dialog.isVisible()) << answers.said();
        });
        const std::vector<std::string> said = answers.messages();
        if (c.named.empty()) {
            EXPECT_EQ(said, std::vector<std::string>{writeroptions::ApplyToAllQuestion}) << answers.said();
            EXPECT_EQ(GetPagePassword(1, book), c.typed.toStdString());
        } else {
            EXPECT_EQ(said, std::vector<std::string>{writeroptions::PagePasswordRefusal(c.named)}) << answers.said();
            EXPECT_EQ(GetPagePassword(1, book), "Garden");
        }
        end();
    }
}

// The edit password the book keeps, the answer typed, whether edit mode follows and the letters the message names.
struct PasswordCase {
    const char *what;
    std::string kept; // Windows-1252 bytes
    QString typed;
    bool opens;
    QString named; // the letters named as the reason, when the answer cannot be a password
};

const PasswordCase passwordCases[] = {
    {"the password's own letters", "Caf\xE9", QString::fromUtf8("Café"), true, {}},
    {"another password", "Caf\xE9", QStringLiteral("Cafe"), false, {}},
    {"Japanese where the password is question marks", "??", QString::fromUtf8("東京"), false,
     QString::fromUtf8("東京")},
    {"Polish letters windows-1252 lacks",
     "?\xF3"
     "d?",
     QString::fromUtf8("Łódź"), false, QString::fromUtf8("Łź")},
};

// In preview, the Edit / Preview button: the edit password asked for in the input box is compared as Windows-1252
// bytes, whatever the book's code page.
TEST_F(TypedPromptsWindow, TheEditPasswordIsComparedAsWindows1252AndALackingLetterIsNamed)
{
    for (const char *charset : {"windows-1251", "windows-1252"})
        for (const PasswordCase &c : passwordCases) {
            SCOPED_TRACE(std::string(charset) + ": " + c.what);
            DocumentBuilder b;
            b.page("Cover", "Words.");
            b.doc.SetCharSet(charset);
            b.doc.Header().setReadOnly(true);
            b.doc.Header().setEditPassword(c.kept);
            save(b);
            start();
            auto *bar = form->findChild<QToolBar *>("ToolbarFile");
            ASSERT_NE(bar, nullptr);
            QWidget *button = bar->widgetForAction(form->Editing().EditButton);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_FALSE(form->EditMode()) << "to preview without a question";

            RealPrompts answers({c.typed});
            ASSERT_TRUE(button->isVisible() && button->isEnabled());
            ASSERT_FALSE(form->Editing().EditButton->isChecked());
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return answers.typedAll() && !QApplication::activeModalWidget(); }, 30000))
                << answers.said() << (QApplication::activeModalWidget() ? " a box is up" : "");
            EXPECT_EQ(form->EditMode(), c.opens) << answers.said();
            ASSERT_GE(answers.seen().size(), 1u);
            EXPECT_TRUE(answers.seen()[0].hidden) << "the password box hides what is typed";
            const std::vector<std::string> said = answers.messages();
            if (c.opens) {
                EXPECT_TRUE(said.empty()) << answers.said();
            } else {
                ASSERT_EQ(said.size(), 1u) << answers.said();
                EXPECT_EQ(said.front().rfind("Password KO!", 0), 0u) << said.front();
                if (!c.named.isEmpty())
                    expectNamed(said.front(), c.named, "windows-1252");
                else
                    EXPECT_EQ(said.front(), "Password KO!");
            }
            end();
        }
}

// File > export, ASCII, a protected page ticked: its password is asked for in the input box and compared as
// Windows-1252 bytes; a lacking letter is a wrong password said with its letters, and the page is left out. The
// question names the page by its title read in the book's code page.
TEST_F(TypedPromptsWindow, AProtectedPageIsExportedOnlyForItsPasswordAndALackingLetterIsNamed)
{
    const std::string secret = "Secret tips: water the roses at dawn";
    const struct {
        std::string charset;
        QString title;
    } books[] = {{"windows-1252", QStringLiteral("Harbour")}, {"windows-1251", QString::fromUtf8("Мой сад")}};
    int run = 0;
    for (const auto &row : books)
        for (const PasswordCase &c : passwordCases) {
            const std::string &charset = row.charset;
            const QString &shown = row.title;
            SCOPED_TRACE(charset + ": " + c.what);
            fs::remove_all(fs::path(book).parent_path());
            DocumentBuilder b;
            b.page("Cover", "Words of Cover.");
            const plat::CodePageText title = plat::TextCodec(plat::codePageOfCharset(charset)).Encode(shown);
            ASSERT_TRUE(title.ok());
            b.page(title.bytes, secret);
            b.doc.SetCharSet(charset);
            fs::create_directories(fs::path(book).parent_path());
            SetPagePassword(1, book, c.kept);
            b.doc.PrivateFolder().SetPasswordStoreName(PagePasswordStoreName(book));
            vek::PageEdit(*b.doc.Objects().GetObject(testoHtml, 1)).SetProtection(129);
            save(b);
            ASSERT_EQ(exportdriving::readAll(book).find("water the roses"), std::string::npos) << "saved protected";
            start();

            const std::string out = testing_support::testRoot() + "/typedprompts-export " + std::to_string(++run);
            RealPrompts answers({c.typed});
            exportdriving::exportPages(*form, [&](TFexp &dialog) {
                exportdriving::clickFormat(dialog, "ASCII (Notes,...)");
                exportdriving::typeFolder(dialog, out);
                exportdriving::clickTab(*dialog.Tabs, "Pages to export");
                const auto found = dialog.PageList->findItems(shown, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                QTreeWidget &list = *dialog.PageList;
                const QPoint onTitle(list.header()->sectionViewportPosition(0) + list.header()->sectionSize(0) / 2,
                                     list.visualItemRect(found.front()).center().y());
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onTitle);
                QTest::keyClick(&list, Qt::Key_Space);
                ASSERT_EQ(found.front()->checkState(0), Qt::Checked);
                QTest::mouseClick(dialog.BExport, Qt::LeftButton);
            });
            ASSERT_TRUE(answers.typedAll()) << answers.said();
            ASSERT_GE(answers.seen().size(), 2u) << answers.said();
            EXPECT_EQ(answers.seen()[0].text,
                      ProtectedPagePrompt(shown.toStdString(), TProtectedOutput::Use::Export));
            EXPECT_TRUE(answers.seen()[0].hidden);
            const std::string said = answers.seen()[1].text;
            if (c.opens) {
                EXPECT_EQ(said, ProtectedPagesPublicText(TProtectedOutput::Use::Export));
            } else {
                EXPECT_EQ(said.rfind(ProtectedPageWrongPassword, 0), 0u) << said;
                if (!c.named.isEmpty())
                    expectNamed(said, c.named, "windows-1252");
            }
            const std::string text = exportdriving::readAll(out + "/book.txt");
            EXPECT_NE(text.find("Words of Cover."), std::string::npos) << text;
            EXPECT_EQ(text.find(secret) != std::string::npos, c.opens) << text;
            end();
        }
}

} // namespace
