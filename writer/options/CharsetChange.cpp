/*
 * Checks whether a book's texts fit another code page and rewrites them in it. Both functions walk
 * the same texts through eachText, so the check covers what the conversion changes.
 */
#include "writer/options/CharsetChange.h"

#include "document/BookTexts.h"
#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/CodePages.h"

#include <functional>
#include <string>

namespace {

void eachText(TVekset &document, const BookTextVisit &visit, int *lockedPages)
{
    for (const TOggettiHel kind : KindsWithBookTexts())
        for (int n = 0; n < document.Objects().SlotCount(kind); ++n) {
            TVekoggetto *o = document.Objects().GetObject(kind, n);
            if (o && !o->IsFree())
                EachBookText(*o, visit);
        }
    // Pages come separately because their text is the object's primary content and may be locked.
    for (int n = 0; n < document.Objects().SlotCount(testoHtml); ++n) {
        TVekoggetto *o = document.Objects().GetObject(testoHtml, n);
        if (!o || o->IsFree() || !o->HasPrimary())
            continue;
        // A protected page's text is read when its password is known (it is encoded again at save).
        if (IsProtectedPage(*o) && (!o->DecodifIfNeeded() || IsEncodedProtection(vek::Page(*o).Protection()))) {
            // Counted through the pointer without a null test, so callers must pass a real
            // counter.
            ++*lockedPages;
            continue;
        }
        VisitPrimaryText(*o, visit);
    }
}

} // namespace

TCharsetConversion CheckCharsetConversion(TVekset &document, int toCodePage)
{
    TCharsetConversion found;
    const plat::TextCodec from(CodePageOf(&document));
    const plat::TextCodec to(toCodePage);
    eachText(
        document,
        [&](std::string &bytes) {
            // Plain ASCII texts are skipped, and the visit leaves bytes unchanged.
            if (!BeyondAscii(bytes))
                return;
            found.holdsLettersBeyondAscii = true;
            const plat::CodePageText written = to.Encode(from.Decode(bytes));
            // Each missing character is listed once, in the order first met.
            for (const QChar ch : written.lacking)
                if (!found.lacking.contains(ch))
                    found.lacking += ch;
        },
        &found.lockedPages);
    return found;
}

void ConvertCharsetTexts(TVekset &document, int toCodePage)
{
    // Decoding relies on the document still naming its old code page.
    const plat::TextCodec from(CodePageOf(&document));
    const plat::TextCodec to(toCodePage);
    // Locked pages stay unconverted and this count is dropped; the check's lockedPages is where a
    // caller learns of them.
    int locked = 0;
    QString lacking; // none: the caller checked
    eachText(document, [&](std::string &bytes) { RecodeBookText(bytes, from, to, lacking); }, &locked);
    document.Modified = true;
}
