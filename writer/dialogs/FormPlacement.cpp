/*
 * Writes a form's four bounds as integers under a key of its own and reads them back as one unit:
 * if one value fails to parse, or the size is not positive, the whole placement is dropped.
 */
#include "FormPlacement.h"

#include "foundation/uOptionStore.h"

#include <charconv>

namespace {

std::string section(const std::string &form)
{
    return "forms\\" + form;
}

// False for empty text, text that does not start with a number, and values too large for int. A
// minus sign is accepted, so a Left of -200 loads.
bool number(const std::string &text, int &value)
{
    return !text.empty() && std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

} // namespace

void StoreFormPlacement(const std::string &form, const TFormPlacement &p)
{
    WriteWriterKeyInt(section(form), "Left", p.Left);
    WriteWriterKeyInt(section(form), "Top", p.Top);
    WriteWriterKeyInt(section(form), "Width", p.Width);
    WriteWriterKeyInt(section(form), "Height", p.Height);
}

std::optional<TFormPlacement> LoadFormPlacement(const std::string &form)
{
    TFormPlacement p;
    if (!number(ReadWriterKey(section(form), "Left"), p.Left) || !number(ReadWriterKey(section(form), "Top"), p.Top) ||
        !number(ReadWriterKey(section(form), "Width"), p.Width) ||
        !number(ReadWriterKey(section(form), "Height"), p.Height) || p.Width <= 0 || p.Height <= 0)
        return std::nullopt;
    return p;
}
