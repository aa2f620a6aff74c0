// A box whose text a stored format keeps as single bytes of a code page (TextCodec, CodePages.h), in every
// program: a line, or a box of plain or rich text. What the user types or pastes there is looked at as it comes;
// an edit that brings in a letter the code page has no byte for is undone at once (the box shows again the last
// text the code page held, the caret where the edit began) and the caller is told the letters, each once, to
// refuse them in its own words. Stored bytes shown in the box stay those bytes while the user leaves the box as it
// is, even when the code page changes meanwhile.
//
// An editable combo box is watched through its line edit (QComboBox::lineEdit()).
#pragma once

#include "platform/CodePages.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace plat {

// The code page a box's text is kept in, asked at each change: a dialog that names the character set itself
// answers with the one it names now.
using CodePageSource = std::function<int()>;
// What the caller says of letters an edit brought in and the code page lacks (the edit is already undone).
using LettersRefused = std::function<void(const QString &lacking)>;

// The text a user edits in a box: a line edit's, or a text box's as plain text (lines end with "\n").
QString boxText(const QWidget *box);

class TypedText : public QObject {
    Q_OBJECT
public:
    // Watches Box, which owns the watcher. In a line the user's edits are looked at (a text the program puts
    // there is what the box holds); in a text box every change but the watcher's own.
    static TypedText *Watch(QLineEdit *box, CodePageSource codePage, LettersRefused refused);
    static TypedText *Watch(QPlainTextEdit *box, CodePageSource codePage, LettersRefused refused);
    static TypedText *Watch(QTextEdit *box, CodePageSource codePage, LettersRefused refused);
    // The watcher of Box; none when Box is not watched.
    static TypedText *Of(const QWidget *box);

    TextCodec Codec() const { return TextCodec(codePage_()); }
    QWidget *Box() const { return box_; }
    QString Text() const { return boxText(box_); }
    // Stored bytes shown, read in the code page; the box is unedited while it shows them.
    void Show(std::string_view bytes);
    bool Unedited() const { return shown_ && Text() == *shown_; }
    // The box's text as the code page's bytes: Unchanged while the box still shows the stored bytes, and when the
    // code page cannot hold the text (the caller changed the code page after it was typed).
    std::string Bytes(const std::string &unchanged) const;
    // Whether the code page holds the text (an unedited box always does); when it does not, the box takes the
    // focus and the letters are refused.
    bool Holds();

signals:
    // Every change of the text the code page holds, the program's and the user's, as its bytes.
    void Held(const std::string &bytes);
    // Every edit of the user's the code page holds, as its bytes.
    void Edited(const std::string &bytes);

private:
    TypedText(QWidget *box, CodePageSource codePage, LettersRefused refused);
    void SetText(const QString &text);
    // A change of the text (Change: any, Edit: the user's).
    void Changed(bool change, bool edit);
    void Undo(const QString &now);

    QWidget *box_;
    CodePageSource codePage_;
    LettersRefused refused_;
    QString held_;                 // the last text the code page could hold
    std::optional<QString> shown_; // the text of the stored bytes
    bool restoring_ = false;
};

// Every watched box of Dialog holds text its code page can hold; at the first that does not, it takes the focus,
// its letters are refused and the answer is false.
bool allTypedTextHeld(const QWidget *dialog);

} // namespace plat
