/*
 * Keeps numbers for each form as text under a section of its own and reads them back strictly. A
 * form's place is four such numbers, so it shares the section with the values a form keeps itself:
 * a value named "Width" would overwrite the place's width.
 */
#include "uFormPlace.h"

#include "foundation/uOptionStore.h"

#include <charconv>

namespace {

// The order is that of v in both functions below: x, y, width, height.
const char *const Names[] = {"Left", "Top", "Width", "Height"};

std::string sectionOf(const std::string &formName)
{
    return "forms\\" + formName;
}

} // namespace

std::optional<QRect> ReadFormPlace(const std::string &formName)
{
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> value = ReadFormValue(formName, Names[i]);
        if (!value)
            return std::nullopt;
        v[i] = *value;
    }
    // Left and top may be negative, but a size without area counts as no place.
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

void WriteFormPlace(const std::string &formName, const QRect &place)
{
    const int v[4] = {place.x(), place.y(), place.width(), place.height()};
    for (int i = 0; i < 4; ++i)
        WriteFormValue(formName, Names[i], v[i]);
}

std::optional<int> ReadFormValue(const std::string &formName, const std::string &valueName)
{
    const std::string text = ReadWriterKey(sectionOf(formName), valueName);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits an int: "-5" is read, while "12px" stops at the
    // "p" and gives nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void WriteFormValue(const std::string &formName, const std::string &valueName, int value)
{
    WriteWriterKeyInt(sectionOf(formName), valueName, value);
}
