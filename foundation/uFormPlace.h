// Where a form of the program was last placed: kept under the program's "forms" key (the writer's and the
// reader's key come from the program identity), one subkey per form with its edges and size.
#pragma once

#include <QRect>

#include <optional>
#include <string>

// Nothing when the form was never placed or a value is not a number.
std::optional<QRect> ReadFormPlace(const std::string &formName);
void WriteFormPlace(const std::string &formName, const QRect &place);
