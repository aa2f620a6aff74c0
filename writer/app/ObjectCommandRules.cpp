/*
 * Decides, without any window, what the object commands show: message texts, the saved layout
 * name, the page-properties tab and the row or column index for an insertion.
 */
#include "writer/app/ObjectCommandRules.h"

#include <filesystem>

namespace writerapp {

std::string CustomComponentUnsupportedText()
{
    return "This custom component unsupported here. Our other products are on https://www.corvane.example/.";
}

std::string ReplaceFileQuestion(const std::string &file)
{
    return file + " already exists.\rDo you want to replace it?";
}

std::string WithLayoutExtension(const std::string &file)
{
    // "home" becomes "home.frm", while "home.v2" stays as it is because ".v2" already counts as an
    // extension.
    if (file.empty() || std::filesystem::path(file).has_extension())
        return file;
    return file + "." + FrameLayoutExt;
}

std::optional<TPagePropsOpening> PagePropertiesOpening(int tag)
{
    switch (tag) {
    case 0: return TPagePropsOpening{0, "Script/Meta"};
    case 1: return TPagePropsOpening{1, "Frame properties"};
    // Tag and mode part ways here: tag 2 gives mode 3, and tag 3 gives mode 2.
    case 2: return TPagePropsOpening{3, "Text properties"};
    case 3: return TPagePropsOpening{2, "Header and footer"};
    case 4: return TPagePropsOpening{4, "More functions, slides"};
    default: return std::nullopt;
    }
}

int AddRowsColsAt(int cellIndex, int position)
{
    // For cell 3, position 1 gives 4; other positions give 3.
    return cellIndex + (position == 1 ? 1 : 0);
}

} // namespace writerapp
