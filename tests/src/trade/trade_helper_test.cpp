// Code-to-text tables, date and price helpers, and the money amounts in 万 and 亿.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "foundation/clock.h"
#include "trade/TradeHelper.h"

namespace {

// One row of a table-driven check: a lookup method held as a member pointer, the code passed in
// and the text expected back. Methods of the same signature can then share one loop.
struct Lookup {
    std::string (TradeHelper::*fn)(const std::string&) const;
    const char* code;
    const char* text;
};

// Puts the process in a zone 8 hours east of UTC at a wall time, and back afterwards.
class LocalTime : public ::testing::Test {
protected:
    void at(double wallTime) {
        ns::setClock(std::make_shared<ns::ManualClock>(1000.0, wallTime));
    }
    void SetUp() override {
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may not survive a change of the environment.
        const char* tz = std::getenv("TZ");
        savedTZ_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // POSIX zone texts count hours west of UTC as positive, so "-8" means 8 hours east.
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override {
        ns::setClock(nullptr);
        // An unset TZ is removed again rather than set to an empty text, since the two can select
        // different zones.
        if (savedTZ_)
            setenv("TZ", savedTZ_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library caches the zone, so the restored variable is read again here; otherwise
        // later tests could still run at UTC+8.
        tzset();
    }

private:
    std::optional<std::string> savedTZ_;
};

}  // namespace

// A code without an entry comes back unchanged. Codes "5" and "26" share one text, so a text can't
// be mapped back to its code.
TEST(TradeHelper, CodeTables) {
    auto& h = TradeHelper::Instance();
    const Lookup cases[] = {
        {&TradeHelper::getEntrustType, "0", "买入"},
        {&TradeHelper::getEntrustType, "13", "行权撤单"},
        {&TradeHelper::getEntrustType, "14", "14"},  // 14 to 17 have no entry
        {&TradeHelper::getEntrustType, "17", "17"},
        {&TradeHelper::getEntrustType, "18", "撤单"},
        {&TradeHelper::getEntrustType, "19", "未知类别"},
        {&TradeHelper::getEntrustType, "5", "认购"},
        {&TradeHelper::getEntrustType, "26", "认购"},
        {&TradeHelper::getEntrustType, "51", "费用返还"},
        {&TradeHelper::getEntrustType, "52", "52"},
        {&TradeHelper::getEntrustType, "01", "01"},  // exact text, not a number
        {&TradeHelper::getCancelCode, "0", "不可撤"},
        {&TradeHelper::getCancelCode, "1", "可撤"},
        {&TradeHelper::getCancelCode, "2", "2"},
        {&TradeHelper::getTransferName, "0", "资金转入"},
        {&TradeHelper::getTransferName, "2", "金额查询"},
        {&TradeHelper::getTransferName, "3", "3"},
        {&TradeHelper::getCurrencyName, "0", "人民币"},
        {&TradeHelper::getCurrencyName, "1", "美元"},
        {&TradeHelper::getCurrencyName, "2", "港币"},
        {&TradeHelper::getCurrencyName, "", ""},
        {&TradeHelper::getTradeTypeCode, "0", "资金帐户"},
        {&TradeHelper::getTradeTypeCode, "10", "B股特别转让"},
        {&TradeHelper::getTradeTypeCode, "50", "其他类别账号"},
        {&TradeHelper::getTradeTypeCode, "11", "11"},
    };
    // The parentheses around h.*c.fn are required, because a call binds tighter than the member
    // pointer operator.
    for (const auto& c : cases) EXPECT_EQ((h.*c.fn)(c.code), c.text) << c.code;
}

// Unknown codes add nothing and repeated ones stay, so the result can be shorter than the argument
// and positions need not match: "1" is third going in and second coming out.
TEST(TradeHelper, AccountSupportKeepsArgumentOrderAndDropsUnknownCodes) {
    auto& h = TradeHelper::Instance();
    EXPECT_EQ(h.getAccountSupport({"0", "7", "1"}), (std::vector<std::string>{"资金账户", "客户号"}));
    EXPECT_EQ(h.getAccountSupport({"10", "3", "3"}), (std::vector<std::string>{"B股特别转让", "上海A股", "上海A股"}));
    EXPECT_TRUE(h.getAccountSupport({}).empty());
}

TEST(TradeHelper, PricesAccountsAndDateTexts) {
    auto& h = TradeHelper::Instance();
    struct Trim {
        const char* price;
        int n;
        const char* result;
    };
    // Digits are cut, not rounded, counting from the first point: "12.34567" with 2 gives "12.34".
    // A count of zero or less still leaves the point.
    for (Trim t : {Trim{"12.34567", 2, "12.34"}, Trim{"12.3", 2, "12.3"}, Trim{"12", 2, "12"},
                   Trim{"12.345", 0, "12."}, Trim{"12.345", -3, "12."}, Trim{"1.2.3", 1, "1.2"}})
        EXPECT_EQ(h.trimPrice(std::string(t.price), t.n), t.result) << t.price << " " << t.n;
    EXPECT_EQ(h.trimPrice(std::nullopt, 2), std::nullopt);
    EXPECT_EQ(h.trimPriceThree(std::string("3.14159")), "3.141");
    EXPECT_EQ(h.trimPriceThree(std::string("3.14")), "3.14");
    EXPECT_EQ(h.trimPriceThree(std::string("314")), "314");

    // Two characters stay at each end and each one between becomes a star: eight characters give
    // four stars, while four or fewer leave nothing to mask.
    EXPECT_EQ(h.maskAccount("12345678"), "12****78");
    EXPECT_EQ(h.maskAccount("12345"), "12*45");
    EXPECT_EQ(h.maskAccount("1234"), "1234");
    EXPECT_EQ(h.maskAccount(""), "");
    EXPECT_EQ(h.maskAccount("账号12345"), "账号***45");  // whole characters kept

    EXPECT_EQ(h.flagDate("20120105"), "2012年01月05日");
    EXPECT_EQ(h.flagDate("2012010"), "2012010");  // too short to be a date: unchanged
}

TEST_F(LocalTime, TodayIsTheLocalCalendarDate) {
    // 2024-01-01 20:00 UTC is already 2 January at UTC+8.
    at(1704139200);
    auto& h = TradeHelper::Instance();
    EXPECT_EQ(h.getEndDate(), "20240102");
    // 30 days before the local date: 2 January back to 3 December.
    EXPECT_EQ(h.getBeginDate(), "20231203");
    // The result is in seconds, the same unit as the wall time set above.
    EXPECT_EQ(h.getcurrentTimeMillis(), 1704139200);
    // The text is a number of days added to the current moment, so the time of day is kept rather
    // than cut to midnight.
    EXPECT_EQ(h.getSetDate("2").seconds, 1704139200 + 2 * 86400);
    // The leading number counts and the text after it is ignored, giving one day back.
    EXPECT_EQ(h.getSetDate("-1x").seconds, 1704139200 - 86400);
}

TEST_F(LocalTime, StringChangeDateParsesLocalDays) {
    auto& h = TradeHelper::Instance();
    auto d = h.StringChangeDate("20240102");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->seconds, 1704124800);  // midnight at UTC+8
    // In turn: seven digits, separators, a day February lacks, no text, and a letter in the last
    // place.
    for (const char* bad : {"2024012", "2024-01-02", "20240230", "", "2024010a"})
        EXPECT_FALSE(h.StringChangeDate(bad).has_value()) << bad;
}

// Amounts below 10,000 still use 万, so 5000 gives "0.50万"; zero and negatives give "--". Decimals
// are cut: 12345 / 10000 = 1.2345 becomes "1.23万".
TEST(TradeAmounts, FormatNumCutsToTwoDecimalsOfTheUnit) {
    struct Case {
        float x;
        const char* text;
    };
    for (Case c : {Case{10000, "1.00万"}, Case{12345, "1.23万"}, Case{12345678, "1234.56万"},
                   Case{99999999.0f, "1.00亿"},  // 100,000,000 as a 32-bit float
                   Case{1234567890.0f, "12.34亿"}, Case{0, "--"}, Case{-5, "--"}, Case{5000, "0.50万"}})
        EXPECT_EQ(wt::FormatNum(c.x), c.text) << c.x;
}

// Small positive amounts are rounded to two decimals, so "12.345" gives "12.35", while "12345"
// takes the 万 form, whose decimals are cut. Zero, negative, empty and non-numeric texts come back
// exactly as given, so "0.00" keeps its decimals and "-20000" gets no unit.
TEST(TradeAmounts, AmountStringChoosesItsFormat) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (Case c : {Case{"", ""}, Case{"0", "0"}, Case{"0.00", "0.00"}, Case{"9999.5", "9999.50"},
                   Case{"12.345", "12.35"}, Case{"-20000", "-20000"}, Case{"12345", "1.23万"},
                   Case{"abc", "abc"}})
        EXPECT_EQ(wt::getAmountString(c.in), c.out) << c.in;
}
