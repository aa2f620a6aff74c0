// What a page form sends when one of its buttons is pressed, decided without widgets: which elements make up the
// button's form, the text their values give for the form's method, and where that text goes. The button control
// (uMyyForms.h) gathers the elements and carries the answer out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Form-start methods (the subtype of a form-start marker).
enum class TFormMethod { None = 0, Get = 1, Post = 2, Mail = 4, Save = 5 };

// One form element of a page in text order, as the button sees it.
struct TFormElement {
    enum class Kind { FormStart, Field, DynField, Button, Other };
    Kind kind = Kind::Other;
    unsigned subtype = 0;
    // The record's name (a form start: unused).
    std::string name;
    // A field: what it submits (its control's form value; a hidden field: its record value). A button: its caption.
    // A form start: its action.
    std::string value;
};

// Where a submission goes.
struct TFormSubmission {
    enum class Send { Nothing, Shell, Post, Mail, Save, Reset };
    Send send = Send::Nothing;
    // Shell: the text to open; Post, Mail, Save: the form start's action (address, recipient, dialog title).
    std::string address;
    // Post, Mail, Save: what is sent.
    std::string text;
    // Reset: the elements whose controls take their initial values back.
    std::vector<std::size_t> reset;
};

// Button subtypes.
constexpr unsigned FormSubmitButton = 1, FormPictureButton = 2, FormResetButton = 3;

// What pressing the button at ButtonIndex of Elements does. ReadOnly: the page is being read (a page being edited
// submits nothing, and neither does a button without a form start before it).
TFormSubmission SubmitForm(const std::vector<TFormElement> &elements, std::size_t buttonIndex, bool readOnly);

// The radio buttons that lose their check when the one at Index is checked: those of the same form with the
// same name.
std::vector<std::size_t> RadioGroupSiblings(const std::vector<TFormElement> &elements, std::size_t index);

// The items of a list or drop-down list's item stream: lines in groups of three (caption, value, selected flag).
struct TFormItem {
    std::string caption;
    std::string value;
    bool selected = false;
};
// Splits at LF (a CR before it is dropped); a last line without LF and an incomplete last group are ignored.
std::vector<TFormItem> ParseFormItems(std::string_view stream);
// The value line of item Index (lines ended by CR LF or LF; a last line without an end counts); empty when that
// line does not exist or Index is negative.
std::string FormItemValue(std::string_view stream, int index);
// The item a single-selection list or a drop-down list starts with: the last one flagged selected; -1 when none
// is (a drop-down list then shows its first item).
int LastSelectedItem(const std::vector<TFormItem> &items);
