// Small services the engine, the converters and the dialogs share: caption and path cleaning, number tests,
// object identifiers in hexadecimal, colour texts, font-style bits, scanning of zero-terminated text, stream
// texts and the HTML, form-value and URL encodings.
#pragma once

#include "foundation/Colors.h"
#include "foundation/FontStyles.h"
#include "platform/ByteStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Text and paths ------------------------------------------------------------------------------------------

// Leading and trailing blanks dropped, runs of blanks made one, "&", "<", "=", ">" and "?" made "_".
std::string CleanCaption(std::string_view S);
// Path up to and including its fourth backslash from the end; all of Path when it has fewer.
std::string CutPathTail(std::string_view Path);
// Longer than MaxLen: the first 3 characters, "...", and the last MaxLen - 4 (MaxLen + 2 in all).
std::string AbbreviateText(std::string_view S, int MaxLen);
// True when S is empty or holds anything but digits and "-".
bool IsNotNumber(std::string_view S);
// True when a character after the first is not a hexadecimal digit; False for texts shorter than 2.
bool HasNonHexAfterFirst(std::string_view S);
// The digits and "-" of S read as an integer; Default when they do not make one.
int DigitsToIntDef(std::string_view S, int Default);
// The lowest Digits (1 to 8) hexadecimal digits of Value, lower case, leading zeros kept.
std::string IntToLowHex(std::uint32_t Value, int Digits);
bool IsEmailAddress(std::string_view S);
std::string StripControlChars(std::string_view S);
// For titles written into HTML and file lists: quotes become typographic ones, markup and control characters
// become blanks.
std::string SanitizeTitle(std::string_view S);
// Keeps blank, "!", "?" to "Z", "a" to "~" and 128 to 255; anything else (digits included) becomes a blank.
std::string CleanPersonName(std::string_view S);
std::string AlphaNumOnly(std::string_view S);
// For file and anchor names: keeps 33 to 59, 64 to 126 and 128 to 255, anything else becomes "_".
std::string ReplaceUnsafeChars(std::string_view S);
// Every "_" becomes a blank (the reader's installer shows names written with "_" for blanks).
std::string UnderscoresToBlanks(std::string_view S);
// Index of the first entry equal to FileName's upper-case extension (with its "."), 6 when none is.
int FindExtension(std::string_view FileName, const std::array<std::string_view, 6> &Table);
// Every font counts as installed, so callers never substitute one.
bool IsFontMissing(std::string_view FontName);
std::string DoubleQuoteChars(std::string_view S);
std::string BackslashToSlash(std::string_view S);
std::string SlashToBackslash(std::string_view S);
std::string IncludeBackslash(std::string_view S);
// When S begins with "{": the text after the first "}" (all of S when there is none); otherwise S.
std::string StripBracePrefix(std::string_view S);

// ---- Zero-terminated text scanning -----------------------------------------------------------------------------
// These work inside the buffers of tagged page text and parsed HTML and RTF. None of them reads past the
// terminator of its text.

// The first Ch in P; nil when P is nil or the text ends first (scanning for '\0' finds the terminator).
const char *PCharScan(const char *P, char Ch);
// As PCharScan within Len characters; nil for Len <= 0; when the Len characters hold neither Ch nor the end
// of the text, the position just after them.
const char *PCharScanN(const char *P, char Ch, int Len);
// An occurrence of Sub in P. P itself when Len is 0 or Sub is empty; nil when the text ends first, when Len is
// negative or when Len runs out: Len counts only the characters stepped over while looking for the first
// character of Sub (so Len 1 allows a match at P only). A failed partial match resumes at the character where it
// failed, so an occurrence beginning inside it is missed.
const char *PCharPosN(const char *P, const char *Sub, int Len);
// Compares Len bytes as unsigned values: -1, 0 or 1. Zero bytes are compared like any other, so both texts must
// hold Len bytes; a nil text counts as Len zero bytes.
int PCharCompN(const char *A, const char *B, int Len);
// The decimal value of the first Len characters (a leading "-" counts in Len and negates); the digits are not
// checked; the terminator ends the number early.
int PCharToIntN(const char *P, int Len);

inline char *PCharScan(char *P, char Ch)
{
    return const_cast<char *>(PCharScan(static_cast<const char *>(P), Ch));
}
inline char *PCharScanN(char *P, char Ch, int Len)
{
    return const_cast<char *>(PCharScanN(static_cast<const char *>(P), Ch, Len));
}
inline char *PCharPosN(char *P, const char *Sub, int Len)
{
    return const_cast<char *>(PCharPosN(static_cast<const char *>(P), Sub, Len));
}

// ---- Identifiers, colours and style bits -----------------------------------------------------------------------

// Reads an object identifier: an optional "$", then 8 hexadecimal digits (any other character, and every
// position from the terminator on, counts as 0). Kind is the high byte, Id the low 24 bits.
std::int32_t ParseObjectId(const char *P, std::uint8_t &Kind, std::int32_t &Id);
std::int32_t ParseHex8(const char *P);
// Overwrites the 8 digits at P (after a leading "$") with Kind and the low 24 bits of Id in lower case. Nothing
// is written when P is nil or fewer than 8 characters follow.
void WriteObjectId(char *P, std::uint8_t Kind, std::int32_t Id);

// RRGGBB, upper case.
std::string ColorToHex(TColor Color);
// The 6 hexadecimal digits at P as RRGGBB (other characters, and the terminator on, count as 0).
TColor HexColorToColor(const char *P);
// "#RRGGBB": characters 2 to 7 of S; 0 when S has 6 characters or fewer.
TColor HtmlColorToColor(std::string_view S);

std::uint8_t FontStylesToInt(TFontStyles Styles);
// Styles with its four style members set from Bits.
TFontStyles IntToFontStyles(int Bits, TFontStyles Styles);
std::uint8_t FontStylesDiff(TFontStyles A, TFontStyles B);
// The names shown in the style lists: "Italico " when italic, then "Grassetto " when bold.
std::string FontStyleNames(int Bits);

// ---- Streams and HTML text ---------------------------------------------------------------------------------

// The whole content from position 0; empty for no stream.
std::string StreamToString(plat::Stream *Stream);
// The text part of a stored transfer stream: after a 32-bit length N at position 0 and the N bytes it counts,
// at most 400 bytes. Empty for no stream or when the length runs past the end.
std::string StreamPreview(plat::Stream *Stream);
// The stream's bytes with references decoded. "&&", "&a", "&g" and "&l" (either case) are taken as "&&x",
// "&amp;", "&gt;" and "&lt;" whatever follows, which is all EncodeStreamEntities writes; others go through
// DecodeEntityAt. Nothing is read past the end of the data.
std::string StreamDecodeEntities(const plat::MemoryStream &Stream);
// As StreamDecodeEntities on a text, but those fast references give "+", "]" and "[" so titles hold no markup.
std::string EntitiesToPlainText(const std::string &S);
// Replaces the content by its decoded form; position 0 afterwards.
void DecodeStreamEntities(plat::Stream &Stream);
// Replaces the content with "&", "<", ">" written as "&amp;", "&lt;", "&gt;"; position 0 afterwards.
void EncodeStreamEntities(plat::Stream &Stream);
// The same three escapes, and a tab as 8 blanks.
std::string HtmlEscape(std::string_view S);
// CR, LF, "&" and "=" as "%" and two lower-case hexadecimal digits; ends at the first zero character.
std::string EscapeFormValue(std::string_view S);
// Blank as "+"; letters, digits and "!$'()*-.@_" kept; anything else as "%" and two lower-case hexadecimal
// digits; ends at the first zero character.
std::string UrlEncode(std::string_view S);
