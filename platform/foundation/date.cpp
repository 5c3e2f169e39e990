/*
 * Formats and parses dates with one small pattern language. tokenize() cuts a pattern into letter
 * runs and literal text, and both formatDate() and parseDate() walk that list, so quoting works
 * the same in both directions. Both work in local time, through localtime_r and mktime, while
 * describeUTC() uses gmtime_r. The style overload only picks patterns and joins the results.
 */
#include "foundation/date.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "foundation/clock.h"

namespace ns {
namespace {

// A pattern split into fields (a run of one letter) and literal text.
struct Token {
    char letter = 0;  // 0 for a literal
    int width = 0;
    std::string literal;
};

// "HH:mm" becomes H with width 2, the literal ":", then m with width 2.
std::vector<Token> tokenize(std::string_view p) {
    std::vector<Token> out;
    auto literal = [&](std::string_view s) {
        // Text right after a literal joins it, so a new token starts only at the beginning or
        // after a field.
        if (out.empty() || out.back().letter) out.push_back(Token{});
        out.back().literal += s;
    };
    for (size_t i = 0; i < p.size();) {
        char c = p[i];
        if (c == '\'') {
            if (i + 1 < p.size() && p[i + 1] == '\'') {
                literal("'");
                i += 2;
                continue;
            }
            size_t end = p.find('\'', i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            if (end == std::string_view::npos) end = p.size();
            literal(p.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            size_t j = i;
            while (j < p.size() && p[j] == c) ++j;
            // "Y" (week-based year) would turn 31 December into the next year: read it as "y".
            out.push_back(Token{c == 'Y' ? 'y' : c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            literal(p.substr(i, 1));
            ++i;
        }
    }
    return out;
}

struct Parts {
    std::tm tm{};
    int millis = 0;
};

Parts localParts(Date d) {
    Parts p;
    // Rounding down rather than towards zero keeps the milliseconds non-negative before 1970:
    // -0.25 becomes second -1 plus 750 ms.
    double whole = std::floor(d.seconds);
    p.millis = static_cast<int>(std::lround((d.seconds - whole) * 1000));
    // Rounding can reach a full second: 5.9996 gives 1000 ms, which is carried over to read as
    // second 6 and 0 ms.
    if (p.millis == 1000) {
        p.millis = 0;
        whole += 1;
    }
    std::time_t t = static_cast<std::time_t>(whole);
    localtime_r(&t, &p.tm);
    return p;
}

void appendNumber(std::string& out, int v, int width) {
    char buf[16];
    // The width is a minimum: 7 at width 2 gives "07", while 12 at width 1 still gives "12".
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
}

}  // namespace

Date Date::now() { return Date{clock().wallTime()}; }

std::string formatDate(Date d, std::string_view pattern) {
    Parts p = localParts(d);
    const std::tm& tm = p.tm;
    std::string out;
    for (const Token& t : tokenize(pattern)) {
        int w = t.width;
        switch (t.letter) {
        case 0: out += t.literal; break;
        case 'y':
            if (w == 2)
                appendNumber(out, (tm.tm_year + 1900) % 100, 2);
            else
                appendNumber(out, tm.tm_year + 1900, w);
            break;
        case 'M':
            if (w <= 2)
                appendNumber(out, tm.tm_mon + 1, w);
            else
                out.append(static_cast<size_t>(w), 'M');  // no month names
            break;
        case 'd': appendNumber(out, tm.tm_mday, w); break;
        case 'H': appendNumber(out, tm.tm_hour, w); break;
        case 'm': appendNumber(out, tm.tm_min, w); break;
        case 's': appendNumber(out, tm.tm_sec, w); break;
        // Three digits whatever the length of the run, just as parseDate() reads three.
        case 'S': appendNumber(out, p.millis, 3); break;
        default: out.append(static_cast<size_t>(w), t.letter); break;
        }
    }
    return out;
}

std::optional<Date> parseDate(std::string_view text, std::string_view pattern) {
    // Fields absent from the pattern keep these values, so "HH:mm" alone gives a time on 1 January
    // 1970, local time.
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millis = 0;
    size_t i = 0;
    // Reads exactly `width` digits, or one or two for a one-letter field.
    auto number = [&](int width, int& out) {
        int minDigits = width == 1 ? 1 : width, maxDigits = width == 1 ? 2 : width;
        int v = 0, n = 0;
        while (n < maxDigits && i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i] - '0');
            ++i, ++n;
        }
        if (n < minDigits) return false;
        out = v;
        return true;
    };
    for (const Token& t : tokenize(pattern)) {
        bool ok = true;
        switch (t.letter) {
        case 0:
            // substr throws when i is past the end of the text. That cannot happen here: i only
            // stays in use after a match, and a failed match returns below before the next token.
            ok = text.substr(i, t.literal.size()) == t.literal;
            i += t.literal.size();
            break;
        case 'y':
            ok = number(t.width, year);
            // Two-digit years all fall in this century: "12" is 2012 and "99" is 2099.
            if (ok && t.width == 2) year += 2000;
            break;
        case 'M': ok = t.width <= 2 && number(t.width, month); break;
        case 'd': ok = number(t.width, day); break;
        case 'H': ok = number(t.width, hour); break;
        case 'm': ok = number(t.width, minute); break;
        case 's': ok = number(t.width, second); break;
        case 'S': ok = number(3, millis); break;
        default: ok = false;
        }
        if (!ok) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // A coarse check: day 31 of a short month still passes here and is caught after mktime. Hour,
    // minute and second need no lower bound because number() accepts no sign.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // mktime normalises 31 February into March: such a day does not exist.
    if (tm.tm_mday != day || tm.tm_mon != month - 1 || tm.tm_year != year - 1900) return std::nullopt;
    return Date{static_cast<double>(t) + millis / 1000.0};
}

std::string formatDate(Date d, DateStyle date, DateStyle time) {
    std::string out;
    if (date == DateStyle::Short) out = formatDate(d, "yyyy/M/d");
    if (date == DateStyle::Medium) out = formatDate(d, "yyyy年M月d日");
    if (time != DateStyle::None) {
        // With no date part the text is still empty, and a time alone gets no leading space.
        if (!out.empty()) out += " ";
        out += formatDate(d, time == DateStyle::Short ? "HH:mm" : "HH:mm:ss");
    }
    return out;
}

std::string describeUTC(Date d) {
    // Rounded down, so -0.5 falls in the last second of 1969 and not in the first of 1970.
    std::time_t t = static_cast<std::time_t>(std::floor(d.seconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return buf;
}

}  // namespace ns
