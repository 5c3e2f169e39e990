#pragma once
// Instants, and their formatting and strict parsing in the local time zone.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

// An instant: seconds since 1970-01-01 00:00:00 UTC.
struct Date {
    double seconds = 0;

    static Date now();  // wall time of ns::clock(), so tests can set it
    Date adding(double s) const { return Date{seconds + s}; }
    double since(Date other) const { return seconds - other.seconds; }
    auto operator<=>(const Date&) const = default;
};

// Patterns are built from: yyyy yy (calendar year), MM M, dd d, HH H (0-23), mm m, ss s, SSS (milliseconds),
// 'quoted literal' ('' for a quote); any other non-letter stands for itself. "YYYY" is taken as the
// calendar year too: the week-based year puts the last days of December in the next year. Other letters
// (month names, a 12-hour clock) are not supported: formatting writes them as they are, parsing fails.
// Formatting and parsing use the local time zone (TZ).
std::string formatDate(Date d, std::string_view pattern);

// Strict parse: the whole text must match the pattern, numeric fields must have as many digits as the
// pattern letters (one-letter fields take one or two), and the date must exist (no 31 February).
// Returns no date otherwise.
std::optional<Date> parseDate(std::string_view text, std::string_view pattern);

enum class DateStyle { None, Short, Medium };
// The styles of the device's locale, Chinese (zh_CN): Short date "2012/12/31", Medium date "2012年12月31日",
// Short time "21:05", Medium time "21:05:00" (a 24-hour clock); a date and a time are joined by a space.
std::string formatDate(Date d, DateStyle date, DateStyle time);

// "2012-12-31 21:05:00 +0000": the standard description, always in UTC.
std::string describeUTC(Date d);

}  // namespace ns
