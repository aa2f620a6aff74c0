// The words an author types into the dialogs of the real Penmoor window, kept in the code page of the book's
// character set: a page's title, the hypertext's title, a picture's alternative text, a floating frame's
// name and a comment's note, each given a Russian, a Polish and a Japanese text in a windows-1251, a windows-1250
// and a windows-1252 book. Pasted into the field and confirmed with Ok, a text the code page holds is kept, and
// shows the same once the book was saved and opened again; one it cannot hold is refused with a message naming
// its letters, and the field, and the book, keep what they held.
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "platform/CodePages.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/links/InsertObjectModel.h"
#include "writer/dialogs/links/SpecialLinkView.h"
#include "writer/dialogs/pages/FloatingFrameView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pictures/ImagePropertiesView.h"
#include "writer/options/uDocumentOptionsView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

// What every field holds before the author types: Western letters every code page has.
const QString kBefore = QStringLiteral("Garden");

class KeptFieldsWindow : public StartedWriterTest {
protected:
    KeptFieldsWindow() : StartedWriterTest("kept/book.vek") {}
    QTemporaryDir files;

    // The cover holds a picture, a floating frame and a comment; every field the test types into holds kBefore.
    void makeBook(const std::string &charset)
    {
        DocumentBuilder b;
        TVekoggetto *cover = b.page("Garden");
        TVekoggetto *inside = b.page("Inside", "Inside text.");
        QImage bitmap(80, 60, QImage::Format_RGB32);
        bitmap.fill(Qt::darkGreen);
        const QString file = files.path() + "/meadow.bmp";
        ASSERT_TRUE(bitmap.save(file, "BMP"));
        TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(file.toStdString());
        ASSERT_NE(picture, nullptr);
        TVekoggetto *placed = b.placed(static_cast<std::int32_t>(picture->Number));
        vek::PlacedPictureEdit(*placed).SetName("Garden");
        TVekoggetto *floating = b.floatingFrame("Garden", inside->Id(), 160, 80);
        TVekoggetto *comment = b.element(static_cast<int>(vek::ElementType::TextElement), -1);
        DocumentBuilder::setData(comment, AnnotationStream("Author", "Garden"));
        using testing_support::tag;
        DocumentBuilder::setText(cover, "Words " + tag(placed->Id()) + " " + tag(floating->Id()) + " " +
                                            tag(comment->Id()) + " end.");
        b.doc.Header().setTitle("Garden");
        b.doc.SetCharSet(charset);
        fs::create_directories(fs::path(book).parent_path());
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
    }

    TVekbox &pageBox()
    {
        auto *box = qobject_cast<TVekbox *>(form->EditorHost()->MainPageBox());
        EXPECT_NE(box, nullptr);
        return *box;
    }
    template <class T> T *only()
    {
        const QList<T *> found = form->findChildren<T *>();
        EXPECT_EQ(found.size(), 1) << typeid(T).name();
        return found.isEmpty() ? nullptr : found.front();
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

    // A field of a dialog: how the author opens the dialog, the field in it, its Ok button, and the holder its
    // refusal names.
    struct Field {
        const char *name;
        std::function<void()> open;
        std::function<QWidget *(QDialog &)> field;
        std::function<QPushButton *(QDialog &)> ok;
        const char *holder;
    };
    std::vector<Field> fields()
    {
        const auto pageProperties = [this] {
            pageBox().setFocus();
            QTest::keyClick(form.get(), Qt::Key_F11, Qt::ControlModifier);
        };
        const auto pageOk = [](QDialog &d) { return static_cast<TFpropTesto &>(d).BOk; };
        const auto button = [](QDialog &d, const char *caption) -> QPushButton * {
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == caption && b->isVisible())
                    return b;
            return nullptr;
        };
        return {
            {"page title", pageProperties, [](QDialog &d) { return static_cast<TFpropTesto &>(d).ETitolo; }, pageOk,
             "The page's title"},
            {"hypertext title",
             [this] {
                 ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Hypertext",
                                                                "Current hypertext &properties..."));
             },
             [](QDialog &d) { return d.findChild<QLineEdit *>("title"); },
             [button](QDialog &d) { return button(d, "&Ok"); }, "The hypertext's title"},
            {"picture's alternative text",
             [this] {
                 QWidget *picture = only<TMyyImage>();
                 fromMenuOf(picture, QPoint(picture->width() - 4, picture->height() - 4), "&Image properties...");
             },
             [](QDialog &d) { return static_cast<TFPropImm &>(d).AltText; },
             [](QDialog &d) { return static_cast<TFPropImm &>(d).BOk; }, "The picture's alternative text"},
            {"floating frame's name", [this] { fromMenuOf(only<TMyyFloating>(), QPoint(2, 2), "&Properties..."); },
             [](QDialog &d) { return static_cast<TFFloat &>(d).EName; },
             [](QDialog &d) { return static_cast<TFFloat &>(d).BOk; }, "The frame's name"},
            {"comment's note",
             [this] {
                 QWidget *comment = only<TMyyBelPanel>();
                 fromMenuOf(comment, comment->rect().center(), "&Properties...");
             },
             [](QDialog &d) { return static_cast<TFcommenti &>(d).MNote; },
             [](QDialog &d) { return static_cast<TFcommenti &>(d).BOk; }, "The note"},
        };
    }

    static QString textOf(QWidget *field)
    {
        if (auto *line = qobject_cast<QLineEdit *>(field))
            return line->text();
        return static_cast<QPlainTextEdit *>(field)->toPlainText();
    }

    // Opens the field's dialog the author's way and runs Act on it inside the dialog's own loop.
    void inDialog(const Field &f, const std::function<void(QDialog &, QWidget *)> &act)
    {
        bool shown = false;
        const auto ran = testing_support::WhenModalShown<QDialog>(form.get(), [&](QDialog &dialog) {
            shown = true;
            QWidget *field = f.field(dialog);
            ASSERT_NE(field, nullptr);
            act(dialog, field);
            if (dialog.isVisible())
                dialog.reject();
        });
        ASSERT_TRUE(testing_support::ShowActive(*form));
        f.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran() && !QApplication::activeModalWidget(); }, 30000));
        ASSERT_TRUE(shown);
    }
};

} // namespace

TEST_F(KeptFieldsWindow, EachFieldKeepsWhatItsBookCanHoldAndRefusesTheRestAloud)
{
    const QString texts[] = {QString::fromUtf8("Мой сад"), QString::fromUtf8("Łódź nocą"), QString::fromUtf8("東京")};
    for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"}) {
        const int codePage = plat::codePageOfCharset(charset);
        for (const QString &text : texts) {
            SCOPED_TRACE(std::string(charset) + " " + text.toStdString());
            const plat::CodePageText bytes = plat::TextCodec(codePage).Encode(text);
            makeBook(charset);
            form = StartEditingWriter(book);
            ASSERT_TRUE(testing_support::ShowActive(*form));

            for (const Field &f : fields()) {
                SCOPED_TRACE(f.name);
                const std::size_t prompted = prompts->seen().size();
                if (!bytes.ok())
                    prompts->expect({.kind = ScriptedPrompter::Kind::Message});
                inDialog(f, [&](QDialog &dialog, QWidget *field) {
                    EXPECT_EQ(textOf(field), kBefore);
                    // The author selects what the field holds and pastes the text over it.
                    QGuiApplication::clipboard()->setText(text);
                    field->setFocus();
                    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                    EXPECT_EQ(textOf(field), bytes.ok() ? text : kBefore);
                    QTest::mouseClick(f.ok(dialog), Qt::LeftButton);
                });
                EXPECT_TRUE(prompts->finished());
                if (!bytes.ok()) {
                    ASSERT_EQ(prompts->seen().size(), prompted + 1);
                    const std::string said = prompts->seen().back().text;
                    EXPECT_EQ(said.rfind(std::string(f.holder) + " cannot hold these letters: ", 0), 0u) << said;
                    EXPECT_NE(said.find(plat::spacedLetters(bytes.lacking).toStdString()), std::string::npos) << said;
                    EXPECT_NE(said.find(std::string("Its code page, ") + charset), std::string::npos) << said;
                }
            }
            if (bytes.ok()) {
                EXPECT_EQ(
                    vek::Page(*form->Document().Objects().GetObject(testoHtml, form->Document().CoverPage())).Title(),
                    bytes.bytes);
                EXPECT_EQ(form->Document().Header().title(), bytes.bytes);
            }

            ASSERT_TRUE(testing_support::ShowActive(*form));
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            ASSERT_FALSE(form->Document().Modified);
            form.reset();

            // Opened again, each dialog shows what was kept: the text, or what the field held before.
            form = StartEditingWriter(book);
            ASSERT_TRUE(testing_support::ShowActive(*form));
            for (const Field &f : fields()) {
                SCOPED_TRACE(std::string(f.name) + " after reopening");
                inDialog(f, [&](QDialog &, QWidget *field) { EXPECT_EQ(textOf(field), bytes.ok() ? text : kBefore); });
            }
            // The picture's hint on the page reads its alternative text as the dialog does.
            EXPECT_EQ(only<TMyyImage>()->toolTip(), bytes.ok() ? text : kBefore);
            form->SetModified(false);
            form.reset();
        }
    }
}
