// Where a form of the program was last placed: kept under the program's "forms" key (the writer's and the
// reader's key come from the program identity), one subkey per form with its edges and size.
#pragma once

#include <QRect>

#include <optional>
#include <string>

// Nothing when the form was never placed or a value is not a number.
std::optional<QRect> ReadFormPlace(const std::string &formName);
void WriteFormPlace(const std::string &formName, const QRect &place);
// A number a form keeps beside its place (a panel's width, a splitter's position) under its own name; nothing
// when it was never kept or is not a number.
std::optional<int> ReadFormValue(const std::string &formName, const std::string &valueName);
void WriteFormValue(const std::string &formName, const std::string &valueName, int value);
