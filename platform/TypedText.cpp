#include "platform/TypedText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace plat {

namespace {

// Where an edit that turned Before into After began: before the first letter that differs, and not after the caret
// less what follows it (the text after the caret is the text after the edit), so that an insertion of letters
// equal to their neighbours is placed where it was made.
qsizetype editStart(const QString &before, const QString &after, qsizetype caret)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype same = 0;
    while (same < shorter && before[same] == after[same])
        ++same;
    const qsizetype beforeCaret = before.size() - (after.size() - std::clamp<qsizetype>(caret, 0, after.size()));
    return std::clamp<qsizetype>(std::min(same, beforeCaret), 0, before.size());
}

template <class Box> void putCaret(Box *box, qsizetype at)
{
    QTextCursor caret = box->textCursor();
    caret.setPosition(static_cast<int>(at));
    box->setTextCursor(caret);
}

} // namespace

QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(box))
        return rich->toPlainText();
    return {};
}

TypedText::TypedText(QWidget *box, CodePageSource codePage, LettersRefused refused)
    : QObject(box), box_(box), codePage_(std::move(codePage)), refused_(std::move(refused)), held_(boxText(box))
{
}

TypedText *TypedText::Watch(QLineEdit *box, CodePageSource codePage, LettersRefused refused)
{
    auto *watch = new TypedText(box, std::move(codePage), std::move(refused));
    // A text the program puts there is what the box holds; only the user's edits are looked at. A line tells an
    // edit before the change, and tells the change even when the edit was undone meanwhile: that text is gone.
    connect(box, &QLineEdit::textChanged, watch, [watch, box](const QString &text) {
        if (text == box->text())
            watch->Changed(true, false);
    });
    connect(box, &QLineEdit::textEdited, watch, [watch] { watch->Changed(false, true); });
    return watch;
}

TypedText *TypedText::Watch(QPlainTextEdit *box, CodePageSource codePage, LettersRefused refused)
{
    auto *watch = new TypedText(box, std::move(codePage), std::move(refused));
    connect(box, &QPlainTextEdit::textChanged, watch, [watch] { watch->Changed(true, true); });
    return watch;
}

TypedText *TypedText::Watch(QTextEdit *box, CodePageSource codePage, LettersRefused refused)
{
    auto *watch = new TypedText(box, std::move(codePage), std::move(refused));
    connect(box, &QTextEdit::textChanged, watch, [watch] { watch->Changed(true, true); });
    return watch;
}

TypedText *TypedText::Of(const QWidget *box)
{
    return box ? box->findChild<TypedText *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TypedText::Show(std::string_view bytes)
{
    const QString text = Codec().Decode(bytes);
    SetText(text);
    shown_ = text;
}

std::string TypedText::Bytes(const std::string &unchanged) const
{
    if (Unedited())
        return unchanged;
    CodePageText bytes = Codec().Encode(Text());
    return bytes.ok() ? std::move(bytes.bytes) : unchanged;
}

bool TypedText::Holds()
{
    if (Unedited())
        return true;
    const CodePageText bytes = Codec().Encode(Text());
    if (bytes.ok())
        return true;
    box_->setFocus();
    refused_(bytes.lacking);
    return false;
}

void TypedText::SetText(const QString &text)
{
    restoring_ = true;
    if (auto *line = qobject_cast<QLineEdit *>(box_))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box_))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(box_))
        rich->setPlainText(text);
    restoring_ = false;
    held_ = text;
}

void TypedText::Changed(bool change, bool edit)
{
    if (restoring_)
        return;
    const QString now = Text();
    const CodePageText kept = Codec().Encode(now);
    if (kept.ok()) {
        held_ = now;
        if (change)
            emit Held(kept.bytes);
        if (edit)
            emit Edited(kept.bytes);
    } else if (edit) {
        Undo(now);
        refused_(kept.lacking);
    }
}

void TypedText::Undo(const QString &now)
{
    auto *line = qobject_cast<QLineEdit *>(box_);
    auto *plain = qobject_cast<QPlainTextEdit *>(box_);
    auto *rich = qobject_cast<QTextEdit *>(box_);
    const qsizetype caret = line    ? line->cursorPosition()
                            : plain ? plain->textCursor().position()
                            : rich  ? rich->textCursor().position()
                                    : now.size();
    const qsizetype at = editStart(held_, now, caret);
    SetText(held_);
    if (line)
        line->setCursorPosition(static_cast<int>(at));
    else if (plain)
        putCaret(plain, at);
    else if (rich)
        putCaret(rich, at);
}

bool allTypedTextHeld(const QWidget *dialog)
{
    for (TypedText *watch : dialog->findChildren<TypedText *>())
        if (!watch->Holds())
            return false;
    return true;
}

} // namespace plat
