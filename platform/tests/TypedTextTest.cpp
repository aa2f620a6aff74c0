#include "platform/TypedText.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A box of each kind, watched in a code page the test may change, with what the watcher told.
struct WatchedBox {
    int codePage = kWestern;
    std::vector<QString> refused;
    std::vector<std::string> held, edited;
    std::unique_ptr<QWidget> box;
    plat::TypedText *watch = nullptr;

    static constexpr int kWestern = 1252;

    explicit WatchedBox(const char *kind, QWidget *dialog = nullptr)
    {
        const plat::CodePageSource source = [this] { return codePage; };
        const plat::LettersRefused refuse = [this](const QString &lacking) { refused.push_back(lacking); };
        const std::string k = kind;
        if (k == "line") {
            auto *line = new QLineEdit;
            box.reset(line);
            watch = plat::TypedText::Watch(line, source, refuse);
        } else if (k == "plain") {
            auto *plain = new QPlainTextEdit;
            box.reset(plain);
            watch = plat::TypedText::Watch(plain, source, refuse);
        } else {
            auto *rich = new QTextEdit;
            rich->setAcceptRichText(false);
            box.reset(rich);
            watch = plat::TypedText::Watch(rich, source, refuse);
        }
        QObject::connect(watch, &plat::TypedText::Held, [this](const std::string &b) { held.push_back(b); });
        QObject::connect(watch, &plat::TypedText::Edited, [this](const std::string &b) { edited.push_back(b); });
        if (dialog) {
            box->setParent(dialog);
            return;
        }
        box->show();
        box->activateWindow();
        box->setFocus();
    }

    QString text() const { return plat::boxText(box.get()); }
    int caret() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(box.get()))
            return line->cursorPosition();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(box.get()))
            return plain->textCursor().position();
        return static_cast<QTextEdit *>(box.get())->textCursor().position();
    }
    void caretTo(int at)
    {
        if (auto *line = qobject_cast<QLineEdit *>(box.get()))
            return line->setCursorPosition(at);
        auto put = [at](auto *edit) {
            QTextCursor c = edit->textCursor();
            c.setPosition(at);
            edit->setTextCursor(c);
        };
        if (auto *plain = qobject_cast<QPlainTextEdit *>(box.get()))
            return put(plain);
        put(static_cast<QTextEdit *>(box.get()));
    }
    // Each letter as the key that types it (any letter: a keyboard of its language).
    void type(const QString &letters)
    {
        for (const QChar ch : letters) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box.get(), &press);
            QApplication::sendEvent(box.get(), &release);
        }
    }
    void pasteOverAll(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
    }
    void undoKey() { QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
};

// Each kind of box, typed into and pasted over as a user does in Windows-1252: a letter the code page holds is
// kept; an edit that brings in one it lacks is undone at once, its letters told once (each once, however often
// they came), the caret where the edit began; Ctrl+Z then never brings the refused letters back.
TEST(TypedText, AnEditWithALetterTheCodePageLacksIsUndoneAndItsLettersToldOnce)
{
    struct Case {
        const char *name;
        const char *typed; // at the caret put at caretAt
        int caretAt;
        const char *pasted;  // over all the box holds, when nothing is typed
        const char *after;   // the box's text after the edit
        const char *lacking; // told; nothing: kept
        int caret;           // where the caret is after the edit
    };
    const Case cases[] = {
        {"typed letter held", "\u00e9", 3, nullptr, "Caf\u00e9e", nullptr, 4},
        {"typed letter lacking", "\u0416", 2, nullptr, "Cafe", "\u0416", 2},
        {"typed after a letter held", "\u00e9\u0416", 4, nullptr, "Cafe\u00e9", "\u0416", 5},
        {"mixed text pasted over all", nullptr, 0, "\u0141\u00f3d\u017a \u0141\u00f3d\u017a", "Cafe", "\u0141\u017a",
         0},
        {"text held pasted over all", nullptr, 0, "cr\u00e8me \u20ac", "cr\u00e8me \u20ac", nullptr, 7},
    };
    for (const char *kind : {"line", "plain", "rich"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.name);
            WatchedBox b(kind);
            b.type("Cafe");
            b.held.clear();
            b.edited.clear();
            if (c.typed) {
                b.caretTo(c.caretAt);
                b.type(QString::fromUtf8(c.typed));
            } else {
                b.pasteOverAll(QString::fromUtf8(c.pasted));
            }
            EXPECT_EQ(b.text(), QString::fromUtf8(c.after));
            EXPECT_EQ(b.caret(), c.caret);
            const QString after = QString::fromUtf8(c.after);
            const std::string bytes = plat::TextCodec(WatchedBox::kWestern).Encode(after).bytes;
            if (c.lacking) {
                EXPECT_EQ(b.refused, std::vector<QString>{QString::fromUtf8(c.lacking)});
                EXPECT_TRUE(b.edited.empty() || b.edited.back() == bytes);
                // Undoing and redoing go through texts the code page holds; the refused letters never return.
                for (int i = 0; i < 4; ++i) {
                    b.undoKey();
                    EXPECT_TRUE(plat::TextCodec(WatchedBox::kWestern).Encode(b.text()).ok()) << b.text().toStdString();
                    b.redoKey();
                    EXPECT_TRUE(plat::TextCodec(WatchedBox::kWestern).Encode(b.text()).ok()) << b.text().toStdString();
                }
                EXPECT_EQ(b.refused.size(), 1u);
            } else {
                EXPECT_TRUE(b.refused.empty());
                ASSERT_FALSE(b.edited.empty());
                EXPECT_EQ(b.edited.back(), bytes);
                EXPECT_EQ(b.held.back(), bytes);
            }
            EXPECT_EQ(b.watch->Bytes("unchanged"), bytes);
        }
    }
}

// A text the program puts in a line is what the line holds: it is held (the stored form follows it) but is no edit
// of the user's, and a later refused edit goes back to it and tells nothing held.
TEST(TypedText, ALineTakesTheProgramsTextAsHeldButNotAsAnEdit)
{
    WatchedBox b("line");
    static_cast<QLineEdit *>(b.box.get())->setText(QString::fromUtf8("/\u00e9t\u00e9"));
    EXPECT_EQ(b.held, std::vector<std::string>{"/\xe9t\xe9"});
    EXPECT_TRUE(b.edited.empty());
    b.caretTo(5);
    b.type(QString::fromUtf8("\u6771"));
    EXPECT_EQ(b.text(), QString::fromUtf8("/\u00e9t\u00e9"));
    EXPECT_EQ(b.refused, std::vector<QString>{QString::fromUtf8("\u6771")});
    EXPECT_EQ(b.held.size(), 1u);
    EXPECT_TRUE(b.edited.empty());
}

// Stored bytes shown in a box stay those bytes while the box is not edited, even when the code page changes under
// it; a text typed in one code page that the next cannot hold is refused when the dialog asks, and not stored.
TEST(TypedText, StoredBytesStayUntilEditedAndACodePageChangeRefusesWhatItCannotHold)
{
    for (const char *kind : {"line", "plain", "rich"}) {
        SCOPED_TRACE(kind);
        QWidget dialog;
        WatchedBox shown(kind, &dialog), typed(kind, &dialog);
        dialog.show();
        shown.codePage = typed.codePage = 1251;
        const std::string stored = "\xcc\xee\xe9 \xf1\xe0\xe4"; // "Мой сад" in windows-1251
        shown.watch->Show(stored);
        EXPECT_EQ(shown.text(), QString::fromUtf8("Мой сад"));
        typed.pasteOverAll(QString::fromUtf8("Сад"));
        EXPECT_TRUE(plat::allTypedTextHeld(&dialog));

        shown.codePage = typed.codePage = 1252;
        EXPECT_EQ(shown.watch->Bytes(stored), stored);
        EXPECT_EQ(shown.watch->Bytes("as stored"), "as stored");
        EXPECT_FALSE(plat::allTypedTextHeld(&dialog));
        EXPECT_TRUE(shown.refused.empty());
        EXPECT_EQ(typed.refused, std::vector<QString>{QString::fromUtf8("Сад")});
        EXPECT_EQ(typed.watch->Bytes("unchanged"), "unchanged");

        typed.pasteOverAll("Garden");
        EXPECT_TRUE(plat::allTypedTextHeld(&dialog));
        EXPECT_EQ(typed.watch->Bytes("unchanged"), "Garden");
    }
}

} // namespace
