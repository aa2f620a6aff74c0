// Where a call was written: the file and the function, taken where a registration is made so that what a program
// shows of its own wiring cannot differ from the code. The standard type where the compiler gives it; clang before
// 15 reads the standard library's header without the built-in it needs, and gets the same fields from the older
// built-ins (the function's bare name in place of its signature).
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace plat {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
class SourcePlace {
public:
    static constexpr SourcePlace current(const char *file = __builtin_FILE(), const char *function = __builtin_FUNCTION(),
                                         unsigned line = __builtin_LINE()) noexcept
    {
        SourcePlace place;
        place.file_ = file;
        place.function_ = function;
        place.line_ = line;
        return place;
    }
    constexpr const char *file_name() const noexcept { return file_; }
    constexpr const char *function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return 0; }

private:
    const char *file_ = "";
    const char *function_ = "";
    unsigned line_ = 0;
};
#endif

} // namespace plat
