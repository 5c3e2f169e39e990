// What the trade login's screens share, without servers: the communication password derived from
// verification data, the phone-field rule, the broker attributes, the check-code values of the login
// request, the stored broker directory and the broker search.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/paths.h"
#include "foundation/private_files.h"
#include "foundation/user_defaults.h"
#include "quote/WTTrader.h"
#include "trade/WTTradeStore.h"
#include "trade_login/WTLoginForm.h"
#include "trade_login/WTLoginSupport.h"
#include "trade_login/WTTraderDirectory.h"
#include "trade_login/WTTraderSelecterController.h"

namespace {

using namespace wtlogin;

TEST(CommunicationPassword, HexPairsXorPhoneDigitsInDecimal) {
    struct Case {
        const char* hex;
        const char* phone;
        size_t max;
        std::optional<std::string> password;
    } cases[] = {
        {"0A1B", "13800138000", 19, "1124"},  // 0x0A^1 = 11, 0x1B^3 = 24
        {"00FF", "12", 19, "1253"},
        {"0a1b", "13", 19, "1124"},
        {"0A1B0", "13800138000", 19, "1124"},  // a last odd character is left out
        // Eleven pairs of FF give 33 digits: more than the 20-byte field of the send-an-SMS screen takes,
        // within the 100-byte one of the automatic verification.
        {"FFFFFFFFFFFFFFFFFFFFFF", "13800138000", 19, std::nullopt},
        {"FFFFFFFFFFFFFFFFFFFFFF", "13800138000", 99, "254252247255255254252247255255255"},
        {"0102", "1", 99, std::nullopt},   // more pairs than the phone has digits
        {"0G", "13", 99, std::nullopt},    // not hexadecimal
        {"0A", "x3", 99, std::nullopt},    // the phone character is no digit
        {"", "13", 99, std::nullopt},      // nothing to derive from
        {"0", "13", 99, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeriveCommunicationPassword(c.hex, c.phone, c.max), c.password) << c.hex << " " << c.phone;
}

TEST(PhoneField, DigitsOnlyWhateverIsPasted) {
    EXPECT_TRUE(AcceptsPhoneText(""));  // deleting
    EXPECT_TRUE(AcceptsPhoneText("13800000000"));
    for (const char* bad : {"1a3", "a13", "138 0000", "+86138", "１３８", "13.8"}) EXPECT_FALSE(AcceptsPhoneText(bad)) << bad;
}

TEST(BrokerAttributes, VerificationAndLoginTypes) {
    auto trader = WTTrader::initWithName("测试证券");
    EXPECT_EQ(VerifyTypeOf(trader.get()), 1);  // no attribute
    EXPECT_EQ(LoginTypeOf(trader.get()), 1);
    EXPECT_EQ(VerifyTypeOf(nullptr), 1);
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int verify[] = {1, 1, 2, 3, 4, 5, 1, 1};
    const int login[] = {1, 1, 2, 3, 4, 1, 1, 1};
    for (size_t i = 0; i < std::size(values); ++i) {
        trader->attributeList->setObject("4", values[i]);
        trader->attributeList->setObject("5", values[i]);
        EXPECT_EQ(VerifyTypeOf(trader.get()), verify[i]) << values[i];
        EXPECT_EQ(LoginTypeOf(trader.get()), login[i]) << values[i];
    }
}

TEST(LoginRequest, CheckCodeValuesByLoginTypeAndKind) {
    struct Case {
        int loginType, kind;
        const char* typed;
        const char* tag1332;
        const char* tag1324;
    } cases[] = {
        {1, 0, "1234", "-1", "-1"},  // neither tag goes out
        {2, 0, "1234", "-1", "1234"}, {3, 1, "1234", "-1", "1234"},  // 1324 only
        {4, 0, "0042", "1", "0042"}, {4, 1, "77", "2", "77"}, {4, 5, "9", "1", "9"},
        {0, 0, "1234", "-1", "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckCodeKindValue(c.loginType, c.kind), c.tag1332) << c.loginType << "/" << c.kind;
        EXPECT_EQ(CheckCodeValue(c.loginType, c.typed), c.tag1324) << c.loginType << "/" << c.kind;
    }
    auto kinds = ns::Array::create({ns::Dictionary::create({{"title", "随机校验码"}, {"id", 0}}),
                                    ns::Dictionary::create({{"title", "动态口令"}, {"id", 1}})});
    EXPECT_EQ(CheckCodeTitles(kinds), (std::vector<std::string>{"随机校验码", "动态口令"}));
    EXPECT_EQ(CheckCodeIdOf(kinds, "动态口令"), 1);
    EXPECT_EQ(CheckCodeIdOf(kinds, "指纹"), std::nullopt);
}

TEST(LoginRequest, FixedFieldsAreCutOnACharacterBoundary) {
    // GB18030 of "上海A股" (iconv): C9 CF BA A3 41 B9 C9.
    EXPECT_EQ(GBField("上海A股", 20), "\xC9\xCF\xBA\xA3\x41\xB9\xC9");
    EXPECT_EQ(GBField("上海A股", 6), "\xC9\xCF\xBA\xA3\x41");  // 股 would not fit whole
    EXPECT_EQ(UTF8Field("营业部", 7), "营业");
    EXPECT_EQ(UTF8Field("0001", 20), "0001");
}

class Directory : public ::testing::Test {
protected:
    void SetUp() override {
        const char* t = std::getenv("QEL_TEST_TMP");
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string base = std::string(t ? t : "/tmp") + "/trade_login/" + info->name();
        std::filesystem::remove_all(base);  // Documents and the user defaults beside it
        folder = base + "/Documents";
        std::filesystem::create_directories(folder);
        ns::setDocumentsPath(folder);
        ns::UserDefaults::resetStandard();
    }
    void TearDown() override {
        ns::setDocumentsPath("");
        ns::UserDefaults::resetStandard();
    }
    static ns::Ref<WTTrader> broker(const std::string& name, int port) {
        auto t = WTTrader::initWithName(name);
        t->attributeList->setObject("4", 2);
        for (int type : {1, 2, 1}) {
            auto a = std::make_shared<WTTraderAddress>();
            a->address = "10.0.0." + std::to_string(type);
            a->port = port++;
            a->addressType = type;
            t->addressList.push_back(a);
        }
        return t;
    }
    std::string folder;
};

TEST_F(Directory, ARepliedDirectoryReplacesTheStoredOneWholeUnlessItsCrcIsZero) {
    auto two = ns::Array::create({broker("甲证券", 7000), broker("乙证券", 8000)});
    EXPECT_FALSE(StoreDirectory(0, two));
    EXPECT_EQ(StoredDirectoryCRC(), 0);
    EXPECT_TRUE(StoredTraders().empty());
    ASSERT_TRUE(StoreDirectory(0xBEEF, two));
    EXPECT_EQ(StoredDirectoryCRC(), 0xBEEF);
    int position = -1;
    auto second = StoredTrader("乙证券", &position);
    ASSERT_TRUE(second);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(second->attributeList->intForKey("4"), 2);
    // Trade servers only (address type 1), "host:port", in address order.
    EXPECT_EQ(TradeServerAddresses(*second), (std::vector<std::string>{"10.0.0.1:8000", "10.0.0.1:8002"}));
    // An answer without a directory keeps the stored one; a new one with fewer brokers replaces it.
    EXPECT_FALSE(StoreDirectory(0x1234, nullptr));
    ASSERT_TRUE(StoreDirectory(0x1234, ns::Array::create({broker("丙证券", 9000)})));
    auto all = StoredTraders();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->name, "丙证券");
    EXPECT_FALSE(StoredTrader("甲证券", &position));
    EXPECT_EQ(position, -1);
}

// A wipe that stands unfinished keeps the quote service's directory for the run only; once the wipe can be finished,
// the next directory finishes it first and is written: the run's list is let go, and the written one stays through
// the next save and the next start, which find no wipe left to take it.
TEST_F(Directory, OnceTheWipeFinishesTheRunsListGoesAndTheNextIsWrittenAfterTheWipe) {
    auto names = [] {
        std::vector<std::string> out;
        for (const auto& t : StoredTraders()) out.push_back(t->name);
        return out;
    };
    using Names = std::vector<std::string>;
    ASSERT_TRUE(StoreDirectory(0x1111, ns::Array::create({broker("旧证券", 6000)})));  // the wipe is to take it
    const std::string stuck = folder + "/" + kWTPhonesFile + ".unreadable";
    std::filesystem::create_directories(stuck + "/in-use");  // a copy of the phone file the wipe cannot remove
    ASSERT_TRUE(ns::markWipeBegun(kWTWipeMark));
    EXPECT_FALSE(StoreDirectory(0x2222, ns::Array::create({broker("甲证券", 7000)})));
    EXPECT_EQ(names(), Names{"甲证券"});  // kept for the run
    EXPECT_EQ(StoredDirectoryCRC(), 0x2222);

    std::filesystem::remove_all(stuck);
    EXPECT_TRUE(StoreDirectory(0x3333, ns::Array::create({broker("乙证券", 8000)})));
    EXPECT_FALSE(ns::wipeBegun(kWTWipeMark));  // finished before the write
    EXPECT_EQ(names(), Names{"乙证券"});
    EXPECT_EQ(StoredDirectoryCRC(), 0x3333);
    EXPECT_TRUE(wtStoreTradeKey(kWTDepartmentCodeKey, "0042"));  // his next save
    EXPECT_FALSE(wtFinishCutWipe().any());                         // the next start
    ns::UserDefaults::resetStandard();
    EXPECT_EQ(names(), Names{"乙证券"});
    EXPECT_EQ(StoredDirectoryCRC(), 0x3333);
}

TEST(BrokerSearch, PrefixOfInitialsOrNameWithoutCaseOrAccents) {
    struct Case {
        const char* text;
        const char* prefix;
        bool match;
    } cases[] = {
        {"gzzq", "g", true},   {"gzzq", "G", true},      {"gzzq", "GZZ", true},  {"gzzq", "gzzqq", false},
        {"歌泽证券", "歌泽", true}, {"歌泽证券", "泽", false}, {"Émile", "em", true}, {"ztzq", "ＺＴ", true},
        {"gzzq", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WTTraderSelecterController::HasSearchPrefix(c.text, c.prefix), c.match) << c.text << "/" << c.prefix;
}

}  // namespace
