// The converters' tests make objects through the document builder, which takes any kind's subtype as its stored
// number; the views name each subtype as an enumeration of its kind.
#pragma once

#include <type_traits>

namespace testing_support {

template <class E>
requires std::is_enum_v<E>
constexpr int stored(E subtype)
{
    return static_cast<int>(subtype);
}

} // namespace testing_support
