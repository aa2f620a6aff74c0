// Names, code pages and font character sets of the Windows locale identifiers we support. A locale our table
// knows is what counts as "installed in the system".
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include <string>

// The locale's language and country, "English (United States)"; empty for a locale we do not know.
std::string LanguageName(int Lcid);
// The same in other forms: 0 as LanguageName, 1 the English name of the language ("Italian"), 2 its own name
// ("italiano"), 3 the three-letter abbreviation ("ITA"). Engine text; characters Windows-1252 lacks become "?".
std::string LanguageNameOfKind(int Lcid, int NameKind);
// The locale's ANSI code page; 1252 (the system's) for a locale we do not know.
int LanguageCodePage(int Lcid);
// The font character set of the locale's code page: 1250 gives 238, 1251 204, 1253 161, 1254 162, 1255 177,
// 1256 178, 1257 186, 1258 163, any other 0.
int LanguageCharset(int Lcid);
bool IsLocaleInstalled(int Lcid);
// The locale of a name such as "en_US", "en-GB" or "it" (a dictionary's file name; anything after a second "_",
// as in "de_DE_frami", is a variant and ignored): its identifier, 0 when our table has no such locale. A name
// without a country gives the first locale of that language.
int LcidOfLocaleName(const std::string &name);
