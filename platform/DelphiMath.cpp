#include "platform/DelphiMath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace plat {

namespace {

// The integer the processor stores for a value that has no 64-bit integer ("integer indefinite"); returned for
// NaN and out-of-range values instead of leaving the conversion undefined.
constexpr std::int64_t kIntegerIndefinite = std::numeric_limits<std::int64_t>::min();
constexpr double kTwoTo63 = 9223372036854775808.0;

bool fitsInt64(double value)
{
    return value >= -kTwoTo63 && value < kTwoTo63; // false for NaN as well
}

} // namespace

std::int64_t Round(double value)
{
    if (!fitsInt64(value))
        return kIntegerIndefinite;
    // floor and the difference are exact for every double, so the half cases are decided without the drift that
    // adding 0.5 would bring (0.49999999999999994 + 0.5 rounds up to 1).
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (!fitsInt64(whole))
        return kIntegerIndefinite;
    return static_cast<std::int64_t>(whole);
}

std::int64_t Trunc(double value)
{
    if (!fitsInt64(value))
        return kIntegerIndefinite;
    return static_cast<std::int64_t>(std::trunc(value));
}

std::string IntToHex(std::int64_t value, int digits)
{
    // Values that fit an Integer are shown as the Integer overload would, so IntToHex(-1, 4) is "FFFFFFFF".
    std::uint64_t pattern;
    if (value < 0 && value >= std::numeric_limits<std::int32_t>::min())
        pattern = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    else
        pattern = static_cast<std::uint64_t>(value);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kHex[pattern & 0xF]);
        pattern >>= 4;
    } while (pattern != 0);
    const auto wanted = static_cast<std::size_t>(std::clamp(digits, 0, 32));
    if (text.size() < wanted)
        text.insert(0, wanted - text.size(), '0');
    return text;
}

namespace {

// A finite value as significant decimal digits: value = 0.d1d2d3... x 10^exponent. No digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading or trailing zeros
    int exponent = 0;
};

// The exact decimal expansion of the double (every double has a finite one of at most 767 significant digits),
// so rounding below works on the true value and never on an already rounded one.
Decimal exactDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0)
        return d;
    std::array<char, 1200> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 800);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    int exp10 = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    d.exponent = exp10 + 1;
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero on the decimal digits: the next digit decides
// alone, since a 5 followed by anything is at least the half.
void roundDigits(Decimal &d, int keep)
{
    if (d.digits.empty())
        return;
    if (keep < 0 || (keep == 0 && d.digits[0] < '5')) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    if (keep == 0) {
        d.digits = "1";
        ++d.exponent;
        return;
    }
    if (static_cast<std::size_t>(keep) >= d.digits.size())
        return;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    if (d.digits.empty())
        d.exponent = 0;
}

char digitAt(const Decimal &d, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= d.digits.size())
        return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

std::string exponentText(int exponent, int minDigits, bool forcePlus)
{
    std::string text = std::to_string(std::abs(exponent));
    if (static_cast<int>(text.size()) < minDigits)
        text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    if (exponent < 0)
        return "E-" + text;
    return (forcePlus ? "E+" : "E") + text;
}

// Shortest form: fixed while the integer digits fit the precision and the value is at least 0.0001, otherwise
// d.dddEnn without a "+" (the class library's general format); trailing zeros and a bare point never appear.
std::string generalText(const Decimal &d, int precision, int exponentDigits)
{
    if (d.digits.empty())
        return "0";
    std::string text = d.negative ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent > precision || d.exponent < -3) {
        text += d.digits[0];
        if (count > 1) {
            text += '.';
            text.append(d.digits, 1);
        }
        return text + exponentText(d.exponent - 1, exponentDigits, false);
    }
    if (d.exponent <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-d.exponent), '0');
        return text + d.digits;
    }
    for (int i = 0; i < d.exponent; ++i)
        text += digitAt(d, i);
    if (count > d.exponent) {
        text += '.';
        text.append(d.digits, static_cast<std::size_t>(d.exponent));
    }
    return text;
}

std::string groupThousands(const std::string &integerPart)
{
    std::string grouped;
    const std::size_t n = integerPart.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += ',';
        grouped += integerPart[i];
    }
    return grouped;
}

} // namespace

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // The values the programs format were extended reals, which carry 18 significant digits.
    precision = std::clamp(precision, 2, 18);
    Decimal d = exactDecimal(value);

    if (format == FloatFormat::General || format == FloatFormat::Exponent) {
        const int exponentDigits = std::clamp(digits, 0, 4);
        roundDigits(d, precision);
        if (format == FloatFormat::General)
            return generalText(d, precision, exponentDigits);
        std::string text = d.negative && !d.digits.empty() ? "-" : "";
        text += digitAt(d, 0);
        text += '.';
        for (int i = 1; i < precision; ++i)
            text += digitAt(d, i);
        const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
        return text + exponentText(exponent, std::max(exponentDigits, 1), true);
    }

    // Fixed, Number and Currency: `digits` decimals, but never more than `precision` significant digits; the
    // places beyond the precision are shown as zeros (345.6789 at precision 5 with 3 decimals is "345.680").
    digits = std::clamp(digits, 0, 18);
    roundDigits(d, std::min(precision, d.exponent + digits));
    if (d.exponent > precision) // too many integer digits to show: the general form takes over
        return generalText(d, precision, std::min(digits, 4));
    std::string integerPart;
    for (int i = 0; i < d.exponent; ++i)
        integerPart += digitAt(d, i);
    if (integerPart.empty())
        integerPart = "0";
    if (format != FloatFormat::Fixed)
        integerPart = groupThousands(integerPart);
    std::string number = integerPart;
    if (digits > 0) {
        number += '.';
        for (int i = 0; i < digits; ++i)
            number += digitAt(d, d.exponent + i);
    }
    // A value that rounds to zero shows no sign.
    const bool negative = d.negative && !d.digits.empty();
    if (format == FloatFormat::Currency)
        return negative ? "($" + number + ")" : "$" + number;
    return negative ? "-" + number : number;
}

std::string FloatToStr(double value)
{
    return FloatToStrF(value, FloatFormat::General, 15, 0);
}

DateTime DateTime::now()
{
    const auto moment = std::chrono::system_clock::now();
    const auto sinceEpoch = moment.time_since_epoch();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    return fromTm(local, static_cast<int>(millis < 0 ? millis + 1000 : millis));
}

DateTime DateTime::fromTm(const std::tm &tm, int millisecond)
{
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = std::min(tm.tm_sec, 59); // a leap second shows as :59
    d.millisecond = millisecond;
    return d;
}

int DateTime::dayOfWeek() const
{
    // Days since 1970-01-01 in the proleptic Gregorian calendar (Howard Hinnant's days_from_civil); months out of
    // range carry into the year so that no input leaves the arithmetic.
    long long y = year;
    long long m = month - 1;
    y += m >= 0 ? m / 12 : -((11 - m) / 12);
    m = ((m % 12) + 12) % 12 + 1;
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

namespace {

constexpr const char *kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char *kLongDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char *kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char *kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kShortDateFormat = "m/d/yyyy";
constexpr std::string_view kLongDateFormat = "dddd, mmmm d, yyyy";
constexpr std::string_view kShortTimeFormat = "h:nn AMPM";
constexpr std::string_view kLongTimeFormat = "h:nn:ss AMPM";
constexpr std::string_view kTimeAMString = "AM";
constexpr std::string_view kTimePMString = "PM";
// The named formats expand into others only one level deep; the limit keeps a format from expanding forever.
constexpr int kMaxFormatDepth = 2;

char upperAsciiChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upperAsciiChar(text[at + i]) != prefix[i])
            return false;
    return true;
}

void appendNumber(std::string &out, long long value, int minDigits)
{
    if (value < 0) {
        out += '-';
        value = -value;
    }
    const std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < minDigits)
        out.append(static_cast<std::size_t>(minDigits) - text.size(), '0');
    out += text;
}

void appendName(std::string &out, const char *const *names, int count, int index)
{
    if (index >= 1 && index <= count)
        out += names[index - 1];
}

// An hour is shown on the 12-hour clock when an am/pm marker follows it before the next hour; quoted text is
// skipped, and the first other "a" ends the search.
bool twelveHourAhead(std::string_view format, std::size_t from)
{
    char quote = 0;
    for (std::size_t i = from; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        const char u = upperAsciiChar(c);
        if (u == 'H')
            return false;
        if (u == 'A')
            return startsWithNoCase(format, i, "AM/PM") || startsWithNoCase(format, i, "A/P") ||
                   startsWithNoCase(format, i, "AMPM");
    }
    return false;
}

void appendFormat(std::string &out, std::string_view format, const DateTime &m, int depth);

void appendNamedFormat(std::string &out, std::string_view format, const DateTime &m, int depth)
{
    if (depth < kMaxFormatDepth)
        appendFormat(out, format, m, depth + 1);
}

void appendFormat(std::string &out, std::string_view format, const DateTime &m, int depth)
{
    char lastLetter = ' ';
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        char token = upperAsciiChar(c);
        if (token >= 'A' && token <= 'Z') {
            // "m" straight after an hour means minutes ("hh:mm", "hhmm").
            if (token == 'M' && lastLetter == 'H')
                token = 'N';
            lastLetter = token;
        }
        std::size_t count = 1;
        if (token >= 'A' && token <= 'Z' && token != 'A')
            while (i + count < format.size() && upperAsciiChar(format[i + count]) == upperAsciiChar(c))
                ++count;
        const int n = static_cast<int>(count);
        switch (token) {
        case 'Y':
            if (n <= 2)
                appendNumber(out, ((m.year % 100) + 100) % 100, 2);
            else
                appendNumber(out, m.year, 4);
            break;
        case 'M':
            if (n <= 2)
                appendNumber(out, m.month, n);
            else if (n == 3)
                appendName(out, kShortMonthNames, 12, m.month);
            else
                appendName(out, kLongMonthNames, 12, m.month);
            break;
        case 'D':
            switch (n) {
            case 1:
            case 2: appendNumber(out, m.day, n); break;
            case 3: appendName(out, kShortDayNames, 7, m.dayOfWeek()); break;
            case 4: appendName(out, kLongDayNames, 7, m.dayOfWeek()); break;
            case 5: appendNamedFormat(out, kShortDateFormat, m, depth); break;
            default: appendNamedFormat(out, kLongDateFormat, m, depth); break;
            }
            break;
        case 'E': // year of the era: English settings have one era, the Christian one
            appendNumber(out, m.year, n == 1 ? 1 : 2);
            break;
        case 'G': // era name: English settings have none
            break;
        case 'H': {
            int hour = m.hour;
            if (twelveHourAhead(format, i + count)) {
                if (hour == 0)
                    hour = 12;
                else if (hour > 12)
                    hour -= 12;
            }
            appendNumber(out, hour, std::min(n, 2));
            break;
        }
        case 'N': appendNumber(out, m.minute, std::min(n, 2)); break;
        case 'S': appendNumber(out, m.second, std::min(n, 2)); break;
        case 'Z': appendNumber(out, m.millisecond, std::min(n, 3)); break;
        case 'T': appendNamedFormat(out, n == 1 ? kShortTimeFormat : kLongTimeFormat, m, depth); break;
        case 'C':
            appendNamedFormat(out, kShortDateFormat, m, depth);
            if (m.hour != 0 || m.minute != 0 || m.second != 0) {
                out += ' ';
                appendNamedFormat(out, kLongTimeFormat, m, depth);
            }
            break;
        case 'A': {
            const bool pm = m.hour >= 12;
            if (startsWithNoCase(format, i, "AM/PM")) {
                out.append(format.substr(pm ? i + 3 : i, 2)); // in the case it was written
                count = 5;
            } else if (startsWithNoCase(format, i, "A/P")) {
                out += format[pm ? i + 2 : i];
                count = 3;
            } else if (startsWithNoCase(format, i, "AMPM")) {
                out.append(pm ? kTimePMString : kTimeAMString);
                count = 4;
            } else {
                out += c;
            }
            break;
        }
        case '/': out += '/'; break;
        case ':': out += ':'; break;
        case '\'':
        case '"': {
            const std::size_t close = format.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, end - i - 1));
            count = close == std::string_view::npos ? format.size() - i : end - i + 1;
            break;
        }
        default:
            out += c;
            count = 1;
            break;
        }
        i += count;
    }
}

} // namespace

std::string FormatDateTime(std::string_view format, const DateTime &moment)
{
    std::string out;
    appendFormat(out, format.empty() ? std::string_view("c") : format, moment, 0);
    return out;
}

} // namespace plat
