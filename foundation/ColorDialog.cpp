/*
 * Starts the colour prompt from the plain red, green and blue of Color and keeps the choice
 * without a high byte.
 */
#include "foundation/ColorDialog.h"

#include "foundation/ColorIdents.h"
#include "platform/Prompter.h"

bool TColorDialog::Execute()
{
    const std::optional<std::uint32_t> chosen =
        plat::prompter().color({Caption, static_cast<std::uint32_t>(ColorToRGB(Color)) & 0xFFFFFFu});
    if (!chosen)
        return false;
    Color = static_cast<TColor>(*chosen & 0xFFFFFFu);
    return true;
}
