// The parameters of custom components and multimedia objects in memory: their definitions (name and kind) and
// the values of one placed object, read from property-list streams; the kinds and their names; the rule that
// makes a typed name a valid, unique parameter name. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/Colors.h"
#include "foundation/PropListStream.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TPropKind : int {
    pkNone = 0,
    pkString = 1,
    pkNumber = 2,
    pkColor = 3,
    pkFontName = 4,
    pkFontStyle = 5,
    pkPage = 6,
    pkImage = 7,
    pkArchiveFile = 8,
    pkExternalFile = 9,
};
// "String", "Number", "Color", "Font name", "Font style", "Page", "Image", "File from internal archive",
// "External file or http://"; empty for kind 0 and unknown kinds.
std::string PropKindName(int kind);
// Kinds 6 to 8 hold an object identifier and are chosen through the host.
inline bool IsObjectKind(int kind)
{
    return kind == pkPage || kind == pkImage || kind == pkArchiveFile;
}

struct TProp {
    int Kind = pkNone;
    std::string Name;  // as defined
    std::string Value; // empty after loading definitions
};

// The kind text of a definition: a decimal number, 0 for anything else.
int PropKindOf(std::string_view text);
// "#" + RRGGBB, upper case.
std::string PropColorText(TColor color);
// The colour of a "#RRGGBB" value; black for anything shorter.
TColor PropColorOf(std::string_view value);

// A typed name made an identifier: a first character other than a letter or "_", and any later character other
// than a letter, digit or "_", becomes "_"; an empty name becomes "NewProperty". Then, when its lower-case form
// is among Taken (lower case), the first free number from 1 is appended.
std::string MakePropName(std::string_view typed, const std::vector<std::string> &taken);

class TOxPropLoader {
public:
    // Fewer than four bytes left: nothing happens. Otherwise the definitions replace the list, in stream order.
    void LoadDefinitions(plat::Stream &in);
    // Fewer than four bytes left: nothing happens. Sets the value of each defined name; other names are ignored.
    void LoadValues(plat::Stream &in);
    // The property of Name (any case); nullptr when it is not defined.
    TProp *FindProp(std::string_view name);
    const std::vector<std::unique_ptr<TProp>> &Props() const { return props_; }

private:
    std::vector<std::unique_ptr<TProp>> props_;
};
