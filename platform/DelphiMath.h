// The class library's arithmetic and formatting where results are stored or shown, so numbers written to files
// and screens come out exactly as the programs have always written them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace plat {

// Rounds to the nearest integer, halves to the even neighbour (Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2).
std::int64_t Round(double value);
// Drops the fraction (towards zero).
std::int64_t Trunc(double value);
// Upper-case hexadecimal, at least `digits` digits; negative values as their 32-bit (or 64-bit) pattern.
std::string IntToHex(std::int64_t value, int digits);

enum class FloatFormat { General, Exponent, Fixed, Number, Currency };
// The class library's FloatToStrF with "." as decimal separator, "," as thousands separator and "$" currency.
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits);
// FloatToStr: General with 15 significant digits.
std::string FloatToStr(double value);

// A moment in local time, down to the millisecond.
struct DateTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, millisecond = 0;
    static DateTime now();
    static DateTime fromTm(const std::tm &tm, int millisecond = 0);
    int dayOfWeek() const; // 1 = Sunday ... 7 = Saturday
};

// The class library's FormatDateTime with English names, "/" as date and ":" as time separator, short date
// "m/d/yyyy", long date "dddd, mmmm d, yyyy", short time "h:nn AMPM", long time "h:nn:ss AMPM".
std::string FormatDateTime(std::string_view format, const DateTime &moment);

} // namespace plat
