// A dialog's tag: the type a command opens a dialog by, naming its request, its answer and its stable id.
//     struct StylesDialog : DialogTag<TStylesRequest, TStylesAnswer, "styles.styles"> {};
// The tag is a type of its own (not an alias) so that two dialogs with the same request and answer stay apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// An id written in a tag's template arguments.
template <std::size_t N> struct DialogId {
    constexpr DialogId(const char (&text)[N]) { std::copy_n(text, N, chars); } // NOLINT(google-explicit-constructor)
    constexpr std::string_view View() const { return {chars, N - 1}; }
    char chars[N] = {};
};

template <class RequestType, class AnswerType, DialogId DialogIdText> struct DialogTag {
    using Request = RequestType;
    using Answer = AnswerType;
    static constexpr std::string_view Id = DialogIdText.View();
};
