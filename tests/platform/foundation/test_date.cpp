/*
 * Checks formatting and strict parsing of dates against fixed instants, under time zones that each
 * test sets for itself. A LocalZone object changes the zone of the whole process and puts the old
 * one back when it goes out of scope, so nested zones unwind in reverse order.
 */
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
        // The old value is copied before setenv(), which may invalidate the pointer from getenv().
        // had_ tells an unset TZ from an empty one.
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
    // POSIX counts offsets westwards, hence the minus for a zone east of UTC. 21:05 plus 8 hours
    // is 05:05 on the next day, and here in the next year.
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
        // The opposite case: the ISO week of 2 January 2016 still belongs to 2015.
        EXPECT_EQ(ns::formatDate(ns::Date{1451692800}, "yyyyMMdd"), "20160102");
        EXPECT_EQ(ns::formatDate(d.adding(0.25), "HH:mm:ss.SSS 'at' h a"), "21:05:00.250 at 9 PM");
        EXPECT_EQ(ns::formatDate(d, ns::DateStyle::Short, ns::DateStyle::Short), "12/31/12, 9:05 PM");
        EXPECT_EQ(ns::formatDate(d, ns::DateStyle::Medium, ns::DateStyle::None), "Dec 31, 2012");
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

    // Wrong lengths, days and months that do not exist, a letter O in place of a zero, and stray
    // spaces: each must fail, not be rolled over or skipped.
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
    // adding() counts elapsed seconds, not calendar days. Summer time began on 31 March, in
    // between, so 30 times 86,400 s lands an hour earlier on the clock.
    EXPECT_EQ(ns::formatDate(d->adding(-2592000), "yyyyMMdd HH:mm"), "20130311 11:00");
}

}  // namespace
