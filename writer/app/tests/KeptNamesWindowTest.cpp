// Names an author types in the real Penmoor window, kept in the code page of the book's character set or refused
// aloud: a new style's name and a style renamed in the styles dialog (and the style box that lists them), the
// caption of a page password and the edit password in the hypertext's options, and a keyword sought through the
// keywords window's input box. Each is given a Russian, a Polish and a Japanese text in a windows-1251, a
// windows-1250 and a windows-1252 book: what the code page holds is kept, and shows the same once the book was
// saved and opened again; what it cannot hold is refused with a message naming the letters, and nothing changes.
// Styles imported from a book of another code page keep their letters, or are listed as not imported.
#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/CodePages.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/tests/TypedInBooks.h"
#include "writer/dialogs/pages/KeywordsView.h"
#include "writer/dialogs/styles/StyleDialogsView.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

class KeptNamesWindow : public StartedWriterTest {
protected:
    KeptNamesWindow() : StartedWriterTest("keptnames/book.vek") {}

    // A book of one page with the style "Garden", the keyword "Garden" and, when given, a keyword named Named.
    void makeBook(const std::string &charset, const std::string &named = {})
    {
        DocumentBuilder b;
        b.page("Garden", "Words.");
        b.paragraphStyle("Garden");
        b.named(keyword, "Garden");
        if (!named.empty())
            b.named(keyword, named);
        b.doc.SetCharSet(charset);
        fs::create_directories(fs::path(book).parent_path());
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    }
    void saveAndReopen()
    {
        ASSERT_TRUE(testing_support::ShowActive(*form));
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(form->Document().Modified);
        form.reset();
        start();
    }

    void fromMenu(const char *menu, const char *item)
    {
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), menu, item));
    }

    // The author selects what Field holds and pastes Text over it.
    static void pasteOver(QWidget *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // The refusal expected for the case, when its code page lacks letters of its text.
    void expectRefusalIfLacking(const TypedInBook &c)
    {
        if (!c.bytes.ok())
            prompts->expect({.kind = ScriptedPrompter::Kind::Message});
    }
    // The last message refused the case's letters, naming Holder, the letters and the book's code page.
    void checkRefusal(const TypedInBook &c, const std::string &holder, std::size_t promptedBefore)
    {
        EXPECT_TRUE(prompts->finished());
        if (c.bytes.ok()) {
            EXPECT_EQ(prompts->seen().size(), promptedBefore);
            return;
        }
        ASSERT_EQ(prompts->seen().size(), promptedBefore + 1);
        const std::string said = prompts->seen().back().text;
        EXPECT_EQ(said.rfind(holder + " cannot hold these letters: ", 0), 0u) << said;
        EXPECT_NE(said.find(plat::spacedLetters(c.bytes.lacking).toStdString()), std::string::npos) << said;
        EXPECT_NE(said.find("Its code page, " + c.charset), std::string::npos) << said;
    }

    // Every message shown, for a failure's report.
    std::string said() const
    {
        std::string all;
        for (const ScriptedPrompter::Seen &seen : prompts->seen())
            all += "[" + seen.text + "] ";
        return all;
    }

    TVekoggetto *styleNamed(const std::string &name)
    {
        return TVekStyleTableEditor(form->Document().Styles()).StyleByName(name);
    }
    std::size_t styleCount() { return TVekStyleTableEditor(form->Document().Styles()).StyleNames().size(); }
    QStringList styleBox()
    {
        QStringList items;
        const QComboBox *box = form->Editing().ParStyle;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

// Format > New style... names a new style; Format > Styles... renames "Garden" in place in its list (F2, the name
// pasted, Enter). The style box lists the names as typed, and so does the styles dialog once the book is opened
// again.
TEST_F(KeptNamesWindow, StyleNamesAreKeptInTheBooksCodePageOrRefused)
{
    for (const TypedInBook &c : TypedInEveryBook()) {
        SCOPED_TRACE(c.charset + " " + c.text.toStdString());
        const QString renamed = c.text + QStringLiteral(" 2");
        const plat::CodePageText renamedBytes = plat::TextCodec(plat::codePageOfCharset(c.charset)).Encode(renamed);
        makeBook(c.charset);
        start();
        const std::size_t styles = styleCount();

        std::size_t prompted = prompts->seen().size();
        expectRefusalIfLacking(c);
        inDialog<TFstili>([this] { fromMenu("Fo&rmat", "&New style..."); }, [&](TFstili &dialog) {
            const QString proposed = dialog.Enome->text();
            pasteOver(dialog.Enome, c.text);
            EXPECT_EQ(dialog.Enome->text(), c.bytes.ok() ? c.text : proposed);
            QTest::mouseClick(c.bytes.ok() ? dialog.BOk : dialog.BCancel, Qt::LeftButton);
        });
        checkRefusal(c, "The style's name", prompted);

        prompted = prompts->seen().size();
        expectRefusalIfLacking(c);
        inDialog<TFstili>([this] { fromMenu("Fo&rmat", "&Styles..."); }, [&](TFstili &dialog) {
            const QList<QTreeWidgetItem *> found = dialog.Vekstili->findItems("Garden", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            dialog.Vekstili->setFocus();
            dialog.Vekstili->setCurrentItem(found.front());
            QTest::keyClick(dialog.Vekstili, Qt::Key_F2);
            auto *editor = dialog.Vekstili->findChild<QLineEdit *>();
            ASSERT_NE(editor, nullptr) << "the style's name is not being edited";
            pasteOver(editor, renamed);
            QTest::keyClick(editor, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Vekstili->CaptionEditor(); }, 10000));
            EXPECT_EQ(found.front()->text(0), c.bytes.ok() ? renamed : QStringLiteral("Garden"));
            QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        });
        checkRefusal(c, "The style's name", prompted);

        if (c.bytes.ok()) {
            ASSERT_TRUE(renamedBytes.ok());
            EXPECT_NE(styleNamed(c.bytes.bytes), nullptr);
            EXPECT_NE(styleNamed(renamedBytes.bytes), nullptr);
            EXPECT_EQ(styleNamed("Garden"), nullptr);
            EXPECT_TRUE(styleBox().contains(c.text)) << styleBox().join(", ").toStdString();
        } else {
            EXPECT_EQ(styleCount(), styles);
            EXPECT_NE(styleNamed("Garden"), nullptr);
        }

        saveAndReopen();
        const QStringList listed = styleBox();
        EXPECT_EQ(listed.contains(c.text), c.bytes.ok()) << listed.join(", ").toStdString();
        EXPECT_EQ(listed.contains(renamed), c.bytes.ok()) << listed.join(", ").toStdString();
        EXPECT_EQ(listed.contains(QStringLiteral("Garden")), !c.bytes.ok()) << listed.join(", ").toStdString();
        inDialog<TFstili>([this] { fromMenu("Fo&rmat", "&Styles..."); }, [&](TFstili &dialog) {
            EXPECT_EQ(dialog.Vekstili->findItems(renamed, Qt::MatchExactly).size(), c.bytes.ok() ? 1 : 0);
        });
        form->SetModified(false);
        form.reset();
    }
}

// Format > Styles..., "Import styles...": the other book's path typed and Return, "Select all", Ok. Each name is read
// in the other book's code page and kept in this book's: a Russian, a Polish and a French name from a windows-1251,
// a windows-1250 and a windows-1252 book into each of those. A name this book's code page cannot hold is listed
// greyed with the letters it lacks, is not ticked by "Select all" and is not imported; the rest show as they read in
// the other book, in the style box and in the styles dialog once the book is saved and opened again.
TEST_F(KeptNamesWindow, ImportedStyleNamesAreConvertedIntoTheBooksCodePageOrListedAsNotImported)
{
    const struct {
        const char *charset;
        const char *name;
    } others[] = {{"windows-1251", "Мой сад"}, {"windows-1250", "Łódź nocą"}, {"windows-1252", "Café crème"}};
    const std::string other = testing_support::testRoot() + "/keptnames/other.vek";
    for (const auto &from : others)
        for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"}) {
            const QString name = QString::fromUtf8(from.name);
            SCOPED_TRACE(std::string(from.name) + " from " + from.charset + " into " + charset);
            const plat::CodePageText held = plat::TextCodec(plat::codePageOfCharset(charset)).Encode(name);
            {
                DocumentBuilder o;
                o.page("Other", "Words.");
                // A size of its own, so no style of this book is equal to it.
                vek::StyleEdit(
                    *o.paragraphStyle(plat::TextCodec(plat::codePageOfCharset(from.charset)).Encode(name).bytes))
                    .SetSize(23);
                o.doc.SetCharSet(from.charset);
                fs::create_directories(fs::path(other).parent_path());
                ASSERT_TRUE(TVeksetEditor(o.doc).SaveToFile(other));
            }
            makeBook(charset);
            start();
            const std::size_t styles = styleCount();

            inDialog<TFstili>(
                [this] { fromMenu("Fo&rmat", "&Styles..."); },
                [&](TFstili &styles) {
                        const auto ran = testing_support::WhenModalShown<TFimpStili>(&styles, [&](TFimpStili &dialog) {
                        QTest::mouseClick(dialog.EditFileAI, Qt::LeftButton);
                        QTest::keyClicks(dialog.EditFileAI, QString::fromStdString(other));
                        QTest::keyClick(dialog.EditFileAI, Qt::Key_Return);
                        ASSERT_FALSE(dialog.PanelStiliAI->isHidden());
                        const QList<QListWidgetItem *> listed =
                            dialog.VekListViewAI->findItems(name, Qt::MatchStartsWith);
                        ASSERT_EQ(listed.size(), 1);
                        QListWidgetItem *row = listed.front();
                        QTest::mouseClick(dialog.Btutti, Qt::LeftButton);
                        if (held.ok()) {
                            EXPECT_EQ(row->text(), name);
                            EXPECT_EQ(row->checkState(), Qt::Checked);
                        } else {
                            EXPECT_EQ(row->text(), name + " (not imported: this hypertext cannot hold " +
                                                       plat::spacedLetters(held.lacking) + ")");
                            EXPECT_FALSE(row->flags() & Qt::ItemIsEnabled);
                            EXPECT_NE(row->checkState(), Qt::Checked);
                            EXPECT_NE(row->toolTip().indexOf("Its code page, " + QString::fromLatin1(charset)), -1)
                                << row->toolTip().toStdString();
                        }
                        // Ok stays for the other styles "Select all" ticked.
                        QTest::mouseClick(dialog.BOk->isEnabled() ? dialog.BOk : dialog.BCancel, Qt::LeftButton);
                    });
                    QTest::mouseClick(styles.BImportaSt, Qt::LeftButton);
                    EXPECT_TRUE(ran());
                    QTest::mouseClick(styles.BOk, Qt::LeftButton);
                });
            EXPECT_TRUE(prompts->finished());
            if (held.ok()) {
                EXPECT_NE(styleNamed(held.bytes), nullptr);
                EXPECT_TRUE(styleBox().contains(name)) << styleBox().join(", ").toStdString();
            } else {
                EXPECT_EQ(styleCount(), styles) << styleBox().join(", ").toStdString();
            }

            saveAndReopen();
            EXPECT_EQ(styleBox().contains(name), held.ok()) << styleBox().join(", ").toStdString();
            inDialog<TFstili>([this] { fromMenu("Fo&rmat", "&Styles..."); },
                              [&](TFstili &dialog) {
                                  EXPECT_EQ(dialog.Vekstili->findItems(name, Qt::MatchExactly).size(),
                                            held.ok() ? 1 : 0);
                              });
            form->SetModified(false);
            form.reset();
        }
}

// Hypertext > Password...: a page password is named by its caption, which the store keeps as the letters A to Z and
// the digits; a caption typed with other letters is refused, whatever the book's code page holds, never stored with
// the letters dropped. The edit password is compared as Windows-1252 bytes: a letter that code
// page lacks is refused at Ok, and the dialog stays.
TEST_F(KeptNamesWindow, PasswordCaptionsAndTheEditPasswordRefuseWhatTheyCannotHold)
{
    for (const TypedInBook &c : TypedInEveryBook()) {
        SCOPED_TRACE(c.charset + " " + c.text.toStdString());
        makeBook(c.charset);
        start();
        const std::size_t prompted = prompts->seen().size();
        prompts->expect({.kind = ScriptedPrompter::Kind::Message});
        const bool westernLacks = !plat::TextCodec(plat::kWesternCodePage).Encode(c.text).ok();
        if (westernLacks)
            prompts->expect({.kind = ScriptedPrompter::Kind::Message});
        inDialog<writeroptions::TFopzHyp>([this] { fromMenu("&Hypertext", "Pass&word..."); },
                                          [&](writeroptions::TFopzHyp &dialog) {
            auto *passwords = dialog.findChild<QListWidget *>("passwords");
            auto *add = dialog.findChild<QPushButton *>("addPassword");
            ASSERT_TRUE(passwords && add);
            QTest::mouseClick(add, Qt::LeftButton);
            ASSERT_EQ(passwords->count(), 1);
            auto *editor = passwords->findChild<QLineEdit *>();
            ASSERT_NE(editor, nullptr) << "the new password's caption is not being edited";
            const QString before = passwords->item(0)->text();
            pasteOver(editor, c.text);
            ASSERT_EQ(editor->text(), c.text);
            // Return ends the editing once the events queued behind it are handled.
            const QPointer<QLineEdit> editing(editor);
            QTest::keyClick(editor, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editing || !editing->isVisible(); }, 10000));
            EXPECT_EQ(passwords->item(0)->text(), before);

            auto *tabs = dialog.findChild<QTabWidget *>("tabs");
            auto *password = dialog.findChild<QLineEdit *>("password");
            ASSERT_TRUE(tabs && password);
            tabs->setCurrentIndex(0);
            password->setText(c.text);
            QPushButton *ok = nullptr;
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                if (b->text() == "&Ok")
                    ok = b;
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(dialog.isVisible(), westernLacks);
        });
        EXPECT_TRUE(prompts->finished());
        ASSERT_EQ(prompts->seen().size(), prompted + (westernLacks ? 2 : 1)) << said();
        const std::string first = prompts->seen()[prompted].text;
        // Every letter beyond A to Z is named, blanks and ASCII letters are not.
        const std::map<QString, std::string> named = {{QString::fromUtf8("Мой сад"), "М о й с а д"},
                                                      {QString::fromUtf8("Łódź nocą"), "Ł ó ź ą"},
                                                      {QString::fromUtf8("東京"), "東 京"}};
        ASSERT_TRUE(named.contains(c.text));
        EXPECT_EQ(first, writeroptions::PagePasswordRefusal(named.at(c.text)));
        if (westernLacks) {
            const std::string last = prompts->seen().back().text;
            EXPECT_EQ(last.rfind("The edit password can hold only the letters of windows-1252", 0), 0u) << last;
        }
        form->SetModified(false);
        form.reset();
    }
}

// Ctrl+K, the search button: the keyword typed into the input box is sought in the book's code page, so a keyword
// of the book's letters is found; one its code page cannot hold is refused, and the choice stays where it was.
TEST_F(KeptNamesWindow, AKeywordSoughtThroughTheInputBoxIsReadInTheBooksCodePage)
{
    for (const TypedInBook &c : TypedInEveryBook()) {
        SCOPED_TRACE(c.charset + " " + c.text.toStdString());
        makeBook(c.charset, c.bytes.ok() ? c.bytes.bytes : std::string());
        start();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_K,
                        Qt::ControlModifier);
        TFKeywords *window = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window = form->findChild<TFKeywords *>();
                return window && window->isVisible();
            },
            60000));
        const QList<QListWidgetItem *> garden = window->VekListViewKW->findItems("Garden", Qt::MatchExactly);
        ASSERT_EQ(garden.size(), 1);
        QTest::mouseClick(window->VekListViewKW->viewport(), Qt::LeftButton, {},
                          window->VekListViewKW->visualItemRect(garden.front()).center());
        ASSERT_NE(window->VekListViewKW->currentItem(), nullptr);
        ASSERT_EQ(window->VekListViewKW->currentItem()->text(), QStringLiteral("Garden"));

        const std::size_t prompted = prompts->seen().size();
        prompts->expectInput(c.text.toStdString());
        expectRefusalIfLacking(c);
        QTest::mouseClick(window->CercaKey, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts->finished(); }, 10000));
        ASSERT_GE(prompts->seen().size(), prompted + 1);
        ASSERT_NE(window->VekListViewKW->currentItem(), nullptr);
        EXPECT_EQ(window->VekListViewKW->currentItem()->text(), c.bytes.ok() ? c.text : QStringLiteral("Garden"));
        if (!c.bytes.ok()) {
            ASSERT_EQ(prompts->seen().size(), prompted + 2);
            const std::string said = prompts->seen().back().text;
            EXPECT_EQ(said.rfind("The keyword cannot hold these letters: ", 0), 0u) << said;
        }
        window->close();
        form->SetModified(false);
        form.reset();
    }
}

} // namespace
