#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/date.h"

namespace {

// POSIX zone strings, so the tests need no zone database.
class LocalZone {
public:
    explicit LocalZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~LocalZone() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

constexpr double k20121231_2105_UTC = 1356987900;  // 2012-12-31 21:05:00 UTC

TEST(Date, FormatsInLocalZoneWithCalendarYear) {
    LocalZone zone("CST-8");  // UTC+8
    ns::Date d{k20121231_2105_UTC};
    EXPECT_EQ(ns::formatDate(d, "yyyyMMdd"), "20130101");
    EXPECT_EQ(ns::formatDate(d, "yyyy-MM-dd HH:mm:ss"), "2013-01-01 05:05:00");
    EXPECT_EQ(ns::describeUTC(d), "2012-12-31 21:05:00 +0000");
    {
        LocalZone utc("UTC0");
        // 31 December belongs to 2012 (the week-based year would say 2013).
        EXPECT_EQ(ns::formatDate(d, "yyyyMMdd"), "20121231");
        EXPECT_EQ(ns::formatDate(d, "YYYYMMdd"), "20121231");
        EXPECT_EQ(ns::formatDate(ns::Date{1451692800}, "yyyyMMdd"), "20160102");
        EXPECT_EQ(ns::formatDate(d.adding(0.25), "HH:mm:ss.SSS 'at' H"), "21:05:00.250 at 21");
        // The device speaks Chinese: its styles are those of zh_CN, on a 24-hour clock.
        EXPECT_EQ(ns::formatDate(d, ns::DateStyle::Short, ns::DateStyle::Short), "2012/12/31 21:05");
        EXPECT_EQ(ns::formatDate(d, ns::DateStyle::Medium, ns::DateStyle::None), "2012年12月31日");
        EXPECT_EQ(ns::formatDate(d, ns::DateStyle::Medium, ns::DateStyle::Medium), "2012年12月31日 21:05:00");
        EXPECT_EQ(ns::formatDate(ns::Date{1451606700}, ns::DateStyle::Short, ns::DateStyle::Short), "2016/1/1 00:05");
        EXPECT_EQ(ns::formatDate(ns::Date{1451606700}, ns::DateStyle::None, ns::DateStyle::Medium), "00:05:00");
        // Month names and the 12-hour clock are not fields: written as they are, never parsed.
        EXPECT_EQ(ns::formatDate(d, "MMM h a"), "MMM h a");
        EXPECT_FALSE(ns::parseDate("9 PM", "h a"));
        EXPECT_FALSE(ns::parseDate("Dec 31", "MMM d"));
    }
}

// Every field against the C library's strftime and strptime (glibc's "%-m" writes a field without its
// leading zero), over instants at the edges of the clock and the calendar: midnight, noon, the seconds
// either side of noon, the last second of a year, single-digit fields, a leap day.
TEST(Date, FieldsAgreeWithStrftimeAndStrptime) {
    LocalZone zone("CST-8");
    const struct {
        const char* pattern;
        const char* format;  // strftime's; strptime reads it without the "-" flags
    } patterns[] = {
        {"yyyy-MM-dd HH:mm:ss", "%Y-%m-%d %H:%M:%S"},
        {"yy/M/d H:m:s", "%y/%-m/%-d %-H:%-M:%-S"},
        {"yyyyMMddHHmmss", "%Y%m%d%H%M%S"},
        {"yyyy年M月d日 HH:mm:ss", "%Y年%-m月%-d日 %H:%M:%S"},
    };
    for (const char* instant : {"2013-01-01 00:00:00", "2013-01-01 12:00:00", "2013-01-01 11:59:59",
                                "2013-01-01 12:00:01", "2012-12-31 23:59:59", "2012-02-29 00:30:05",
                                "2024-07-04 09:05:07", "2026-11-12 13:00:00"}) {
        SCOPED_TRACE(instant);
        std::tm tm{};
        ASSERT_TRUE(strptime(instant, "%Y-%m-%d %H:%M:%S", &tm));
        tm.tm_isdst = -1;
        const std::time_t t = std::mktime(&tm);
        for (const auto& p : patterns) {
            SCOPED_TRACE(p.pattern);
            char text[64];
            ASSERT_GT(std::strftime(text, sizeof text, p.format, &tm), 0u);
            EXPECT_EQ(ns::formatDate(ns::Date{double(t)}, p.pattern), text);

            std::string readFormat = p.format;
            for (size_t at; (at = readFormat.find("%-")) != std::string::npos;) readFormat.erase(at + 1, 1);
            std::tm back{};
            ASSERT_TRUE(strptime(text, readFormat.c_str(), &back));
            back.tm_isdst = -1;
            auto parsed = ns::parseDate(text, p.pattern);
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->seconds, double(std::mktime(&back)));
            EXPECT_EQ(parsed->seconds, double(t));
        }
    }
}

TEST(Date, StrictParse) {
    LocalZone zone("CST-8");
    auto d = ns::parseDate("20130101", "yyyyMMdd");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->seconds, k20121231_2105_UTC - 5 * 3600 - 5 * 60);  // 2012-12-31 16:00 UTC
    EXPECT_EQ(ns::formatDate(*d, "yyyy-MM-dd HH:mm:ss"), "2013-01-01 00:00:00");
    auto full = ns::parseDate("2013-01-01 05:05:00", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->seconds, k20121231_2105_UTC);

    for (const char* bad : {"2013011", "201301011", "2013-0101", "20130231", "20131301", "20130100", "2013O101",
                            "", " 20130101", "20130101 "})
        EXPECT_FALSE(ns::parseDate(bad, "yyyyMMdd")) << bad;
    EXPECT_TRUE(ns::parseDate("20120229", "yyyyMMdd"));
    EXPECT_FALSE(ns::parseDate("20130229", "yyyyMMdd"));
    EXPECT_FALSE(ns::parseDate("24:00:00", "HH:mm:ss"));
    EXPECT_TRUE(ns::parseDate("23:59:59", "HH:mm:ss"));
}

TEST(Date, ThirtyDaysBackAcrossSummerTime) {
    LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2013-04-10 12:00 local (summer time) minus 2,592,000 s is 2013-03-11 11:00 local (winter time).
    auto d = ns::parseDate("2013-04-10 12:00", "yyyy-MM-dd HH:mm");
    ASSERT_TRUE(d);
    EXPECT_EQ(ns::formatDate(d->adding(-2592000), "yyyyMMdd HH:mm"), "20130311 11:00");
}

}  // namespace
