/*
 * Works out from a flat list of page elements what pressing a button sends, and reads the line
 * streams that hold the items of lists. SubmitForm has FormOf narrow the list to the button's
 * form, joins the field values as the form's method wants them and picks the destination from
 * action and method. RadioGroupSiblings uses the same range, so submitting and radio grouping
 * agree on where a form ends. Nothing is kept between calls.
 */
#include "objects/uMyyFormModel.h"

#include "foundation/u3Utils.h"

namespace {

constexpr std::string_view CrLf = "\r\n";

// These numbers count for fields only, so the kind has to be checked before the subtype: 5 is a
// hidden field here, but the Save method on a form start.
constexpr unsigned HiddenField = 5, RadioField = 6, CheckField = 7;

bool IsChecked(unsigned subtype)
{
    return subtype == RadioField || subtype == CheckField;
}

// A field's value as the method writes it after "name=".
std::string EncodeFieldValue(TFormMethod method, unsigned subtype, const std::string &value)
{
    switch (method) {
    case TFormMethod::Get: return UrlEncode(value) + "&";
    case TFormMethod::Post: return UrlEncode(value) + std::string(CrLf);
    case TFormMethod::Mail:
        // Scripts that read these mails expect hidden fields and boxes ended by an escaped CR.
        if (subtype == HiddenField || IsChecked(subtype))
            return value + "%0d";
        return EscapeFormValue(value) + std::string(CrLf);
    case TFormMethod::Save: return value + std::string(CrLf);
    case TFormMethod::None: break;
    }
    return {};
}

// The button's pair comes last, so unlike a field it adds no "&" for Get: one field and the button
// give "a=1&b=2".
std::string EncodeButtonValue(TFormMethod method, const std::string &value)
{
    switch (method) {
    case TFormMethod::Get: return UrlEncode(value);
    case TFormMethod::Post: return UrlEncode(value) + std::string(CrLf);
    case TFormMethod::Mail:
    case TFormMethod::Save: return value + std::string(CrLf);
    case TFormMethod::None: break;
    }
    return {};
}

TFormMethod MethodOf(unsigned subtype)
{
    switch (subtype) {
    case 1: return TFormMethod::Get;
    case 2: return TFormMethod::Post;
    case 4: return TFormMethod::Mail;
    case 5: return TFormMethod::Save;
    default: return TFormMethod::None;
    }
}

// Both ends are inclusive. Start stays null when no form start stands at or before the element; it
// points into the caller's vector and must not outlive it.
struct FormRange {
    std::size_t first = 0, last = 0;
    const TFormElement *start = nullptr;
};

// The elements of the form Index belongs to: from the nearest form start before it up to the next one after it.
FormRange FormOf(const std::vector<TFormElement> &elements, std::size_t index)
{
    FormRange range;
    range.last = elements.empty() ? 0 : elements.size() - 1;
    bool met = false;
    // Going backwards, each form start seen before Index is met pulls the end closer, and the
    // first one from Index on down is the form's own. With starts at 0 and 5 in eight elements and
    // Index 3, last goes from 7 to 5 and first becomes 0.
    for (std::size_t i = elements.size(); i-- > 0;) {
        if (i == index)
            met = true;
        if (elements[i].kind != TFormElement::Kind::FormStart)
            continue;
        if (!met) {
            range.last = i;
        } else {
            range.first = i;
            range.start = &elements[i];
            break;
        }
    }
    return range;
}

// Normalises the line ends as a list of lines saved with CR LF does: every line, the last too, ends with CR LF.
std::string AsCrLfLines(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            out.append(text.substr(i)).append(CrLf);
            break;
        }
        out.append(text.substr(i, end - i)).append(CrLf);
        i = end + 1;
        // CR LF is one line end; "\n\r" still counts as two and gives an empty line between.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
    }
    return out;
}

} // namespace

TFormSubmission SubmitForm(const std::vector<TFormElement> &elements, std::size_t buttonIndex, bool readOnly)
{
    TFormSubmission result;
    if (buttonIndex >= elements.size() || elements[buttonIndex].kind != TFormElement::Kind::Button)
        return result;
    const TFormElement &button = elements[buttonIndex];
    if (button.subtype != FormSubmitButton && button.subtype != FormPictureButton && button.subtype != FormResetButton)
        return result;

    const FormRange form = FormOf(elements, buttonIndex);
    // Reset is decided before the read-only test, so it also works while the page is edited, and
    // without a form start, when the range begins at the first element.
    if (button.subtype == FormResetButton) {
        result.send = TFormSubmission::Send::Reset;
        for (std::size_t i = form.first; i <= form.last && i < elements.size(); ++i)
            result.reset.push_back(i);
        return result;
    }
    if (!readOnly || !form.start)
        return result;

    const TFormMethod method = MethodOf(form.start->subtype);
    std::string text;
    for (std::size_t i = form.first; i <= form.last; ++i) {
        const TFormElement &e = elements[i];
        if (e.kind != TFormElement::Kind::Field || (e.subtype >= 10 && e.subtype <= 14))
            continue;
        // An unchecked box or radio button comes in with an empty value and is left out
        // altogether, while an empty text field still sends its name.
        if (IsChecked(e.subtype) && e.value.empty())
            continue;
        text += e.name + "=" + EncodeFieldValue(method, e.subtype, e.value);
    }
    if (!button.name.empty())
        text += button.name + "=" + EncodeButtonValue(method, button.value);

    const std::string &action = form.start->value;
    // Without an action the method no longer decides the destination: the joined text itself is
    // what gets opened.
    if (action.empty()) {
        result.send = TFormSubmission::Send::Shell;
        result.address = text;
    } else if (method == TFormMethod::Get) {
        result.send = TFormSubmission::Send::Shell;
        // Only the action is cut, to 255 characters; the fields follow uncut, as in "go?a=1&b=2".
        result.address = action.substr(0, 255) + "?" + text;
    } else if (method == TFormMethod::Post) {
        result.send = TFormSubmission::Send::Post;
        result.address = action;
        result.text = AsCrLfLines(text);
    } else if (method == TFormMethod::Mail) {
        result.send = TFormSubmission::Send::Mail;
        result.address = action;
        result.text = text;
    } else if (method == TFormMethod::Save) {
        result.send = TFormSubmission::Send::Save;
        result.address = action;
        result.text = text;
    } else {
        result.send = TFormSubmission::Send::Shell;
        result.address = text;
    }
    // With no fields and an unnamed button there is no text, and an empty address must not be
    // opened.
    if (result.send == TFormSubmission::Send::Shell && result.address.empty())
        result.send = TFormSubmission::Send::Nothing;
    return result;
}

std::vector<std::size_t> RadioGroupSiblings(const std::vector<TFormElement> &elements, std::size_t index)
{
    std::vector<std::size_t> siblings;
    if (index >= elements.size())
        return siblings;
    const FormRange form = FormOf(elements, index);
    const TFormElement &radio = elements[index];
    for (std::size_t i = form.first; i <= form.last && i < elements.size(); ++i) {
        const TFormElement &e = elements[i];
        if (i != index && e.kind == TFormElement::Kind::Field && e.subtype == RadioField && e.name == radio.name)
            siblings.push_back(i);
    }
    return siblings;
}

std::vector<TFormItem> ParseFormItems(std::string_view stream)
{
    std::vector<TFormItem> items;
    std::vector<std::string> group;
    std::size_t i = 0;
    for (std::size_t end; (end = stream.find('\n', i)) != std::string_view::npos; i = end + 1) {
        std::string_view line = stream.substr(i, end - i);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        group.emplace_back(line);
        if (group.size() == 3) {
            const std::string &flag = group[2];
            // A flag line that is empty, "n" or "N" means not selected, anything else selected:
            // the lines "Red", "r", "y" give a selected item with the value "r".
            items.push_back({group[0], group[1], !(flag.empty() || flag == "n" || flag == "N")});
            group.clear();
        }
    }
    return items;
}

std::string FormItemValue(std::string_view stream, int index)
{
    if (index < 0)
        return {};
    const std::size_t wanted = 3 * static_cast<std::size_t>(index) + 1;
    std::size_t i = 0;
    for (std::size_t line = 0; i < stream.size(); ++line) {
        std::size_t end = stream.find('\n', i);
        const std::size_t next = end == std::string_view::npos ? stream.size() : end + 1;
        if (end == std::string_view::npos)
            end = stream.size();
        if (line == wanted) {
            std::string_view text = stream.substr(i, end - i);
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            return std::string(text);
        }
        i = next;
    }
    return {};
}

int LastSelectedItem(const std::vector<TFormItem> &items)
{
    int selected = -1;
    // There is no break on a hit, so a later flag wins: n, y, y gives 2.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected)
            selected = static_cast<int>(i);
    return selected;
}
