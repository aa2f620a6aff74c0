// The single-byte Windows code pages a page's text may be written in. Engine text is bytes: Windows-1252 unless a
// document's character set names another code page (a font's character set stands for its code page the same
// way). This unit holds the tables of the code pages 1250 to 1258 (CodePageTables.inc, generated from the
// published mappings) and converts their bytes to and from Unicode; Win1252.h is the same for the one code page
// of everything that is not a page's text (names, captions, options), over the same table.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

inline constexpr int kWesternCodePage = 1252;

// The code page a character set names, as a document's settings or an HTML page keep it: "windows-1251" or
// "cp1251" (any case, blanks around it ignored) gives 1251; 0 for a name of none of the code pages we hold, the
// empty name included.
int codePageOfCharset(std::string_view charset);
// The font character set standing for a code page: 1250 gives 238, 1251 204, 1253 161, 1254 162, 1255 177,
// 1256 178, 1257 186, 1258 163, any other 0 (the Western set). And back: 0 and any set not listed give 1252.
int fontCharsetOfCodePage(int codePage);
int codePageOfFontCharset(int charset);

// The character of a byte. A byte the code page leaves undefined maps to a character no text holds (the C1
// control of the same number below 0xA0, the private-use character U+F700 + byte above), so the mapping is
// one-to-one and every byte survives a round trip. An unknown code page counts as 1252.
char32_t codePageToUnicode(unsigned char byte, int codePage);
// The byte of a character, or -1 when the code page has none.
int unicodeToCodePage(char32_t ch, int codePage);

QString toQString(std::string_view bytes, int codePage);
std::string toUtf8(std::string_view bytes, int codePage);
// Characters the code page has no byte for become Replacement.
std::string fromQString(const QString &text, int codePage, char replacement);

// Text in a code page with nothing replaced: its bytes, or, when the code page cannot hold all of it, the
// characters it lacks (each once, in the order met) and no bytes.
struct CodePageText {
    std::string bytes;
    QString lacking;
    bool ok() const { return lacking.isEmpty(); }
};
CodePageText encodeExactly(const QString &text, int codePage);
// The first of our code pages, 1250 upwards, that holds every character of Text; 0 when none does.
int codePageHolding(const QString &text);
// The code page keeping the most characters of Text (each occurrence counts): the first that holds it all when one
// does, else the one leaving the fewest out, Windows-1252 first and then 1250 upwards among equals.
int codePageKeepingMost(const QString &text);

// How a user names a code page ("windows-1251") and what it holds ("Cyrillic letters (Russian, Ukrainian, ...)").
std::string codePageCharsetName(int codePage);
std::string codePageLetters(int codePage);

// The characters of Text, each once, in the order met, separated by blanks ("Ж Ł 東"): how a message names letters.
QString spacedLetters(const QString &letters);
// The words that refuse letters a code page cannot hold: "<Holder> cannot hold these letters: Ж Ł.\nIts code page,
// windows-1252, holds only the Latin letters of Western European languages (...)." Holder is what keeps the text
// ("This page", "The caption"). The same words wherever a letter is refused: a dialog, an import, the bus.
std::string lackingLettersText(std::string_view holder, const QString &lacking, int codePage);

// The one road between a user's text and the single bytes a stored format keeps: a document's text in its
// character set's code page, a camera profile's strings in its code page. Decoding never fails (every byte is a
// character); encoding gives the bytes, or the letters the code page lacks and no bytes, so nothing is ever
// stored as another letter. Text given as UTF-8 (the bus, a UTF-8 file) goes the same way; malformed UTF-8 counts
// as the replacement character, which no code page holds.
class TextCodec {
public:
    // An unknown code page counts as Windows-1252.
    explicit TextCodec(int codePage);
    int CodePage() const { return codePage_; }
    QString Decode(std::string_view bytes) const;
    std::string DecodeUtf8(std::string_view bytes) const;
    CodePageText Encode(const QString &text) const;
    CodePageText EncodeUtf8(std::string_view utf8) const;
    // The refusal's words for Lacking letters of this code page.
    std::string Refusal(std::string_view holder, const QString &lacking) const;

private:
    int codePage_;
};

// Letter case within a code page: a letter becomes its other case when the code page holds that one.
unsigned char lowerChar(unsigned char c, int codePage);
void lowerCaseInPlace(char *text, std::size_t n, int codePage);
std::string lowerCase(std::string_view text, int codePage);
// A letter or a digit of the code page (what a word is made of).
bool isLetterOrNumber(unsigned char c, int codePage);

} // namespace plat
