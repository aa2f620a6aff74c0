// Style sheets and inline styles of imported HTML: CSS declarations applied to a reader state, the rules of a style
// sheet file as the site writer writes them, and paragraph styles made of a state and adopted by a document.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "document/VekKinds.h"
#include "uVekexp.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVekoggetto;
class TVekset;

// A length as CSS writes it ("3mm", "0.5in", "12,5pt"): the number in the first unit named among cm, mm, in, pt, pc
// and px (millimetres when none; 1.0 when there is no number), in pixels, rounded. Unit receives the unit's number
// (0 cm, 1 mm, 2 in, 3 pt, 4 pc, 5 px).
int CssLengthPixels(std::string_view value, int *unit = nullptr);
// A "font-size" in points when the value is written in "pt" ("10.5pt" gives 11); Fallback else.
int CssPointSize(std::string_view value, int fallback);

// Applies declarations ("name:value;name:value") to a state. Paragraph mode sets the font, colours, margins,
// alignment and numbering; link mode only the link's size, colour and style bits. Lengths set the state's
// measure unit to the unit they are written in.
void ApplyCssDeclarations(THt2State &state, std::string_view declarations, bool linkMode);

// One paragraph class of a style sheet: the name of the "/* name */" line before it, the class of its "DIV." rule,
// the declarations of that rule and of the "A." rule of the same class that follows it.
struct TCssClassRule {
    std::string Name;
    std::string ClassName;
    std::string Paragraph;
    std::string Link;
    bool HasLink = false;
};
// The classes of a style sheet's text; its first line is skipped. A rule body without its "}" ends at the text's
// end.
std::vector<TCssClassRule> ReadStyleSheetRules(std::string_view text);

// A paragraph-style record with the state's font, link, margins, alignment and numbering.
void StateToStyleRecord(const THt2State &state, TVekRecord &record);

// The document's style for a style read from a file: one equal to it and of the same name, else one of the same
// name, else the style itself, registered in a free slot under a name made unique. Never overwrites a style of the
// document. CssLengths: the style's lengths came from a style sheet, so the document's are compared as a style
// sheet in the imported style's unit shows them (rounded in that unit).
TVekoggetto *AdoptImportedStyle(TVekset &document, std::unique_ptr<TVekoggetto> style, bool cssLengths);
