/*
 * Holds rounding, hexadecimal and floating-point text, and date text against tables of inputs with
 * the exact result expected for each. A new rule is pinned by adding a row to the table it belongs
 * to. Round and Trunc share one answer for values with no 64-bit integer, and the float formats
 * treat halves differently from Round, so the two sets of rows must not be made to agree. The date
 * tests set the fields of a DateTime directly or through moment, which keeps them independent of
 * the clock; the check of now() alone reads it.
 */
#include "platform/DelphiMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace plat;

namespace {
// This is -2^63, which serves as the answer when no 64-bit integer fits. It is also a genuine
// result for the input -2^63, so seeing it does not prove that a conversion failed.
constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
}

TEST(DelphiRound, HalvesGoToTheEvenNeighbourAndTruncDropsTheFraction)
{
    struct Case {
        double value;
        std::int64_t round, trunc;
    };
    // Near 10^15 a double can still hold a half exactly, so 1000000000000000.5 is a true tie and
    // goes down to the even neighbour, while 1000000000000001.5 goes up to ...002. From 2^52 on a
    // double has no fraction left, and both functions must return the value unchanged.
    const Case cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {0.5, 0, 0},
        {1.5, 2, 1},
        {-0.5, 0, 0},
        {-1.5, -2, -1},
        {0.49999999999999994, 0, 0}, // adding 0.5 first would give 1
        {2.4999999, 2, 2},
        {2.5000001, 3, 2},
        {-1.6, -2, -1},
        {2.9, 3, 2},
        {-2.9, -3, -2},
        {0.0, 0, 0},
        {1000000000000000.5, 1000000000000000, 1000000000000000},
        {1000000000000001.5, 1000000000000002, 1000000000000001},
        {4503599627370497.0, 4503599627370497, 4503599627370497}, // 2^52 + 1: already whole
        {-9223372036854775808.0, kIndefinite, kIndefinite},       // -2^63 itself fits
        {1e18, 1000000000000000000, 1000000000000000000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Round(c.value), c.round) << c.value;
        EXPECT_EQ(Trunc(c.value), c.trunc) << c.value;
    }
}

TEST(DelphiRound, ValuesWithoutA64BitIntegerGiveTheIndefiniteInteger)
{
    // The first value is 2^63, one more than the largest 64-bit integer. Converting such values,
    // infinities or NaN with a plain cast is undefined in C++, so they need an answer of their
    // own.
    for (double v : {9223372036854775808.0, 1e19, -1e19, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(Round(v), kIndefinite) << v;
        EXPECT_EQ(Trunc(v), kIndefinite) << v;
    }
    // Doubles just below 2^63 lie 1024 apart, so this is 2^63 - 1024 and must convert exactly.
    EXPECT_EQ(Round(9223372036854774784.0), 9223372036854774784); // largest double below 2^63
}

TEST(DelphiIntToHex, UpperCasePaddedAndNegativesAsTheirPattern)
{
    struct Case {
        std::int64_t value;
        int digits;
        const char *expected;
    };
    // The digits are a least width, never a limit, and zero or a negative count asks for no
    // padding. Negatives down to -2^31 print as 32-bit patterns and lower ones as 64-bit patterns:
    // -1 gives eight Fs, while -2^31 - 1 gives FFFFFFFF7FFFFFFF. Padding comes after that choice
    // and uses zeros, so -2 in ten digits is 00FFFFFFFE.
    const Case cases[] = {
        {0, 0, "0"},
        {0, 4, "0000"},
        {255, 2, "FF"},
        {255, 4, "00FF"},
        {0xABC, 1, "ABC"}, // more digits than asked when needed
        {0xdeadbeef, 8, "DEADBEEF"},
        {0x123456789, 4, "123456789"},
        {-1, 4, "FFFFFFFF"},
        {-1, 8, "FFFFFFFF"},
        {-2, 10, "00FFFFFFFE"},
        {std::numeric_limits<std::int32_t>::min(), 1, "80000000"},
        {std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1, 1, "FFFFFFFF7FFFFFFF"},
        {std::numeric_limits<std::int64_t>::min(), 0, "8000000000000000"},
        {1, -3, "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntToHex(c.value, c.digits), c.expected) << c.value << " " << c.digits;
}

TEST(DelphiFloatToStr, GeneralFormWith15Digits)
{
    struct Case {
        double value;
        const char *expected;
    };
    // Fifteen significant digits are kept and trailing zeros dropped, so 1234567890.123456789
    // keeps five decimals after its ten integer digits. The sign of negative zero is dropped too.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {100.0, "100"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"}, // 16 integer digits do not fit 15
        {1234567890123456.0, "1.23456789012346E15"},
        {1234567890.123456789, "1234567890.12346"},
        {1e100, "1E100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"}, // fixed form only from 0.0001 up
        {0.0000442615029219009, "4.42615029219009E-5"},
        {0.000442615029219009, "0.000442615029219009"},
        {0.99999999999999989, "1"}, // rounding carries into a new digit
        {-1.5e-7, "-1.5E-7"},
        {DBL_MAX, "1.79769313486232E308"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.expected;
}

TEST(DelphiFloatToStrF, EveryFormatRoundsHalvesAwayFromZeroOnTheExactDecimal)
{
    using F = FloatFormat;
    struct Case {
        double value;
        FloatFormat format;
        // The meaning of digits depends on the form finally used. When Fixed falls back on the
        // general form, it turns from decimals into the least exponent digits: 12345678.9 with
        // precision 7 and digits 2 gives 1.234568E07. Integer digits are counted after rounding,
        // so 99999.996 at precision 5 becomes 100000, which has six, and prints as 1E05.
        int precision, digits;
        const char *expected;
    };
    // The exact value of the stored double decides a half, not the decimal as typed. 0.375 is 3/8
    // and is stored exactly, so it is a real half and goes to 0.38; 1.005 is stored slightly low
    // and gives 1.00. The precision is applied before the decimals: 345.6789 at precision 5
    // becomes 345.68, and the third decimal is filled with a zero.
    const Case cases[] = {
        // General: precision significant digits, Digits the least exponent digits.
        {1e20, F::General, 15, 3, "1E020"},
        {1.5e20, F::General, 15, 0, "1.5E20"},
        {123.456, F::General, 4, 0, "123.5"},
        {1234.0, F::General, 4, 0, "1234"},
        {12345.0, F::General, 4, 0, "1.235E4"},
        {9999.5, F::General, 4, 0, "1E4"},
        {0.125, F::General, 2, 0, "0.13"}, // an exact half goes away from zero
        {-0.125, F::General, 2, 0, "-0.13"},
        {0.1, F::General, 17, 0, "0.10000000000000001"},
        {0.1, F::General, 30, 0, "0.100000000000000006"}, // capped at 18 digits
        {1.0 / 3.0, F::General, 25, 0, "0.333333333333333315"},
        // Exponent: precision digits in all, a sign always after the E.
        {1234.5, F::Exponent, 4, 2, "1.235E+03"},
        {0.00123, F::Exponent, 3, 0, "1.23E-3"},
        {123.456, F::Exponent, 6, 0, "1.23456E+2"},
        {9.9999, F::Exponent, 3, 2, "1.00E+01"},
        {-1e100, F::Exponent, 2, 4, "-1.0E+0100"},
        {0.0, F::Exponent, 4, 2, "0.000E+00"},
        {1.0, F::Exponent, 3, 9, "1.00E+0000"}, // at most 4 exponent digits asked for
        // Fixed: Digits decimals within precision significant digits.
        {9.995, F::Fixed, 15, 2, "9.99"}, // the double lies below the half
        {9.9951, F::Fixed, 15, 2, "10.00"},
        {9.9999, F::Fixed, 15, 2, "10.00"},
        {0.995, F::Fixed, 15, 2, "0.99"},
        {1.005, F::Fixed, 15, 2, "1.00"},
        {0.375, F::Fixed, 15, 2, "0.38"}, // exact half
        {-0.375, F::Fixed, 15, 2, "-0.38"},
        {1.125, F::Fixed, 15, 2, "1.13"},
        {2.5, F::Fixed, 15, 0, "3"}, // unlike Round
        {-2.5, F::Fixed, 15, 0, "-3"},
        {0.5, F::Fixed, 15, 0, "1"},
        {0.006, F::Fixed, 15, 2, "0.01"},
        {-0.006, F::Fixed, 15, 2, "-0.01"},
        {-0.001, F::Fixed, 15, 2, "0.00"}, // no sign on a zero result
        {0.0, F::Fixed, 15, 2, "0.00"},
        {1e-10, F::Fixed, 15, 4, "0.0000"},
        {-7.0, F::Fixed, 15, 1, "-7.0"},
        {345.6789, F::Fixed, 5, 3, "345.680"}, // places past the precision are zeros
        {123456.789, F::Fixed, 7, 2, "123456.80"},
        {1234567.5, F::Fixed, 7, 0, "1234568"},
        {0.1, F::Fixed, 15, 18, "0.100000000000000000"},
        {0.1, F::Fixed, 18, 25, "0.100000000000000006"}, // 18 decimals at most
        // Too many integer digits for the precision: the general form.
        {12345678.9, F::Fixed, 7, 2, "1.234568E07"},
        {99999.996, F::Fixed, 5, 2, "1E05"},
        {1e18, F::Fixed, 18, 0, "1E18"},
        {1e308, F::Fixed, 15, 2, "1E308"},
        {-1e20, F::Number, 15, 2, "-1E20"},
        // Number: thousands separators.
        {1234567.891, F::Number, 15, 2, "1,234,567.89"},
        {-1234.5, F::Number, 15, 2, "-1,234.50"},
        {999.999, F::Number, 15, 2, "1,000.00"},
        {100.0, F::Number, 15, 0, "100"},
        {123456.0, F::Number, 15, 0, "123,456"},
        {0.25, F::Number, 15, 1, "0.3"},
        // Currency: "$" before, negatives in parentheses.
        {1.0, F::Currency, 15, 2, "$1.00"},
        {-1.0, F::Currency, 15, 2, "($1.00)"},
        {1234.5, F::Currency, 15, 2, "$1,234.50"},
        {-1234567.0, F::Currency, 15, 0, "($1,234,567)"},
        {-0.004, F::Currency, 15, 2, "$0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected) << c.expected;
}

TEST(DelphiFloatToStrF, NotANumberAndInfinitiesHaveNamesInEveryFormat)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (auto format : {FloatFormat::General, FloatFormat::Exponent, FloatFormat::Fixed, FloatFormat::Number,
                        FloatFormat::Currency}) {
        EXPECT_EQ(FloatToStrF(std::numeric_limits<double>::quiet_NaN(), format, 15, 2), "NAN");
        EXPECT_EQ(FloatToStrF(inf, format, 15, 2), "INF");
        // The name is used without the format's own dressing: Currency puts neither a dollar sign
        // nor parentheses around a negative infinity.
        EXPECT_EQ(FloatToStrF(-inf, format, 15, 2), "-INF");
    }
    EXPECT_EQ(FloatToStr(-inf), "-INF");
}

TEST(DelphiDateTime, DayOfWeekCountsFromSunday)
{
    struct Case {
        int year, month, day, expected;
    };
    // Sunday is 1 and Saturday 7. A month outside 1 to 12 carries into the neighbouring year:
    // month 13 of 2024 is 1 January 2025, a Wednesday, so 4, and month 0 is 1 December 2023, a
    // Friday, so 6. The row for 2100 covers a century year that is not a leap year.
    const Case cases[] = {
        {1899, 12, 30, 7}, // the zero date, a Saturday
        {1970, 1, 1, 5},   {2000, 2, 29, 3}, {2023, 3, 5, 1}, {2024, 1, 1, 2},
        {2024, 12, 25, 4}, {1600, 3, 1, 4},  {2100, 3, 1, 2}, {2024, 13, 1, 4}, // month 13 is next January
        {2024, 0, 1, 6},                                                        // month 0 is last December
    };
    for (const auto &c : cases) {
        DateTime d;
        d.year = c.year;
        d.month = c.month;
        d.day = c.day;
        EXPECT_EQ(d.dayOfWeek(), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DelphiDateTime, FromTmAndNowGiveCalendarFields)
{
    std::tm tm{};
    // The C structure counts years from 1900 and months from 0, so 124 and 2 must come out as 2024
    // and 3.
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 9;
    tm.tm_min = 30;
    tm.tm_sec = 60; // a leap second
    // The milliseconds are passed separately because std::tm has no field for them.
    const DateTime d = DateTime::fromTm(tm, 7);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 4);
    EXPECT_EQ(d.hour, 9);
    EXPECT_EQ(d.minute, 30);
    // The 60 is brought down to 59, so the seconds stay within 0 to 59 and the minute does not
    // change.
    EXPECT_EQ(d.second, 59);
    EXPECT_EQ(d.millisecond, 7);

    // Taken before now() is called, so even if the year turns between the two calls the later one
    // cannot show a smaller year. That is why the year is compared with "at least" and not for
    // equality.
    const std::time_t before = std::time(nullptr);
    const DateTime now = DateTime::now();
    std::tm local{};
    // Local time is needed for the comparison, since around New Year the year in UTC can differ
    // from the local one.
    localtime_r(&before, &local);
    EXPECT_GE(now.year, local.tm_year + 1900);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
}

namespace {

// Takes the fields as given, without checking or carrying over, which lets a test build a moment
// that no calendar has.
DateTime moment(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    d.millisecond = millisecond;
    return d;
}

} // namespace

TEST(DelphiFormatDateTime, EverySpecifierWithEnglishSettings)
{
    // The morning has one-digit fields so that padding shows, the afternoon hour tells the 24-hour
    // clock from the 12-hour one, and midnight has every time field at zero, where "c" leaves the
    // time out.
    const DateTime morning = moment(2024, 3, 4, 9, 30, 5, 7);       // a Monday
    const DateTime afternoon = moment(2024, 12, 25, 14, 5, 9, 120); // a Wednesday
    const DateTime midnight = moment(2024, 7, 4, 0, 0, 0, 0);
    struct Case {
        const char *format;
        // A reference, so the named moments are not copied. The temporaries made by moment inside
        // the table live as long as the array because braces bind them directly; giving Case a
        // constructor would leave these references dangling.
        const DateTime &when;
        const char *expected;
    };
    // The text of a specifier can depend on its neighbours. In "mmddyy-hhmm-ss" the first mm is
    // the month, 03, and the second follows an hour and is the minutes, 30. In "hh:mm:mm" the
    // minutes use up that effect, so the last mm is the month, 12. A marker changes the hour
    // before it, so 14 becomes 2 in "h:nn AMPM", and on that clock both 0 and 12 print as 12.
    const Case cases[] = {
        // The programs' own formats.
        {"dddhhnn", morning, "Mon0930"},
        {"c", morning, "3/4/2024 9:30:05 AM"},
        {"c", afternoon, "12/25/2024 2:05:09 PM"},
        {"c", midnight, "7/4/2024"}, // no time at midnight exactly
        {"", afternoon, "12/25/2024 2:05:09 PM"},
        {"mmddyy-hhmm-ss", morning, "030424-0930-05"},
        // Days, months, years.
        {"d", morning, "4"},
        {"dd", morning, "04"},
        {"ddd", morning, "Mon"},
        {"dddd", afternoon, "Wednesday"},
        {"ddddd", afternoon, "12/25/2024"},
        {"dddddd", morning, "Monday, March 4, 2024"},
        {"m", morning, "3"},
        {"mm", morning, "03"},
        {"mmm", afternoon, "Dec"},
        {"mmmm", morning, "March"},
        {"yy", morning, "24"},
        {"y", morning, "24"},
        {"yyyy", morning, "2024"},
        {"yyyy", moment(33, 1, 1, 0, 0, 0, 0), "0033"},
        {"yy", moment(2005, 1, 1, 0, 0, 0, 0), "05"},
        // Eras: English settings have no era names; the year of the era is the year.
        {"g", afternoon, ""},
        {"gg e", afternoon, " 2024"},
        {"ee", afternoon, "2024"},
        // Time parts.
        {"h", morning, "9"},
        {"hh", morning, "09"},
        {"hh:nn", afternoon, "14:05"},
        {"n", afternoon, "5"},
        {"nn", afternoon, "05"},
        {"s", afternoon, "9"},
        {"ss", afternoon, "09"},
        {"z", morning, "7"},
        {"zzz", morning, "007"},
        {"z", afternoon, "120"},
        {"t", afternoon, "2:05 PM"},
        {"tt", afternoon, "2:05:09 PM"},
        {"h", midnight, "0"},
        // "m" after an hour is minutes, also across a separator; later it is the month again.
        {"hh:mm", afternoon, "14:05"},
        {"mm/dd/yyyy hh:mm", afternoon, "12/25/2024 14:05"},
        {"hh:mm:mm", afternoon, "14:05:12"},
        // Markers and the 12-hour clock.
        {"h:nn am/pm", afternoon, "2:05 pm"},
        {"h:nn AM/PM", morning, "9:30 AM"},
        {"h:nn Am/pM", afternoon, "2:05 pM"},
        {"h a/p", afternoon, "2 p"},
        {"h A/P", morning, "9 A"},
        {"hh ampm", afternoon, "02 PM"},
        {"h:nn AMPM", moment(2024, 1, 1, 0, 5, 0, 0), "12:05 AM"},
        {"h:nn AMPM", moment(2024, 1, 1, 12, 30, 0, 0), "12:30 PM"},
        {"h:nn AMPM", moment(2024, 1, 1, 23, 59, 0, 0), "11:59 PM"},
        {"h:nn AMPM", moment(2024, 1, 1, 11, 59, 0, 0), "11:59 AM"},
        {"h a", afternoon, "14 a"},               // a lone "a" is text and leaves the clock at 24 hours
        {"h 'am/pm'", afternoon, "14 am/pm"},     // quoted markers do not count
        {"h:nn h AMPM", afternoon, "14:05 2 PM"}, // the marker serves the nearest hour before it
        // Quoted text, separators and other characters.
        {"'Today is' dddd", afternoon, "Today is Wednesday"},
        {"\"d\" d", afternoon, "d 25"},
        {"yyyy'/'mm", afternoon, "2024/12"},
        {"'abc", afternoon, "abc"}, // an unclosed quote runs to the end
        {"yyyy-mm-dd", afternoon, "2024-12-25"},
        {"[x]", afternoon, "[x]"},
        // Specifiers in upper case.
        {"YYYY-MM-DD HH:NN:SS", afternoon, "2024-12-25 14:05:09"},
        {"DDDD", afternoon, "Wednesday"},
        {"C", midnight, "7/4/2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.when), c.expected) << c.format;
}

TEST(DelphiFormatDateTime, FieldsOutOfRangeNeverReadOutsideTheNameTables)
{
    // Month 0 has no name, so mmm and mmmm give nothing and the result begins with two bars. The
    // numeric fields are printed as they stand, neither clamped nor cut: hour 25 stays 25, and
    // 1000 milliseconds take four digits although zzz asks for three.
    const DateTime odd = moment(2024, 0, 0, 25, 61, 61, 1000);
    EXPECT_EQ(FormatDateTime("mmm|mmmm|d|hh|nn|ss|zzz", odd), "||0|25|61|61|1000");
    // The weekday is not a field set by moment but has to be worked out from the date. Here it is
    // enough that some text comes back, whichever day it names.
    EXPECT_FALSE(FormatDateTime("ddd dddd", odd).empty());
}
