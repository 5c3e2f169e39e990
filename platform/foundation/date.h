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

// Patterns are built from: yyyy yy (calendar year), MM M, dd d, HH H (0-23), hh h (1-12), mm m, ss s, SSS,
// a (AM/PM), 'quoted literal' ('' for a quote); any other non-letter stands for itself. "YYYY" is
// taken as the calendar year too: the week-based year puts the last days of December in the next year.
// Formatting and parsing use the local time zone (TZ).
std::string formatDate(Date d, std::string_view pattern);

// Strict parse: the whole text must match the pattern, numeric fields must have as many digits as the
// pattern letters (one-letter fields take one or two), and the date must exist (no 31 February).
// Returns no date otherwise.
std::optional<Date> parseDate(std::string_view text, std::string_view pattern);

enum class DateStyle { None, Short, Medium };
// The English styles: Short date "12/31/12", Medium date "Dec 31, 2012", Short time "9:05 PM";
// both parts are joined with ", ".
std::string formatDate(Date d, DateStyle date, DateStyle time);

// "2012-12-31 21:05:00 +0000": the standard description, always in UTC.
std::string describeUTC(Date d);

}  // namespace ns
