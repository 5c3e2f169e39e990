// The trade configuration: the bundled common-version file, the fixed-broker override rule on the
// fixtures, and files that are missing, malformed or hold odd values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "foundation/paths.h"
#include "foundation/plist.h"
#include "quote/WTTrader.h"
#include "trade/WTConfigLoader.h"

namespace {

namespace fs = std::filesystem;

const fs::path kHere = TRADE_TEST_DIR;

std::vector<std::string> texts(const ns::Ref<ns::Array>& a) {
    std::vector<std::string> out;
    if (a)
        for (const auto& v : *a) out.push_back(v.stringValue());
    return out;
}

class WTConfigTest : public ::testing::Test {
protected:
    void TearDown() override { ns::setBundlePath(""); }

    void useFixture(const char* name) { ns::setBundlePath((kHere / "fixtures" / name).string()); }

    // A bundle of its own holding the given file content (a dictionary, or raw bytes).
    fs::path scratchBundle() {
        const char* base = std::getenv("QEL_TEST_TMP");
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir = fs::path(base ? base : "/tmp/qel-test") / "tradecfg" / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "res_FuturesHalvora/EntrustTrade");
        ns::setBundlePath(dir.string());
        return dir / "res_FuturesHalvora/EntrustTrade/WTConfig.plist";
    }
    void useConfig(const ns::Ref<ns::Dictionary>& d, ns::PlistFormat format = ns::PlistFormat::XML) {
        ASSERT_TRUE(ns::writePropertyList(ns::Value(d), scratchBundle(), format));
    }
};

}  // namespace

TEST_F(WTConfigTest, BundledCommonVersionHasWhatTheScreensRead) {
    ns::setBundlePath((fs::path(QEL_SOURCE_DIR) / "resources").string());
    WTConfigLoader c;
    ASSERT_TRUE(c.configData);
    EXPECT_TRUE(c.isCommonVersion());
    EXPECT_EQ(c.configTrader(), nullptr);

    // Every item hangs under the root or an item of its menu. (That every page name has its page is checked
    // against the declared pages: tests/src/app/trade_pages_test.cpp.)
    for (auto menu : {c.mainMenuItems(), c.marginMainMenuItems()}) {
        ASSERT_TRUE(menu);
        std::set<std::string> ids;
        for (const auto& v : *menu) ids.insert(v.dictionary()->stringForKey("id"));
        for (const auto& v : *menu) {
            auto item = v.dictionary();
            ASSERT_TRUE(item);
            std::string pid = item->stringForKey("pid");
            EXPECT_TRUE(pid == "0" || ids.count(pid)) << item->stringForKey("title");
        }
    }
    // The first page of each mode is in its menu.
    auto hasPage = [](const ns::Ref<ns::Array>& menu, const char* page) {
        for (const auto& v : *menu)
            if (v.dictionary()->stringForKey("data") == page) return true;
        return false;
    };
    EXPECT_TRUE(hasPage(c.mainMenuItems(), "Capital"));
    EXPECT_TRUE(hasPage(c.marginMainMenuItems(), "MarginCapital"));

    auto header = c.headerMenuItems();
    ASSERT_TRUE(header && header->count() > 0);
    for (const auto& v : *header) {
        auto b = v.dictionary();
        EXPECT_TRUE(b->contains("title") && b->contains("canSelected") && b->contains("tag"));
        EXPECT_FALSE(b->stringForKey("data").empty()) << b->stringForKey("title");
    }
    std::set<int> quickTags;
    for (const auto& v : *c.quickEntrustMenuItems()) quickTags.insert(v.dictionary()->intForKey("tag"));
    EXPECT_EQ(quickTags, (std::set<int>{0, 1, 2, 3}));
    for (const auto& v : *c.popupMenuItems()) {
        EXPECT_GT(v.dictionary()->stringForKey("img").size(), 4u);  // shorter names get no button
        EXPECT_LE(v.dictionary()->intForKey("cmdid"), 3);
    }
    EXPECT_EQ(texts(c.currency()), (std::vector<std::string>{"人民币", "美元", "港币"}));
    EXPECT_EQ(c.timeoutSetting()->intAtIndex(0), 0);  // "不保护" first
    EXPECT_EQ(c.checkCodeTypes()->dictionaryAtIndex(0)->intForKey("id"), 0);
    for (const auto& v : *c.entrustTypes()) {
        int market = v.dictionary()->intForKey("Market");
        EXPECT_TRUE(market >= 1 && market <= 3) << v.dictionary()->stringForKey("Title");
    }
    EXPECT_TRUE(c.createAccountMessage().has_value());
    EXPECT_FALSE(c.fundRiskMessage().has_value());  // the screens then build their own notice
}

TEST_F(WTConfigTest, BrokerSectionOverridesTopLevel) {
    useFixture("single_broker");
    WTConfigLoader c;
    ASSERT_TRUE(c.configData);
    EXPECT_FALSE(c.isCommonVersion());
    // In both: the section wins.
    EXPECT_EQ(texts(c.timeoutSetting()), (std::vector<std::string>{"0", "30"}));
    EXPECT_TRUE(c.hideLoginTraderName());
    // Only at the top level.
    EXPECT_EQ(texts(c.currency()), (std::vector<std::string>{"人民币", "美元"}));
    EXPECT_EQ(c.createAccountMessage(), "top level");
    // Only in the section.
    EXPECT_EQ(c.fundRiskMessage(), "section only");
    // Nowhere.
    EXPECT_EQ(c.mainMenuItems(), nullptr);
    EXPECT_FALSE(c.hideLoginDepartment());
    EXPECT_EQ(c.intrestedStockType(), 0);
    // A broker code inside a section is just another key: the top-level code chose section 8001.
    auto t = c.configTrader();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "测试证券");
    EXPECT_EQ(t->pinYin, "cszq");
    EXPECT_EQ(t->searchKey, "c");
    EXPECT_EQ(t->attributeList->intForKey("4"), 1);
    EXPECT_EQ(t->attributeList->intForKey("5"), 1);
    ASSERT_EQ(t->addressList.size(), 2u);
    EXPECT_EQ(t->addressList[0]->address, "127.0.0.1");
    EXPECT_EQ(t->addressList[0]->port, 7001);
    EXPECT_EQ(t->addressList[0]->addressType, 1);
    EXPECT_EQ(t->addressList[0]->tradeType, 0);
    EXPECT_EQ(t->addressList[0]->title, "交易主站");
    EXPECT_EQ(t->addressList[1]->port, 7002);  // a port written as text reads as its number
    EXPECT_EQ(t->addressList[1]->addressType, 2);
    EXPECT_EQ(t->addressList[1]->tradeType, 1);
}

TEST_F(WTConfigTest, BrokerSectionWithoutAddressListGivesNoAddresses) {
    useFixture("no_address_list");
    WTConfigLoader c;
    EXPECT_FALSE(c.isCommonVersion());
    auto t = c.configTrader();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "无址证券");
    EXPECT_EQ(t->attributeList->intForKey("4"), 3);
    EXPECT_TRUE(t->addressList.empty());
}

TEST_F(WTConfigTest, CodeZeroIsCommonYetItsSectionStillOverrides) {
    useConfig(ns::Dictionary::create({{"WTTraderCode", "0"},
                                      {"WTCurrency", ns::Array::create({"人民币"})},
                                      {"WTTraderConfigList",
                                       ns::Dictionary::create({{"0", ns::Dictionary::create({{"WTCurrency",
                                                                                              ns::Array::create({"美元"})}})}})}}),
              ns::PlistFormat::Binary);  // binary files read as well as XML ones
    WTConfigLoader c;
    EXPECT_TRUE(c.isCommonVersion());
    EXPECT_EQ(texts(c.currency()), (std::vector<std::string>{"美元"}));
}

TEST_F(WTConfigTest, CodeWithoutSectionsFallsBackToTopLevel) {
    useConfig(ns::Dictionary::create({{"WTTraderCode", "8001"}, {"supportInterestedStock", "YES"},
                                      {"InterestedStockType", "1"}}));
    WTConfigLoader c;
    EXPECT_FALSE(c.isCommonVersion());
    EXPECT_EQ(c.configTrader(), nullptr);
    EXPECT_TRUE(c.isSupportInterestedStock());  // text read as a boolean
    EXPECT_EQ(c.intrestedStockType(), 1);       // text read as a number
}

TEST_F(WTConfigTest, NumericTraderCodeIsReadAsItsText) {
    useConfig(ns::Dictionary::create(
        {{"WTTraderCode", int64_t(8001)},
         {"WTTraderConfigList",
          ns::Dictionary::create({{"8001", ns::Dictionary::create({{"hideLoginDepartmentName", true}})}})}}));
    WTConfigLoader c;
    EXPECT_FALSE(c.isCommonVersion());
    EXPECT_TRUE(c.hideLoginDepartment());
}

TEST_F(WTConfigTest, MissingOrMalformedFileGivesNoValues) {
    auto path = scratchBundle();
    for (const char* content : {(const char*)nullptr, "not a property list", "<?xml version=\"1.0\"?><plist><array/></plist>"}) {
        if (content) std::ofstream(path) << content;
        WTConfigLoader c;
        EXPECT_EQ(c.configData, nullptr);
        EXPECT_TRUE(c.isCommonVersion());
        EXPECT_EQ(c.configTrader(), nullptr);
        EXPECT_EQ(c.headerMenuItems(), nullptr);
        EXPECT_FALSE(c.createAccountMessage().has_value());
        EXPECT_FALSE(c.hasMultipleEntrustType());
        EXPECT_EQ(c.intrestedStockType(), 0);
    }
}

TEST_F(WTConfigTest, ValueOfAnotherKindGivesNothing) {
    // A text where a list belongs, a list where a text belongs.
    useConfig(ns::Dictionary::create({{"WTHeaderMenu", "menu"}, {"FundRiskMessage", ns::Array::create({"x"})}}));
    WTConfigLoader c;
    EXPECT_EQ(c.headerMenuItems(), nullptr);
    EXPECT_FALSE(c.fundRiskMessage().has_value());
}
