/*
 * The tests run the static helpers of Util and compare the answers with results worked out by
 * hand. What the helpers read from outside (documents folder, clock, random numbers, network
 * state) is process-wide, so a test installs its own source first and takes it out afterwards,
 * either in a fixture's TearDown or by hand in a plain TEST. Between the two the test drives time,
 * random draws or flags itself, which makes exact comparisons possible. A new test that swaps one
 * of these sources must restore it too, or later tests in the same process inherit it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "foundation/clock.h"
#include "foundation/date.h"
#include "foundation/encoding.h"
#include "foundation/paths.h"
#include "foundation/plist.h"
#include "foundation/random.h"
#include "net/reachability.h"
#include "toolkit/util.h"

namespace {

// Wipes the folder before making it, so a user.plist left by an earlier run cannot decide a
// result. The fixture passes the test's own name, which gives each of its tests a separate folder.
std::string scratchFolder(const std::string& name) {
    const char* tmp = std::getenv("QEL_TEST_TMP");
    auto dir = std::filesystem::path(tmp ? tmp : "/tmp") / "toolkit_util" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

struct DocumentsTest : ::testing::Test {
    void SetUp() override { ns::setDocumentsPath(scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name())); }
    void TearDown() override {
        ns::setDocumentsPath("");
        // The device id test installs a lambda that refers to its local counter. That counter is
        // gone once the test body ends, so the lambda must not stay installed for a later draw.
        ns::setRandomSource(nullptr);
    }
};

// Time stands still until a test calls advance(), so an age built from now() is still exact when
// the helper reads the clock.
struct ClockTest : ::testing::Test {
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>(1000.0, 1.7e9);
    void SetUp() override { ns::setClock(clock); }
    void TearDown() override { ns::setClock(nullptr); }
    double now() const { return clock->wallTime(); }
};

}  // namespace

TEST_F(DocumentsTest, FilePathsLieInDocuments) {
    EXPECT_EQ(Util::getFilePath("user.plist"), ns::documentsPath() + "/user.plist");
    EXPECT_EQ(Util::getFilePath("code/SH.dat"), ns::documentsPath() + "/code/SH.dat");
}

TEST_F(DocumentsTest, DeviceIdFromNameAndRandomDigits) {
    // An id is 19 characters: "213", at most 11 characters of the name, then random digits as
    // filler. The 20-letter name is cut to 11 and leaves room for 5 digits (3 + 11 + 5); "Pad1"
    // leaves room for 12 (3 + 4 + 12).
    const std::regex digits5("213ABCDEFGHIJK[0-9]{5}"), digits12("213Pad1[0-9]{12}");
    EXPECT_TRUE(std::regex_match(Util::setDeviceID("ABCDEFGHIJKLMNOPQRST"), digits5));
    EXPECT_TRUE(std::regex_match(Util::setDeviceID("Pad1"), digits12));
    // Characters, not bytes: a Chinese name keeps 11 characters and the id 19.
    std::string chinese = Util::setDeviceID("张三的平板电脑一二三四五六");
    EXPECT_EQ(ns::utf16Length(chinese), 19u);
    // Each of these characters takes 3 bytes in UTF-8, so the prefix ends at byte 3 + 33 = 36. A
    // cut counted in bytes would split a character.
    EXPECT_EQ(chinese.substr(0, 3 + 11 * 3), "213张三的平板电脑一二三四");

    int calls = 0;
    // The draws are 7, 17, 27 and so on. All end in 7, so the filler is twelve sevens when each
    // digit is a draw modulo 10.
    ns::setRandomSource([&] { return uint32_t(10 * calls++ + 7); });
    EXPECT_EQ(Util::setDeviceID("Pad1"), "213Pad1777777777777");
    EXPECT_EQ(Util::setDeviceID().size(), 19u);
}

TEST_F(DocumentsTest, DeviceIdFromUserPlistWhenItHasOne) {
    auto path = Util::getFilePath("user.plist");
    ASSERT_TRUE(ns::writePropertyList(ns::Dictionary::create({{"DeviceID", "short"}}), path));
    // A stored id wins over the name and is returned as it is, without being filled up to 19
    // characters.
    EXPECT_EQ(Util::setDeviceID("Pad1"), "short");

    ASSERT_TRUE(ns::writePropertyList(ns::Dictionary::create({{"DeviceID", ""}}), path));
    EXPECT_EQ(Util::setDeviceID("Pad1").size(), 19u);

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line reads it. An unreadable plist falls back to a generated id.
    std::ofstream(path) << "not a property list";
    EXPECT_EQ(Util::setDeviceID("Pad1").substr(0, 7), "213Pad1");
}

TEST(UtilGeometry, FitInFrame) {
    struct Row {
        cg::Rect frame, fit;
        int model;
        cg::Rect expected;
    };
    // Model 0 shrinks to fit inside the frame and never enlarges: 1000x500 in 400x400 takes the
    // smaller ratio, 0.4, giving 400x200. Model 1 covers the frame with the larger ratio, 0.8,
    // giving 800x400, and does enlarge: 100x50 grows by 8. Fractions are cut, not rounded: 333 *
    // 0.3 = 99.9 becomes 99. Model 7 leaves the size alone. The origin comes from the second
    // rectangle throughout.
    const Row rows[] = {
        {{0, 0, 400, 400}, {5, 6, 1000, 500}, 0, {5, 6, 400, 200}},
        {{0, 0, 400, 400}, {5, 6, 1000, 500}, 1, {5, 6, 800, 400}},
        {{0, 0, 400, 400}, {0, 0, 100, 50}, 0, {0, 0, 100, 50}},
        {{0, 0, 400, 400}, {0, 0, 100, 50}, 1, {0, 0, 800, 400}},
        {{0, 0, 400, 100}, {0, 0, 300, 300}, 0, {0, 0, 100, 100}},   // height decides
        {{0, 0, 300, 200}, {0, 0, 1000, 333}, 0, {0, 0, 300, 99}},   // integer part
        {{0, 0, 400, 400}, {0, 0, 1000, 500}, 7, {0, 0, 1000, 500}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, {0, 0, 0, 0}},               // nothing to scale: no garbage
    };
    for (const auto& r : rows) {
        cg::Rect got = Util::FitInFrame(r.frame, r.fit, r.model);
        EXPECT_EQ(got, r.expected) << "model " << r.model << " fit " << r.fit.size.width << "x" << r.fit.size.height;
    }
}

TEST(UtilGeometry, ValueUnderAPointAndSmallHelpers) {
    // The scale starts one unit inside the rectangle and spans its length minus one: here from y =
    // 11 to 111, which is 100 units for the values 200 down to 100. So y = 61 gives 200 - 50 =
    // 150, and y = 0 lies 11 units above the start and gives 211. With false as last argument the
    // same rule runs along x, from 6 to 106.
    const cg::Rect rect(0, 10, 50, 101);
    EXPECT_FLOAT_EQ(Util::GetValueFromRectByPoint(200, 100, rect, {0, 11}, true), 200);   // top row
    EXPECT_FLOAT_EQ(Util::GetValueFromRectByPoint(200, 100, rect, {0, 111}, true), 100);  // bottom edge
    EXPECT_FLOAT_EQ(Util::GetValueFromRectByPoint(200, 100, rect, {0, 61}, true), 150);
    EXPECT_FLOAT_EQ(Util::GetValueFromRectByPoint(200, 100, rect, {0, 0}, true), 211);    // not clamped
    EXPECT_FLOAT_EQ(Util::GetValueFromRectByPoint(200, 100, cg::Rect(5, 0, 101, 10), {6, 0}, false), 200);
    EXPECT_FLOAT_EQ(Util::GetValueFromRectByPoint(200, 100, cg::Rect(5, 0, 101, 10), {106, 0}, false), 100);
    EXPECT_FLOAT_EQ(Util::distanceBetweenPoints({1, 1}, {4, 5}), 5);
    EXPECT_FLOAT_EQ(Util::radians(180), float(M_PI));
}

TEST(UtilNumbers, PureNumbersAndRandom) {
    EXPECT_FALSE(Util::isPureInt("12a"));
    EXPECT_TRUE(Util::isPureInt("12"));
    // Blanks in front and a line break behind are accepted; a letter after the digits is not.
    EXPECT_TRUE(Util::isPureInt(" -12\n"));
    EXPECT_FALSE(Util::isPureInt(""));
    EXPECT_TRUE(Util::isPureFloat("1.5"));
    EXPECT_FALSE(Util::isPureFloat("1.5x"));

    // As a float, 2^31 - 1 rounds up to 2^31, so the quotient is exactly 1. Code that scales this
    // number to an index has to allow for that upper end.
    ns::setRandomSource([] { return 0x7FFFFFFFu; });
    EXPECT_FLOAT_EQ(Util::getRandomNum(), 1.0f);  // the float division can reach 1
    ns::setRandomSource([] { return 1u << 30; });
    EXPECT_FLOAT_EQ(Util::getRandomNum(), 0.5f);
    ns::setRandomSource(nullptr);
    for (int i = 0; i < 100; ++i) {
        float r = Util::getRandomNum();
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST_F(ClockTest, EnglishTimeAgo) {
    // Units are cut to whole numbers, so 90 seconds is still 1 minute and 1.9 seconds is 1. A time
    // in the future counts as 0 seconds. The last relative text is at 2419199 seconds, one short
    // of 28 days.
    const std::pair<double, const char*> rows[] = {
        {0, "0 seconds ago"},      {1, "1 second ago"},          {59, "59 seconds ago"},
        {60, "1 minute ago"},      {90, "1 minute ago"},         {3599, "59 minutes ago"},
        {3600, "1 hour ago"},      {7200, "2 hours ago"},        {86399, "23 hours ago"},
        {86400, "1 day ago"},      {604799, "6 days ago"},       {8 * 86400, "1 week ago"},
        {2419199, "3 weeks ago"},  {-500, "0 seconds ago"},      {1.9, "1 second ago"},
    };
    for (const auto& [ago, text] : rows) EXPECT_EQ(Util::timestamp(now() - ago), text) << ago;
    // Four weeks and more: the date itself.
    EXPECT_EQ(Util::timestamp(now() - 2419200),
              ns::formatDate(ns::Date{now() - 2419200}, ns::DateStyle::Short, ns::DateStyle::Short));
}

TEST_F(ClockTest, ChineseTimeAgo) {
    Util util;
    auto ago = [&](double seconds) {
        // The age passes through text with whole seconds. The clock starts at a whole second, so
        // nothing is lost on the way.
        return util.intervalSinceNow(ns::formatDate(ns::Date{now() - seconds}, "yyyy-MM-dd HH:mm:ss"));
    };
    EXPECT_EQ(ago(30 * 60), "30分钟前");
    EXPECT_EQ(ago(90), "1分钟前");
    EXPECT_EQ(ago(5 * 3600 + 100), "5小时前");
    EXPECT_EQ(ago(3 * 86400), "3天前");
    // Both limits give an empty text, so a caller that shows the result must cope with one.
    EXPECT_EQ(ago(3600), "");   // exactly an hour
    EXPECT_EQ(ago(86400), "");  // exactly a day
    // A text that does not parse counts from 1970.
    EXPECT_EQ(util.intervalSinceNow("yesterday"), std::to_string(int64_t(now() / 86400)) + "天前");
}

TEST_F(ClockTest, RunTimeCounter) {
    // The calls share a start mark and a running total, so their order matters. Arguments 1 and 2
    // add the time since the mark to the total without moving the mark: 2 at first, then 3 more a
    // second later, which makes 5. Argument 0 moves the mark but keeps the 5, so one more second
    // gives 6.
    EXPECT_EQ(Util::CountRunTime(-1), 0);
    clock->advance(2);
    EXPECT_DOUBLE_EQ(Util::CountRunTime(1), 2);
    clock->advance(1);
    EXPECT_DOUBLE_EQ(Util::CountRunTime(2), 5);  // 2 + 3
    EXPECT_EQ(Util::CountRunTime(0), 0);          // restarts, keeps the total
    clock->advance(1);
    EXPECT_DOUBLE_EQ(Util::CountRunTime(2), 6);
}

TEST(UtilDevice, SystemInformationLines) {
    std::string info = Util::GetSystemInf();
    const char* labels[] = {"设备名称：", "设备类型：", "操作系统：", "电池电量：", "电池状态："};
    size_t at = 0;
    for (const char* label : labels) {
        // Each search begins where the previous label was found, so the labels must also appear in
        // this order.
        at = info.find(label, at);
        ASSERT_NE(at, std::string::npos) << label;
    }
    EXPECT_NE(info.find("电池电量：-100.00%\n电池状态：外接电源\n"), std::string::npos);
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 5);
}

TEST(UtilNetwork, ReachabilityFlags) {
    struct Row {
        uint32_t flags;
        bool usable;
        int transientOut;
    };
    // A connection is usable when it is reachable and needs no further connection step. The out
    // value is 0 with the transient flag and 1 without it, even when nothing is reachable.
    const Row rows[] = {
        {cf::ReachabilityReachable, true, 1},
        {cf::ReachabilityReachable | cf::ReachabilityTransientConnection, true, 0},
        {cf::ReachabilityReachable | cf::ReachabilityConnectionRequired, false, 1},
        {0, false, 1},
    };
    for (const auto& r : rows) {
        cf::setReachability(std::make_shared<cf::FixedReachability>(r.flags));
        // Neither possible result is -1, so a call that left the variable alone would show up.
        int transient = -1;
        EXPECT_EQ(Util::CheckNetworkStatus(&transient), r.usable) << r.flags;
        EXPECT_EQ(transient, r.transientOut) << r.flags;
        EXPECT_EQ(Util::CheckNetworkStatus(), r.usable) << r.flags;
    }
    cf::setReachability(nullptr);
    EXPECT_TRUE(Util::CheckNetworkStatus());  // loopback is always up
}

TEST(UtilStrings, LengthPrefixedStringsNeverWritePastTheBuffer) {
    // Without a buffer only the size is answered: 2 length bytes plus the text, so 5 + 2 = 7.
    EXPECT_EQ(Util::writeString("hello", nullptr), 7);
    EXPECT_EQ(Util::writeString("", nullptr), 2);
    uint8_t wire[16];
    std::memset(wire, 0xEE, sizeof wire);
    EXPECT_EQ(Util::writeString("hello", wire), 7);
    // The length comes first, low byte first. A zero follows the text at byte 7 and is not part of
    // the returned 7, so the buffer needs 8 bytes for "hello". The 0xEE behind it shows that
    // writing stops there.
    const uint8_t expected[] = {5, 0, 'h', 'e', 'l', 'l', 'o', 0, 0xEE};
    EXPECT_EQ(std::memcmp(wire, expected, sizeof expected), 0);

    char whole[8];
    EXPECT_EQ(Util::readStringtoBuffer(wire, whole, sizeof whole), 7);
    EXPECT_STREQ(whole, "hello");

    char small[6];
    std::memset(small, 'x', sizeof small);
    // The limit includes the closing zero: 4 leaves room for "hel". The answer is the length of
    // the source field, so a reader can step to the next field even after a cut.
    EXPECT_EQ(Util::readStringtoBuffer(wire, small, 4), 7);  // the source still spans 7 bytes
    EXPECT_STREQ(small, "hel");
    EXPECT_EQ(small[4], 'x');
    EXPECT_EQ(small[5], 'x');
    // With a limit of 0 not even the closing zero is written; the 'h' is left from the call
    // before.
    EXPECT_EQ(Util::readStringtoBuffer(wire, small, 0), 7);
    EXPECT_EQ(small[0], 'h');
}
