/*
 * Ties plat::TypedText to a document's code page and to the wording of refusals. Watching gives a
 * field a code page source and a callback that shows the warning; Show and Kept later look up the
 * field's TypedText from the widget, so a field has to be watched before bytes are shown in it.
 * Take converts a text without any field and shares the same warning.
 */
#include "KeptText.h"

#include "document/uVekset.h"
#include "foundation/uMsgDir.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace keptText {

namespace {

void refuse(int codePage, std::string_view holder, const QString &lacking)
{
    ShowWarningBox(Utf8Text{LettersRefusal(codePage, holder, lacking, "Nothing was changed.")});
}

// The field's refusal in the book's words, naming its holder and the code page as it is when the letters came.
template <class Field> void watch(Field *field, CodePageSource codePage, std::string holder)
{
    // The code page source is needed twice, by the field and inside the callback, so it is copied;
    // only holder is moved.
    plat::TypedText::Watch(field, codePage, [codePage, holder = std::move(holder)](const QString &lacking) {
        refuse(plat::TextCodec(codePage()).CodePage(), holder, lacking);
    });
}

} // namespace

CodePageSource CodePageOfDocument(TVekset *document)
{
    // Captures just the pointer, so the document must outlive every use of this source.
    return [document] { return CodePageOf(document); };
}

std::optional<std::string> Take(const plat::TextCodec &codec, const QString &text, std::string_view holder)
{
    plat::CodePageText kept = codec.Encode(text);
    if (!kept.ok()) {
        refuse(codec.CodePage(), holder, kept.lacking);
        return std::nullopt;
    }
    return std::move(kept.bytes);
}

void Watch(QLineEdit *field, CodePageSource codePage, std::string holder)
{
    watch(field, std::move(codePage), std::move(holder));
}

void Watch(QPlainTextEdit *field, CodePageSource codePage, std::string holder)
{
    watch(field, std::move(codePage), std::move(holder));
}

void WatchWestern(QLineEdit *field, std::string holder)
{
    // The source is a constant, so a change of the document's character set does not alter what
    // this field accepts.
    plat::TypedText::Watch(
        field, [] { return plat::kWesternCodePage; },
        [holder = std::move(holder)](const QString &lacking) {
            ShowWarningBox(Utf8Text{plat::lackingLettersText(holder, lacking, plat::kWesternCodePage) +
                                    " Nothing was changed.\n\n" + holder +
                                    " is kept in windows-1252 whatever the hypertext's character set."});
        });
}

void Show(QWidget *field, std::string_view bytes)
{
    // A field that was never watched has no TypedText and is left untouched.
    if (plat::TypedText *kept = plat::TypedText::Of(field))
        kept->Show(bytes);
}

bool AllHeld(const QWidget *dialog)
{
    return plat::allTypedTextHeld(dialog);
}

std::string Kept(const QWidget *field, const std::string &unchanged)
{
    // For an unwatched field the answer is unchanged, whatever the widget displays.
    const plat::TypedText *kept = plat::TypedText::Of(field);
    return kept ? kept->Bytes(unchanged) : unchanged;
}

} // namespace keptText
