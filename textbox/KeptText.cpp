#include "KeptText.h"

#include "document/uVekset.h"
#include "foundation/uMsgDir.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace keptText {

namespace {

void refuse(const plat::TextCodec &codec, std::string_view holder, const QString &lacking, std::string_view outcome)
{
    ShowWarningBox(Utf8Text{LettersRefusal(codec.CodePage(), holder, lacking, outcome)});
}

} // namespace

CodePageSource CodePageOfDocument(TVekset *document)
{
    return [document] { return CodePageOf(document); };
}

std::optional<std::string> Take(const plat::TextCodec &codec, const QString &text, std::string_view holder)
{
    plat::CodePageText kept = codec.Encode(text);
    if (!kept.ok()) {
        refuse(codec, holder, kept.lacking, "Nothing was changed.");
        return std::nullopt;
    }
    return std::move(kept.bytes);
}

TKeptField::TKeptField(QWidget *field, CodePageSource codePage, std::string holder)
    : QObject(field), field_(field), codePage_(std::move(codePage)), holder_(std::move(holder))
{
    held_ = Text();
}

TKeptField *TKeptField::Of(const QWidget *field)
{
    return field ? field->findChild<TKeptField *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString TKeptField::Text() const
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field_))
        return line->text();
    return static_cast<const QPlainTextEdit *>(field_)->toPlainText();
}

void TKeptField::SetText(const QString &text)
{
    restoring_ = true;
    if (auto *line = qobject_cast<QLineEdit *>(field_))
        line->setText(text);
    else
        static_cast<QPlainTextEdit *>(field_)->setPlainText(text);
    restoring_ = false;
    held_ = text;
}

void TKeptField::SetShown(const QString &text)
{
    SetText(text);
    shown_ = text;
}

void TKeptField::Changed()
{
    if (!restoring_ && Codec().Encode(Text()).ok())
        held_ = Text();
}

void TKeptField::Edited()
{
    if (restoring_)
        return;
    const QString now = Text();
    const plat::TextCodec codec = Codec();
    const plat::CodePageText kept = codec.Encode(now);
    if (kept.ok()) {
        held_ = now;
        return;
    }
    // The caret goes back to where the refused letters began (an edit that replaced a selection: to its start).
    const auto added = std::max<qsizetype>(0, now.size() - held_.size());
    restoring_ = true;
    if (auto *line = qobject_cast<QLineEdit *>(field_)) {
        const qsizetype at = std::max<qsizetype>(0, line->cursorPosition() - added);
        line->setText(held_);
        line->setCursorPosition(static_cast<int>(at));
    } else {
        auto *box = static_cast<QPlainTextEdit *>(field_);
        const qsizetype at = std::max<qsizetype>(0, box->textCursor().position() - added);
        box->setPlainText(held_);
        QTextCursor caret = box->textCursor();
        caret.setPosition(static_cast<int>(std::min(at, held_.size())));
        box->setTextCursor(caret);
    }
    restoring_ = false;
    refuse(codec, holder_, kept.lacking, "Nothing was changed.");
}

void Watch(QLineEdit *field, CodePageSource codePage, std::string holder)
{
    auto *kept = new TKeptField(field, std::move(codePage), std::move(holder));
    // A text the program puts there is what the field holds; only the user's edits are looked at.
    QObject::connect(field, &QLineEdit::textChanged, kept, [kept](const QString &) { kept->Changed(); });
    QObject::connect(field, &QLineEdit::textEdited, kept, [kept](const QString &) { kept->Edited(); });
}

void Watch(QPlainTextEdit *field, CodePageSource codePage, std::string holder)
{
    auto *kept = new TKeptField(field, std::move(codePage), std::move(holder));
    QObject::connect(field, &QPlainTextEdit::textChanged, kept, [kept] { kept->Edited(); });
}

void Show(QWidget *field, std::string_view bytes)
{
    if (TKeptField *kept = TKeptField::Of(field))
        kept->SetShown(kept->Codec().Decode(bytes));
}

bool AllHeld(const QWidget *dialog)
{
    for (TKeptField *kept : dialog->findChildren<TKeptField *>()) {
        if (kept->Unedited())
            continue;
        const plat::TextCodec codec = kept->Codec();
        const plat::CodePageText bytes = codec.Encode(kept->Text());
        if (!bytes.ok()) {
            kept->Field()->setFocus();
            refuse(codec, kept->Holder(), bytes.lacking, "Nothing was changed.");
            return false;
        }
    }
    return true;
}

std::string Kept(const QWidget *field, const std::string &unchanged)
{
    const TKeptField *kept = TKeptField::Of(field);
    if (!kept || kept->Unedited())
        return unchanged;
    plat::CodePageText bytes = kept->Codec().Encode(kept->Text());
    return bytes.ok() ? std::move(bytes.bytes) : unchanged;
}

} // namespace keptText
