// Where a form stood when it was last closed: kept under the running program's "forms" key, one subkey per form,
// so the writer and the reader each remember their own. Widget-free: views pass their geometry in and out.
#pragma once

#include <optional>
#include <string>

struct TFormPlacement {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

void StoreFormPlacement(const std::string &form, const TFormPlacement &placement);
// Nothing when the form was never placed or the stored values are no numbers.
std::optional<TFormPlacement> LoadFormPlacement(const std::string &form);
