// A hypertext's character set changed so that every letter stays the same: its texts, written in one code page, are
// written again in the other. The texts are the page texts (a protected page's too when its password is known) and
// the texts its objects keep in the book's code page (document/BookTexts.h); the header's texts are written by the
// options dialog itself.
#pragma once

#include <QString>

class TVekset;

struct TCharsetConversion {
    // Some text holds a byte beyond ASCII: a letter that reads otherwise in another code page.
    bool holdsLettersBeyondAscii = false;
    // The letters the new code page cannot hold (each once, in the order met): nothing may be converted then.
    QString lacking;
    // Protected pages whose text cannot be read (no password): they keep their bytes.
    int lockedPages = 0;
};

// What converting Document's texts from its own code page into ToCodePage would meet; nothing changes.
TCharsetConversion CheckCharsetConversion(TVekset &document, int toCodePage);
// Writes every text of Document in ToCodePage (the caller has checked that it holds them all). The document's
// character set itself is the caller's to set.
void ConvertCharsetTexts(TVekset &document, int toCodePage);
