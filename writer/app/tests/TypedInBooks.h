// The texts the code-page window tests type into a book: a Russian, a Polish and a Japanese one, each into a
// windows-1251, a windows-1250 and a windows-1252 book, with what the book's code page makes of it.
#pragma once

#include "platform/CodePages.h"

#include <QString>

#include <string>
#include <vector>

struct TypedInBook {
    std::string charset;
    QString text;
    plat::CodePageText bytes; // the text in the book's code page, or the letters it lacks
};

inline std::vector<TypedInBook> TypedInEveryBook()
{
    std::vector<TypedInBook> cases;
    for (const char *charset : {"windows-1251", "windows-1250", "windows-1252"})
        for (const char *text : {"Мой сад", "Łódź nocą", "東京"}) {
            const QString typed = QString::fromUtf8(text);
            cases.push_back({charset, typed, plat::TextCodec(plat::codePageOfCharset(charset)).Encode(typed)});
        }
    return cases;
}
